#pragma once

#include <QtCore/QString>

#include <array>
#include <optional>

/** The side panels opened from the navigation screen's rail; at most one is open. */
enum class RailPanel { Layers, Weather, Waypoints, Zones, Routes, Offline, Measure, Anchor, Chat };

namespace RailPanels {

/** Every panel in the rail's order. */
inline constexpr std::array<RailPanel, 9> kAll{RailPanel::Layers,  RailPanel::Weather, RailPanel::Waypoints,
                                                RailPanel::Zones,   RailPanel::Routes,  RailPanel::Offline,
                                                RailPanel::Measure, RailPanel::Anchor,  RailPanel::Chat};

/** "layers", "weather" …: the id kept in QML and settings. */
[[nodiscard]] QString id(RailPanel panel);
/** The panel of an id; none for any other text. */
[[nodiscard]] std::optional<RailPanel> fromId(const QString &id);
[[nodiscard]] QString title(RailPanel panel);
/** The name of its symbol in the design system's table. */
[[nodiscard]] QString systemImage(RailPanel panel);
/** Whether a tap on an empty spot of the map closes the panel (layers, routes, offline weather). */
[[nodiscard]] bool closesOnMapTap(RailPanel panel);

} // namespace RailPanels
