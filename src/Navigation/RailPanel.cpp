/*
 * Keeps one table row per panel, with its id, French title and symbol name, and answers the text
 * lookups from it. Going from a panel to its texts indexes the table by the enum's value; going
 * from an id back to a panel scans the rows. The rule for map taps stands apart from the table as
 * a plain comparison.
 */
#include "Navigation/RailPanel.h"

namespace {

struct RailPanelRow
{
    RailPanel panel;
    const char16_t *id;
    const char16_t *title;
    const char16_t *systemImage;
};

// Rows must follow the enum's declaration order, as the enum value is used as the index: Weather
// is 1 and reads the second row.
constexpr RailPanelRow kRailPanelRows[] = {
    {RailPanel::Layers, u"layers", u"Calques", u"square.3.layers.3d"},
    {RailPanel::Weather, u"weather", u"Vent et modèle", u"wind"},
    {RailPanel::Waypoints, u"waypoints", u"Waypoints", u"mappin.and.ellipse"},
    {RailPanel::Zones, u"zones", u"Zones d\u2019exclusion", u"exclamationmark.octagon"},
    {RailPanel::Routes, u"routes", u"Routes", u"point.topleft.down.to.point.bottomright.curvepath"},
    {RailPanel::Offline, u"offline", u"Météo hors ligne", u"arrow.down.circle"},
    {RailPanel::Measure, u"measure", u"Mesure", u"ruler"},
    {RailPanel::Anchor, u"anchor", u"Mouillage", u"anchor"},
    {RailPanel::Chat, u"chat", u"Bord\u2013terre et carnet", u"bubble.left.and.bubble.right"},
};

const RailPanelRow &railPanelRow(RailPanel panel)
{
    return kRailPanelRows[static_cast<int>(panel)];
}

} // namespace

namespace RailPanels {

QString id(RailPanel panel)
{
    return QString::fromUtf16(railPanelRow(panel).id);
}

std::optional<RailPanel> fromId(const QString &id)
{
    // The match is exact and case-sensitive, so "Layers" or an empty text gives none.
    for (const RailPanelRow &row : kRailPanelRows)
        if (id == QStringView(row.id))
            return row.panel;
    return std::nullopt;
}

QString title(RailPanel panel)
{
    return QString::fromUtf16(railPanelRow(panel).title);
}

QString systemImage(RailPanel panel)
{
    return QString::fromUtf16(railPanelRow(panel).systemImage);
}

} // namespace RailPanels

bool RailPanels::closesOnMapTap(RailPanel panel)
{
    return panel == RailPanel::Layers || panel == RailPanel::Routes || panel == RailPanel::Offline;
}
