#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

/** What the next press on the routing map sets. */
enum class RoutingPickMode { origin, destination, waypoint };

/** The tabs of the results sheet: "forecast", "analysis", "routes". */
enum class RoutingSheetTab { forecast, analysis, routes };

namespace RoutingSheetTabs {
/** The tab of its exact text; none for any other. */
[[nodiscard]] std::optional<RoutingSheetTab> from(QStringView text);
[[nodiscard]] QString text(RoutingSheetTab tab);
} // namespace RoutingSheetTabs

/** The most passage points the routing form takes. */
inline constexpr int kRoutingMaxPickedWaypoints = 8;
