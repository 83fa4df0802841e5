#pragma once

#include "Support/TestAsync.h"

#include <QtNetwork/QAbstractSocket>

namespace TestAsync {

/**
 * Runs the event loop until the connect that `socket` started is over: connected, or
 * unconnected again. A server that answers at once and closes may take the socket past its
 * connected state within one turn of the event loop (its answer then waits in the read
 * buffer), so a wait for the connected state alone could last until the guard. True when the
 * socket is connected.
 */
inline bool waitConnectOver(QAbstractSocket &socket, std::chrono::milliseconds guard = kGuard)
{
    spinUntil([&] {
        return socket.state() == QAbstractSocket::ConnectedState || socket.state() == QAbstractSocket::UnconnectedState;
    }, guard);
    return socket.state() == QAbstractSocket::ConnectedState;
}

} // namespace TestAsync
