#pragma once

#include "Dashboard/CardPosition.h"
#include "Dashboard/DashboardLayout.h"

#include "Core/JSONValue.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <optional>
#include <vector>

struct KpiSettings;

/**
 * Every decision about dashboard data that is not drawing: the lenient reading and repair of
 * a stored layout, new instruments and template pages, page names, pages that follow the KPI
 * settings, instrument heights and where each instrument goes on a grid of 6 or 2 columns.
 * Pure: no state, any thread (the KPI catalogue is read-only).
 */
namespace DashboardRules {

/** Where each instrument of a page goes, by instrument id; an instrument without room has no entry. */
using Placement = QHash<QString, CardPosition>;

inline constexpr int kMaxPages = 12;
inline constexpr int kMaxInstruments = 32;
inline constexpr int kMaxIdLength = 40;
inline constexpr int kMaxNameLength = 40;
inline constexpr int kMaxSize = 6;
inline constexpr int kStoredColumns = 6;
inline constexpr int kRows = 100;
inline constexpr int kDefaultWindowMinutes = 15;
inline constexpr int kDefaultSmoothingSeconds = 0;

/** "i-" and 8 lower-case hexadecimal digits of a fresh random UUID. */
[[nodiscard]] QString randomId();
/** "p-" and 8 lower-case hexadecimal digits of a fresh random UUID. */
[[nodiscard]] QString randomPageId();

/** A new instrument of the kind with its defaults, a random id and no place; `kpi` and `spark` only where the kind reads them. */
[[nodiscard]] DashboardInstrument newInstrument(InstrumentType type, const std::optional<QString> &kpi = std::nullopt,
                                                std::optional<bool> spark = std::nullopt);

/** One stored instrument rebuilt with what can be used of it; none when it has no known "type". */
[[nodiscard]] std::optional<DashboardInstrument> sanitizeInstrument(const JSONValue &raw);
/**
 * A stored layout rebuilt: the first 12 page entries examined, unusable pages and
 * instruments dropped, defaults filled, the layout invariants enforced; none when no page
 * can be kept.
 */
[[nodiscard]] std::optional<DashboardLayout> sanitizeLayout(const std::optional<JSONValue> &raw);

/** The nine-instrument wind page: value tiles around a wind dial, ids "<page id>-<index>". */
[[nodiscard]] DashboardPage windDialPage(const QString &name, const QString &id);
/** A page that follows the KPI settings. */
[[nodiscard]] DashboardPage autoPage(const QString &name, const QString &id);
/** A custom page without instruments and with a random id. */
[[nodiscard]] DashboardPage emptyPage(const QString &name);
/** The wind page "Vent" ("p-vent"), then the automatic page "Indicateurs" ("p-indicateurs"). */
[[nodiscard]] DashboardLayout defaultLayout();

/** The name shown on the page's tab. */
[[nodiscard]] QString displayName(const DashboardPage &page);
/** `base` when no page is named so, else the first free "base (2)", "base (3)", … (exact comparison). */
[[nodiscard]] QString uniqueName(const DashboardLayout &layout, const QString &base);

/** The instruments a page shows: its own, or for an automatic page one value tile per dashboard KPI. */
[[nodiscard]] std::vector<DashboardInstrument> pageInstruments(const DashboardPage &page, const KpiSettings &settings,
                                                               bool hasWaypointTarget);
/** An automatic page turned into a custom page holding what it showed, under fresh ids; other pages unchanged. */
[[nodiscard]] DashboardPage materialize(const DashboardPage &page, const KpiSettings &settings, bool hasWaypointTarget);

/** Rows the instrument takes on a grid of `columns`: `h`, or for a dial with automatic height, from its neighbours. */
[[nodiscard]] int effectiveHeight(const DashboardInstrument &item, const std::vector<DashboardInstrument> &all,
                                  int columns);
/** True when the rectangles share a cell (touching edges do not). */
[[nodiscard]] bool overlap(const CardPosition &a, const CardPosition &b);
/** True when `position` lies on the grid (rows from 0 to 99 at its top) and meets no other entry than `id`'s own. */
[[nodiscard]] bool fits(const QString &id, const CardPosition &position, const Placement &placed, int columns);
/** Stored places that fit first (earlier items win), then the others in the first free cell, row by row. */
[[nodiscard]] Placement place(const std::vector<DashboardInstrument> &items, int columns);

} // namespace DashboardRules
