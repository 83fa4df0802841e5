#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

/**
 * Where links opened with the program arrive (command line, or forwarded by a second
 * instance). The last link waits here until the sign-in flow takes it: a link that arrives
 * while the splash or the shell is on screen is followed once the flow shows. Main thread.
 */
class AuthLinkInbox : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /** The program's inbox. */
    [[nodiscard]] static AuthLinkInbox &shared();

    /** Keeps `link` (its absolute text) in place of any earlier one and announces it. */
    void deliver(const QString &link);
    /** The waiting link, which leaves the inbox; none when there is none. */
    [[nodiscard]] std::optional<QString> take();

Q_SIGNALS:
    /** A link is waiting; a listener takes it with take(). */
    void linkArrived();

private:
    std::optional<QString> m_pending;
};
