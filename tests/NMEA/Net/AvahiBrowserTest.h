#pragma once

// A stand-in for the Avahi daemon's server object, for the Avahi client's tests.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusContext>
#include <QtDBus/QDBusObjectPath>

#include <utility>

class FakeAvahiServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Avahi.Server")

public:
    explicit FakeAvahiServer(QDBusConnection bus);

    /** Service names announced by type. */
    QHash<QString, QStringList> announced;
    /** Address and port by service name; others do not resolve. */
    QHash<QString, std::pair<QString, quint16>> addresses;
    int browsers = 0;

public Q_SLOTS:
    QDBusObjectPath ServiceBrowserNew(int interfaceIndex, int protocol, const QString &type, const QString &domain,
                                      uint flags);
    void ResolveService(int interfaceIndex, int protocol, const QString &name, const QString &type,
                        const QString &domain, int addressProtocol, uint flags);

private:
    QDBusConnection m_bus;
};
