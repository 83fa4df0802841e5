#pragma once

#include <QtCore/QStringView>
#include <QtGui/QColor>

/** Colours written as hexadecimal text, as palettes and synced data hold them. Pure: any thread. */
namespace Color {

/**
 * The sRGB colour of "#RRGGBB" or "#RRGGBBAA" (alpha last; the "#" is optional, one only).
 * Any other text, including short forms, names and surrounding spaces, gives fallback().
 */
[[nodiscard]] QColor fromHex(QStringView text);

/** Opaque magenta: what an unreadable colour text draws, so the mistake shows on screen. */
[[nodiscard]] QColor fallback();

} // namespace Color
