#pragma once

#include "Dashboard/DashboardInstrument.h"
#include "Kpis/KpiSpec.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

/**
 * What the instrument picker shows: the value catalogue narrowed by the search text, the chart
 * cards and how many instruments of each card the page already holds. Pure: no state.
 */
namespace InstrumentPicker {

/** The search text as compared: spaces and tabs cut from both ends (line breaks kept), lower-cased. */
[[nodiscard]] QString searchKey(const QString &query);
/** The value catalogue rows whose lower-cased label or name contains the search key, in table order. */
[[nodiscard]] std::vector<KpiSpec> values(const QString &query);
/** The KPI ids offered as charts, in card order: the fixed candidates the KPI table can chart. */
[[nodiscard]] QStringList chartKpis();
/**
 * Instruments of `present` that match a card: same kind, and for value and chart the same KPI
 * (two absent KPIs being equal); dials match on their kind alone.
 */
[[nodiscard]] int count(const std::vector<DashboardInstrument> &present, InstrumentType type,
                        const std::optional<QString> &kpi);
/** "×N" on a card's badge. */
[[nodiscard]] QString badgeText(int count);
/** "Déjà N sur la page": what a screen reader says of the badge. */
[[nodiscard]] QString badgeAccessibleName(int count);

} // namespace InstrumentPicker

/**
 * The settings sheet of one instrument: its title, the hint, the colour choices, the KPI
 * sections, the value each control shows (fields left absent read as their defaults) and the
 * copy each control hands back. Pure: no state.
 */
namespace InstrumentSettings {

/** One section of the KPI picker. */
struct Group
{
    QString title;
    QStringList ids;

    friend bool operator==(const Group &, const Group &) = default;
};

/** One choice of a segmented control. */
template <typename T>
struct Option
{
    T value;
    QString label;

    friend bool operator==(const Option &, const Option &) = default;
};

/** The 16 colour texts of the grid, in reading order. */
[[nodiscard]] const std::array<QString, 16> &colorChoices();

/** "Valeur · SOG", "Graphique · TWS", "Cadran de vent", "Compas". */
[[nodiscard]] QString title(const DashboardInstrument &item);
/** The shortcut sentence of the kind, if any, then the layout sentence. */
[[nodiscard]] QString hint(InstrumentType type);
/** The KPI sections for an instrument of the kind; charts keep only chartable KPIs; empty sections dropped. */
[[nodiscard]] std::vector<Group> groups(InstrumentType type);
/** "SOG — Vitesse fond (SOG)"; an unknown id reads as itself. */
[[nodiscard]] QString kpiRowText(const QString &id);

/** "5 min", "1 h": a chart window. */
[[nodiscard]] QString windowLabel(int minutes);
/** "Aucune", "30 s", "1 min": a trailing mean. */
[[nodiscard]] QString smoothingLabel(int seconds);
[[nodiscard]] std::vector<Option<int>> windowOptions();
[[nodiscard]] std::vector<Option<int>> smoothingOptions();
[[nodiscard]] std::vector<Option<QString>> windAngleOptions();
[[nodiscard]] std::vector<Option<QString>> boatSpeedOptions();
[[nodiscard]] std::vector<Option<QString>> courseOptions();
/** "1" to "6". */
[[nodiscard]] std::vector<Option<int>> widthOptions();
/** For a dial, 0 labelled "Auto (N)" with the height the grid gives it automatically, then 1 to 6; else 1 to 6. */
[[nodiscard]] std::vector<Option<int>> heightOptions(const DashboardInstrument &item,
                                                     const std::vector<DashboardInstrument> &instruments, int columns);

/** The values the controls show: the stored field, or its default while absent. */
[[nodiscard]] QString shownKpi(const DashboardInstrument &item);
[[nodiscard]] bool shownSpark(const DashboardInstrument &item);
[[nodiscard]] int shownWindowMinutes(const DashboardInstrument &item);
[[nodiscard]] int shownSmoothingSeconds(const DashboardInstrument &item);
[[nodiscard]] QString shownWindAngle(const DashboardInstrument &item);
[[nodiscard]] QString shownBoatSpeed(const DashboardInstrument &item);
[[nodiscard]] bool shownSectors(const DashboardInstrument &item);
[[nodiscard]] bool shownWaypointMarker(const DashboardInstrument &item);
[[nodiscard]] QString shownCourse(const DashboardInstrument &item);
/** The smaller of `w` and 6. */
[[nodiscard]] int shownWidth(const DashboardInstrument &item);
/** 0 (Auto) for a dial with automatic height, else `h`. */
[[nodiscard]] int shownHeight(const DashboardInstrument &item);
/** Whether the swatch (or the automatic chip, for none) is the stored choice: exact text comparison. */
[[nodiscard]] bool isSelectedColor(const DashboardInstrument &item, const std::optional<QString> &color);

/** Copies of `item` with one control's field set; a value the control does not offer gives `item` back. */
[[nodiscard]] DashboardInstrument withKpi(DashboardInstrument item, const QString &id);
[[nodiscard]] DashboardInstrument withSpark(DashboardInstrument item, bool on);
[[nodiscard]] DashboardInstrument withWindowMinutes(DashboardInstrument item, int minutes);
[[nodiscard]] DashboardInstrument withSmoothingSeconds(DashboardInstrument item, int seconds);
[[nodiscard]] DashboardInstrument withWindAngle(DashboardInstrument item, const QString &angle);
[[nodiscard]] DashboardInstrument withBoatSpeed(DashboardInstrument item, const QString &speed);
[[nodiscard]] DashboardInstrument withSectors(DashboardInstrument item, bool on);
[[nodiscard]] DashboardInstrument withWaypointMarker(DashboardInstrument item, bool on);
[[nodiscard]] DashboardInstrument withCourse(DashboardInstrument item, const QString &course);
/** Absent restores the KPI's own colour; any other text must be one of the grid's, exactly. */
[[nodiscard]] DashboardInstrument withColor(DashboardInstrument item, const std::optional<QString> &color);
/** Sets `w` and clears `x` and `y` so that the grid places the instrument again. */
[[nodiscard]] DashboardInstrument withWidth(DashboardInstrument item, int w);
/** 0: automatic height (dials only), `h` kept; 1–6: that height, `autoHeight` false on a dial and absent otherwise. */
[[nodiscard]] DashboardInstrument withHeight(DashboardInstrument item, int h);

/** The edit to hand on, or none when it gives back the stored instrument unchanged. */
[[nodiscard]] std::optional<DashboardInstrument> changed(const DashboardInstrument &stored,
                                                         const DashboardInstrument &edited);

} // namespace InstrumentSettings
