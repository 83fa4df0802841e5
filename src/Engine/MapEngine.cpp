#include "Engine/MapEngine.h"

#include <QtCore/QPointer>

#include <coroutine>
#include <memory>

namespace {

/** Resumes the waiting coroutine once: at the engine's readiness or at the time limit. */
class ReadyAwaiter
{
public:
    ReadyAwaiter(MapEngine *engine, Clock &clock, Clock::Duration limit)
        : m_state(std::make_shared<State>(engine, &clock))
        , m_limit(limit)
    {
    }

    [[nodiscard]] bool await_ready() const { return m_state->engine && m_state->engine->isReady(); }

    void await_suspend(std::coroutine_handle<> handle)
    {
        m_state->handle = handle;
        const std::weak_ptr<State> weak = m_state;
        const auto wake = [weak] {
            if (const auto state = weak.lock())
                state->resume();
        };
        if (m_state->engine) {
            m_state->connection = QObject::connect(m_state->engine, &MapEngine::isReadyChanged, m_state->engine,
                                                   [wake, engine = m_state->engine] {
                                                       if (engine && engine->isReady())
                                                           wake();
                                                   });
            QObject::connect(m_state->engine, &QObject::destroyed, m_state->engine, wake);
        }
        m_state->timer = m_state->clock->schedule(m_limit, nullptr, wake);
    }

    [[nodiscard]] bool await_resume() const { return m_state->engine && m_state->engine->isReady(); }

private:
    struct State
    {
        State(MapEngine *e, Clock *c)
            : engine(e)
            , clock(c)
        {
        }

        void resume()
        {
            if (done)
                return;
            done = true;
            QObject::disconnect(connection);
            clock->cancel(timer);
            handle.resume();
        }

        QPointer<MapEngine> engine;
        Clock *clock;
        std::coroutine_handle<> handle;
        QMetaObject::Connection connection;
        Clock::TimerId timer = 0;
        bool done = false;
    };

    std::shared_ptr<State> m_state;
    Clock::Duration m_limit;
};

} // namespace

MapEngineError::MapEngineError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

MapEngine::MapEngine(QString name, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
{
}

MapEngine &MapEngine::services()
{
    static MapEngine *instance = new MapEngine(QStringLiteral("services")); // lives as long as the process
    return *instance;
}

void MapEngine::setReady(bool isReady)
{
    if (m_isReady == isReady)
        return;
    m_isReady = isReady;
    Q_EMIT isReadyChanged();
}

QCoro::Task<bool> MapEngine::ready(Clock &clock, Clock::Duration limit)
{
    co_return co_await ReadyAwaiter(this, clock, limit);
}

QCoro::Task<JSONValue> MapEngine::raw(QString function, JSONValue arguments)
{
    if (!m_isReady || !m_pageCall)
        throw MapEngineError(QStringLiteral("La carte n’est pas prête."));
    const PageCall call = m_pageCall; // the bridge may be replaced while the call runs
    co_return co_await call(std::move(function), std::move(arguments));
}
