#include "Core/Async.h"

#include <QtCore/QDebug>
#include <QtNetwork/QNetworkReply>

#include <QCoro/QCoroNetworkReply>

namespace {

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
    const auto registration = token.onCancel([reply] {
        if (reply->isRunning())
            reply->abort();
    });
    if (reply->isRunning())
        co_await qCoro(reply).waitForFinished();
    token.throwIfCancelled();
}
