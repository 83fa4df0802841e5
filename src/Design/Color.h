#pragma once

#include <QtCore/QStringView>
#include <QtGui/QColor>

#include <optional>

/** Colours written as hexadecimal text, as palettes and synced data hold them. Pure: any thread. */
namespace Color {

/** How the digits of a colour text give its channels. */
enum class HexLayout {
    /** "RRGGBB" or "RRGGBBAA", alpha last: six or eight characters, nothing shorter. */
    Rgba,
    /**
     * A number whose low 24 bits are red, green and blue; an alpha byte written first ("AARRGGBB")
     * and any higher digit are ignored, so the colour is opaque and a short text is a number
     * ("fff" is #000fff).
     */
    Argb,
};

/** The lenient forms a stored file may hold, beside the plain digits; any mix. */
enum HexLenience : unsigned {
    StrictHex = 0,
    /** Any number of "#" at the start and at the end (else one leading "#" at most). */
    HashesAtEnds = 1u << 0,
    /** Every "#", wherever it stands, is dropped. */
    HashesAnywhere = 1u << 1,
    /** White space before the digits is skipped. */
    LeadingSpace = 1u << 2,
    /** A "0x" or "0X" just before a digit is skipped. */
    HexPrefix = 1u << 3,
    /**
     * The digits are read up to the first other character and the rest is ignored, as the C
     * library reads a number: past 64 bits the reading saturates. Without it any other character
     * makes the text unreadable, and so does an Argb number past 32 bits.
     */
    DigitsThenAnything = 1u << 4,
};

/** The way a caller's texts are written. The default is the palettes' and synced data's form. */
struct HexForm
{
    HexLayout layout = HexLayout::Rgba;
    unsigned lenience = StrictHex;
};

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
