#pragma once

#include "Logbook/LogbookJournal.h"
#include "Logbook/LogbookStore.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * What the logbook screen writes over the store's lists: the month sections with the whole
 * month's totals, the totals tiles, the record, the pager, the banners and the navigation
 * editor's name and duration. Figures are written with one decimal and a point whatever the
 * locale. Pure: no state; main thread (local calendar and locale).
 */
namespace LogbookScreenTexts {

/** The outings shown first, and how many more each step of the pager shows. */
inline constexpr int kPageStep = 6;
/** The longest navigation name, in user-perceived characters. */
inline constexpr int kNameLimit = 80;

/** One tile of the totals: label, value and unit (empty for none). */
struct Tile
{
    QString label;
    QString value;
    QString unit;
    friend bool operator==(const Tile &, const Tile &) = default;
};

/** A run of shown outings of one month, with the count and distance of the whole month. */
struct MonthSection
{
    QString key;
    /** "Mars 2025". */
    QString label;
    /** "3 sorties · 42.5 NM". */
    QString totals;
    std::vector<LogbookOuting> outings;
};

/** "%.1f": one decimal and a point; a value that is not finite counts 0. */
[[nodiscard]] QString figure(double value);
/** "Navigations 3" with windows, "Navigations" without. */
[[nodiscard]] QString modeLabel(int navigationCount);
/** The four totals tiles: count, distance, time under way and best SOG. */
[[nodiscard]] std::vector<Tile> tiles(const LogbookSummary &summary, LogbookMode mode);
/** The id of the record outing: only when its best SOG is above 0. */
[[nodiscard]] std::optional<QString> recordId(const std::optional<LogbookSummary> &summary);
/** "1 sortie · 12.3 NM", "2 sorties · 0.0 NM". */
[[nodiscard]] QString monthTotals(int count, double distanceNm);
/**
 * The sections of the first `visibleCount` outings, in list order; each reads the totals of its
 * whole month in `all`, also when the month is cut by the paging or stands in two runs.
 */
[[nodiscard]] std::vector<MonthSection> sections(const std::vector<LogbookOuting> &all, int visibleCount);

/** The pager shows while outings are left to show. */
[[nodiscard]] bool pagerShown(int total, int visible);
/** "Afficher les 2 sorties suivantes". */
[[nodiscard]] QString pagerButton(int total, int visible);
/** "6 sur 8 sorties". */
[[nodiscard]] QString pagerLine(int total, int visible);
/** The visible count after one step: six more, never past the list. */
[[nodiscard]] int nextVisible(int total, int visible);

/**
 * The offline banner: offline, or a stale list with a saved time once no load runs. "Hors
 * ligne : dernière liste du " and the saved time, its date in words ("9 mars 2025 à 18:05"), else "Hors ligne.".
 */
[[nodiscard]] std::optional<QString> offlineBanner(bool online, bool stale, const std::optional<QDateTime> &savedAt,
                                                   bool loading);

/** An optional figure: "—" when absent or not finite, else figure(). */
[[nodiscard]] QString optionalFigure(const std::optional<double> &value);

/** The texts of an outing's card. */
struct CardTexts
{
    /** The name, else the long day of the start. */
    QString title;
    /** "10:05 — 17:40" on one day, else "2 mars 10:05 → 3 mars 09:00". */
    QString span;
    /** "1 h 05" of the span, "0 min" when it ends before it starts. */
    QString duration;
    /** Whether the wind pill shows: an average or a maximum true wind speed. */
    bool wind = false;
    /** "12.3 kn", "— kn". */
    QString windAverage;
    QString windMaximum;
    /** "13°" of the prevailing wind's direction, empty without one; the arrow turns by `windRotation`. */
    QString windDirection;
    double windRotation = 0;
    QString distance;
    QString averageSog;
    QString maximumSog;
    /** "0 positions". */
    QString positions;
    /** A day (not a window) whose day is today. */
    bool today = false;
    /** "Analyser " and the title. */
    QString accessibleName;
    /** "Supprimer " and the title. */
    QString deleteName;
};

/** The card of `outing` at `nowMs`. */
[[nodiscard]] CardTexts card(const LogbookOuting &outing, qint64 nowMs);

/** What the list part of the screen shows, tested in this order. */
enum class ListState { failed, empty, loading, list };
[[nodiscard]] ListState listState(bool loadFailed, bool loading, bool empty);

inline const QString kFailedTitle = QStringLiteral("Livre de bord indisponible");
inline const QString kFailedMessage = QStringLiteral("Le serveur n’a pas répondu. Vérifiez la connexion puis réessayez.");
/** The empty list's title, message and button ("" for none) in a mode. */
struct EmptyTexts
{
    QString title;
    QString message;
    QString button;
    friend bool operator==(const EmptyTexts &, const EmptyTexts &) = default;
};
[[nodiscard]] EmptyTexts emptyTexts(LogbookMode mode);

/** "Supprimer « name » ? La télémétrie et la trace resteront intactes.", nothing between the guillemets without a name. */
[[nodiscard]] QString deleteMessage(const LogbookOuting &outing);

/** The default name of a navigation being created or edited without one. */
inline const QString kDefaultName = QStringLiteral("Nouvelle navigation");
/** The default span of a new navigation: the last 24 hours. */
inline constexpr qint64 kDefaultSpanMs = 86'400'000;

/** A navigation name as typed, cut to its first 80 user-perceived characters. */
[[nodiscard]] QString editorName(const QString &typed);
/** "Durée sélectionnée : 1 j 0 h" while the end is after the start, else empty. */
[[nodiscard]] QString durationLine(qint64 startMs, qint64 endMs);

} // namespace LogbookScreenTexts
