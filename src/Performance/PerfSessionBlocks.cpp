/*
 * Turns a session's summary and insights into rows ready for display, and decides from the hidden
 * ids and the wind flag which blocks show. The ids of rawValue tie the block functions together:
 * hiddenSet keeps the ids it knows, and column and allHidden look blocks up by them. tiles,
 * insightRows and balance don't depend on each other. They format their texts here, so a caller
 * has only to copy the rows.
 */
#include "Performance/PerfSessionBlocks.h"

#include "Core/Fmt.h"
#include "Performance/PerfFmt.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

QString blockText(const char *french)
{
    // The French text is itself the lookup key, within this context name. When no translation is
    // found Qt returns it unchanged, so a changed source text or context falls back to French.
    return QCoreApplication::translate("PerfSessionBlocks", french);
}

/** A whole percentage, halves away from zero; "— %" when it is not a number. */
QString wholePercent(std::optional<double> value)
{
    return Fmt::percentScaled(value, 0, Fmt::Rounding::AsStored, Fmt::Missing::DashAndUnit);
}

// The hint depends on vmg alone: when it is present the text joins VMG, target VMG and angle,
// otherwise it is `none`. The large figure and its tone come from vmgPct, which is formatted
// independently.
PerfSessionBlocks::Tile vmgTile(const char *label, const PerfPosStats &stats, const char *none)
{
    PerfSessionBlocks::Tile tile{blockText(label), Fmt::decimal(stats.vmgPct, 0, Fmt::Rounding::AsStored), QStringLiteral("%"),
                                 PerfFmt::pctTone(stats.vmgPct), {}};
    tile.hint = stats.vmg ? Fmt::decimal(stats.vmg, 2, Fmt::Rounding::AsStored) + QStringLiteral(" / ")
                                + Fmt::decimal(stats.targetVmg, 2, Fmt::Rounding::AsStored) + QStringLiteral(" kn · ")
                                + Fmt::angle(stats.absTwa)
                          : blockText(none);
    return tile;
}

// The hint follows the loss and not the count: a count of 3 with no loss still shows the `none`
// text.
PerfSessionBlocks::Tile countTile(const char *label, int count, std::optional<double> loss, const char *none)
{
    return {blockText(label), QString::number(count), {}, PLTone::Tone::Neutral,
            loss ? Fmt::decimal(loss, 0, Fmt::Rounding::AsStored) + blockText(" s perdues en moy.") : blockText(none)};
}

PerfSessionBlocks::SideRow sideRow(const QString &label, std::optional<double> pct)
{
    return {label, pct, wholePercent(pct)};
}

} // namespace

// hiddenSet compares these ids with the stored ones by exact text, so renaming one would bring
// back a block that an account had hidden.
QString PerfSessionBlocks::rawValue(PerfSessionBlock block)
{
    switch (block) {
    case PerfSessionBlock::summary: return QStringLiteral("summary");
    case PerfSessionBlock::kpis: return QStringLiteral("kpis");
    case PerfSessionBlock::trace: return QStringLiteral("trace");
    case PerfSessionBlock::polar: return QStringLiteral("polar");
    case PerfSessionBlock::coaching: return QStringLiteral("coaching");
    case PerfSessionBlock::balance: return QStringLiteral("balance");
    case PerfSessionBlock::timeline: return QStringLiteral("timeline");
    case PerfSessionBlock::details: return QStringLiteral("details");
    }
    return {};
}

bool PerfSessionBlocks::needsWind(PerfSessionBlock block)
{
    return block == PerfSessionBlock::polar || block == PerfSessionBlock::balance || block == PerfSessionBlock::timeline
           || block == PerfSessionBlock::details;
}

QSet<QString> PerfSessionBlocks::hiddenSet(const QStringList &ids)
{
    // only the eight ids matter: a list of thousands of other names costs one lookup each
    QSet<QString> hidden;
    // The loop runs over kAll, so a new block has to be added there before it can be hidden or
    // shown.
    for (const PerfSessionBlock block : kAll) {
        if (ids.contains(rawValue(block)))
            hidden.insert(rawValue(block));
    }
    return hidden;
}

std::vector<PerfSessionBlock> PerfSessionBlocks::column(const QSet<QString> &hidden, bool noWind)
{
    std::vector<PerfSessionBlock> shown;
    for (const PerfSessionBlock block : kAll) {
        // A session without wind and with nothing hidden keeps kpis, trace and coaching, in that
        // order.
        if (block == PerfSessionBlock::summary || hidden.contains(rawValue(block)) || (noWind && needsWind(block)))
            continue;
        shown.push_back(block);
    }
    return shown;
}

bool PerfSessionBlocks::allHidden(const QSet<QString> &hidden)
{
    // Wind plays no part here: a column that is empty only because the session lacks wind doesn't
    // count as all hidden.
    return std::all_of(kAll.begin(), kAll.end(), [&](PerfSessionBlock b) { return hidden.contains(rawValue(b)); });
}

double PerfSessionBlocks::timeLost(const PerfSummary &summary)
{
    double lost = 0;
    for (const std::optional<double> &side : {summary.upwind.timeLostSeconds, summary.downwind.timeLostSeconds}) {
        // Each side is tested on its own, so a negative figure on one never offsets a loss on the
        // other: 90 s upwind and -30 s downwind give 90, not 60.
        if (side && std::isfinite(*side) && *side > 0)
            lost += *side;
    }
    return lost;
}

std::vector<PerfSessionBlocks::Tile> PerfSessionBlocks::tiles(const PerfSummary &summary)
{
    std::vector<Tile> list;
    Tile pct{blockText("% polaire"), Fmt::decimal(summary.pct, 0, Fmt::Rounding::AsStored), QStringLiteral("%"),
             PerfFmt::pctTone(summary.pct), {}};
    // The share is a fraction, so 0.42 is scaled to 42 before it is formatted. Without a finite
    // share the hint stays empty.
    if (summary.inBandShare && std::isfinite(*summary.inBandShare))
        pct.hint = wholePercent(*summary.inBandShare * 100) + blockText(" du temps à ±5\u00A0%");
    list.push_back(pct);
    list.push_back(vmgTile("VMG près", summary.upwind, "pas de près"));
    list.push_back(vmgTile("VMG portant", summary.downwind, "pas de portant"));
    const double lost = timeLost(summary);
    // A total of 0 means that neither side has a loss to report and shows a dash. The danger tone
    // begins above two minutes: 120 s is still neutral, 121 s is not.
    list.push_back({blockText("Temps perdu"), lost > 0 ? Fmt::duration(lost, Fmt::DurationStyle::Compact) : QStringLiteral("—"), {},
                    lost > 120 ? PLTone::Tone::Danger : PLTone::Tone::Neutral, blockText("vs VMG cible, près + portant")});
    list.push_back(countTile("Virements", summary.tacks, summary.tackLossSeconds, "aucun au près"));
    list.push_back(countTile("Empannages", summary.gybes, summary.gybeLossSeconds, "aucun au portant"));
    return list;
}

std::vector<PerfSessionBlocks::InsightRow> PerfSessionBlocks::insightRows(const std::vector<PerfInsight> &insights)
{
    std::vector<InsightRow> rows;
    rows.reserve(insights.size());
    for (const PerfInsight &insight : insights) {
        InsightRow row{insight.id, {}, PLTone::Tone::Brand, insight.title, insight.gain.value_or(QString()), insight.detail};
        // Symbol and tone are set together. The row starts with an empty symbol and the brand
        // tone, which a value outside these three cases would keep.
        switch (insight.tone) {
        case PerfInsightTone::strength:
            row.symbol = QStringLiteral("checkmark.circle");
            row.tone = PLTone::Tone::Ok;
            break;
        case PerfInsightTone::improve:
            row.symbol = QStringLiteral("chart.line.uptrend.xyaxis");
            row.tone = PLTone::Tone::Warn;
            break;
        case PerfInsightTone::info:
            row.symbol = QStringLiteral("info.circle");
            row.tone = PLTone::Tone::Brand;
            break;
        }
        rows.push_back(row);
    }
    return rows;
}

PerfSessionBlocks::Balance PerfSessionBlocks::balance(const PerfSummary &summary)
{
    Balance b;
    const std::array<PerfPointOfSail, 3> order{PerfPointOfSail::upwind, PerfPointOfSail::reach, PerfPointOfSail::downwind};
    double sailed = 0;
    for (const PerfPointOfSail pos : order)
        sailed += summary.stats(pos).seconds;
    // never below a second, so the shares never divide by zero; a sum that is not a number stays so
    sailed = std::isnan(sailed) ? sailed : std::max(sailed, 1.0);
    for (size_t i = 0; i < order.size(); ++i) {
        const PerfPosStats &stats = summary.stats(order[i]);
        // With 1800, 600 and 1200 s the total is 3600 and the fractions are 0.5, 0.17 and 0.33.
        // Below one second in total they no longer add up to 1: 0.4 s sailed gives 0.4 at most.
        const double fraction = stats.seconds / sailed;
        // The bar's fraction is clamped, and 0 when it isn't finite, but the text takes the raw
        // value: a NaN total gives a bar of no width beside "— %".
        b.shares[i] = {order[i], PerfFmt::posLabel(order[i]), std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0,
                       wholePercent(fraction * 100), wholePercent(stats.pct) + blockText(" polaire")};
    }
    for (const PerfPointOfSail pos : {PerfPointOfSail::upwind, PerfPointOfSail::downwind}) {
        const PerfPosStats &stats = summary.stats(pos);
        // Exactly 60 s is not enough, and a NaN duration fails the test too. Reaching has no tack
        // section because the loop leaves it out.
        if (stats.seconds > 60)
            b.tacks.push_back({PerfFmt::posLabel(pos), sideRow(blockText("Bâbord"), stats.port.pct),
                               sideRow(blockText("Tribord"), stats.starboard.pct)});
    }
    for (const PerfWindBand &band : summary.windBands) {
        // Negated so that a band with a NaN duration is skipped as well.
        if (!(band.seconds > 120))
            continue;
        // An upper bound of 99 or more, or NaN, counts as open and is written as a plus sign. A
        // band from 12 to 16 reads 12–16 after its label.
        const QString upper = !(band.max < 99) ? QStringLiteral("+") : Fmt::decimal(band.max, 0, Fmt::Rounding::AsStored);
        const QString lower = Fmt::decimal(band.min, 0, Fmt::Rounding::AsStored);
        b.winds.push_back(sideRow(band.label + u' ' + lower + QStringLiteral("–") + upper, band.pct));
    }
    return b;
}
