#include "Engine/ChartRecords.h"

#include "Core/JSONEncode.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextBoundaryFinder>

#include <algorithm>
#include <limits>

namespace {

constexpr QLatin1StringView kChartSuffix{".pmtiles"};
constexpr qsizetype kChartSlugLength = 40;

// Whole seconds and an explicit zone; a fractional second does not decode.
const QRegularExpression &chartDateShape()
{
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(Z|[+-]\d{2}:\d{2}))")));
    return shape;
}

QDateTime chartDate(const JSONDecode::Object &o, std::string_view key)
{
    const auto text = o.required<QString>(key);
    QDateTime date;
    if (chartDateShape().match(text).hasMatch())
        date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid())
        o.fail(key, QStringLiteral("expected an internet date-time with whole seconds"));
    return date.toUTC();
}

QString chartText(const char *french)
{
    return QCoreApplication::translate("ChartArchive", french);
}

// Case and diacritics folded, then every run of characters outside [a-z0-9-] one "-".
QString chartSlug(const QString &zone)
{
    QString stripped;
    for (const char32_t c : zone.normalized(QString::NormalizationForm_KD).toUcs4()) {
        if (QChar::category(c) != QChar::Mark_NonSpacing)
            stripped.append(QString::fromUcs4(&c, 1));
    }
    const QString folded = stripped.toCaseFolded().toLower();

    QString slug;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, folded);
    qsizetype start = 0;
    while (graphemes.toNextBoundary() != -1) {
        const qsizetype end = graphemes.position();
        const QStringView character = QStringView(folded).mid(start, end - start);
        const bool kept = character.size() == 1
                          && ((character[0] >= u'a' && character[0] <= u'z')
                              || (character[0] >= u'0' && character[0] <= u'9') || character[0] == u'-');
        const QChar next = kept ? character[0] : QChar(u'-');
        if (!(next == u'-' && slug.endsWith(u'-')))
            slug.append(next);
        start = end;
    }
    while (slug.startsWith(u'-'))
        slug.remove(0, 1);
    while (slug.endsWith(u'-'))
        slug.chop(1);
    return slug.left(kChartSlugLength);
}

} // namespace

bool ChartFiles::isSafeName(const QString &name)
{
    // Anchored as a whole: "$" alone would also accept a name ending in a line break.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral(R"([A-Za-z0-9._-]+\.pmtiles)")));
    return !name.contains(QLatin1StringView("..")) && shape.match(name).hasMatch();
}

std::optional<quint64> ChartFiles::wholeArchiveEnd(QByteArrayView header)
{
    try {
        return PMTiles::layoutEnd(PMTiles::Header(std::string_view(header.data(), std::size_t(header.size()))));
    } catch (const PMTiles::FormatError &) {
        return std::nullopt;
    }
}

ChartArchive ChartArchive::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("id"),
            o.required<QString>("kind"),
            o.required<QString>("title"),
            o.required<std::vector<double>>("bounds"),
            o.required<int>("minzoom"),
            o.required<int>("maxzoom"),
            o.required<QString>("pmtiles"),
            o.required<QString>("attribution"),
            o.optional<QString>("surveys"),
            o.optional<bool>("reference_only"),
            o.optional<QString>("terms_url"),
            o.optional<std::vector<QString>>("use_limitations"),
            o.optional<QString>("built_at"),
            o.optional<qint64>("rank")};
}

JSONValue ChartArchive::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"kind", kind},
                               {"title", title},
                               {"bounds", JSONEncode::value(bounds)},
                               {"minzoom", minzoom},
                               {"maxzoom", maxzoom},
                               {"pmtiles", pmtiles},
                               {"attribution", attribution},
                               {"surveys", surveys},
                               {"reference_only", referenceOnly},
                               {"terms_url", termsURL},
                               {"use_limitations", useLimitations},
                               {"built_at", builtAt},
                               {"rank", rank}});
}

bool ChartArchive::isReferenceOnly() const
{
    if (referenceOnly.value_or(false))
        return true;
    return useLimitations
           && std::ranges::find(*useLimitations, QStringLiteral("not_for_navigation")) != useLimitations->end();
}

QString ChartArchive::kindLabel() const
{
    if (kind == QLatin1StringView("base"))
        return chartText("Fond bathymétrique");
    if (kind == QLatin1StringView("osm"))
        return chartText("Terre et balisage OSM");
    return chartText("Carte marine");
}

ChartIndex ChartIndex::decode(const JSONDecode::Object &o)
{
    auto archives = o.required<std::vector<ChartArchive>>("archives");
    std::erase_if(archives, [](const ChartArchive &archive) { return !ChartFiles::isSafeName(archive.pmtiles); });
    return {std::move(archives)};
}

JSONValue ChartIndex::toJSON() const
{
    return JSONEncode::object({{"archives", JSONEncode::value(archives)}});
}

ChartExtract ChartExtract::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("file"),
            o.required<QString>("archiveId"),
            o.required<QString>("parentFile"),
            o.required<QString>("zoneName"),
            o.required<std::vector<double>>("bounds"),
            o.required<int>("minzoom"),
            o.required<int>("maxzoom"),
            o.required<qint64>("bytes"),
            chartDate(o, "createdAt"),
            o.optional<QString>("sourceBuiltAt")};
}

bool ChartExtract::hasSafeNames() const
{
    return ChartFiles::isSafeName(file) && ChartFiles::isSafeName(parentFile);
}

JSONValue ChartExtract::toJSON() const
{
    return JSONEncode::object(
        {{"file", file},
         {"archiveId", archiveId},
         {"parentFile", parentFile},
         {"zoneName", zoneName},
         {"bounds", JSONEncode::value(bounds)},
         {"minzoom", minzoom},
         {"maxzoom", maxzoom},
         {"bytes", bytes},
         {"createdAt", createdAt.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"))},
         {"sourceBuiltAt", sourceBuiltAt}});
}

std::optional<QString> ChartExtract::fileName(const QString &parent, const QString &zone)
{
    if (!ChartFiles::isSafeName(parent))
        return std::nullopt;
    const QString slug = chartSlug(zone);
    return parent.chopped(kChartSuffix.size()) + QStringLiteral("__") + (slug.isEmpty() ? QStringLiteral("zone") : slug)
           + kChartSuffix;
}

size_t qHash(const ChartArchive &archive, size_t seed)
{
    seed = qHashRange(archive.bounds.begin(), archive.bounds.end(), seed);
    if (archive.useLimitations)
        seed = qHashRange(archive.useLimitations->begin(), archive.useLimitations->end(), seed);
    return qHashMulti(seed, archive.id, archive.kind, archive.title, archive.minzoom, archive.maxzoom,
                      archive.pmtiles, archive.attribution, archive.surveys.value_or(QString()),
                      archive.referenceOnly.value_or(false), archive.termsURL.value_or(QString()), archive.builtAt.value_or(QString()),
                      archive.rank.value_or(0));
}

size_t qHash(const ChartExtract &extract, size_t seed)
{
    seed = qHashRange(extract.bounds.begin(), extract.bounds.end(), seed);
    return qHashMulti(seed, extract.file, extract.archiveId, extract.parentFile, extract.zoneName,
                      extract.minzoom, extract.maxzoom, extract.bytes, extract.createdAt,
                      extract.sourceBuiltAt.value_or(QString()));
}
