#pragma once

#include "Core/CancelToken.h"

#include <QCoro/QCoroTask>

#include <functional>

class QNetworkReply;

/** Starting work nobody awaits, and waiting on network replies under a cancel token. */
namespace Async {

/** Receives the error of a started task; `what` is for diagnosis, never shown as is. */
using ErrorHandler = std::function<void(std::exception_ptr error)>;

/**
 * Runs `task` to its end without awaiting it. A CancelledError ends it quietly; any other
 * exception goes to `onError`, or is reported on the console when there is none. No
 * exception ever reaches the event loop.
 */
void spawn(QCoro::Task<> &&task, ErrorHandler onError = {});

/**
 * Waits until `reply` finishes. Cancelling `token` aborts the reply and makes the wait
 * throw CancelledError, as does the reply being deleted before it finished (its network
 * manager went away). The reply stays owned by the caller.
 */
[[nodiscard]] QCoro::Task<> finished(QNetworkReply *reply, CancelToken token = {});

} // namespace Async

/**
 * Drops late results: a store bumps it whenever the key of its data (account, vessel,
 * selection) changes, and a task adopts its result only while its ticket is current.
 */
class Generation
{
public:
    using Ticket = quint64;

    [[nodiscard]] Ticket ticket() const { return m_value; }
    /** Invalidates every ticket handed out so far. */
    void bump() { ++m_value; }
    [[nodiscard]] bool isCurrent(Ticket ticket) const { return ticket == m_value; }

private:
    Ticket m_value = 0;
};
