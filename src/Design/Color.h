#pragma once

#include <QtCore/QStringView>
#include <QtGui/QColor>

#include <optional>

/** Colours written as hexadecimal text, as palettes and synced data hold them. Pure: any thread. */
namespace Color {

/**
 * The sRGB colour of "#RRGGBB" or "#RRGGBBAA" (alpha last; the "#" is optional, one only).
 * Any other text, including short forms, names and surrounding spaces, gives fallback().
 */
[[nodiscard]] QColor fromHex(QStringView text);

/**
 * The colour as settings store it: "#" and six lower-case hexadecimal digits, from its sRGB
 * red, green and blue (alpha ignored), each held to 0…1 and times 255, rounded half away from
 * zero. None when a component is not a finite number: nothing should be written then.
 */
[[nodiscard]] std::optional<QString> settingsHex(double red, double green, double blue);
[[nodiscard]] std::optional<QString> settingsHex(const QColor &color);

/** Opaque magenta: what an unreadable colour text draws, so the mistake shows on screen. */
[[nodiscard]] QColor fallback();

} // namespace Color
