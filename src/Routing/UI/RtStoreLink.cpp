/*
 * Ties one observer to the linked store and routes preset edits through a copy. set replaces store
 * and observer together, and editPresets is the single path by which presets are written here.
 */
#include "Routing/UI/RtStoreLink.h"

#include "Routing/Store/RoutingModel.h"
#include "Routing/Store/RtObservation.h"

RtStoreLink::RtStoreLink(std::function<void()> refresh)
    : m_refresh(std::move(refresh))
{
}

RtStoreLink::~RtStoreLink() = default;

bool RtStoreLink::set(RoutingModel *model)
{
    if (m_model == model)
        return false;
    // The old observer goes before the pointer changes, so it never runs the refresh against the
    // new store.
    m_observer.reset();
    m_model = model;
    if (m_model) {
        m_observer = std::make_unique<RtObserver>([this] { m_refresh(); });
        m_observer->start();
    }
    return true;
}

RoutingModel *RtStoreLink::model() const
{
    return m_model;
}

bool RtStoreLink::editPresets(const std::function<bool(RoutingUserPresets &)> &change) const
{
    if (!m_model)
        return false;
    RoutingUserPresets presets = m_model->settings();
    // When `change` returns false the edited copy is dropped and the store is not written.
    if (!change(presets))
        return false;
    m_model->setSettings(std::move(presets));
    return true;
}

bool RtStoreLink::setPresetSwitch(const QString &field, bool on) const
{
    // Maps the field name to a member pointer, so one lambda serves both switches; an unknown name
    // gives null and stops below.
    bool RoutingUserPresets::*member = field == u"useCurrents" ? &RoutingUserPresets::useCurrents
        : field == u"useWaves"                                 ? &RoutingUserPresets::useWaves
                                                               : nullptr;
    if (!member)
        return false;
    return editPresets([&](RoutingUserPresets &presets) {
        presets.*member = on;
        return true;
    });
}
