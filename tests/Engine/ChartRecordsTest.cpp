/*
 * Checks the chart records: how a catalogue is decoded, which file names are accepted, how an
 * extract's file name is made from its zone, and how archives and extracts are written back to
 * JSON. Most of it is driven by tables, where a row names the case and gives the input with its
 * expected result. The catalogue rows are assembled from small JSON builders, which start from a
 * valid entry and change one member at a time, so a failure points to that member. The closing
 * tests cover derived labels and round trips through JSON.
 */
#include "Engine/ChartRecords.h"

#include "Core/JSONDecode.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A catalogue entry with every required member; `changes` replace members of the same key or add others.
QByteArray recordsEntry(const char *id, const char *pmtiles = "a.pmtiles", const QList<QByteArray> &changes = {})
{
    // These eight members are the whole required set; the values are plain, so that a case differs
    // only in what it changes.
    QList<QByteArray> members{QByteArray(R"("id":")") + id + '"', R"("kind":"marine")", R"("title":"T")",
                              R"("bounds":[-5,46,-1,48])", R"("minzoom":0)", R"("maxzoom":12)",
                              QByteArray(R"("pmtiles":")") + pmtiles + '"', R"("attribution":"SHOM")"};
    for (const QByteArray &change : changes) {
        // The key runs up to and including the first colon, so "\"minzoom\":\"0\"" gives
        // "\"minzoom\":" and replaces only that member. A change must contain a colon: without one
        // the key is empty, every member starts with it, and all would be removed.
        const QByteArray key = change.left(change.indexOf(':') + 1);
        members.removeIf([&](const QByteArray &member) { return member.startsWith(key); });
        // A change that ends at its colon has no value, so the member is only removed; the
        // missing-member cases are written that way.
        if (!change.endsWith(':'))
            members.append(change);
    }
    return '{' + members.join(',') + '}';
}

QByteArray recordsEntryWith(const QByteArray &change)
{
    // The id is fixed to "x", which is why the accepted cases built with this helper expect a list
    // holding just "x".
    return recordsEntry("x", "a.pmtiles", {change});
}

QByteArray recordsCatalogue(const QByteArray &entries)
{
    // Empty input yields an empty archives list, which is a valid catalogue, unlike a document
    // without the key.
    return R"({"archives":[)" + entries + "]}";
}

struct CatalogueCase
{
    const char *name;
    QByteArray document;
    std::optional<QStringList> ids; // none: the document does not decode
};

class CatalogueDecodingTest : public ::testing::TestWithParam<CatalogueCase>
{
};

TEST_P(CatalogueDecodingTest, DecodesStrictlyOrFailsWhole)
{
    // An empty id list and no id list are different results: the first is a catalogue without
    // archives, the second a document that was refused.
    const CatalogueCase &row = GetParam();
    std::optional<QStringList> ids;
    // Only JSONDecodeError counts as a refusal; another kind of exception would escape and fail
    // the test.
    try {
        const auto index = JSONDecode::record<ChartIndex>(row.document);
        // The list is created only after decoding has succeeded, so a throw leaves ids without a
        // value, matching the rows that expect none.
        ids.emplace();
        for (const ChartArchive &archive : index.archives)
            ids->append(archive.id);
    } catch (const JSONDecodeError &) {
    }
    EXPECT_EQ(ids, row.ids);
}

// An archive with an unsafe file name is skipped alone, yet its members must still have the right
// types: a text minzoom refuses the document even there. Null is accepted for optional members but
// not for required ones. Unknown keys are ignored, though 5000 nested brackets under one still
// refuse the document. Bounds may hold any count of numbers, and duplicate ids are kept in order.
INSTANTIATE_TEST_SUITE_P(
    Documents, CatalogueDecodingTest,
    ::testing::Values(
        CatalogueCase{"Good", recordsCatalogue(recordsEntry("a") + ',' + recordsEntry("b", "b.pmtiles")),
                      QStringList{u"a"_s, u"b"_s}},
        CatalogueCase{"Empty", recordsCatalogue(""), QStringList{}},
        CatalogueCase{"OtherTopLevelKeysIgnored", R"({"version":3,"archives":[]})", QStringList{}},
        CatalogueCase{"NoArchives", "{}", std::nullopt},
        CatalogueCase{"ArchivesNotAList", R"({"archives":{}})", std::nullopt},
        CatalogueCase{"NotAnObject", "[]", std::nullopt},
        CatalogueCase{"BadJSON", "{\"archives\":[", std::nullopt},
        CatalogueCase{"EmptyBody", "", std::nullopt},
        CatalogueCase{"MissingTitle",
                      recordsCatalogue(recordsEntry("a") + ',' + recordsEntry("b", "b.pmtiles", {R"("title":)"})),
                      std::nullopt},
        CatalogueCase{"MissingPmtiles",
                      recordsCatalogue(recordsEntryWith(R"("pmtiles":)")),
                      std::nullopt},
        CatalogueCase{"NullAttribution", recordsCatalogue(recordsEntryWith(R"("attribution":null)")), std::nullopt},
        CatalogueCase{"MinzoomText", recordsCatalogue(recordsEntryWith(R"("minzoom":"0")")), std::nullopt},
        CatalogueCase{"MaxzoomFraction", recordsCatalogue(recordsEntryWith(R"("maxzoom":12.5)")), std::nullopt},
        CatalogueCase{"IdNumber", recordsCatalogue(recordsEntryWith(R"("id":7)")), std::nullopt},
        CatalogueCase{"BoundsTexts", recordsCatalogue(recordsEntryWith(R"("bounds":["-5","46"])")), std::nullopt},
        CatalogueCase{"BoundsObject", recordsCatalogue(recordsEntryWith(R"("bounds":{"west":1})")), std::nullopt},
        CatalogueCase{"BoundsOfAnyCount", recordsCatalogue(recordsEntryWith(R"("bounds":[1])")), QStringList{u"x"_s}},
        CatalogueCase{"OptionalsNull",
                      recordsCatalogue(recordsEntry("x", "a.pmtiles", {R"("surveys":null)", R"("reference_only":null)", R"("rank":null)", R"("use_limitations":null)", R"("built_at":null)"})),
                      QStringList{u"x"_s}},
        CatalogueCase{"RankText", recordsCatalogue(recordsEntryWith(R"("rank":"1")")), std::nullopt},
        CatalogueCase{"ReferenceOnlyText", recordsCatalogue(recordsEntryWith(R"("reference_only":"yes")")),
                      std::nullopt},
        CatalogueCase{"LimitationNumber", recordsCatalogue(recordsEntryWith(R"("use_limitations":[1])")),
                      std::nullopt},
        CatalogueCase{"UnknownKeysIgnored", recordsCatalogue(recordsEntryWith(R"("extra":{"deep":[1]})")),
                      QStringList{u"x"_s}},
        CatalogueCase{"DuplicateIdsKeptInServerOrder",
                      recordsCatalogue(recordsEntry("a") + ',' + recordsEntry("a", "b.pmtiles")), QStringList{u"a"_s, u"a"_s}},
        CatalogueCase{"UnsafePmtilesEntrySkipped",
                      recordsCatalogue(recordsEntry("a", "../../escape.pmtiles") + ',' + recordsEntry("b", "b.pmtiles")
                                       + ',' + recordsEntry("c", "/tmp/c.pmtiles")),
                      QStringList{u"b"_s}},
        CatalogueCase{"UnsafeEntryStillDecodedStrictly",
                      recordsCatalogue(recordsEntry("a", "a/b.pmtiles", {R"("minzoom":"0")"})),
                      std::nullopt},
        CatalogueCase{"DeepNesting", R"({"archives":[],"x":)" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}",
                      std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// Width is not limited in the way depth is: long arrays must decode in full where deep nesting is
// refused.
TEST(ChartCatalogueTest, HugeArraysDecodeWithoutLimitOrCrash)
{
    // The leading 0 plus 200000 appended values gives the 200001 numbers expected below.
    QByteArray bounds = "[0";
    for (int i = 0; i < 200000; ++i)
        bounds += ",1.5";
    bounds += ']';
    QByteArray entries = recordsEntryWith(R"("bounds":)" + bounds);
    // Together with the entry holding the long bounds, these make 2001 archives.
    for (int i = 0; i < 2000; ++i)
        entries += ',' + recordsEntry("n", "n.pmtiles");
    const auto index = JSONDecode::record<ChartIndex>(recordsCatalogue(entries));
    ASSERT_EQ(index.archives.size(), 2001U);
    EXPECT_EQ(index.archives.front().bounds.size(), 200001U);
}

struct NameCase
{
    const char *name;
    QString file;
};

class UnsafeChartNameTest : public ::testing::TestWithParam<NameCase>
{
};

// Tries the name in each place where it could enter: as the parent given to fileName, as an
// extract's own file, and as its parent file.
TEST_P(UnsafeChartNameTest, IsNeverAcceptedAsAChartFile)
{
    const QString &file = GetParam().file;
    EXPECT_FALSE(ChartFiles::isSafeName(file));
    EXPECT_EQ(ChartExtract::fileName(file, QStringLiteral("Baie")), std::nullopt);
    ChartExtract extract;
    extract.file = file;
    // The other field holds a valid name in both halves, so the refusal can only come from the
    // name under test.
    extract.parentFile = QStringLiteral("a.pmtiles");
    EXPECT_FALSE(extract.hasSafeNames());
    extract.file = QStringLiteral("a__baie.pmtiles");
    extract.parentFile = file;
    EXPECT_FALSE(extract.hasSafeNames());
}

// The rule covers the whole string, so a good beginning or ending is not enough. "TrailingNewline"
// guards against a pattern whose end anchor also matches before a final newline. "Nul" inserts a
// real zero character, at which a C string would stop and see only "a". "DotDotInside" is refused
// even though it has no separator, and the suffix must be lower case.
INSTANTIATE_TEST_SUITE_P(
    Names, UnsafeChartNameTest,
    ::testing::Values(NameCase{"Empty", u""_s}, NameCase{"SuffixAlone", u".pmtiles"_s},
                      NameCase{"ParentFolder", u"../a.pmtiles"_s}, NameCase{"DeepParent", u"../../../etc/a.pmtiles"_s},
                      NameCase{"Absolute", u"/tmp/a.pmtiles"_s}, NameCase{"SubFolder", u"sub/a.pmtiles"_s},
                      NameCase{"Backslash", u"..\\a.pmtiles"_s}, NameCase{"DotDotInside", u"a..b.pmtiles"_s},
                      NameCase{"DotDotBeforeSuffix", u"..pmtiles"_s}, NameCase{"OtherSuffix", u"a.mbtiles"_s},
                      NameCase{"UpperSuffix", u"a.PMTILES"_s}, NameCase{"SuffixThenMore", u"a.pmtiles.part"_s},
                      NameCase{"TrailingSlash", u"a.pmtiles/"_s}, NameCase{"TrailingNewline", u"a.pmtiles\n"_s},
                      NameCase{"LeadingNewline", u"\na.pmtiles"_s}, NameCase{"Space", u"a b.pmtiles"_s},
                      NameCase{"Accent", u"é.pmtiles"_s}, NameCase{"Nul", QStringLiteral("a%1.pmtiles").arg(QChar(0))},
                      NameCase{"Tilde", u"~/a.pmtiles"_s}, NameCase{"Colon", u"a:b.pmtiles"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChartFilesTest, BareNamesOfTheCatalogueAreSafe)
{
    // Letters of both cases, digits, hyphens, underscores and inner dots are allowed. The last
    // name has the form of an extract's file, so extracts pass the same check as archives.
    for (const char *name : {"bretagne-sud.pmtiles", "A_b.1.pmtiles", "x.pmtiles", "bretagne-sud__baie.pmtiles"})
        EXPECT_TRUE(ChartFiles::isSafeName(QString::fromLatin1(name))) << name;
}

struct FileNameCase
{
    const char *name;
    QString parent;
    QString zone;
    QString file;
};

class ExtractFileNameTest : public ::testing::TestWithParam<FileNameCase>
{
};

// The result must also pass isSafeName, since the zone is free text while the name ends up as a
// file on disk.
TEST_P(ExtractFileNameTest, MakesTheSlugOfTheZone)
{
    const FileNameCase &row = GetParam();
    const auto file = ChartExtract::fileName(row.parent, row.zone);
    EXPECT_EQ(file, row.file);
    EXPECT_TRUE(ChartFiles::isSafeName(*file));
}

// Runs of other characters become one hyphen, hyphens at the ends are trimmed, and an empty slug
// becomes "zone". The cut to 40 characters comes last: in "CutAfterTrimming" the leading hyphens
// go first, leaving 39 letters plus "-bcd", and the cut keeps the letters and the hyphen. Cutting
// before trimming would lose that final hyphen. The emoji takes two UTF-16 units but gives a
// single hyphen.
INSTANTIATE_TEST_SUITE_P(
    Zones, ExtractFileNameTest,
    ::testing::Values(
        FileNameCase{"Words", u"bretagne-sud.pmtiles"_s, u"Baie de Quiberon"_s, u"bretagne-sud__baie-de-quiberon.pmtiles"_s},
        FileNameCase{"DiacriticsAndApostrophe", u"b.pmtiles"_s, u"Île d'Yeu"_s, u"b__ile-d-yeu.pmtiles"_s},
        FileNameCase{"PunctuationOnly", u"b.pmtiles"_s, u"'!? --"_s, u"b__zone.pmtiles"_s},
        FileNameCase{"Empty", u"b.pmtiles"_s, QString(), u"b__zone.pmtiles"_s},
        FileNameCase{"RunsCollapse", u"b.pmtiles"_s, u"a  -- ''b"_s, u"b__a-b.pmtiles"_s},
        FileNameCase{"SameSlugAnyCase", u"b.pmtiles"_s, u"BAIE"_s, u"b__baie.pmtiles"_s},
        FileNameCase{"CutAfterTrimming", u"b.pmtiles"_s, u"--"_s + QString(39, u'a') + u" bcd"_s,
                     u"b__"_s + QString(39, u'a') + u"-.pmtiles"_s},
        FileNameCase{"EmojiIsOneSeparator", u"b.pmtiles"_s, u"a\U0001F6A4b"_s, u"b__a-b.pmtiles"_s},
        FileNameCase{"PathInZone", u"b.pmtiles"_s, u"../../etc"_s, u"b__etc.pmtiles"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChartArchiveTest, ReferenceOnlyAndKindLabel)
{
    ChartArchive archive;
    // The limitation alone is enough here, as referenceOnly has not been set yet. Its text is
    // compared exactly, so the capitalised form below has no effect.
    archive.useLimitations = std::vector<QString>{QStringLiteral("not_for_navigation")};
    EXPECT_TRUE(archive.isReferenceOnly());
    archive.useLimitations = std::vector<QString>{QStringLiteral("Not_For_Navigation")};
    EXPECT_FALSE(archive.isReferenceOnly());
    // Clearing the limitations leaves the flag as the only thing that can decide the next two
    // results.
    archive.useLimitations.reset();
    archive.referenceOnly = false;
    EXPECT_FALSE(archive.isReferenceOnly());
    archive.referenceOnly = true;
    EXPECT_TRUE(archive.isReferenceOnly());

    archive.kind = QStringLiteral("base");
    EXPECT_EQ(archive.kindLabel(), QStringLiteral("Fond bathymétrique"));
    archive.kind = QStringLiteral("osm");
    EXPECT_EQ(archive.kindLabel(), QStringLiteral("Terre et balisage OSM"));
    // Kinds are matched case-sensitively, and one that is not recognised falls back to the general
    // marine chart label instead of failing.
    archive.kind = QStringLiteral("Base");
    EXPECT_EQ(archive.kindLabel(), QStringLiteral("Carte marine"));
}

TEST(ChartArchiveTest, WritesTheRequiredKeysAndOnlyThePresentOptionalOnes)
{
    // Two optional members are added to the eight required ones, so exactly ten keys should be
    // written; the other optional ones must be absent, not null.
    auto archive = JSONDecode::record<ChartArchive>(recordsEntry("x", "a.pmtiles", {R"("rank":3)", R"("terms_url":"u")"}));
    const JSONValue json = archive.toJSON();
    QStringList keys;
    for (const auto &[key, value] : *json.asObject())
        keys.append(key);
    // Keys are visited in alphabetical order, not in the order of the source text, hence
    // "terms_url" before "title".
    EXPECT_EQ(keys, (QStringList{u"attribution"_s, u"bounds"_s, u"id"_s, u"kind"_s, u"maxzoom"_s, u"minzoom"_s, u"pmtiles"_s, u"rank"_s,
                                 u"terms_url"_s, u"title"_s}));
    EXPECT_EQ(JSONDecode::record<ChartArchive>(json), archive);
    // Equal records must hash alike, or a QSet or QHash could hold the same archive twice or fail
    // to find it.
    EXPECT_EQ(qHash(JSONDecode::record<ChartArchive>(json)), qHash(archive));
}

TEST(ChartExtractTest, CreatedAtIsWholeSecondsInUTC)
{
    // The %1 is filled by replace on a copy, since QByteArray has no arg; each call therefore
    // starts from the untouched template.
    const QByteArray record = R"({"file":"b__z.pmtiles","archiveId":"b","parentFile":"b.pmtiles","zoneName":"Z",)"
                              R"("bounds":[1,2,3,4],"minzoom":3,"maxzoom":9,"bytes":5000000000,"createdAt":"%1"})";
    const auto decoded = [&](const char *date) { return JSONDecode::record<ChartExtract>(QByteArray(record).replace("%1", date)); };

    const ChartExtract extract = decoded("2026-06-01T10:20:30+02:00");
    // The offset is applied, not dropped: 10:20:30 at +02:00 is 08:20:30 in UTC, and that is also
    // the form written back.
    EXPECT_EQ(extract.createdAt, QDateTime(QDate(2026, 6, 1), QTime(8, 20, 30), Qt::UTC));
    // Five billion exceeds the 32-bit range, whose unsigned limit is 4294967295, so the size has
    // to stay a 64-bit integer throughout.
    EXPECT_EQ(extract.bytes, 5000000000LL);
    EXPECT_EQ(extract.sourceBuiltAt, std::nullopt);
    const JSONValue json = extract.toJSON();
    EXPECT_EQ(json["createdAt"]->asString(), QStringLiteral("2026-06-01T08:20:30Z"));
    // Looking up an absent key gives a null pointer, so this shows that the key was left out
    // rather than written with a null value.
    EXPECT_EQ(json["sourceBuiltAt"], nullptr);
    EXPECT_EQ(JSONDecode::record<ChartExtract>(json), extract);

    // In turn: a fraction of a second, no time zone, no time at all, plain text, and a thirteenth
    // month. Each must throw, not be rounded or completed with a guess.
    for (const char *bad : {"2026-06-01T08:20:30.5Z", "2026-06-01T08:20:30", "2026-06-01", "yesterday", "2026-13-01T08:20:30Z"})
        EXPECT_THROW((void)decoded(bad), JSONDecodeError) << bad;
}

} // namespace
