/*
 * Offers rectangles to choose from, turns a chosen id back into a rectangle or a name, and
 * converts between typed degrees and numbers. Weather zones and the built-in table are merged into
 * one Choice list; boundsOf and zoneName then search such a list by id, so the "zone:" and
 * "region:" prefixes keep the two kinds apart. The only lasting data is the region table, built on
 * first use.
 */
#include "Offline/ChartExtractRules.h"

#include "Core/Fmt.h"
#include "Core/RtFormNumbers.h"
#include "Offline/PMTilesExtractor.h"
#include "Shared/NavText.h"

#include <QtCore/QLocale>

#include <cmath>

namespace ChartExtractRules {

namespace {

bool overlaps(const ZoneBounds &a, const ZoneBounds &b)
{
    return a.south < b.north && b.south < a.north && a.west < b.east && b.west < a.east;
}

} // namespace

const std::vector<Choice> &regions()
{
    // Built once, on the first call; the returned reference stays valid until the program ends.
    static const std::vector<Choice> table = [] {
        struct Row
        {
            const char16_t *id;
            const char16_t *name;
            double south, west, north, east;
        };
        // Each row runs south, west, north, east, as ZoneBounds does. The ids are looked up by
        // text: kDefaultSource names "bretagne-sud", so renaming that row would leave the default
        // without a match.
        const Row rows[] = {
            {u"manche-est", u"Manche est", 49.2, -1.9, 51.2, 2.6},
            {u"cotentin-bretagne-nord", u"Cotentin et Bretagne nord", 48.3, -5.3, 49.8, -1.1},
            {u"iroise", u"Iroise et Finistère", 47.6, -5.4, 48.8, -3.9},
            {u"bretagne-sud", u"Bretagne sud", 46.9, -4.8, 48.0, -2.0},
            {u"vendee-charentes", u"Vendée et Charentes", 45.4, -2.6, 47.3, -0.9},
            {u"gascogne-sud", u"Gironde et côte basque", 43.3, -2.2, 45.7, -1.0},
            {u"golfe-du-lion", u"Golfe du Lion", 42.3, 2.9, 43.7, 5.0},
            {u"provence-cote-azur", u"Provence et Côte d’Azur", 42.8, 4.8, 43.9, 7.7},
            {u"corse", u"Corse", 41.2, 8.4, 43.1, 9.7},
            {u"antilles", u"Antilles françaises", 14.3, -63.2, 18.2, -60.7},
        };
        std::vector<Choice> choices;
        for (const Row &row : rows)
            choices.push_back({QStringLiteral("region:") + QString::fromUtf16(row.id), QString::fromUtf16(row.name),
                               ZoneBounds{row.south, row.west, row.north, row.east}});
        return choices;
    }();
    return table;
}

std::optional<ZoneBounds> archiveBounds(const ChartArchive &archive)
{
    if (archive.bounds.size() != 4)
        return std::nullopt;
    const std::vector<double> &b = archive.bounds;
    // The archive lists longitude before latitude, hence the indexes 1, 0, 3, 2 to reach south,
    // west, north, east.
    return ZoneBounds{b[1], b[0], b[3], b[2]};
}

std::vector<Choice> options(const std::vector<OfflineZone> &zones, const std::optional<ZoneBounds> &archive)
{
    std::vector<Choice> all;
    all.reserve(zones.size() + regions().size());
    for (const OfflineZone &zone : zones)
        all.push_back({QStringLiteral("zone:") + zone.id, zone.name, zone.bounds});
    all.insert(all.end(), regions().begin(), regions().end());
    // An archive without usable bounds cannot rule anything out, so the whole list is offered.
    if (!archive)
        return all;
    // Erasing keeps the relative order, so the weather zones stay ahead of the regions.
    std::erase_if(all, [&](const Choice &choice) { return !overlaps(choice.bounds, *archive); });
    return all;
}

ZoneBounds boundsOf(const QString &source, const std::vector<Choice> &options, const ZoneBounds &custom)
{
    if (source != kCustom)
        for (const Choice &choice : options)
            if (choice.id == source)
                return choice.bounds;
    return custom;
}

QString zoneName(const QString &typed, const QString &source, const std::vector<Choice> &options)
{
    const QString trimmed = NavText::trimmedSpaces(typed);
    if (!trimmed.isEmpty())
        return trimmed;
    if (source != kCustom)
        for (const Choice &choice : options)
            if (choice.id == source)
                return choice.name;
    return QStringLiteral("Zone");
}

QString sizeText(const ZoneBounds &bounds)
{
    const auto [width, height] = bounds.sizeNm();
    return Fmt::formatNm(width) + QStringLiteral(" × ") + Fmt::formatNm(height);
}

bool wideEnough(const ZoneBounds &bounds)
{
    // 47,05 − 47 is a hair under 0,05 in binary: a side typed at the limit passes
    constexpr double slack = 1e-9;
    // Edges out of order give a negative side and a NaN edge fails the comparison, so both count
    // as too narrow.
    return bounds.north - bounds.south >= kMinSide - slack && bounds.east - bounds.west >= kMinSide - slack;
}

std::optional<double> degrees(const QString &typed)
{
    const std::optional<double> value = RtFormNumbers::read(typed.trimmed().remove(u'°'));
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<QString> customProblem(const ZoneBounds &bounds)
{
    const auto within = [](double value, double limit) { return std::isfinite(value) && std::abs(value) <= limit; };
    if (!within(bounds.south, kMaxLatitude) || !within(bounds.north, kMaxLatitude))
        return QStringLiteral("Les latitudes vont de −85° à 85°.");
    if (!within(bounds.west, 180) || !within(bounds.east, 180))
        return QStringLiteral("Les longitudes vont de −180° à 180°.");
    // The ranges are checked first, so the two order tests compare finite numbers only.
    if (bounds.south >= bounds.north)
        return QStringLiteral("Le sud doit être au-dessous du nord.");
    if (bounds.west >= bounds.east)
        return QStringLiteral("L’ouest doit être à gauche de l’est (une zone ne traverse pas l’antiméridien).");
    return std::nullopt;
}

QString degreesText(double value)
{
    // Three fixed decimals are written, then cut back: 47.25 gives "47,250" then "47,25", and 48
    // gives "48,000", "48," and finally "48". Zeros are cut only when a decimal mark is present,
    // so those of a whole number survive.
    QString text = QLocale().toString(value, 'f', 3);
    const QChar mark = QLocale().decimalPoint().front();
    if (text.contains(mark)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(mark))
            text.chop(1);
    }
    // A tiny negative such as -0.0004 rounds to "-0,000" and would otherwise be left as "-0".
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

quint64 tileCount(const ChartExtractPlan &plan)
{
    quint64 count = 0;
    // One entry can stand for a run of consecutive tiles with the same content, so counting
    // entries would fall short: runs of 1, 4 and 1 make 6 tiles.
    for (const PMTiles::Entry &entry : plan.entries)
        count += entry.runLength;
    return count;
}

} // namespace ChartExtractRules
