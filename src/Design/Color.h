#pragma once

#include "Core/HexColor.h"

#include <QtCore/QStringView>
#include <QtGui/QColor>

#include <optional>

/** Colours written as hexadecimal text, as palettes and synced data hold them. Pure: any thread. */
namespace Color {

/** The forms a colour text may take (Core/HexColor.h): the names the drawing code writes them by. */
using HexLayout = HexColor::Layout;
using HexLenience = HexColor::Lenience;
using enum HexColor::Lenience;
using HexForm = HexColor::Form;

/**
 * The sRGB colour of a hexadecimal text written in `form`; none when the text cannot be read,
 * the caller then draws its own fallback colour. The digits may follow one "+", or one "-" when
 * they read zero. In the default form, "#RRGGBB" or "#RRGGBBAA" (the "#" optional, one only);
 * short forms, names and surrounding spaces are unreadable.
 */
[[nodiscard]] std::optional<QColor> fromHex(QStringView text, HexForm form);

/** The colour of a text in the default form, or fallback() when it cannot be read. */
[[nodiscard]] QColor fromHex(QStringView text);

/**
 * The colour as settings store it: "#" and six lower-case hexadecimal digits, from its sRGB
 * red, green and blue (alpha ignored), each held to 0…1 and times 255, rounded half away from
 * zero. None when a component is not a finite number: nothing should be written then.
 */
[[nodiscard]] std::optional<QString> settingsHex(double red, double green, double blue);
[[nodiscard]] std::optional<QString> settingsHex(const QColor &color);

/** The relative luminance of the colour's sRGB channels (HslColor::relativeLuminance); alpha ignored. */
[[nodiscard]] double relativeLuminance(const QColor &color);

/** The contrast ratio (1 … 21) of two colours, as text is judged readable on a background. */
[[nodiscard]] double contrastRatio(const QColor &color, const QColor &other);

/** Opaque magenta: what an unreadable colour text draws, so the mistake shows on screen. */
[[nodiscard]] QColor fallback();

} // namespace Color
