#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

class RoutingModel;
enum class RoutingPickMode;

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
/**
 * The text of everything the store's view file keeps: a change of any of them changes it.
 * Reading it inside an observer records every value it reads.
 */
[[nodiscard]] QString persistKey(const RoutingModel &model);

} // namespace RoutingScreenRules
