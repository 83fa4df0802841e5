/*
 * Holds the decisions and the French labels of the routing screen as functions of their arguments,
 * with no state kept between calls. For the sheet, the open form and the selected route give a
 * mode, the mode and the user's gestures give a snap, and the snap gives a height from which the
 * map padding follows. The console layout has parallel rules for its panels, sidebar and buttons.
 * The caller stores the returned values and passes them back in.
 */
#include "Routing/RoutingScreenRules.h"

#include "Core/Fmt.h"

#include "Core/AppLocale.h"
#include "Routing/RoutingFormat.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Wire/RoutingResult.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>

namespace RoutingScreenRules {

using namespace Qt::StringLiterals;

QString snapName(SheetSnap snap)
{
    switch (snap) {
    case SheetSnap::peek: return QStringLiteral("peek");
    case SheetSnap::half: return QStringLiteral("half");
    case SheetSnap::full: return QStringLiteral("full");
    }
    // Only a value outside the enumerators gets here; the switch has no default case, so compilers
    // can warn when a new snap is not handled.
    return QStringLiteral("half");
}

std::optional<SheetSnap> snapNamed(QStringView name)
{
    // Compares with snapName's own texts, so the two directions cannot drift apart; a new snap
    // must be added to this list to be recognised.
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
    // Any other text, including different case, gives none, which neither isCompact nor
    // isSideSheet accepts.
    return SizeClass::none;
}

bool isCompact(SizeClass horizontal)
{
    return horizontal == SizeClass::compact;
}

// Depends on the vertical class, unlike isCompact: when height is scarce the sheet goes to the
// side.
bool isSideSheet(SizeClass vertical)
{
    return vertical == SizeClass::compact;
}

// An open form wins over a selected route, which shows again once the form closes.
SheetMode sheetMode(bool formOpen, bool routeSelected)
{
    if (formOpen)
        return SheetMode::planner;
    return routeSelected ? SheetMode::result : SheetMode::list;
}

SheetSnap snapAfterStart(SheetSnap snap, bool hasResult, bool formOpen)
{
    // Lowers the sheet only when there is a result and no form is in the way; otherwise the user's
    // position is kept.
    return hasResult && !formOpen ? SheetSnap::peek : snap;
}

SheetSnap snapForMode(SheetMode mode)
{
    return mode == SheetMode::result ? SheetSnap::peek : SheetSnap::half;
}

// Lowers the sheet while a point is picked on the map and restores it afterwards. From half:
// picking gives peek with half remembered, and the end gives half with nothing remembered.
// Repeated calls while picking keep the first remembered snap, so peek never overwrites it.
PickSnap snapForPick(SheetSnap snap, std::optional<SheetSnap> before, bool picking)
{
    if (picking)
        return before ? PickSnap{snap, before} : PickSnap{SheetSnap::peek, snap};
    return before ? PickSnap{*before, std::nullopt} : PickSnap{snap, std::nullopt};
}

SheetSnap snapForError(SheetSnap snap, bool hasError)
{
    // Raises only the lowest position; a sheet already at half or full does not move.
    return hasError && snap == SheetSnap::peek ? SheetSnap::half : snap;
}

double sheetHeight(bool side, SheetSnap snap, SheetMode mode, double available)
{
    // A side sheet takes the full height, whatever its snap.
    if (side)
        return available;
    // Peek is a fixed height, larger for a result; the others are shares of the space. With 800
    // available, half is 400 and full 720.
    switch (snap) {
    case SheetSnap::peek: return mode == SheetMode::result ? 196 : 150;
    case SheetSnap::half: return available * 0.5;
    case SheetSnap::full: return available * 0.9;
    }
    return available * 0.5;
}

// Exactly one field is filled in: the constant width for a side sheet, the sheet's current height
// otherwise.
MapPadding mapPadding(bool side, double sheetHeight)
{
    if (side)
        return MapPadding{0, 0, kSideSheetWidth, 0};
    return MapPadding{0, sheetHeight, 0, 0};
}

SheetSnap snapAfterDrag(SheetSnap snap, double dy)
{
    // Negative dy raises the sheet by one step and positive dy lowers it by one, however long the
    // drag. A movement of exactly 40 either way changes nothing: -41 takes peek to half, -40
    // leaves it at peek.
    if (dy < -40)
        return snap == SheetSnap::peek ? SheetSnap::half : SheetSnap::full;
    if (dy > 40)
        return snap == SheetSnap::full ? SheetSnap::half : SheetSnap::peek;
    return snap;
}

SheetSnap snapAfterTap(SheetSnap snap)
{
    return snap == SheetSnap::peek ? SheetSnap::half : SheetSnap::peek;
}

QString sheetTitle(SheetMode mode)
{
    switch (mode) {
    case SheetMode::planner: return QStringLiteral("Nouveau routage");
    case SheetMode::result: return QStringLiteral("Routage sélectionné");
    case SheetMode::list: return QStringLiteral("Routages");
    }
    return {};
}

bool formCloseOffered(bool hasResult, bool hasSavedRoutes, bool loading)
{
    // Closing needs something to return to, a result or saved routings, and is not offered during
    // a calculation.
    return (hasResult || hasSavedRoutes) && !loading;
}

QString plannerSubtitle(double directDistanceNm, int passagePoints, const QDateTime &departure)
{
    // The finite test protects the cast to qint64, undefined for NaN and infinity. Halves round
    // away from zero, so 12.5 shows as 13.
    const QString distance = std::isfinite(directDistanceNm)
                                 ? QString::number(qint64(std::round(directDistanceNm)))
                                 : QStringLiteral("—");
    const QString points = passagePoints > 0 ? u" · "_s + Fmt::count(passagePoints, u"point"_s, u"points"_s) + u" de passage"_s
                                             : QStringLiteral(" en direct");
    return u"≈ "_s + distance + u" NM"_s + points + u" · départ "_s + RoutingFormat::shortArrival(departure);
}

PlannerHeader plannerHeader(const PlannerState &state)
{
    PlannerHeader header;
    // Loading takes precedence in the symbol, title and line, whatever the other fields say.
    const bool loading = state.loading;
    header.symbol = loading ? QStringLiteral("hourglass") : QStringLiteral("point.topleft.down.to.point.bottomright.curvepath");
    if (loading)
        header.title = QStringLiteral("Calcul du routage…");
    else
        header.title = state.hasResult ? QStringLiteral("Modifier le routage") : QStringLiteral("Nouveau routage");
    if (loading)
        header.line = QStringLiteral("Exploration des isochrones sur la carte");
    else if (state.destinationName)
        header.line = state.originName + u" → "_s + *state.destinationName;
    else
        header.line = QStringLiteral("Choisissez l’arrivée : recherche, waypoint ou carte");
    // The distance and departure line needs a chosen destination, and is left out while
    // calculating.
    if (!loading && state.destinationName)
        header.subtitle = plannerSubtitle(state.directDistanceNm, state.passagePoints, state.departure);
    header.closeShown = formCloseOffered(state.hasResult, state.hasSavedRoutes, loading);
    return header;
}

ResultSubtitle resultSubtitle(const RtOptimizedRoute &route)
{
    ResultSubtitle subtitle;
    // The duration is in hours and Fmt::duration is given seconds: 1.5 h becomes 5400.
    subtitle.lead = RoutingFormat::number(route.distanceNm, 1) + u" NM · "_s + Fmt::duration(route.durationH * 3600, Fmt::DurationStyle::Long) +
                    u" · "_s;
    const QString arrival = RoutingFormat::shortArrival(RtISO8601::date(std::optional(route.arrival)));
    // An absent flag means a complete route.
    subtitle.partial = route.incomplete.value_or(false);
    if (!subtitle.partial) {
        subtitle.tail = u"arrivée "_s + arrival;
    } else {
        // For an incomplete route the same time is presented as the end of the weather data, not
        // as an arrival, and the remaining distance is added only when known.
        subtitle.tail = u"météo finie "_s + arrival;
        if (route.remainingDistanceNm)
            subtitle.tail += u", reste "_s + RoutingFormat::number(*route.remainingDistanceNm, 1) + u" NM"_s;
    }
    return subtitle;
}

bool routeHasEngine(const RtOptimizedRoute &route)
{
    // One matching point is enough; a route without points gives false.
    return std::any_of(route.points.begin(), route.points.end(), [](const RtRoutePoint &point) { return point.engine; });
}

QString listLine(int rows)
{
    return rows == 0 ? QStringLiteral("Aucun routage pour l’instant")
                     : QStringLiteral("%1 routages · cliquez pour l’afficher").arg(rows);
}

QString routesTabTitle(int rows)
{
    // The count appears from two rows on: one row gives "Routes", three give "Routes (3)".
    return rows < 2 ? QStringLiteral("Routes") : QStringLiteral("Routes (%1)").arg(rows);
}

ConsolePanels consolePanels(bool listCollapsed, bool analysisCollapsed, bool routeSelected, bool formOpen, bool loading)
{
    ConsolePanels panels;
    // Collapsing the list takes effect only with a route selected, the form closed and no
    // calculation running; otherwise the sidebar stays.
    panels.sidebar = !listCollapsed || !routeSelected || formOpen || loading;
    // With a route selected, either the analysis panel or its chip shows, never both; without one,
    // neither does.
    panels.analysis = routeSelected && !analysisCollapsed;
    panels.listChip = listCollapsed && routeSelected && !formOpen;
    panels.analysisChip = analysisCollapsed && routeSelected;
    panels.playback = routeSelected;
    return panels;
}

SidebarMode sidebarMode(bool formOpen, bool loading)
{
    // Loading matters only while the form is open; with it closed the list shows even during a
    // calculation.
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
    // An empty result means no button. With the form open, hiding is never offered, only closing.
    if (formOpen)
        return formCloseOffered(hasResult, hasSavedRoutes, loading) ? QStringLiteral("close") : QString();
    return routeSelected ? QStringLiteral("hide") : QString();
}

QString pickText(RoutingPickMode mode, int passagePoints)
{
    switch (mode) {
    case RoutingPickMode::origin: return QStringLiteral("Cliquez sur la carte : départ");
    case RoutingPickMode::destination: return QStringLiteral("Cliquez sur la carte : arrivée");
    // Numbers the point about to be placed: with two already set, it asks for point 3.
    case RoutingPickMode::waypoint: return QStringLiteral("Cliquez sur la carte : point de passage %1").arg(passagePoints + 1);
    }
    return {};
}

QString pickButtonTitle(RoutingPickMode mode, int passagePoints)
{
    // Once at least one passage point is placed there is something to keep, so the button finishes
    // instead of cancelling.
    return mode == RoutingPickMode::waypoint && passagePoints > 0 ? QStringLiteral("Terminer") : QStringLiteral("Annuler");
}

bool canAddLibraryWaypoint(int passagePoints)
{
    // With the limit of 8, a seventh point still leaves room and an eighth does not.
    return passagePoints < kRoutingMaxPickedWaypoints;
}

QString libraryAddTitle(int passagePoints)
{
    return canAddLibraryWaypoint(passagePoints)
               ? QStringLiteral("Ajouter comme point de passage")
               : QStringLiteral("%1 points au maximum").arg(kRoutingMaxPickedWaypoints);
}

QString pivotMessage(double lat, double lon)
{
    return Fmt::coordinate(lat, lon);
}

int gpxPointCount(const QString &gpx)
{
    // Counts opening tags in the raw text without parsing the XML; closing tags start with "</"
    // and do not match.
    return int(gpx.count(u"<rtept"));
}

QString keyNumber(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Keeps whole numbers recognisable as decimals: 12 becomes "12.0", while 12.5, exponent forms
    // such as "1e+20" and non-finite values stay as they are.
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += u".0";
    return text;
}

} // namespace RoutingScreenRules
