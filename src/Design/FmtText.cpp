/*
 * Gives views Fmt's duration styles as plain integers; the static_assert ties both enums value by
 * value, which is what allows duration() to cast.
 */
#include "Design/FmtText.h"

namespace {

using enum Fmt::DurationStyle;

// The views' names stand for the same styles.
static_assert(int(FmtText::Short) == int(Short) && int(FmtText::Compact) == int(Compact)
              && int(FmtText::Seconds) == int(Seconds) && int(FmtText::Minutes) == int(Minutes)
              && int(FmtText::HoursMinutes) == int(HoursMinutes) && int(FmtText::Hours) == int(Hours)
              && int(FmtText::Elapsed) == int(Elapsed) && int(FmtText::Days) == int(Days)
              && int(FmtText::Long) == int(Long) && int(FmtText::WholeMinutes) == int(WholeMinutes));

} // namespace

QString FmtText::duration(double seconds, int style)
{
    // Views can pass any integer, so the range is checked before the cast: 0 to 9 are styles,
    // while -1 or 10 gives the dash.
    if (style < Short || style > WholeMinutes)
        return QStringLiteral("—");
    return Fmt::duration(seconds, Fmt::DurationStyle(style));
}
