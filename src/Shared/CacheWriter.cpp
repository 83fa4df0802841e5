#include "Shared/CacheWriter.h"

#include "Core/PoolWork.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QWaitCondition>

#include <deque>
#include <utility>

struct CacheWriter::State
{
    struct Job
    {
        QString path;
        std::optional<QByteArray> bytes; // none: remove the file
        quint64 sequence = 0;
    };
    struct Finished
    {
        QString path;
        quint64 sequence = 0;
        AtomicFile::WriteError error = AtomicFile::WriteError::None;
    };

    QMutex mutex;
    QWaitCondition settled; // woken whenever a file's last queued operation ends
    std::deque<Job> queue;
    std::map<QString, quint64> newest; // the last operation asked on each file
    std::map<QString, int> open;       // operations on each file queued and not yet done
    std::deque<Finished> finished;

    /** Runs the oldest queued operation; on the writer's thread. */
    Finished runNext()
    {
        Job job;
        bool overtaken = false;
        {
            QMutexLocker lock(&mutex);
            job = std::move(queue.front());
            queue.pop_front();
            overtaken = newest[job.path] != job.sequence;
        }
        AtomicFile::WriteError error = AtomicFile::WriteError::None;
        if (!overtaken) {
            if (job.bytes) {
                if (!AtomicFile::write(job.path, *job.bytes, &error) && error == AtomicFile::WriteError::None)
                    error = AtomicFile::WriteError::Failed;
            } else {
                (void)AtomicFile::remove(job.path);
            }
        }
        Finished done{job.path, job.sequence, error};
        QMutexLocker lock(&mutex);
        if (--open[job.path] == 0) {
            open.erase(job.path);
            settled.wakeAll();
        }
        finished.push_back(done);
        return done;
    }
};

CacheWriter::CacheWriter(QObject *parent)
    : QObject(parent)
    , m_state(std::make_shared<State>())
{
    // One thread: the operations run in the order they were asked.
    m_pool.setMaxThreadCount(1);
}

CacheWriter::~CacheWriter()
{
    flush();
}

CacheWriter &CacheWriter::shared()
{
    static CacheWriter *instance = [] {
        auto *writer = new CacheWriter();
        // The stores live on to the process's end: their last writes are finished while the
        // application object goes, after the windows and before the process exits.
        qAddPostRoutine([] { CacheWriter::shared().waitForWrites(); });
        return writer;
    }();
    return *instance;
}

std::optional<QString> CacheWriter::errorText(AtomicFile::WriteError error, const QString &otherwise)
{
    if (error == AtomicFile::WriteError::None)
        return std::nullopt;
    return AtomicFile::failureText(error, otherwise);
}

void CacheWriter::write(const QString &path, QByteArray bytes, QObject *context, Done done)
{
    enqueue(path, std::move(bytes), Callback{context, std::move(done)});
}

void CacheWriter::remove(const QString &path)
{
    enqueue(path, std::nullopt, std::nullopt);
}

void CacheWriter::enqueue(const QString &path, std::optional<QByteArray> bytes, std::optional<Callback> callback)
{
    const quint64 sequence = ++m_nextSequence;
    if (callback)
        m_callbacks.emplace(sequence, std::move(*callback));
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->queue.push_back({path, std::move(bytes), sequence});
        m_state->newest[path] = sequence;
        ++m_state->open[path];
    }
    // The writer outlives its jobs: its destruction waits for them before it goes.
    PoolWork::start(
        [state = m_state, this] {
            (void)state->runNext();
            QMetaObject::invokeMethod(this, &CacheWriter::deliver, Qt::QueuedConnection);
        },
        &m_pool);
}

std::optional<QByteArray> CacheWriter::read(const QString &path)
{
    {
        QMutexLocker lock(&m_state->mutex);
        while (m_state->open.count(path) != 0)
            m_state->settled.wait(&m_state->mutex);
    }
    return AtomicFile::read(path);
}

void CacheWriter::waitForWrites()
{
    m_pool.waitForDone();
}

void CacheWriter::flush()
{
    waitForWrites();
    deliver();
}

void CacheWriter::deliver()
{
    std::deque<State::Finished> finished;
    std::map<QString, quint64> newest;
    {
        QMutexLocker lock(&m_state->mutex);
        finished.swap(m_state->finished);
        for (const State::Finished &done : finished)
            newest[done.path] = m_state->newest[done.path];
    }
    for (const State::Finished &done : finished) {
        auto callback = m_callbacks.extract(done.sequence);
        // A newer operation on the file decides what its store shows.
        if (callback.empty() || newest[done.path] != done.sequence || !callback.mapped().context)
            continue;
        callback.mapped().done(done.error);
    }
}
