#pragma once

#include <QtCore/QStringView>

#include <optional>

/**
 * Colours written as hexadecimal text, read into their channels: the one reader of the palettes',
 * settings' and synced data's colour texts, for code that draws nothing. Pure: any thread.
 */
namespace HexColor {

/** How the digits of a colour text give its channels. */
enum class Layout {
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
enum Lenience : unsigned {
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
struct Form
{
    Layout layout = Layout::Rgba;
    unsigned lenience = StrictHex;
};

/** A colour's sRGB channels, 0-255 each. */
struct Rgba
{
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 255;

    friend bool operator==(const Rgba &, const Rgba &) = default;
};

/**
 * The channels of a hexadecimal text written in `form`; none when the text cannot be read. The
 * digits may follow one "+", or one "-" when they read zero. In the default form, "#RRGGBB" or
 * "#RRGGBBAA" (the "#" optional, one only); short forms, names and surrounding spaces are
 * unreadable.
 */
[[nodiscard]] std::optional<Rgba> read(QStringView text, Form form);

} // namespace HexColor
