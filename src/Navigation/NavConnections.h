#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>

/**
 * The connections a view model makes to the navigation model it follows, dropped together when
 * it follows another one (or none).
 */
class NavConnections
{
public:
    NavConnections() = default;
    NavConnections(const NavConnections &) = delete;
    NavConnections &operator=(const NavConnections &) = delete;
    ~NavConnections() { clear(); }

    void clear()
    {
        for (const QMetaObject::Connection &connection : std::as_const(m_connections))
            QObject::disconnect(connection);
        m_connections.clear();
    }
    NavConnections &operator+=(const QMetaObject::Connection &connection)
    {
        m_connections.append(connection);
        return *this;
    }
    NavConnections &operator+=(const QList<QMetaObject::Connection> &connections)
    {
        m_connections.append(connections);
        return *this;
    }

private:
    QList<QMetaObject::Connection> m_connections;
};
