#pragma once

#include <QtCore/QPointer>

#include <functional>
#include <memory>

class RoutingModel;
class RtObserver;

/**
 * A view controller's hold on the routing store: while a store is set, `refresh` runs under an
 * RtObserver, at once and again on the next turn after any value it read changes. Main thread.
 */
class RtStoreLink
{
public:
    explicit RtStoreLink(std::function<void()> refresh);
    ~RtStoreLink();

    /** Follows `model` (none: nothing); false when it was followed already. */
    bool set(RoutingModel *model);
    [[nodiscard]] RoutingModel *model() const;

private:
    QPointer<RoutingModel> m_model;
    std::unique_ptr<RtObserver> m_observer;
    std::function<void()> m_refresh;
};
