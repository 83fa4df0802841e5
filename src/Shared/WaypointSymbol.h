#pragma once

#include <QtCore/QString>

#include <array>

/** The mark of a saved waypoint, in the order offered to the user; `Pin` is the fallback. */
enum class WaypointSymbol { Pin, Anchor, Harbor, Flag, Buoy, Danger, Fish, Star };

namespace WaypointSymbols {
/** Every symbol, in declaration order. */
inline constexpr std::array kAll{WaypointSymbol::Pin,  WaypointSymbol::Anchor, WaypointSymbol::Harbor,
                                 WaypointSymbol::Flag, WaypointSymbol::Buoy,   WaypointSymbol::Danger,
                                 WaypointSymbol::Fish, WaypointSymbol::Star};
/** The JSON text of a symbol ("pin", "anchor" …). */
[[nodiscard]] QString text(WaypointSymbol symbol);
/** The symbol of a JSON text; `Pin` for a text the program does not know. */
[[nodiscard]] WaypointSymbol fromText(const QString &text);
} // namespace WaypointSymbols
