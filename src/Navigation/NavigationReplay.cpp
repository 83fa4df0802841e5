/*
 * Holds the process's single replay request and emits requestChanged whenever it is set, replaced
 * or cleared; open and close both go through setRequest.
 */
#include "Navigation/NavigationReplay.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

NavigationReplay::NavigationReplay(QObject *parent)
    : QObject(parent)
{
}

NavigationReplay &NavigationReplay::shared()
{
    static NavigationReplay *instance = new NavigationReplay(QCoreApplication::instance());
    return *instance;
}

void NavigationReplay::setRequest(const std::optional<Request> &request)
{
    if (m_request == request)
        return;
    m_request = request;
    Q_EMIT requestChanged();
}

void NavigationReplay::open(qint64 start, qint64 end, const QString &title, const std::optional<QString> &day)
{
    // The new id makes reopening the same span count as a change.
    setRequest(Request{QUuid::createUuid(), std::min(start, end), std::max(start, end), title, day});
}

void NavigationReplay::close()
{
    setRequest(std::nullopt);
}
