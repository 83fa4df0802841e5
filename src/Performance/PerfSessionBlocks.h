#pragma once

#include "Design/PLTone.h"
#include "Performance/PerfInsight.h"
#include "Performance/PerfSummary.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <optional>
#include <vector>

/** The blocks of a session's analysis, in their display order; the raw value is the id the preference stores. */
enum class PerfSessionBlock { summary, kpis, trace, polar, coaching, balance, timeline, details };

/**
 * What the analysis column of one session shows: which blocks, in which order, for the ids the
 * account hides and a session with or without measured wind; the six figure tiles; the coaching
 * rows; the split of sailing time. Pure: texts through PerfFmt (main thread for its clock texts).
 */
namespace PerfSessionBlocks {

inline constexpr std::array<PerfSessionBlock, 8> kAll{PerfSessionBlock::summary, PerfSessionBlock::kpis,
                                                      PerfSessionBlock::trace,   PerfSessionBlock::polar,
                                                      PerfSessionBlock::coaching, PerfSessionBlock::balance,
                                                      PerfSessionBlock::timeline, PerfSessionBlock::details};

[[nodiscard]] QString rawValue(PerfSessionBlock block);
/** The polar, balance, timeline and detail blocks, left out of a session without measured wind. */
[[nodiscard]] bool needsWind(PerfSessionBlock block);
/** The ids of the preference as a set: strings only; ids that name no block change nothing. */
[[nodiscard]] QSet<QString> hiddenSet(const QStringList &ids);
/** The column's blocks (the summary, which the header shows, left out) that show, in order. */
[[nodiscard]] std::vector<PerfSessionBlock> column(const QSet<QString> &hidden, bool noWind);
/** True when none of the eight blocks, the summary included, is visible. */
[[nodiscard]] bool allHidden(const QSet<QString> &hidden);

/** One figure tile. */
struct Tile
{
    QString label;
    QString value;
    QString unit;
    PLTone::Tone tone = PLTone::Tone::Neutral;
    QString hint;
    friend bool operator==(const Tile &, const Tile &) = default;
};
/** The time lost upwind and downwind: the sum of the sides' losses that are present and above 0. */
[[nodiscard]] double timeLost(const PerfSummary &summary);
/** "% polaire", "VMG près", "VMG portant", "Temps perdu", "Virements", "Empannages". */
[[nodiscard]] std::vector<Tile> tiles(const PerfSummary &summary);

/** One coaching row: the tone's symbol and palette tone, and the note's texts verbatim. */
struct InsightRow
{
    QString id;
    QString symbol;
    PLTone::Tone tone = PLTone::Tone::Brand;
    QString title;
    QString gain;
    QString detail;
    friend bool operator==(const InsightRow &, const InsightRow &) = default;
};
[[nodiscard]] std::vector<InsightRow> insightRows(const std::vector<PerfInsight> &insights);

/** One point of sail in the time bar and its legend. */
struct Share
{
    PerfPointOfSail pos = PerfPointOfSail::upwind;
    QString label;
    double fraction = 0; // of the bar's width
    QString share; // "42 %"
    QString pct; // "96 % polaire"
    friend bool operator==(const Share &, const Share &) = default;
};
/** A row of a label, a target bar of `pct` and its figure. */
struct SideRow
{
    QString label;
    std::optional<double> pct;
    QString pctText; // "96 %", "— %"
    friend bool operator==(const SideRow &, const SideRow &) = default;
};
/** The tack rows of one point of sail. */
struct TackSection
{
    QString label;
    SideRow port;
    SideRow starboard;
    friend bool operator==(const TackSection &, const TackSection &) = default;
};
/** The card "Répartition": time per point of sail, the tacks of the points sailed over 60 s, the wind bands over 120 s. */
struct Balance
{
    std::array<Share, 3> shares;
    std::vector<TackSection> tacks;
    std::vector<SideRow> winds;
    friend bool operator==(const Balance &, const Balance &) = default;
};
[[nodiscard]] Balance balance(const PerfSummary &summary);

} // namespace PerfSessionBlocks
