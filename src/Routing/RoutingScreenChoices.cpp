/*
 * Converts the results sheet's tabs to and from their fixed texts; the two functions must stay
 * inverse, so a new tab needs a line in both.
 */
#include "Routing/RoutingScreenChoices.h"

namespace RoutingSheetTabs {

std::optional<RoutingSheetTab> from(QStringView text)
{
    if (text == u"forecast")
        return RoutingSheetTab::forecast;
    if (text == u"analysis")
        return RoutingSheetTab::analysis;
    if (text == u"routes")
        return RoutingSheetTab::routes;
    return std::nullopt;
}

QString text(RoutingSheetTab tab)
{
    switch (tab) {
    case RoutingSheetTab::forecast:
        return QStringLiteral("forecast");
    case RoutingSheetTab::analysis:
        return QStringLiteral("analysis");
    case RoutingSheetTab::routes:
        return QStringLiteral("routes");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace RoutingSheetTabs
