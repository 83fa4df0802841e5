/*
 * Tests a width against the shared threshold: 700 is regular, 699.9 compact, and NaN fails the
 * comparison.
 */
#include "Design/PLSizeClass.h"

bool PLSizeClass::regular(double width)
{
    return width >= kRegularWidth;
}
