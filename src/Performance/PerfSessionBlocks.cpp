#include "Performance/PerfSessionBlocks.h"

#include "Core/Fmt.h"
#include "Performance/PerfFmt.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

QString blockText(const char *french)
{
    return QCoreApplication::translate("PerfSessionBlocks", french);
}

/** A whole percentage, halves away from zero, then " %"; "— %" when it is not a number. */
QString wholePercent(double value)
{
    return PerfFmt::n(std::isfinite(value) ? std::optional<double>(std::round(value)) : std::nullopt, 0) + QStringLiteral(" %");
}

PerfSessionBlocks::Tile vmgTile(const char *label, const PerfPosStats &stats, const char *none)
{
    PerfSessionBlocks::Tile tile{blockText(label), PerfFmt::n(stats.vmgPct, 0), QStringLiteral("%"), PerfFmt::pctTone(stats.vmgPct), {}};
    tile.hint = stats.vmg ? PerfFmt::n(stats.vmg, 2) + QStringLiteral(" / ") + PerfFmt::n(stats.targetVmg, 2) + QStringLiteral(" kn · ")
                                + Fmt::angle(stats.absTwa)
                          : blockText(none);
    return tile;
}

PerfSessionBlocks::Tile countTile(const char *label, int count, std::optional<double> loss, const char *none)
{
    return {blockText(label), QString::number(count), {}, PLTone::Tone::Neutral,
            loss ? PerfFmt::n(loss, 0) + blockText(" s perdues en moy.") : blockText(none)};
}

PerfSessionBlocks::SideRow sideRow(const QString &label, std::optional<double> pct)
{
    return {label, pct, PerfFmt::n(pct, 0) + QStringLiteral(" %")};
}

} // namespace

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
        if (block == PerfSessionBlock::summary || hidden.contains(rawValue(block)) || (noWind && needsWind(block)))
            continue;
        shown.push_back(block);
    }
    return shown;
}

bool PerfSessionBlocks::allHidden(const QSet<QString> &hidden)
{
    return std::all_of(kAll.begin(), kAll.end(), [&](PerfSessionBlock b) { return hidden.contains(rawValue(b)); });
}

double PerfSessionBlocks::timeLost(const PerfSummary &summary)
{
    double lost = 0;
    for (const std::optional<double> &side : {summary.upwind.timeLostSeconds, summary.downwind.timeLostSeconds}) {
        if (side && std::isfinite(*side) && *side > 0)
            lost += *side;
    }
    return lost;
}

std::vector<PerfSessionBlocks::Tile> PerfSessionBlocks::tiles(const PerfSummary &summary)
{
    std::vector<Tile> list;
    Tile pct{blockText("% polaire"), PerfFmt::n(summary.pct, 0), QStringLiteral("%"), PerfFmt::pctTone(summary.pct), {}};
    if (summary.inBandShare && std::isfinite(*summary.inBandShare))
        pct.hint = wholePercent(*summary.inBandShare * 100) + blockText(" du temps à ±5 %");
    list.push_back(pct);
    list.push_back(vmgTile("VMG près", summary.upwind, "pas de près"));
    list.push_back(vmgTile("VMG portant", summary.downwind, "pas de portant"));
    const double lost = timeLost(summary);
    list.push_back({blockText("Temps perdu"), lost > 0 ? PerfFmt::duration(lost) : QStringLiteral("—"), {},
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
        const double fraction = stats.seconds / sailed;
        b.shares[i] = {order[i], PerfFmt::posLabel(order[i]), std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0,
                       wholePercent(fraction * 100), PerfFmt::n(stats.pct, 0) + blockText(" % polaire")};
    }
    for (const PerfPointOfSail pos : {PerfPointOfSail::upwind, PerfPointOfSail::downwind}) {
        const PerfPosStats &stats = summary.stats(pos);
        if (stats.seconds > 60)
            b.tacks.push_back({PerfFmt::posLabel(pos), sideRow(blockText("Bâbord"), stats.port.pct),
                               sideRow(blockText("Tribord"), stats.starboard.pct)});
    }
    for (const PerfWindBand &band : summary.windBands) {
        if (!(band.seconds > 120))
            continue;
        const QString upper = !(band.max < 99) ? QStringLiteral("+") : PerfFmt::n(band.max, 0);
        b.winds.push_back(sideRow(band.label + u' ' + PerfFmt::n(band.min, 0) + QStringLiteral("–") + upper, band.pct));
    }
    return b;
}
