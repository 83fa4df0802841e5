/*
 * Sorts the chart catalogue into cards and title blocks, and words the lines shown for an archive
 * or an extract. Grouping works on indexes into the caller's vector, so its result holds only as
 * long as that vector keeps its order and content.
 */
#include "Offline/ChartDownloadRules.h"

#include "Core/Fmt.h"

#include <algorithm>
#include <cmath>

namespace ChartDownloadRules {

namespace {

// Kinds without a place of their own share 9, so they tie and the stable sort in groups() leaves
// them in the order met.
int kindPlace(const QString &kind)
{
    if (kind == u"pelorin")
        return 0;
    if (kind == u"osm")
        return 1;
    if (kind == u"base")
        return 2;
    return 9;
}

QString zoomRange(int minzoom, int maxzoom)
{
    return QStringLiteral("z%1–%2").arg(minzoom).arg(maxzoom);
}

} // namespace

// Any kind other than the first two gets the last title, so two unlisted kinds make two cards with
// the same title.
QString groupTitle(const QString &kind)
{
    if (kind == u"pelorin")
        return QStringLiteral("Cartes marines");
    if (kind == u"osm")
        return QStringLiteral("Terre et balisage OpenStreetMap");
    return QStringLiteral("Fonds bathymétriques");
}

std::vector<KindGroup> groups(const std::vector<ChartArchive> &archives)
{
    std::vector<QString> kinds;
    for (const ChartArchive &archive : archives)
        if (std::find(kinds.begin(), kinds.end(), archive.kind) == kinds.end())
            kinds.push_back(archive.kind);
    // Kinds met as base, x, osm, y come out as osm, base, x, y.
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const QString &a, const QString &b) { return kindPlace(a) < kindPlace(b); });

    std::vector<KindGroup> out;
    for (const QString &kind : kinds) {
        std::vector<size_t> items;
        for (size_t i = 0; i < archives.size(); ++i)
            if (archives[i].kind == kind)
                items.push_back(i);
        // Stable as well: archives equal in rank and title keep their catalogue order. Ranks are
        // compared first, so one title can appear at separate places in the sorted list.
        std::stable_sort(items.begin(), items.end(), [&archives](size_t a, size_t b) {
            const qint64 ra = archives[a].rank.value_or(0);
            const qint64 rb = archives[b].rank.value_or(0);
            if (ra != rb)
                return ra < rb;
            // by code point of the composed texts, whatever the locale
            return archives[a].title.normalized(QString::NormalizationForm_C).toUcs4()
                   < archives[b].title.normalized(QString::NormalizationForm_C).toUcs4();
        });
        KindGroup group{kind, groupTitle(kind), kind == u"base" ? QStringLiteral("water.waves") : QStringLiteral("map"), {}};
        for (const size_t i : items) {
            // The search covers all the blocks, not just the last one: with A at rank 1, B at 2
            // and A at 3, the second A joins the first block and the card reads A, A, B.
            const auto same = std::find_if(group.blocks.begin(), group.blocks.end(),
                                           [&](const TitleGroup &block) { return block.title == archives[i].title; });
            if (same != group.blocks.end())
                same->items.push_back(i);
            else
                group.blocks.push_back(TitleGroup{archives[i].title, {i}});
        }
        out.push_back(std::move(group));
    }
    return out;
}

RowState rowState(bool downloaded, bool running, bool paused)
{
    // The order decides when several flags are set: a downloaded archive shows as such even while
    // running or paused, and running outranks paused.
    if (downloaded)
        return RowState::Downloaded;
    if (running)
        return RowState::Running;
    return paused ? RowState::Paused : RowState::Idle;
}

QString detailsLine(const ChartArchive &archive, std::optional<qint64> size)
{
    QStringList parts{archive.kindLabel(), zoomRange(archive.minzoom, archive.maxzoom)};
    if (size)
        parts.append(Fmt::bytes(*size));
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> termsLine(const ChartArchive &archive, const QStringList &accepted)
{
    if (!archive.termsURL)
        return std::nullopt;
    return accepted.contains(*archive.termsURL) ? QStringLiteral("Conditions acceptées")
                                                : QStringLiteral("Conditions d’utilisation à accepter");
}

bool needsTerms(const ChartArchive &archive, const QStringList &accepted)
{
    // The first test also guards the dereference, since an archive may have no terms.
    return archive.termsURL && !accepted.contains(*archive.termsURL);
}

QString progressLine(double fraction)
{
    // 0.42 becomes 42 before formatting. A fraction such as 0/0 is not finite and shows a dash
    // instead.
    const QString percent = std::isfinite(fraction) ? Fmt::percentScaled(fraction * 100) : QStringLiteral("—");
    return percent + QStringLiteral(" · continue en arrière-plan");
}

QString extractLine(const ChartExtract &extract)
{
    return zoomRange(extract.minzoom, extract.maxzoom) + QStringLiteral(" · ") + Fmt::bytes(extract.bytes)
           + QStringLiteral(" · ") + Fmt::day(extract.createdAt);
}

} // namespace ChartDownloadRules
