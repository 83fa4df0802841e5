#pragma once

#include "Routing/RoutingScreenChoices.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

struct RtOptimizedRoute;

/** The routing screen's rules, apart from any view: layouts, sheet steps, panels and texts. */
namespace RoutingScreenRules {

/** The height step of the bottom sheet. */
enum class SheetSnap { peek, half, full };
/** What the bottom sheet shows: the form, the selected route's result, or the routes list. */
enum class SheetMode { planner, result, list };
/** A size class the window reports; the desktop reports none. */
enum class SizeClass { none, compact, regular };

[[nodiscard]] QString snapName(SheetSnap snap);
[[nodiscard]] std::optional<SheetSnap> snapNamed(QStringView name);
[[nodiscard]] QString modeName(SheetMode mode);
[[nodiscard]] SizeClass sizeClassNamed(QStringView name);

/** The phone layout for a compact width; none (a desktop window) and regular give the console. */
[[nodiscard]] bool isCompact(SizeClass horizontal);
/** The side sheet for a compact height. */
[[nodiscard]] bool isSideSheet(SizeClass vertical);
[[nodiscard]] SheetMode sheetMode(bool formOpen, bool routeSelected);

/** The step once the store has started: peek over a restored result with the form closed. */
[[nodiscard]] SheetSnap snapAfterStart(SheetSnap snap, bool hasResult, bool formOpen);
/** The step a new sheet mode asks for. */
[[nodiscard]] SheetSnap snapForMode(SheetMode mode);
/** The step while the sheet stands aside for a map pick, and the one to go back to. */
struct PickSnap
{
    SheetSnap snap;
    std::optional<SheetSnap> before;
};
/** A pick begins (`picking`) or ends: the sheet goes to peek and back. */
[[nodiscard]] PickSnap snapForPick(SheetSnap snap, std::optional<SheetSnap> before, bool picking);
/** An error arriving raises the sheet from peek. */
[[nodiscard]] SheetSnap snapForError(SheetSnap snap, bool hasError);

/** The sheet's height in points over `available` points of layout; the side sheet takes it all. */
[[nodiscard]] double sheetHeight(bool side, SheetSnap snap, SheetMode mode, double available);
/** The points of the map the sheet covers on each edge, for the page and the camera fits. */
struct MapPadding
{
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
    friend bool operator==(const MapPadding &, const MapPadding &) = default;
};
inline constexpr double kSideSheetWidth = 360;
[[nodiscard]] MapPadding mapPadding(bool side, double sheetHeight);
/** A drag on the grabber ended `dy` points down (negative: up): one step at most. */
[[nodiscard]] SheetSnap snapAfterDrag(SheetSnap snap, double dy);
/** A tap on the grabber: peek opens to half, half and full drop to peek. */
[[nodiscard]] SheetSnap snapAfterTap(SheetSnap snap);
/** What the sheet shows, said by its grabber. */
[[nodiscard]] QString sheetTitle(SheetMode mode);

/** The sheet header of the form. */
struct PlannerHeader
{
    QString symbol;
    QString title;
    QString line;
    /** The trip's figures; empty while computing or without an arrival. */
    QString subtitle;
    bool closeShown = false;
    friend bool operator==(const PlannerHeader &, const PlannerHeader &) = default;
};
/** The form may be closed when there is something to go back to, and not while computing. */
[[nodiscard]] bool formCloseOffered(bool hasResult, bool hasSavedRoutes, bool loading);
/** "≈ 42 NM · 2 points de passage · départ 14/06 09h00" or "≈ 42 NM en direct · départ …". */
[[nodiscard]] QString plannerSubtitle(double directDistanceNm, int passagePoints, const QDateTime &departure);
/** What the form's header tells of the store. */
struct PlannerState
{
    bool loading = false;
    bool hasResult = false;
    bool hasSavedRoutes = false;
    QString originName;
    /** The arrival's name; none before an arrival is chosen. */
    std::optional<QString> destinationName;
    double directDistanceNm = 0;
    int passagePoints = 0;
    QDateTime departure;
};
[[nodiscard]] PlannerHeader plannerHeader(const PlannerState &state);
/** The selected route's summary: distance and duration, then its arrival or the end of the forecasts. */
struct ResultSubtitle
{
    QString lead;
    QString tail;
    /** The tail is drawn in the warning tone: the route stops where the forecasts end. */
    bool partial = false;
    friend bool operator==(const ResultSubtitle &, const ResultSubtitle &) = default;
};
[[nodiscard]] ResultSubtitle resultSubtitle(const RtOptimizedRoute &route);
[[nodiscard]] bool routeHasEngine(const RtOptimizedRoute &route);
/** The list header's line for its number of rows. */
[[nodiscard]] QString listLine(int rows);
/** The routes tab: "Routes", or "Routes (n)" from two rows on. */
[[nodiscard]] QString routesTabTitle(int rows);

/** Which parts of the console layout show. */
struct ConsolePanels
{
    bool sidebar = true;
    bool analysis = false;
    bool listChip = false;
    bool analysisChip = false;
    bool playback = false;
    friend bool operator==(const ConsolePanels &, const ConsolePanels &) = default;
};
[[nodiscard]] ConsolePanels consolePanels(bool listCollapsed, bool analysisCollapsed, bool routeSelected, bool formOpen,
                                          bool loading);

/** What the sidebar shows under its header. */
enum class SidebarMode { list, form, calculation };
[[nodiscard]] SidebarMode sidebarMode(bool formOpen, bool loading);
[[nodiscard]] QString sidebarModeName(SidebarMode mode);
/** The one button of the sidebar's header: none, "close" (the form) or "hide" (the sidebar). */
[[nodiscard]] QString sidebarButton(bool formOpen, bool hasResult, bool hasSavedRoutes, bool loading,
                                    bool routeSelected);

/** The pick banner's text: what the next tap on the map sets. */
[[nodiscard]] QString pickText(RoutingPickMode mode, int passagePoints);
/** "Terminer" once a passage point was picked, else "Annuler". */
[[nodiscard]] QString pickButtonTitle(RoutingPickMode mode, int passagePoints);

/** The library dialog's first button: offered below the store's limit of passage points. */
[[nodiscard]] QString libraryAddTitle(int passagePoints);
[[nodiscard]] bool canAddLibraryWaypoint(int passagePoints);
/** "43.2950, 5.3700". */
[[nodiscard]] QString pivotMessage(double lat, double lon);

/** The route points ("<rtept") a GPX text holds. */
[[nodiscard]] int gpxPointCount(const QString &gpx);

/** A number as the shortest text that reads back the same, an integral value with ".0". */
[[nodiscard]] QString keyNumber(double value);

} // namespace RoutingScreenRules
