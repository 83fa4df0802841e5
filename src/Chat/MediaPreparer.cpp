#include "Chat/MediaPreparer.h"

#include "Chat/MediaPreparation.h"
#include "Core/PoolWork.h"

#include <atomic>
#include <memory>

QCoro::Task<ChatOutgoingMedia> MediaPreparer::prepare(PickerResult pick, CancelToken cancel)
{
    cancel.throwIfCancelled();
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    const CancelToken::Registration registration = cancel.onCancel([cancelled] { cancelled->store(true); });
    QCoro::Task<ChatOutgoingMedia> work =
        PoolWork::run([pick = std::move(pick), cancelled] { return MediaPreparation::prepare(pick, *cancelled); });
    ChatOutgoingMedia media = co_await std::move(work);
    cancel.throwIfCancelled();
    co_return media;
}
