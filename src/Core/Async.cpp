#include "Core/Async.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtNetwork/QNetworkReply>

#include <coroutine>

namespace {

/**
 * Resumes once the reply finished or was destroyed, whichever comes first: a reply deleted
 * with its network manager never emits finished, and its waiter must not wait for ever.
 */
class ReplyEnd
{
public:
    explicit ReplyEnd(QNetworkReply *reply)
        : m_reply(reply)
    {
    }

    [[nodiscard]] bool await_ready() const noexcept { return !m_reply || !m_reply->isRunning(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        const auto resume = [this, handle] {
            QObject::disconnect(m_finished);
            QObject::disconnect(m_destroyed);
            handle.resume();
        };
        m_finished = QObject::connect(m_reply, &QNetworkReply::finished, resume);
        m_destroyed = QObject::connect(m_reply, &QObject::destroyed, resume);
    }
    void await_resume() const noexcept {}

private:
    QPointer<QNetworkReply> m_reply;
    QMetaObject::Connection m_finished;
    QMetaObject::Connection m_destroyed;
};

QCoro::Task<> runGuarded(QCoro::Task<> task, Async::ErrorHandler onError)
{
    try {
        co_await std::move(task);
    } catch (const CancelledError &) {
        // cancelled work ends without a word
    } catch (...) {
        if (onError) {
            onError(std::current_exception());
        } else {
            try {
                throw;
            } catch (const std::exception &error) {
                qWarning("Unhandled error in a background task: %s", error.what());
            } catch (...) {
                qWarning("Unhandled error in a background task");
            }
        }
    }
}

} // namespace

void Async::spawn(QCoro::Task<> &&task, ErrorHandler onError)
{
    // The guard task runs eagerly and keeps itself alive until its end.
    runGuarded(std::move(task), std::move(onError));
}

QCoro::Task<> Async::finished(QNetworkReply *reply, CancelToken token)
{
    token.throwIfCancelled();
    const QPointer<QNetworkReply> guard(reply);
    const auto registration = token.onCancel([guard] {
        if (guard && guard->isRunning())
            guard->abort();
    });
    co_await ReplyEnd(reply);
    token.throwIfCancelled();
    if (!guard)
        throw CancelledError(); // deleted unfinished, as when its network manager goes away
}
