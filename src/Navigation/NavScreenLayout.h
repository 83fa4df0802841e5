#pragma once

#include "Core/JSONValue.h"
#include "Navigation/RailPanel.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

/** The margins of the map that the screen's overlays cover, in points. */
struct NavScreenInsets
{
    double top = 40;
    double bottom = 40;
    double left = 60;
    double right = 0;

    friend bool operator==(const NavScreenInsets &, const NavScreenInsets &) = default;
    /** {top, bottom, left, right}: the argument of the page's "setPadding". */
    [[nodiscard]] JSONValue json() const;
};

/** What decides the free area of the map. */
struct NavScreenArea
{
    double width = 0;
    bool showStats = true;
    bool statsWide = false;
    bool showWeather = false;
    std::optional<RailPanel> panel;
};

/**
 * The arrangement of the navigation screen: the compact rule, where the open panel shows, the
 * panels' frames and contents, and the margins the map keeps clear. Pure: no state.
 */
namespace NavScreenLayout {

/** Narrower than this, the screen is compact. */
inline constexpr double kCompactBelow = 700;
inline constexpr double kPanelWidth = 340;
inline constexpr double kChatPanelWidth = 380;
/** Between the rail and a floating panel. */
inline constexpr double kPanelGap = 10;

[[nodiscard]] bool isCompact(double width);
/** The panel floating beside the rail: the open one in the wide layout, unless it is the measuring panel. */
[[nodiscard]] std::optional<RailPanel> floatingPanel(const std::optional<RailPanel> &open, bool compact);
/** The panel shown as a sheet: the open one in the compact layout, unless it is the measuring panel. */
[[nodiscard]] std::optional<RailPanel> sheetPanel(const std::optional<RailPanel> &open, bool compact);
/** The measuring panel's only surface is its card beside the rail, in both layouts. */
[[nodiscard]] bool showsMeasureCard(const std::optional<RailPanel> &open);
[[nodiscard]] double panelWidth(RailPanel panel);
/** The heights a panel's sheet offers: "320" (points), "medium", "large". */
[[nodiscard]] QStringList sheetDetents(RailPanel panel);
/** The view that shows a panel's content, by name. */
[[nodiscard]] QString contentView(RailPanel panel);
/**
 * The map's free area: 40 on top; 110 at the bottom under the weather timeline, else 40; on
 * the left the rail (60, 50 compact) plus a floating panel and its gap; on the right the
 * statistics column in the wide layout (150, 280 in two columns).
 */
[[nodiscard]] NavScreenInsets insets(const NavScreenArea &area);
/** The rail's highest: 520 compact, else 720, and never above max(H − 190, 180). */
[[nodiscard]] double railMaxHeight(bool compact, double screenHeight);
/** The count capsule's text: none below 1, the number up to 99, then "99". */
[[nodiscard]] QString countText(int count);

} // namespace NavScreenLayout
