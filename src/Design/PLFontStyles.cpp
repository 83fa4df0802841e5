/*
 * Gathers the styles of PLFont into one value by position, so their order must match the fields.
 */
#include "Design/PLFontStyles.h"

#include "Design/PLFont.h"

PLFontStyles PLFontStyles::current()
{
    return PLFontStyles{PLFont::body(),    PLFont::bodyStrong(), PLFont::caption(),
                        PLFont::title(),   PLFont::largeTitle(), PLFont::eyebrow(),
                        PLFont::readout(), PLFont::monoCaption(), PLFont::symbolFamily()};
}
