#pragma once

#include "Chat/ChatRecords.h"
#include "Chat/PickerResult.h"
#include "Core/CancelToken.h"

#include <QCoro/QCoroTask>

/**
 * Prepares a pick for sending on a worker thread, so the window stays live while a film
 * re-encodes. Cancelling the token stops the work at its next step (the film's decoding and
 * encoding check it between packets) and the task throws CancelledError. The picked film or
 * audio file is removed whatever the outcome. Failures are MediaError with the French text.
 */
namespace MediaPreparer {
[[nodiscard]] QCoro::Task<ChatOutgoingMedia> prepare(PickerResult pick, CancelToken cancel = {});
} // namespace MediaPreparer
