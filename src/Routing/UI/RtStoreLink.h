#pragma once

#include <QtCore/QPointer>

#include <functional>
#include <memory>

class QString;
class RoutingModel;
class RtObserver;
struct RoutingUserPresets;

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

    /**
     * Writes the store's presets once `change` has edited a copy of them and said it changed
     * something (the store saves them); false without a store or a change.
     */
    bool editPresets(const std::function<bool(RoutingUserPresets &)> &change) const;
    /** Turns "useCurrents" or "useWaves" on or off; false for any other field or no change made. */
    bool setPresetSwitch(const QString &field, bool on) const;

private:
    QPointer<RoutingModel> m_model;
    std::unique_ptr<RtObserver> m_observer;
    std::function<void()> m_refresh;
};
