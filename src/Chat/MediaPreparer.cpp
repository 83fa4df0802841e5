#include "Chat/MediaPreparer.h"

#include "Chat/MediaPreparation.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>
#include <variant>

QCoro::Task<ChatOutgoingMedia> MediaPreparer::prepare(PickerResult pick, CancelToken cancel)
{
    cancel.throwIfCancelled();
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    const CancelToken::Registration registration = cancel.onCancel([cancelled] { cancelled->store(true); });
    using Outcome = std::variant<ChatOutgoingMedia, std::exception_ptr>;
    QFuture<Outcome> work = QtConcurrent::run([pick = std::move(pick), cancelled]() -> Outcome {
        try {
            return MediaPreparation::prepare(pick, *cancelled);
        } catch (...) {
            return std::current_exception();
        }
    });
    Outcome outcome = co_await work;
    if (auto *failure = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*failure);
    cancel.throwIfCancelled();
    co_return std::get<ChatOutgoingMedia>(std::move(outcome));
}
