#pragma once

#include "Core/AtomicFile.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QThreadPool>

#include <functional>
#include <map>
#include <memory>
#include <optional>

/**
 * Writes the stores' cache files on a thread of its own, one operation at a time, in the order
 * they were asked, through AtomicFile (the old file or the new one survives a crash). A write
 * of a file that a newer write or removal of the same file overtakes before it starts is
 * skipped: the newest bytes win. Results come back on the main thread. Asked from the main
 * thread only; `shared()` finishes its queue when the application object goes, so a normal
 * quit loses nothing.
 */
class CacheWriter : public QObject
{
    Q_OBJECT

public:
    /** What became of a write: `None` once on disk, else why not. */
    using Done = std::function<void(AtomicFile::WriteError)>;

    explicit CacheWriter(QObject *parent = nullptr);
    /** Finishes every queued operation, then delivers their results. */
    ~CacheWriter() override;
    CacheWriter(const CacheWriter &) = delete;
    CacheWriter &operator=(const CacheWriter &) = delete;

    [[nodiscard]] static CacheWriter &shared();

    /** What a store shows after a write: none once it is on disk, else `AtomicFile::failureText`. */
    [[nodiscard]] static std::optional<QString> errorText(AtomicFile::WriteError error, const QString &otherwise);

    /**
     * Queues `bytes` to replace the file at `path`. `done` runs on the main thread while
     * `context` lives, and only while this is still the newest operation on `path`: the
     * result of an overtaken write never reaches its store.
     */
    void write(const QString &path, QByteArray bytes, QObject *context, Done done);
    /** Queues the removal of the file at `path`; it overtakes the writes of `path` queued before. */
    void remove(const QString &path);

    /** The bytes of the file once every operation queued on it is done; blocks on those only. */
    [[nodiscard]] std::optional<QByteArray> read(const QString &path);

    /** Blocks until every queued operation is on disk; their results are delivered later. */
    void waitForWrites();
    /** Blocks until every queued operation is on disk, then delivers their results now. */
    void flush();

private:
    struct State;
    struct Callback
    {
        QPointer<QObject> context;
        Done done;
    };

    void enqueue(const QString &path, std::optional<QByteArray> bytes, std::optional<Callback> callback);
    void deliver();

    std::shared_ptr<State> m_state;
    std::map<quint64, Callback> m_callbacks; // by sequence number, main thread only
    quint64 m_nextSequence = 0;
    QThreadPool m_pool;
};
