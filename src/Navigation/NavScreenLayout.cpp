#include "Navigation/NavScreenLayout.h"

#include <algorithm>

using namespace Qt::StringLiterals;

JSONValue NavScreenInsets::json() const
{
    return JSONValue(JSONValue::Object{{u"top"_s, JSONValue(top)},
                                       {u"bottom"_s, JSONValue(bottom)},
                                       {u"left"_s, JSONValue(left)},
                                       {u"right"_s, JSONValue(right)}});
}

namespace NavScreenLayout {

bool isCompact(double width)
{
    return width < kCompactBelow;
}

std::optional<RailPanel> floatingPanel(const std::optional<RailPanel> &open, bool compact)
{
    if (compact || !open || *open == RailPanel::Measure)
        return std::nullopt;
    return open;
}

std::optional<RailPanel> sheetPanel(const std::optional<RailPanel> &open, bool compact)
{
    if (!compact || !open || *open == RailPanel::Measure)
        return std::nullopt;
    return open;
}

bool showsMeasureCard(const std::optional<RailPanel> &open)
{
    return open == RailPanel::Measure;
}

double panelWidth(RailPanel panel)
{
    return panel == RailPanel::Chat ? kChatPanelWidth : kPanelWidth;
}

QStringList sheetDetents(RailPanel panel)
{
    if (panel == RailPanel::Chat)
        return {u"medium"_s, u"large"_s};
    return {u"320"_s, u"medium"_s, u"large"_s};
}

QString contentView(RailPanel panel)
{
    switch (panel) {
    case RailPanel::Layers:
        return u"LayersPanel"_s;
    case RailPanel::Weather:
        return u"WeatherPanel"_s;
    case RailPanel::Waypoints:
        return u"WaypointsPanel"_s;
    case RailPanel::Zones:
        return u"ExclusionZonesPanel"_s;
    case RailPanel::Routes:
        return u"RoutesPanel"_s;
    case RailPanel::Offline:
        return u"OfflineShortcut"_s;
    case RailPanel::Measure:
        return u"MeasurementCard"_s;
    case RailPanel::Anchor:
        return u"AnchorPanel"_s;
    case RailPanel::Chat:
        return u"CommunicationDrawer"_s;
    }
    return {};
}

NavScreenInsets insets(const NavScreenArea &area)
{
    const bool compact = isCompact(area.width);
    NavScreenInsets insets;
    insets.bottom = area.showWeather ? 110 : 40;
    insets.left = compact ? 50 : 60;
    if (const std::optional<RailPanel> floating = floatingPanel(area.panel, compact))
        insets.left += kPanelGap + panelWidth(*floating);
    insets.right = area.showStats && !compact ? (area.statsWide ? 280 : 150) : 0;
    return insets;
}

double railMaxHeight(bool compact, double screenHeight)
{
    return std::min(compact ? 520.0 : 720.0, std::max(screenHeight - 190, 180.0));
}

QString countText(int count)
{
    if (count < 1)
        return {};
    return count < 100 ? QString::number(count) : u"99"_s;
}

} // namespace NavScreenLayout
