// The offline weather choices as values: zone maths at the map's limits, JSON forms and their
// failures, the plan key, presets applied and described, and the comparison of two sets of choices.
#include "Offline/OfflineModels.h"

#include "Core/JSONDecode.h"
#include "Core/JSONWriter.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

void PrintTo(const ZoneBounds &b, std::ostream *out)
{
    *out << "{" << b.south << ", " << b.west << ", " << b.north << ", " << b.east << "}";
}

namespace OfflineModelsTests {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

OfflineZone zone(const char *id, const char *name, ZoneBounds bounds, std::optional<QString> kind = std::nullopt)
{
    return {QString::fromUtf8(id), QString::fromUtf8(name), bounds, std::move(kind)};
}

OfflineSettings sample()
{
    OfflineSettings settings;
    settings.zones = {zone("a", "Gascogne", {43.5, -5, 47, -1}, u"coastal"_qs),
                      zone("b", "Large", {40, -20, 45, -10}, u"offshore"_qs)};
    settings.fields = {{OfflineLayer::Wind, u"icon"_qs}, {OfflineLayer::Gust, u"icon"_qs},
                       {OfflineLayer::Waves, u"mfwam"_qs}};
    settings.hours = 72;
    settings.stepHours = 3;
    return settings;
}

DownloadPreset preset(const char *id, const char *name, std::optional<std::vector<OfflineLayer>> layers = std::nullopt,
                      std::optional<qint64> hours = std::nullopt, std::optional<qint64> stepHours = std::nullopt,
                      const char *zones = "all")
{
    return {QString::fromUtf8(id), QString::fromUtf8(name), std::move(layers), hours, stepHours, QString::fromUtf8(zones)};
}

bool isHundredth(double value)
{
    return std::abs(value * 100 - std::round(value * 100)) < 1e-6;
}

// ---- bounds

struct ResizeCase
{
    const char *name;
    const char *corner;
    GeoPoint point;
    ZoneBounds expected;
};

class ResizeTest : public ::testing::TestWithParam<ResizeCase> {};
TEST_P(ResizeTest, MovesTheTwoEdgesOfTheCorner)
{
    const ZoneBounds start{40, -10, 45, -5};
    const ResizeCase &c = GetParam();
    const ZoneBounds result = start.resized(*ZoneBounds::corner(QString::fromUtf8(c.corner)), c.point);
    EXPECT_EQ(result, c.expected);
    for (const double value : {result.south, result.west, result.north, result.east})
        EXPECT_TRUE(isHundredth(value)) << value;
}
INSTANTIATE_TEST_SUITE_P(ZoneBounds, ResizeTest, ::testing::Values(
    ResizeCase{"NorthEast", "ne", {46.123, -4.004}, {40, -10, 46.12, -4}},
    ResizeCase{"NorthBelowSouthStopsAtTheMinimum", "ne", {39, -4}, {40, -10, 40.05, -4}},
    ResizeCase{"NorthAtTheMinimum", "ne", {40.05, -4}, {40, -10, 40.05, -4}},
    ResizeCase{"WestEastOfEastStopsAtTheMinimum", "sw", {39, 3}, {39, -5.05, 45, -5}},
    ResizeCase{"BeyondTheNorthLimit", "nw", {89, -11}, {40, -11, 84, -5}},
    ResizeCase{"BeyondTheAntimeridian", "se", {41, 540}, {41, -10, 45, 180}},
    ResizeCase{"BeyondTheSouthAndWestLimits", "sw", {-91, -200}, {-84, -180, 45, -5}},
    ResizeCase{"HalfGoesAwayFromZero", "ne", {45.125, -4.375}, {40, -10, 45.13, -4.38}}),
    [](const auto &info) { return std::string(info.param.name); });

struct MoveCase
{
    const char *name;
    ZoneBounds start;
    GeoPoint center;
    ZoneBounds expected;
};

class MoveTest : public ::testing::TestWithParam<MoveCase> {};
TEST_P(MoveTest, KeepsTheSizeInsideTheLimits)
{
    EXPECT_EQ(GetParam().start.moved(GetParam().center), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(ZoneBounds, MoveTest, ::testing::Values(
    MoveCase{"Inside", {40, -10, 45, -5}, {10, 20}, {7.5, 17.5, 12.5, 22.5}},
    MoveCase{"TenHighToEightyFiveNorth", {0, 0, 10, 10}, {85, 5}, {74, 0, 84, 10}},
    MoveCase{"TwentyWideToOneSeventyFiveEast", {0, 0, 10, 20}, {5, 175}, {0, 160, 10, 180}},
    MoveCase{"AgainstTheSouthWestCorner", {0, 0, 10, 20}, {-89, -179}, {-84, -180, -74, -160}},
    MoveCase{"TallerThanTheMapTheUpperLimitWins", {-90, 0, 90, 10}, {0, 5}, {-96, 0, 84, 10}},
    MoveCase{"RoundsToHundredths", {0, 0, 1, 1}, {0.3333, 0.6666}, {-0.17, 0.17, 0.83, 1.17}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZoneBoundsTest, FromCornersOrdersHoldsAndRounds)
{
    EXPECT_EQ(ZoneBounds::fromCorners({47.004, -1.006}, {43.555, -5.2}), (ZoneBounds{43.56, -5.2, 47, -1.01}));
    EXPECT_EQ(ZoneBounds::fromCorners({91, 540}, {-95, -540}), (ZoneBounds{-84, -180, 84, 180}));
}

TEST(ZoneBoundsTest, CornersAndSizes)
{
    EXPECT_EQ(ZoneBounds::corner(u"nw"), ZoneBounds::Corner::NW);
    EXPECT_EQ(ZoneBounds::corner(u"se"), ZoneBounds::Corner::SE);
    EXPECT_EQ(ZoneBounds::corner(u"NE"), std::nullopt);
    EXPECT_EQ(ZoneBounds::corner(u"n"), std::nullopt);
    const ZoneBounds bounds{-10, 170, 10, 180};
    EXPECT_EQ(bounds.center(), (GeoPoint{0, 175}));
    const auto [width, height] = bounds.sizeNm();
    EXPECT_DOUBLE_EQ(width, 600);
    EXPECT_DOUBLE_EQ(height, 1200);
    EXPECT_NEAR((ZoneBounds{59, 0, 61, 1}.sizeNm().first), 30, 1e-9);
}

// ---- JSON forms

TEST(OfflineSettingsJsonTest, WritesInFieldOrderAndReadsBack)
{
    OfflineSettings settings = sample();
    settings.zones[1].kind.reset();
    settings.bundleName = u"Été"_qs;
    EXPECT_EQ(settings.json().toStdString(),
              R"({"zones":[{"id":"a","name":"Gascogne","bounds":{"south":43.5,"west":-5,"north":47,"east":-1},"kind":"coastal"},)"
              R"({"id":"b","name":"Large","bounds":{"south":40,"west":-20,"north":45,"east":-10}}],)"
              R"("fields":[{"layer":"wind","model":"icon"},{"layer":"gust","model":"icon"},{"layer":"waves","model":"mfwam"}],)"
              R"("hours":72,"stepHours":3,"bundleName":"Été"})");
    EXPECT_EQ(JSONDecode::record<OfflineSettings>(settings.json()), settings);
    EXPECT_EQ(OfflineSettings().json().toStdString(), R"({"zones":[],"fields":[],"hours":48,"stepHours":3})");
}

struct BadDocument
{
    const char *name;
    const char *json;
};

class SettingsRejectTest : public ::testing::TestWithParam<BadDocument> {};
TEST_P(SettingsRejectTest, FailsTheWholeDocument)
{
    EXPECT_THROW((void)JSONDecode::record<OfflineSettings>(QByteArray(GetParam().json)), JSONDecodeError);
}
INSTANTIATE_TEST_SUITE_P(OfflineSettings, SettingsRejectTest, ::testing::Values(
    BadDocument{"NoZones", R"({"fields":[],"hours":48,"stepHours":3})"},
    BadDocument{"NullFields", R"({"zones":[],"fields":null,"hours":48,"stepHours":3})"},
    BadDocument{"FractionalHours", R"({"zones":[],"fields":[],"hours":4.5,"stepHours":3})"},
    BadDocument{"HoursAsText", R"({"zones":[],"fields":[],"hours":"48","stepHours":3})"},
    BadDocument{"UnknownLayer", R"({"zones":[],"fields":[{"layer":"rain","model":"m"}],"hours":48,"stepHours":3})"},
    BadDocument{"ZoneWithoutBounds", R"({"zones":[{"id":"a","name":"A"}],"fields":[],"hours":48,"stepHours":3})"},
    BadDocument{"BoundsWithTextEdge", R"({"zones":[{"id":"a","name":"A","bounds":{"south":"1","west":0,"north":2,"east":1}}],"fields":[],"hours":48,"stepHours":3})"},
    BadDocument{"MistypedBundleName", R"({"zones":[],"fields":[],"hours":48,"stepHours":3,"bundleName":7})"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OfflineSettingsJsonTest, NullOptionalsReadAsAbsent)
{
    const auto settings = JSONDecode::record<OfflineSettings>(QByteArray(
        R"({"zones":[{"id":"a","name":"A","bounds":{"south":1,"west":0,"north":2,"east":1},"kind":null}],)"
        R"("fields":[],"hours":24,"stepHours":1,"fieldsChosen":null,"bundleId":null,"bundleName":null,"extra":1})"));
    EXPECT_EQ(settings.zones.at(0).kind, std::nullopt);
    EXPECT_EQ(settings.fieldsChosen, std::nullopt);
    EXPECT_EQ(settings.bundleId, std::nullopt);
    EXPECT_EQ(settings.hours, 24);
}

struct PresetCase
{
    const char *name;
    const char *json;
    std::optional<DownloadPreset> expected; // none: the reading fails
};

class PresetReadTest : public ::testing::TestWithParam<PresetCase> {};
TEST_P(PresetReadTest, Reads)
{
    const QByteArray json(GetParam().json);
    if (!GetParam().expected) {
        EXPECT_THROW((void)JSONDecode::record<DownloadPreset>(json), JSONDecodeError);
        return;
    }
    EXPECT_EQ(JSONDecode::record<DownloadPreset>(json), *GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(DownloadPreset, PresetReadTest, ::testing::Values(
    PresetCase{"NoZonesIsAll", R"({"id":"p","name":"P"})", DownloadPreset{u"p"_qs, u"P"_qs, {}, {}, {}, u"all"_qs}},
    PresetCase{"NumberZonesIsAll", R"({"id":"p","name":"P","zones":3})", DownloadPreset{u"p"_qs, u"P"_qs, {}, {}, {}, u"all"_qs}},
    PresetCase{"OtherZonesKept", R"({"id":"p","name":"P","zones":"offshore"})", DownloadPreset{u"p"_qs, u"P"_qs, {}, {}, {}, u"offshore"_qs}},
    PresetCase{"NullLayersAbsent", R"({"id":"p","name":"P","layers":null,"hours":null,"stepHours":null})", DownloadPreset{u"p"_qs, u"P"_qs, {}, {}, {}, u"all"_qs}},
    PresetCase{"Full", R"({"id":"c","name":"C","layers":["wind","current"],"hours":72,"stepHours":3,"zones":"coastal"})",
               DownloadPreset{u"c"_qs, u"C"_qs, std::vector{OfflineLayer::Wind, OfflineLayer::Current}, 72, 3, u"coastal"_qs}},
    PresetCase{"UnknownLayerFails", R"({"id":"p","name":"P","layers":["wind","fog"]})", std::nullopt},
    PresetCase{"LayersAsTextFails", R"({"id":"p","name":"P","layers":"wind"})", std::nullopt},
    PresetCase{"TextHoursFails", R"({"id":"p","name":"P","hours":"24"})", std::nullopt},
    PresetCase{"NoNameFails", R"({"id":"p"})", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DownloadPresetJsonTest, WritesEveryKeyWithNulls)
{
    const DownloadPreset day = preset("day", "Prochaines 24 h", std::nullopt, 24);
    JSONWriter writer;
    day.write(writer);
    EXPECT_EQ(writer.take().toStdString(),
              R"({"id":"day","name":"Prochaines 24 h","layers":null,"hours":24,"stepHours":null,"zones":"all"})");
}

TEST(DownloadBundleJsonTest, ReadsBackAndRequiresEveryKey)
{
    const DownloadBundle bundle{u"b1"_qs, u"Week-end"_qs, sample(), 1.7e12};
    JSONWriter writer;
    bundle.write(writer);
    const QByteArray json = writer.take();
    EXPECT_EQ(JSONDecode::record<DownloadBundle>(json), bundle);
    EXPECT_THROW((void)JSONDecode::record<DownloadBundle>(QByteArray(R"({"id":"b","name":"B","updatedAt":1})")),
                 JSONDecodeError);
}

// ---- computations

TEST(OfflineSettingsTest, ModelCountCountsDistinctModels)
{
    OfflineSettings settings;
    settings.fields = {{OfflineLayer::Wind, u"A"_qs}, {OfflineLayer::Gust, u"A"_qs}, {OfflineLayer::Waves, u"B"_qs}};
    EXPECT_EQ(settings.modelCount(), 2);
    EXPECT_EQ(OfflineSettings().modelCount(), 0);
}

TEST(PlanKeyTest, IgnoresNamesKindsAndBundleMarks)
{
    const OfflineSettings base = sample();
    EXPECT_EQ(base.planKey().toStdString(),
              R"({"zones":[{"id":"a","name":"","bounds":{"south":43.5,"west":-5,"north":47,"east":-1}},)"
              R"({"id":"b","name":"","bounds":{"south":40,"west":-20,"north":45,"east":-10}}],)"
              R"("fields":[{"layer":"wind","model":"icon"},{"layer":"gust","model":"icon"},{"layer":"waves","model":"mfwam"}],)"
              R"("hours":72,"stepHours":3})");
    OfflineSettings renamed = base;
    renamed.zones[0].name = u"Autre"_qs;
    renamed.zones[1].kind.reset();
    renamed.fieldsChosen = true;
    renamed.bundleId = u"x"_qs;
    renamed.bundleName = u"Nom"_qs;
    EXPECT_EQ(renamed.planKey(), base.planKey());
}

TEST(PlanKeyTest, ChangesWithWhatAnEstimateDependsOn)
{
    const OfflineSettings base = sample();
    const auto changed = [&](auto edit) {
        OfflineSettings copy = base;
        edit(copy);
        return copy.planKey();
    };
    EXPECT_NE(changed([](OfflineSettings &s) { std::swap(s.zones[0], s.zones[1]); }), base.planKey());
    EXPECT_NE(changed([](OfflineSettings &s) { std::swap(s.fields[0], s.fields[1]); }), base.planKey());
    EXPECT_NE(changed([](OfflineSettings &s) { s.zones[0].id = u"c"_qs; }), base.planKey());
    EXPECT_NE(changed([](OfflineSettings &s) { s.zones[0].bounds.north = 47.01; }), base.planKey());
    EXPECT_NE(changed([](OfflineSettings &s) { s.fields[2].model = u"other"_qs; }), base.planKey());
    EXPECT_NE(changed([](OfflineSettings &s) { s.hours = 24; }), base.planKey());
    EXPECT_NE(changed([](OfflineSettings &s) { s.stepHours = 1; }), base.planKey());
    EXPECT_EQ(changed([](OfflineSettings &s) { s.zones[0].bounds.east = kNotANumber; }), QString());
}

TEST(ApplyingTest, WithoutPresetChangesNothing)
{
    const OfflineSettings base = sample();
    const OfflineSettings result = base.applying(nullptr);
    EXPECT_EQ(result, base);
    EXPECT_EQ(result.fieldsChosen, std::nullopt);
}

struct ApplyCase
{
    const char *name;
    DownloadPreset preset;
    std::vector<QString> zoneIds;
    std::vector<OfflineField> fields;
    qint64 hours;
    qint64 stepHours;
};

class ApplyTest : public ::testing::TestWithParam<ApplyCase> {};
TEST_P(ApplyTest, ReducesTheChoices)
{
    OfflineSettings base = sample();
    base.bundleId = u"b1"_qs;
    base.bundleName = u"Week-end"_qs;
    const ApplyCase &c = GetParam();
    const OfflineSettings result = base.applying(&c.preset);
    std::vector<QString> ids;
    for (const OfflineZone &z : result.zones)
        ids.push_back(z.id);
    EXPECT_EQ(ids, c.zoneIds);
    EXPECT_EQ(result.fields, c.fields);
    EXPECT_EQ(result.hours, c.hours);
    EXPECT_EQ(result.stepHours, c.stepHours);
    EXPECT_EQ(result.fieldsChosen, true);
    EXPECT_EQ(result.bundleId, base.bundleId);
    EXPECT_EQ(result.bundleName, base.bundleName);
}
const OfflineField kWindIcon{OfflineLayer::Wind, u"icon"_qs};
const OfflineField kGustIcon{OfflineLayer::Gust, u"icon"_qs};
const OfflineField kWavesMfwam{OfflineLayer::Waves, u"mfwam"_qs};
INSTANTIATE_TEST_SUITE_P(OfflineSettings, ApplyTest, ::testing::Values(
    ApplyCase{"Full", preset("full", "Complet"), {u"a"_qs, u"b"_qs}, {kWindIcon, kGustIcon, kWavesMfwam}, 72, 3},
    ApplyCase{"LayersKeptInOrder", preset("p", "P", std::vector{OfflineLayer::Waves, OfflineLayer::Wind}),
              {u"a"_qs, u"b"_qs}, {kWindIcon, kWavesMfwam}, 72, 3},
    ApplyCase{"EmptyLayersRemoveEveryField", preset("p", "P", std::vector<OfflineLayer>{}), {u"a"_qs, u"b"_qs}, {}, 72, 3},
    ApplyCase{"CoastalKeepsCoastalZones", preset("c", "C", std::nullopt, 24, 1, "coastal"), {u"a"_qs},
              {kWindIcon, kGustIcon, kWavesMfwam}, 24, 1},
    ApplyCase{"OtherZonesTextActsAsAll", preset("p", "P", std::nullopt, std::nullopt, 6, "offshore"), {u"a"_qs, u"b"_qs},
              {kWindIcon, kGustIcon, kWavesMfwam}, 72, 6}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ApplyingTest, CoastalPresetWithoutCoastalZoneKeepsNone)
{
    OfflineSettings base = sample();
    base.zones[0].kind = u"Coastal"_qs; // only the exact text marks a coastal zone
    const DownloadPreset coastal = preset("coastal", "C", std::nullopt, std::nullopt, std::nullopt, "coastal");
    EXPECT_TRUE(base.applying(&coastal).zones.empty());
}

TEST(SameChoicesTest, IgnoresOrderRepeatsAndMarks)
{
    const OfflineSettings base = sample();
    OfflineSettings other = base;
    std::swap(other.zones[0], other.zones[1]);
    std::swap(other.fields[0], other.fields[2]);
    other.fields.push_back(other.fields[0]);
    other.fieldsChosen = true;
    other.bundleId = u"b9"_qs;
    EXPECT_TRUE(base.sameChoices(other));

    OfflineSettings named = base;
    named.bundleName = u"  Week-end\t"_qs;
    OfflineSettings trimmed = base;
    trimmed.bundleName = u"Week-end"_qs;
    EXPECT_TRUE(named.sameChoices(trimmed));
}

TEST(SameChoicesTest, TellsRealDifferences)
{
    const OfflineSettings base = sample();
    const auto differs = [&](auto edit) {
        OfflineSettings copy = base;
        edit(copy);
        return !base.sameChoices(copy);
    };
    EXPECT_TRUE(differs([](OfflineSettings &s) { s.zones[0].name = u"Gascogne nord"_qs; }));
    EXPECT_TRUE(differs([](OfflineSettings &s) { s.zones[1].kind.reset(); }));
    EXPECT_TRUE(differs([](OfflineSettings &s) { s.zones[0].bounds.west = -5.000000001; }));
    EXPECT_TRUE(differs([](OfflineSettings &s) { s.bundleName = u"Week-end"_qs; }));
    EXPECT_TRUE(differs([](OfflineSettings &s) { s.fields.pop_back(); }));
    EXPECT_TRUE(differs([](OfflineSettings &s) { s.hours = 48; }));
    EXPECT_TRUE(differs([](OfflineSettings &s) { s.stepHours = 6; }));
}

TEST(SameChoicesTest, ComparisonTextWritesExactNumbers)
{
    OfflineSettings settings;
    settings.zones = {zone("z", "Z", {43.5, -5, 0.1, 1e21}, u"coastal"_qs), zone("a", "A", {-0.0, 0, 1, 2})};
    settings.fields = {{OfflineLayer::Swell, u"m"_qs}, {OfflineLayer::Current, u"m"_qs}, {OfflineLayer::Swell, u"m"_qs}};
    settings.bundleName = u" Nom "_qs;
    EXPECT_EQ(settings.comparisonText().toStdString(),
              "Nom#48#3#a|A||-0.0|0.0|1.0|2.0;z|Z|coastal|43.5|-5.0|0.1|1e+21#current/m;swell/m");
}

// ---- presets shown

struct SummaryCase
{
    const char *name;
    DownloadPreset preset;
    const char *displayName;
    const char *summary;
};

class PresetTextTest : public ::testing::TestWithParam<SummaryCase> {};
TEST_P(PresetTextTest, Describes)
{
    EXPECT_EQ(GetParam().preset.displayName().toStdString(), GetParam().displayName);
    EXPECT_EQ(GetParam().preset.summary().toStdString(), GetParam().summary);
}
INSTANTIATE_TEST_SUITE_P(DownloadPreset, PresetTextTest, ::testing::Values(
    SummaryCase{"Full", preset("full", "Complet"), "Complet",
                "Toutes les données choisies · durée du bundle · intervalle du bundle"},
    SummaryCase{"Wind", preset("wind", "Juste le vent", std::vector{OfflineLayer::Wind}), "Juste le vent",
                "Vent · durée du bundle · intervalle du bundle"},
    SummaryCase{"WindRenamed", preset("wind", "Mon vent", std::vector{OfflineLayer::Wind}), "Mon vent",
                "Vent · durée du bundle · intervalle du bundle"},
    SummaryCase{"Day", preset("day", "Prochaines 24 h", std::nullopt, 24), "Prochaines 24 h",
                "Toutes les données choisies · 24 h · intervalle du bundle"},
    SummaryCase{"Coastal",
                preset("coastal", "Côtier · 3 jours",
                       std::vector{OfflineLayer::Wind, OfflineLayer::Gust, OfflineLayer::Waves, OfflineLayer::Current}, 72, 3,
                       "coastal"),
                "Côtier · 3 jours", "Vent, Rafales, Vagues, Courant · 72 h · zones côtières · toutes les 3 h"},
    SummaryCase{"BuiltInNameUnderAnotherId", preset("mine", "Complet", std::vector<OfflineLayer>{}), "Complet",
                " · durée du bundle · intervalle du bundle"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OfflineLayerTest, RawTextsLabelsAndOrder)
{
    QStringList raw;
    QStringList labels;
    for (const OfflineLayer layer : OfflineLayers::allCases) {
        raw.append(OfflineLayers::rawText(layer));
        labels.append(OfflineLayers::label(layer));
        EXPECT_EQ(OfflineLayers::fromRaw(OfflineLayers::rawText(layer)), layer);
    }
    EXPECT_EQ(raw.join(u','), u"wind,gust,waves,swell,current");
    EXPECT_EQ(labels.join(u','), u"Vent,Rafales,Vagues,Houle,Courant");
    EXPECT_EQ(OfflineLayers::fromRaw(u"Wind"), std::nullopt);
}

TEST(OfflineHashTest, EqualValuesHashAlike)
{
    OfflineSettings a = sample();
    OfflineSettings b = sample();
    b.zones[0].bounds.south = 43.5; // same value
    a.zones[1].bounds.west = -0.0;
    b.zones[1].bounds.west = 0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.bundleId = u""_qs;
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
}

} // namespace OfflineModelsTests
