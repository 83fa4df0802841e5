/*
 * Maps a tone to one colour of the given palette, keeping no state.
 */
#include "Design/PLTone.h"

#include "Design/PLPalette.h"

QColor PLTone::color(Tone tone, const PLPalette &palette)
{
    switch (tone) {
    case Tone::Neutral: return palette.ink;
    case Tone::Brand: return palette.brand;
    case Tone::Ok: return palette.ok;
    case Tone::Warn: return palette.warn;
    case Tone::Danger: return palette.danger;
    }
    // Reached only by a value outside the enumerators.
    return palette.ink;
}
