// Taps on the navigation map, the point menu's point and the chart inspector.
#include "Navigation/NavigationModel.h"

#include <algorithm>

void NavigationModel::handleTap(const JSONValue &body)
{
    const std::optional<NavMapTap> tap = NavMapTap::read(body);
    if (!tap)
        return;
    // while measuring, every tap places a point, on the boat too
    if (m_panel == RailPanel::Measure) {
        std::vector<NavPoint> points = m_measureKind == u"distance" ? m_measurePoints : std::vector<NavPoint>{};
        points.push_back(tap->at);
        setMeasurePoints(std::move(points));
        return;
    }
    if (tap->hit(u"nav-boat")) {
        setShowBoatCard(true);
        return;
    }
    // only the first station hit is tried: its sheet opens when it is one of the stations shown
    if (const NavMapTap::Hit *station = tap->firstHit(u"nav-observations"); station && station->id) {
        const auto found = std::find_if(m_stations.begin(), m_stations.end(), [&](const NavWindStation &s) {
            return s.provider + u'/' + s.id == *station->id;
        });
        if (found != m_stations.end()) {
            setSelectedStation(*found);
            return;
        }
    }
    if (m_panel && RailPanels::closesOnMapTap(*m_panel)) {
        setPanel(std::nullopt);
        return;
    }
    // the weather panel's taps open or move the point forecast
    if (m_panel == RailPanel::Weather) {
        queryPoint(tap->at);
        return;
    }
    if (m_showWeather && tap->hits.empty() && tap->chartCount == 0 && !m_panel && m_pointQuery) {
        queryPoint(tap->at);
        return;
    }
    // an overlay feature under the tap is its layer's: the inspector stays as it was
    if (!tap->chart.empty() && tap->hits.empty())
        setChartFeatures(tap->chart);
}

void NavigationModel::setContextPoint(const std::optional<NavContextPoint> &point)
{
    if (m_contextPoint == point)
        return;
    m_contextPoint = point;
    Q_EMIT contextPointChanged();
}

QVariant NavigationModel::contextPointValue() const
{
    if (!m_contextPoint)
        return {};
    return QVariantMap{{QStringLiteral("id"), m_contextPoint->id.toString(QUuid::WithoutBraces)},
                       {QStringLiteral("lat"), m_contextPoint->lat},
                       {QStringLiteral("lon"), m_contextPoint->lon},
                       {QStringLiteral("x"), m_contextPoint->x},
                       {QStringLiteral("y"), m_contextPoint->y}};
}

void NavigationModel::setChartFeatures(std::vector<NavChartFeature> features)
{
    if (features.empty() && m_chartFeatures.empty())
        return;
    // every entry built carries a fresh id: a new list always differs from the last
    m_chartFeatures = std::move(features);
    Q_EMIT chartFeaturesChanged();
}

QList<NavChartFeatureRow> NavigationModel::chartFeaturesList() const
{
    QList<NavChartFeatureRow> list;
    for (const NavChartFeature &feature : m_chartFeatures) {
        NavChartFeatureRow &row = list.emplaceBack();
        row.id = feature.id.toString(QUuid::WithoutBraces);
        row.title = feature.title;
        row.hasSubtitle = feature.subtitle.has_value();
        row.subtitle = feature.subtitle.value_or(QString());
        for (const auto &[label, value] : feature.rows)
            row.rows.append({.label = label, .value = value});
    }
    return list;
}
