#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

/**
 * Where links opened with the program arrive (command line, or forwarded by a second
 * instance); the sign-in flow listens while it is on screen. Main thread.
 */
class AuthLinkInbox : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /** The program's inbox. */
    [[nodiscard]] static AuthLinkInbox &shared();

    /** Hands `link` (its absolute text) to whoever listens now; nobody keeps it. */
    void deliver(const QString &link);

Q_SIGNALS:
    void linkOpened(const QString &link);
};
