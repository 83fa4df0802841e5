// The download library's tolerant reader on whole documents and on each kind of damage, the
// built-in library, and a library of another version recognised before anything writes over it.
#include "Offline/DownloadLibrary.h"

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace DownloadLibraryTests {

DownloadLibrary read(const QByteArray &json)
{
    const std::optional<JSONValue> value = JSONValue::from(json);
    return DownloadLibrary::normalize(value ? &*value : nullptr);
}

DownloadLibrary presetsOf(const QByteArray &elements)
{
    return read(R"({"version":1,"presets":[)" + elements + "]}");
}

DownloadLibrary bundlesOf(const QByteArray &elements)
{
    return read(R"({"version":1,"bundles":[)" + elements + "]}");
}

const char *kSettings = R"("settings":{"zones":[],"fields":[],"hours":48,"stepHours":3})";

TEST(DownloadLibraryTest, BuiltIn)
{
    const DownloadLibrary library = DownloadLibrary::builtIn();
    EXPECT_EQ(library.version, 1);
    EXPECT_TRUE(library.presetsEnabled);
    EXPECT_TRUE(library.bundles.empty());
    EXPECT_EQ(library.json().toStdString(),
              R"({"version":1,"presetsEnabled":true,"presets":[)"
              R"({"id":"full","name":"Complet","layers":null,"hours":null,"stepHours":null,"zones":"all"},)"
              R"({"id":"wind","name":"Juste le vent","layers":["wind"],"hours":null,"stepHours":null,"zones":"all"},)"
              R"({"id":"day","name":"Prochaines 24 h","layers":null,"hours":24,"stepHours":null,"zones":"all"},)"
              R"({"id":"coastal","name":"Côtier · 3 jours","layers":["wind","gust","waves","current"],"hours":72,"stepHours":3,"zones":"coastal"}],)"
              R"("bundles":[]})");
    // Its own form reads back unchanged, through the plain decoder and through normalize().
    EXPECT_EQ(JSONDecode::record<DownloadLibrary>(library.json()), library);
    EXPECT_EQ(read(library.json()), library);
}

struct WholeCase
{
    const char *name;
    const char *json; // nullptr: no value
    bool builtIn;
    bool otherVersion;
};

class WholeDocumentTest : public ::testing::TestWithParam<WholeCase> {};
TEST_P(WholeDocumentTest, FallsBackToTheBuiltInLibrary)
{
    const WholeCase &c = GetParam();
    const std::optional<JSONValue> value = c.json ? JSONValue::from(QByteArray(c.json)) : std::nullopt;
    const JSONValue *given = value ? &*value : nullptr;
    EXPECT_EQ(DownloadLibrary::normalize(given) == DownloadLibrary::builtIn(), c.builtIn);
    EXPECT_EQ(DownloadLibrary::isOtherVersion(given), c.otherVersion);
}
INSTANTIATE_TEST_SUITE_P(DownloadLibrary, WholeDocumentTest, ::testing::Values(
    WholeCase{"Absent", nullptr, true, false},
    WholeCase{"Array", "[1,2]", true, false},
    WholeCase{"EmptyObject", "{}", true, false},
    WholeCase{"VersionTwo", R"({"version":2,"presets":[{"id":"mine","name":"Mine"}]})", true, true},
    WholeCase{"VersionAsText", R"({"version":"1"})", true, false},
    WholeCase{"NoVersion", R"({"presets":[]})", true, false},
    WholeCase{"VersionOneFraction", R"({"version":1.0})", false, false},
    WholeCase{"VersionHalf", R"({"version":1.5})", true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DownloadLibraryTest, VersionOnlyHasNoPresets)
{
    const DownloadLibrary library = read(R"({"version":1})");
    EXPECT_TRUE(library.presetsEnabled);
    EXPECT_TRUE(library.presets.empty());
    EXPECT_TRUE(library.bundles.empty());
    EXPECT_FALSE(DownloadLibrary::otherVersionNotice().isEmpty());
}

struct PresetCase
{
    const char *name;
    const char *element;
    std::optional<DownloadPreset> expected; // none: dropped
};

class PresetNormalizeTest : public ::testing::TestWithParam<PresetCase> {};
TEST_P(PresetNormalizeTest, Reads)
{
    const DownloadLibrary library = presetsOf(QByteArray(GetParam().element));
    if (!GetParam().expected) {
        EXPECT_TRUE(library.presets.empty());
        return;
    }
    ASSERT_EQ(library.presets.size(), 1u);
    EXPECT_EQ(library.presets[0], *GetParam().expected);
}
DownloadPreset preset(std::optional<std::vector<OfflineLayer>> layers = std::nullopt, std::optional<qint64> hours = std::nullopt,
                      std::optional<qint64> stepHours = std::nullopt, const char *zones = "all")
{
    return {u"p"_s, u"P"_s, std::move(layers), hours, stepHours, QString::fromUtf8(zones)};
}
INSTANTIATE_TEST_SUITE_P(DownloadLibrary, PresetNormalizeTest, ::testing::Values(
    PresetCase{"TrimmedIdAndName", R"({"id":"  p ","name":"\n P\t"})", preset()},
    PresetCase{"LayersInFixedOrderOnce", R"({"id":"p","name":"P","layers":["current","wind","wind",3,"fog"]})",
               preset(std::vector{OfflineLayer::Wind, OfflineLayer::Current})},
    PresetCase{"EmptyLayersStayPresent", R"({"id":"p","name":"P","layers":[]})", preset(std::vector<OfflineLayer>{})},
    PresetCase{"NoKnownLayerIsEmpty", R"({"id":"p","name":"P","layers":["rain"]})", preset(std::vector<OfflineLayer>{})},
    PresetCase{"NullLayersAbsent", R"({"id":"p","name":"P","layers":null})", preset()},
    PresetCase{"LayersAsTextAbsent", R"({"id":"p","name":"P","layers":"wind"})", preset()},
    PresetCase{"HoursTruncated", R"({"id":"p","name":"P","hours":48.9,"stepHours":6})", preset(std::nullopt, 48, 6)},
    PresetCase{"HoursNotAllowed", R"({"id":"p","name":"P","hours":96,"stepHours":2})", preset()},
    PresetCase{"HoursAsText", R"({"id":"p","name":"P","hours":"24","stepHours":null})", preset()},
    PresetCase{"HoursHuge", R"({"id":"p","name":"P","hours":1e300,"stepHours":-1e300})", preset()},
    PresetCase{"NegativeTruncatesTowardZero", R"({"id":"p","name":"P","stepHours":-0.5})", preset()},
    PresetCase{"Coastal", R"({"id":"p","name":"P","zones":"coastal"})", preset(std::nullopt, std::nullopt, std::nullopt, "coastal")},
    PresetCase{"CoastalCapitalised", R"({"id":"p","name":"P","zones":"Coastal"})", preset()},
    PresetCase{"BlankName", R"({"id":"p","name":" \t "})", std::nullopt},
    PresetCase{"NameAsNumber", R"({"id":"p","name":5})", std::nullopt},
    PresetCase{"NotAnObject", R"("p")", std::nullopt},
    PresetCase{"NullElement", "null", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DownloadLibraryTest, PresetIdsAreUniqueFirstWins)
{
    const DownloadLibrary library = presetsOf(R"({"id":"a","name":"Un"},{"id":" a","name":"Deux"},)"
                                              R"({"id":"\u00e9","name":"Trois"},{"id":"e\u0301","name":"Quatre"},)"
                                              R"({"id":"b","name":"Cinq"})");
    QStringList names;
    for (const DownloadPreset &p : library.presets)
        names.append(p.name);
    EXPECT_EQ(names, (QStringList{u"Un"_s, u"Trois"_s, u"Cinq"_s})); // é precomposed and decomposed are one id
}

TEST(DownloadLibraryTest, NamesCutToSixtyPerceivedCharacters)
{
    const QString flag = u"\U0001F3F4\u200D\u2620\uFE0F"_s; // one pirate flag: four code points
    const QString accent = u"e\u0301"_s;                   // e and a combining acute
    const QString longName = QString(59, u'a') + flag + accent + u"zz";
    const QString marks = QString(10000, QChar(0x0301));
    const QByteArray json = R"({"version":1,"presets":[{"id":"long","name":")" + longName.toUtf8()
                            + R"("},{"id":"huge","name":")" + QString(10000, u'x').toUtf8()
                            + R"("},{"id":"marks","name":")" + marks.toUtf8() + R"("}]})";
    const DownloadLibrary library = read(json);
    ASSERT_EQ(library.presets.size(), 3u);
    EXPECT_EQ(library.presets[0].name, QString(59, u'a') + flag); // the flag whole, nothing past it
    EXPECT_EQ(library.presets[1].name, QString(60, u'x'));
    EXPECT_FALSE(library.presets[2].name.isEmpty()); // combining marks alone: kept, never split mid-way
    EXPECT_LE(library.presets[2].name.size(), marks.size());

    const QString sixtyOne = QString(60, u'b') + accent;
    EXPECT_EQ(presetsOf(R"({"id":"p","name":")" + sixtyOne.toUtf8() + R"("})").presets.at(0).name, QString(60, u'b'));
    EXPECT_EQ(presetsOf(R"({"id":"p","name":" )" + QString(60, u'c').toUtf8() + R"(  "})").presets.at(0).name,
              QString(60, u'c'));
}

TEST(DownloadLibraryTest, BundleRules)
{
    const DownloadLibrary library = bundlesOf(
        R"({"id":"bad","name":"Mauvais","settings":{"zones":[],"fields":[],"hours":12,"stepHours":3}},)"
        R"({"id":"bad","name":"Repris",)" + QByteArray(kSettings) + R"(,"updatedAt":17},)"
        R"({"id":"bad","name":"Doublon",)" + QByteArray(kSettings) + R"(},)"
        R"({"id":"nofields","name":"N","settings":{"zones":[],"hours":48,"stepHours":3}},)"
        R"({"id":"empty","name":"E","settings":{}},)"
        R"({"id":"marks","name":"M","settings":{"zones":[],"fields":[],"hours":72.5,"stepHours":6.9,)"
        R"("fieldsChosen":false,"bundleId":"autre","bundleName":"Autre"}})");
    ASSERT_EQ(library.bundles.size(), 2u);
    EXPECT_EQ(library.bundles[0].name, u"Repris");
    EXPECT_EQ(library.bundles[0].updatedAt, 17);
    const DownloadBundle &marks = library.bundles[1];
    EXPECT_EQ(marks.updatedAt, 0);
    EXPECT_EQ(marks.settings.hours, 72);
    EXPECT_EQ(marks.settings.stepHours, 6);
    EXPECT_EQ(marks.settings.fieldsChosen, true);
    EXPECT_EQ(marks.settings.bundleId, u"marks"_s);
    EXPECT_EQ(marks.settings.bundleName, u"M"_s);
    EXPECT_TRUE(marks.settings.zones.empty());
}

struct ZoneCase
{
    const char *name;
    const char *zone;
    bool kept;
};

class BundleZoneTest : public ::testing::TestWithParam<ZoneCase> {};
TEST_P(BundleZoneTest, Reads)
{
    const DownloadLibrary library = bundlesOf(R"({"id":"b","name":"B","settings":{"fields":[],"hours":48,"stepHours":3,"zones":[)"
                                              + QByteArray(GetParam().zone) + "]}}");
    ASSERT_EQ(library.bundles.size(), 1u);
    EXPECT_EQ(library.bundles[0].settings.zones.size(), GetParam().kept ? 1u : 0u);
}
INSTANTIATE_TEST_SUITE_P(DownloadLibrary, BundleZoneTest, ::testing::Values(
    ZoneCase{"Plain", R"({"id":"z","name":"Z","bounds":{"south":1,"west":2,"north":3,"east":4}})", true},
    ZoneCase{"AtTheLimits", R"({"id":"","name":"","bounds":{"south":-85,"west":-180,"north":85,"east":180}})", true},
    ZoneCase{"SouthEqualsNorth", R"({"id":"z","name":"Z","bounds":{"south":3,"west":2,"north":3,"east":4}})", false},
    ZoneCase{"AcrossTheAntimeridian", R"({"id":"z","name":"Z","bounds":{"south":1,"west":170,"north":3,"east":-170}})", false},
    ZoneCase{"LatitudeNinetyOne", R"({"id":"z","name":"Z","bounds":{"south":1,"west":2,"north":91,"east":4}})", false},
    ZoneCase{"LongitudeFiveForty", R"({"id":"z","name":"Z","bounds":{"south":1,"west":2,"north":3,"east":540}})", false},
    ZoneCase{"EdgeAsText", R"({"id":"z","name":"Z","bounds":{"south":"1","west":2,"north":3,"east":4}})", false},
    ZoneCase{"NameAsNumber", R"({"id":"z","name":1,"bounds":{"south":1,"west":2,"north":3,"east":4}})", false},
    ZoneCase{"NoBounds", R"({"id":"z","name":"Z"})", false},
    ZoneCase{"NotAnObject", R"([1])", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DownloadLibraryTest, ZoneKindAndFields)
{
    const DownloadLibrary library = bundlesOf(
        R"({"id":"b","name":"B","settings":{"hours":48,"stepHours":3,)"
        R"("zones":[{"id":" z ","name":"Z","kind":7,"bounds":{"south":1,"west":2,"north":3,"east":4}},)"
        R"({"id":"c","name":"C","kind":"coastal","bounds":{"south":1,"west":2,"north":3,"east":4}}],)"
        R"("fields":[{"layer":"wind","model":" icon "},{"layer":"gust","model":""},{"layer":"rain","model":"x"},)"
        R"({"layer":"wind"},{"layer":"wind","model":"icon"},{}]}})");
    ASSERT_EQ(library.bundles.size(), 1u);
    const OfflineSettings &s = library.bundles[0].settings;
    ASSERT_EQ(s.zones.size(), 2u);
    EXPECT_EQ(s.zones[0].id, u" z "); // zone texts are taken as they stand
    EXPECT_EQ(s.zones[0].kind, std::nullopt);
    EXPECT_EQ(s.zones[1].kind, u"coastal"_s);
    EXPECT_EQ(s.fields, (std::vector<OfflineField>{{OfflineLayer::Wind, u" icon "_s},
                                                   {OfflineLayer::Gust, QString()},
                                                   {OfflineLayer::Wind, u"icon"_s}}));
}

TEST(DownloadLibraryTest, PresetsEnabledAndBrokenLists)
{
    EXPECT_FALSE(read(R"({"version":1,"presetsEnabled":false})").presetsEnabled);
    EXPECT_TRUE(read(R"({"version":1,"presetsEnabled":0})").presetsEnabled);
    const DownloadLibrary broken = read(R"({"version":1,"presets":{"id":"p"},"bundles":"none","extra":[1]})");
    EXPECT_TRUE(broken.presets.empty());
    EXPECT_TRUE(broken.bundles.empty());
}

TEST(DownloadLibraryTest, ManyPresetsWithRepeatedIds)
{
    QByteArray elements;
    for (int i = 0; i < 10000; ++i) {
        if (i)
            elements += ',';
        elements += R"({"id":"p)" + QByteArray::number(i % 5000) + R"(","name":"Preset"})";
    }
    EXPECT_EQ(presetsOf(elements).presets.size(), 5000u);
}

TEST(DownloadLibraryTest, NormalizedFormIsStable)
{
    const DownloadLibrary library = bundlesOf(
        R"({"id":" b ","name":"Sortie","updatedAt":1.7e12,"settings":{"hours":24,"stepHours":1,)"
        R"("zones":[{"id":"z","name":"Z","bounds":{"south":43.5,"west":-5,"north":47,"east":-1}}],)"
        R"("fields":[{"layer":"waves","model":"mfwam"}]}})");
    ASSERT_EQ(library.bundles.size(), 1u);
    const std::optional<JSONValue> again = JSONValue::from(library.json());
    EXPECT_EQ(DownloadLibrary::normalize(&*again), library);
    EXPECT_EQ(JSONDecode::record<DownloadLibrary>(library.json()), library);
    EXPECT_EQ(qHash(DownloadLibrary::normalize(&*again)), qHash(library));
}

} // namespace DownloadLibraryTests
