/*
 * Carries out the entries of the menu opened on a map point and works out where that menu is
 * placed. The rules are pure functions; the model applies them to the navigation model's context
 * point. Each action reads that point, performs its writes and then calls close(), which clears
 * the point, so clearing has to come last.
 */
#include "Navigation/MapPointMenu.h"

#include "Kpis/KpiCatalog.h"
#include "Navigation/KpiBarSettings.h"
#include "Core/Fmt.h"
#include "Navigation/NavigationModel.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

std::vector<KpiDefinition> MapPointMenuRules::readingEntries(const std::vector<KpiDefinition> &catalogue)
{
    std::vector<KpiDefinition> entries;
    std::copy_if(catalogue.begin(), catalogue.end(), std::back_inserter(entries),
                 [](const KpiDefinition &kpi) { return !KpiBarSettings::isWidget(kpi.id); });
    return entries;
}

std::optional<std::pair<double, double>> MapPointMenuRules::readingPosition(double x, double y, QSizeF mapSize)
{
    // Written as a negation so that a NaN width is refused along with zero and negative ones,
    // before the division.
    if (!(mapSize.width() > 0))
        return std::nullopt;
    // Stored as fractions of the map: x = 300 on a map 1200 wide gives 0.25.
    return std::pair{x / mapSize.width(), y / mapSize.height()};
}

QPointF MapPointMenuRules::menuOrigin(QPointF press, QSizeF menu, QSizeF area, double margin)
{
    const auto along = [margin](double at, double length, double room) {
        double start = at + length + margin <= room ? at : at - length; // after the press, else before it
        // Keeps the far edge inside: with a length of 200, a room of 800 and a margin of 8, a
        // press at 795 flips to 595 and is pulled back to 592. The near margin is applied last, so
        // a menu longer than the room starts at the margin and overflows at the far end.
        start = std::min(start, room - margin - length);
        return std::max(start, margin);
    };
    return {along(press.x(), menu.width(), area.width()), along(press.y(), menu.height(), area.height())};
}

MapPointMenuModel::MapPointMenuModel(QObject *parent)
    : QObject(parent)
{
}

void MapPointMenuModel::setModel(NavigationModel *model)
{
    if (m_model == model)
        return;
    m_model = model;
    Q_EMIT modelChanged();
}

QList<NavKpiEntry> MapPointMenuModel::readingEntries()
{
    QList<NavKpiEntry> list;
    for (const KpiDefinition &kpi : MapPointMenuRules::readingEntries(KpiCatalog::all()))
        list.append({.id = kpi.id, .label = kpi.label});
    return list;
}

void MapPointMenuModel::weatherHere()
{
    if (!m_model)
        return;
    if (const auto &point = m_model->contextPoint()) {
        // Copied before the model is changed, so the query uses the pressed position whatever the
        // calls in between do to the context point.
        const NavPoint at{point->lat, point->lon};
        m_model->setShowWeather(true);
        m_model->setPanel(RailPanel::Weather);
        m_model->queryPoint(at);
    }
    close();
}

void MapPointMenuModel::bearingFromBoat()
{
    if (!m_model)
        return;
    if (const auto &point = m_model->contextPoint()) {
        const NavPoint at{point->lat, point->lon};
        m_model->setPanel(RailPanel::Measure);
        m_model->setMeasureKind(u"bearing"_s);
        m_model->setMeasurePoints({at});
    }
    close();
}

void MapPointMenuModel::addReading(const QString &kpi)
{
    if (!m_model)
        return;
    if (const auto &point = m_model->contextPoint()) {
        // When the map has no usable width nothing is added, yet the menu still closes.
        if (const auto at = MapPointMenuRules::readingPosition(point->x, point->y, m_model->mapSize()))
            m_model->readings()->add(kpi, at->first, at->second, m_orientation);
    }
    close();
}

void MapPointMenuModel::close()
{
    if (m_model)
        m_model->clearContextPoint();
}

QString MapPointMenuModel::positionText(double lat, double lon)
{
    return Fmt::coordinate(lat, lon);
}

QPointF MapPointMenuModel::menuOrigin(QPointF press, QSizeF menu, QSizeF area, double margin)
{
    return MapPointMenuRules::menuOrigin(press, menu, area, margin);
}
