/*
 * Turns plain facts about the routing screen (form open, route selected, loading, picking) into
 * the sheet height, panels, button names and French texts it shows. The functions keep no state:
 * what must survive between calls, such as the sheet height from before a map pick, goes out in
 * the return value and comes back as an argument. Only persistKey reads the store's live values;
 * it flattens them into one text that can be compared with the last one.
 */
#include "Routing/UI/RoutingScreenRules.h"

#include "Core/AppLocale.h"
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QLocale>

#include <cmath>

namespace RoutingScreenRules {

QString snapName(SheetSnap snap)
{
    switch (snap) {
    case SheetSnap::peek: return QStringLiteral("peek");
    case SheetSnap::half: return QStringLiteral("half");
    case SheetSnap::full: return QStringLiteral("full");
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // when a new snap lacks a name.
    return QStringLiteral("half");
}

// Compares against snapName, so both directions share one set of spellings. The match is exact and
// case-sensitive; an unknown name gives nullopt and leaves the choice to the caller.
std::optional<SheetSnap> snapNamed(QStringView name)
{
    for (SheetSnap snap : {SheetSnap::peek, SheetSnap::half, SheetSnap::full}) {
        if (name == snapName(snap))
            return snap;
    }
    return std::nullopt;
}

QString modeName(SheetMode mode)
{
    switch (mode) {
    case SheetMode::planner: return QStringLiteral("planner");
    case SheetMode::result: return QStringLiteral("result");
    case SheetMode::list: return QStringLiteral("list");
    }
    return QStringLiteral("planner");
}

SizeClass sizeClassNamed(QStringView name)
{
    if (name == u"compact")
        return SizeClass::compact;
    if (name == u"regular")
        return SizeClass::regular;
    // Empty or unknown text counts as no size class, which makes both isCompact and isSideSheet
    // false.
    return SizeClass::none;
}

bool isCompact(SizeClass horizontal)
{
    return horizontal == SizeClass::compact;
}

bool isSideSheet(SizeClass vertical)
{
    return vertical == SizeClass::compact;
}

// An open form wins over a selected route.
SheetMode sheetMode(bool formOpen, bool routeSelected)
{
    if (formOpen)
        return SheetMode::planner;
    return routeSelected ? SheetMode::result : SheetMode::list;
}

SheetSnap snapAfterStart(SheetSnap snap, bool hasResult, bool formOpen)
{
    return hasResult && !formOpen ? SheetSnap::peek : snap;
}

SheetSnap snapForMode(SheetMode mode)
{
    return mode == SheetMode::result ? SheetSnap::peek : SheetSnap::half;
}

// The first call of a pick lowers the sheet to peek and remembers its height; later calls while
// picking change nothing, so the remembered height is not overwritten by peek. Ending the pick
// restores it and clears the memory: half becomes {peek, half}, then {half, none}.
PickSnap snapForPick(SheetSnap snap, std::optional<SheetSnap> before, bool picking)
{
    if (picking)
        return before ? PickSnap{snap, before} : PickSnap{SheetSnap::peek, snap};
    return before ? PickSnap{*before, std::nullopt} : PickSnap{snap, std::nullopt};
}

// Raises only a peeking sheet; half and full stay as they are.
SheetSnap snapForError(SheetSnap snap, bool hasError)
{
    return hasError && snap == SheetSnap::peek ? SheetSnap::half : snap;
}

ConsolePanels consolePanels(bool listCollapsed, bool analysisCollapsed, bool routeSelected, bool formOpen, bool loading)
{
    ConsolePanels panels;
    // Collapsing the list hides the sidebar only when a route is selected, the form is closed and
    // nothing loads. Without a selected route there is no list chip to bring the sidebar back.
    panels.sidebar = !listCollapsed || !routeSelected || formOpen || loading;
    panels.analysis = routeSelected && !analysisCollapsed;
    panels.listChip = listCollapsed && routeSelected && !formOpen;
    panels.analysisChip = analysisCollapsed && routeSelected;
    panels.playback = routeSelected;
    return panels;
}

SidebarMode sidebarMode(bool formOpen, bool loading)
{
    // With the form closed, loading does not matter: the list stays.
    if (!formOpen)
        return SidebarMode::list;
    return loading ? SidebarMode::calculation : SidebarMode::form;
}

QString sidebarModeName(SidebarMode mode)
{
    switch (mode) {
    case SidebarMode::list: return QStringLiteral("list");
    case SidebarMode::form: return QStringLiteral("form");
    case SidebarMode::calculation: return QStringLiteral("calculation");
    }
    return QStringLiteral("list");
}

QString sidebarButton(bool formOpen, bool hasResult, bool hasSavedRoutes, bool loading, bool routeSelected)
{
    // The form can be closed only if a result or saved routes exist to show instead, and not
    // during a calculation. Empty text means no button.
    if (formOpen)
        return (hasResult || hasSavedRoutes) && !loading ? QStringLiteral("close") : QString();
    return routeSelected ? QStringLiteral("hide") : QString();
}

QString pickText(RoutingPickMode mode, int passagePoints)
{
    switch (mode) {
    case RoutingPickMode::origin: return QStringLiteral("Touchez la carte : départ");
    case RoutingPickMode::destination: return QStringLiteral("Touchez la carte : arrivée");
    // The count is of points already placed, so with 2 placed the text asks for point 3.
    case RoutingPickMode::waypoint: return QStringLiteral("Touchez la carte : point de passage %1").arg(passagePoints + 1);
    }
    return {};
}

QString pickButtonTitle(RoutingPickMode mode, int passagePoints)
{
    return mode == RoutingPickMode::waypoint && passagePoints > 0 ? QStringLiteral("Terminer") : QStringLiteral("Annuler");
}

bool canAddLibraryWaypoint(int passagePoints)
{
    return passagePoints < RoutingModel::kMaxPickedWaypoints;
}

QString libraryAddTitle(int passagePoints)
{
    return canAddLibraryWaypoint(passagePoints)
               ? QStringLiteral("Ajouter comme point de passage")
               : QStringLiteral("%1 points au maximum").arg(RoutingModel::kMaxPickedWaypoints);
}

QString pivotMessage(double lat, double lon)
{
    return QString::asprintf("%.4f, %.4f", lat, lon);
}

// Counts opening tags in the raw text without parsing the XML; a closing tag has a slash after the
// bracket and does not match.
int gpxPointCount(const QString &gpx)
{
    return int(gpx.count(u"<rtept"));
}

QString keyNumber(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Whole numbers get a decimal part, so 48 becomes "48.0", while 0.5, exponent forms,
    // infinities and NaN stay as they are.
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += u".0";
    return text;
}

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString tabName(RoutingSheetTab tab)
{
    switch (tab) {
    case RoutingSheetTab::forecast: return QStringLiteral("forecast");
    case RoutingSheetTab::analysis: return QStringLiteral("analysis");
    case RoutingSheetTab::routes: return QStringLiteral("routes");
    }
    return {};
}

} // namespace

// A persisted value has to enter this text, or changing it alone leaves the key equal and triggers
// no save.
QString persistKey(const RoutingModel &model)
{
    QStringList parts;
    QString routes;
    // Only the route ids enter, so a result with the same ids in the same order gives the same
    // text.
    if (const std::optional<RoutingResult> &result = model.result.get()) {
        for (const RtOptimizedRoute &route : result->routes)
            routes += route.id;
    }
    parts << routes;
    parts << model.selectedRouteId.get().value_or(QString());
    const RouteLocation &origin = model.origin.get();
    parts << keyNumber(origin.lat) + u',' + keyNumber(origin.lon);
    const std::optional<RouteLocation> &destination = model.destination.get();
    // A missing destination enters as "0.0,0.0".
    parts << keyNumber(destination ? destination->lat : 0) + u',' + keyNumber(destination ? destination->lon : 0);
    QStringList points;
    for (const RouteWaypoint &point : model.waypoints.get())
        points << keyNumber(point.lat) + u',' + keyNumber(point.lon) + u',' + point.kind.value_or(QString()) + u',' +
                      keyNumber(point.radiusNm.value_or(0));
    parts << points.join(u';');
    // Milliseconds become seconds with their fraction: 1500 gives "1.5".
    parts << keyNumber(double(model.departure.get().toMSecsSinceEpoch()) / 1000.0);
    parts << flag(model.routingFormOpen.get()) + tabName(model.sheetTab.get()) + flag(model.showWindVectors.get()) +
                 flag(model.showCurrentVectors.get()) + flag(model.showWeather.get());
    // std::map keeps its keys in order: equal contents give equal text
    QString names;
    for (const auto &[key, value] : model.routeNames.get())
        names += key + value;
    parts << names;
    QString stars;
    for (const auto &[key, value] : model.starredRouteIds.get())
        stars += key + value;
    parts << stars;
    QString visible;
    // The flag is written too, so an entry set to false differs from an absent one.
    for (const auto &[key, value] : model.visibleSavedRouteIds.get())
        visible += key + flag(value);
    parts << visible;
    QString compared;
    for (const QString &id : model.selectedComparisonIds.get())
        compared += id;
    parts << compared;
    return parts.join(u'|');
}

} // namespace RoutingScreenRules
