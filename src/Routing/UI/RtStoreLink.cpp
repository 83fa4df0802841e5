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
