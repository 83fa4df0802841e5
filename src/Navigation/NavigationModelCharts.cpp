// The navigation model as the wind station sheet reaches it from QML.
#include "Navigation/NavigationModel.h"

QVariant NavigationModel::selectedStationValue() const
{
    return m_selectedStation ? QVariant::fromValue(*m_selectedStation) : QVariant();
}

void NavigationModel::setSelectedStationValue(const QVariant &station)
{
    setSelectedStation(station.canConvert<NavWindStation>() ? std::optional(station.value<NavWindStation>()) : std::nullopt);
}
