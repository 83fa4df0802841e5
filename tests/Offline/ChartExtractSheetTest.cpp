// The chart extract sheet's rules as tables (zones offered per archive, names, typed degrees,
// sizes) and its model over a chart store of its own: what the sheet shows as it comes on
// screen, the steppers' limits, and the changes that drop an estimate.

#include "Offline/ChartExtractCenter.h"
#include "Offline/ChartExtractRules.h"
#include "Offline/ChartExtractSheetModel.h"

#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Engine/ChartStore.h"
#include "Engine/OfflineStore.h"

#include "Support/TestAsync.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

ChartArchive archiveOver(std::vector<double> bounds, int minzoom = 0, int maxzoom = 14)
{
    ChartArchive archive;
    archive.id = u"carte"_s;
    archive.title = u"Carte"_s;
    archive.pmtiles = u"carte.pmtiles"_s;
    archive.bounds = std::move(bounds);
    archive.minzoom = minzoom;
    archive.maxzoom = maxzoom;
    return archive;
}

OfflineZone weatherZone(const QString &id, const QString &name, ZoneBounds bounds)
{
    return {id, name, bounds, std::nullopt};
}

QStringList namesOf(const std::vector<ChartExtractRules::Choice> &choices)
{
    QStringList names;
    for (const auto &choice : choices)
        names << choice.name;
    return names;
}

} // namespace

TEST(ChartExtractRulesTest, ZonesOfferedAreThoseOverlappingTheArchiveWeatherZonesFirst)
{
    const std::vector<OfflineZone> zones{weatherZone(u"a"_s, u"Glénan"_s, {47.66, -4.12, 47.78, -3.88}),
                                         weatherZone(u"b"_s, u"Porquerolles"_s, {42.9, 6.1, 43.1, 6.3})};
    struct Case
    {
        const char *name;
        std::optional<ZoneBounds> archive;
        QStringList offered;
    };
    const QStringList everyRegion = namesOf(ChartExtractRules::regions());
    const Case cases[] = {
        {"no bounds: everything", std::nullopt, QStringList{u"Glénan"_s, u"Porquerolles"_s} + everyRegion},
        {"Mediterranean coast",
         ZoneBounds{41, 3, 44.5, 10},
         {u"Porquerolles"_s, u"Golfe du Lion"_s, u"Provence et Côte d’Azur"_s, u"Corse"_s}},
        // Provence's east edge is 7.7: an archive beginning there only touches it
        {"an edge alone is no overlap", ZoneBounds{41, 7.7, 43, 9}, {u"Corse"_s}},
        {"nothing there", ZoneBounds{-40, 100, -30, 110}, {}},
    };
    for (const Case &row : cases)
        EXPECT_EQ(namesOf(ChartExtractRules::options(zones, row.archive)), row.offered) << row.name;

    EXPECT_EQ(ChartExtractRules::regions().size(), 10u);
    EXPECT_EQ(ChartExtractRules::regions()[3].id, u"region:bretagne-sud"_s);
    EXPECT_FALSE(ChartExtractRules::archiveBounds(archiveOver({1, 2, 3})));
    const std::optional<ZoneBounds> four = ChartExtractRules::archiveBounds(archiveOver({-5, 46, -1, 49}));
    ASSERT_TRUE(four);
    EXPECT_EQ(*four, (ZoneBounds{46, -5, 49, -1}));
}

TEST(ChartExtractRulesTest, BoundsAndNameOfTheChoice)
{
    const std::vector<ChartExtractRules::Choice> options = ChartExtractRules::options(
        {weatherZone(u"a"_s, u"Glénan"_s, {47.66, -4.12, 47.78, -3.88})}, std::nullopt);
    const ZoneBounds custom{1, 2, 3, 4};
    EXPECT_EQ(ChartExtractRules::boundsOf(u"zone:a"_s, options, custom), (ZoneBounds{47.66, -4.12, 47.78, -3.88}));
    EXPECT_EQ(ChartExtractRules::boundsOf(u"custom"_s, options, custom), custom);
    EXPECT_EQ(ChartExtractRules::boundsOf(u"zone:gone"_s, options, custom), custom);

    struct Case
    {
        QString typed, source, name;
    };
    for (const Case &row : {Case{u"  Mon coin\t"_s, u"zone:a"_s, u"Mon coin"_s}, Case{u"   "_s, u"zone:a"_s, u"Glénan"_s},
                            Case{u""_s, u"region:corse"_s, u"Corse"_s}, Case{u""_s, u"custom"_s, u"Zone"_s},
                            Case{u" "_s, u"zone:gone"_s, u"Zone"_s}})
        EXPECT_EQ(ChartExtractRules::zoneName(row.typed, row.source, options), row.name) << qPrintable(row.typed);
}

TEST(ChartExtractRulesTest, TypedDegreesAndTheirProblems)
{
    struct Read
    {
        QString typed;
        std::optional<double> value;
    };
    for (const Read &row : {Read{u"47,25"_s, 47.25}, Read{u"-4.5"_s, -4.5}, Read{u" 12 "_s, 12.0}, Read{u"48°"_s, 48.0},
                            Read{u""_s, std::nullopt}, Read{u"nord"_s, std::nullopt}, Read{u"1e999"_s, std::nullopt}})
        EXPECT_EQ(ChartExtractRules::degrees(row.typed), row.value) << qPrintable(row.typed);

    struct Problem
    {
        const char *name;
        ZoneBounds bounds;
        bool refused;
    };
    const Problem cases[] = {
        {"Glénan", {47.66, -4.12, 47.78, -3.88}, false},
        {"91° north", {47, -4, 91, -3}, true},
        {"past the square map", {-86, -4, 48, -3}, true},
        {"west past 180", {47, -181, 48, -3}, true},
        {"west greater than east", {47, -3, 48, -4}, true},
        {"south above north", {48, -4, 47, -3}, true},
        {"antimeridian", {-20, 179, -10, -179}, true},
    };
    for (const Problem &row : cases)
        EXPECT_EQ(ChartExtractRules::customProblem(row.bounds).has_value(), row.refused) << row.name;

    EXPECT_EQ(ChartExtractRules::degreesText(-4.0), u"-4"_s);
    EXPECT_EQ(ChartExtractRules::degreesText(47.25), u"47,25"_s);
    EXPECT_EQ(ChartExtractRules::degreesText(-0.0001), u"0"_s);
}

TEST(ChartExtractRulesTest, SizeAndWidth)
{
    // about 40,54 NM east-west by 60 NM north-south
    EXPECT_EQ(ChartExtractRules::sizeText({47, -4, 48, -3}), u"41 NM × 60 NM"_s);
    EXPECT_TRUE(ChartExtractRules::wideEnough({47, -4, 47.05, -3}));
    EXPECT_FALSE(ChartExtractRules::wideEnough({47, -4, 47.04, -3}));
    EXPECT_FALSE(ChartExtractRules::wideEnough({47, -4, 48, -3.96}));

    ChartExtractPlan plan;
    plan.entries = {PMTiles::Entry{1, 0, 10, 3}, PMTiles::Entry{5, 10, 10, 1}};
    EXPECT_EQ(ChartExtractRules::tileCount(plan), 4u);
}

namespace {

class ChartExtractSheetModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        offline = std::make_unique<OfflineStore>(folder.path());
        store = std::make_unique<ChartStore>(ChartStore::Services{APIClient::shared(), *offline, network});
        ASSERT_TRUE(TestAsync::spinUntil([this] { return store->isSettled(); }));
        center = std::make_unique<ChartExtractCenter>(
            ChartExtractCenter::Services{*store, APIClient::shared(), *offline, Clock::shared()});
    }
    void TearDown() override
    {
        ASSERT_TRUE(TestAsync::spinUntil([this] { return store->isSettled(); }));
        center.reset();
        store.reset();
    }

    [[nodiscard]] std::unique_ptr<ChartExtractSheetModel> sheet(const ChartArchive &archive,
                                                                std::vector<OfflineZone> zones = {})
    {
        return std::make_unique<ChartExtractSheetModel>(archive, ChartExtractSheetModel::Services{*center, nullptr, nullptr, std::move(zones)});
    }

    QTemporaryDir folder;
    NetworkMonitor network;
    std::unique_ptr<OfflineStore> offline;
    std::unique_ptr<ChartStore> store;
    std::unique_ptr<ChartExtractCenter> center;
};

} // namespace

TEST_F(ChartExtractSheetModelTest, ComesOnScreenWithTheArchivesZoomsAndAnOfferedZone)
{
    struct Case
    {
        const char *name;
        ChartArchive archive;
        QString source;
        ZoneBounds custom;
        int minZoom, maxZoom;
    };
    const Case cases[] = {
        {"no bounds: every zone, the default rectangle", archiveOver({}, 0, 18), u"region:bretagne-sud"_s,
         ChartExtractRules::kDefaultCustom, 0, 16},
        {"Mediterranean: the first zone offered", archiveOver({3, 41, 10, 44.5}, 2, 12), u"region:golfe-du-lion"_s,
         ChartExtractRules::kDefaultCustom, 2, 12},
        {"nothing offered: the archive's rectangle", archiveOver({100, -40, 110, -30}), u"custom"_s,
         ZoneBounds{-40, 100, -30, 110}, 0, 14},
        {"zooms out of order", archiveOver({}, 15, 10), u"region:bretagne-sud"_s, ChartExtractRules::kDefaultCustom, 15, 15},
    };
    for (const Case &row : cases) {
        const auto model = sheet(row.archive);
        EXPECT_EQ(model->source(), row.source) << row.name;
        EXPECT_EQ(model->custom(), row.custom) << row.name;
        EXPECT_EQ(model->minZoom(), row.minZoom) << row.name;
        EXPECT_EQ(model->maxZoom(), row.maxZoom) << row.name;
    }

    // the steppers hold the minimum under the maximum and the maximum within the archive
    const auto model = sheet(archiveOver({}, 0, 18));
    model->stepMaxZoom(+1);
    model->stepMaxZoom(+1);
    model->stepMaxZoom(+1);
    EXPECT_EQ(model->maxZoom(), 18);
    for (int i = 0; i < 30; ++i)
        model->stepMinZoom(+1);
    EXPECT_EQ(model->minZoom(), 18);
    model->stepMaxZoom(-1);
    EXPECT_EQ(model->maxZoom(), 18);
    model->stepMinZoom(-100);
    EXPECT_EQ(model->minZoom(), 0);
}

TEST_F(ChartExtractSheetModelTest, TypedRectangleNameAndButtons)
{
    const auto model = sheet(archiveOver({}), {weatherZone(u"a"_s, u"Glénan"_s, {47.66, -4.12, 47.78, -3.88})});
    EXPECT_EQ(model->options().front().name, u"Glénan"_s);
    EXPECT_EQ(model->extractTitle(), u"Extraire Bretagne sud"_s);
    model->setSource(u"zone:a"_s);
    EXPECT_EQ(model->extractTitle(), u"Extraire Glénan"_s);
    model->setName(u"  "_s);
    EXPECT_EQ(model->extractTitle(), u"Extraire Glénan"_s);
    EXPECT_TRUE(model->canEstimate());
    EXPECT_FALSE(model->canExtract()); // no estimate yet

    model->setSource(u"custom"_s);
    EXPECT_EQ(model->extractTitle(), u"Extraire Zone"_s);
    // the estimate button follows every edit of the rectangle
    int told = 0;
    QObject::connect(model.get(), &ChartExtractSheetModel::blockChanged, [&] { ++told; });
    EXPECT_EQ(model->property("south").toString(), u"47"_s);
    model->setCustom(ChartExtractSheetModel::Edge::North, u"47,04"_s);
    EXPECT_FALSE(model->canEstimate()); // 0.04° high
    EXPECT_GE(told, 1);
    EXPECT_TRUE(model->customProblemText().isEmpty());
    model->setCustom(ChartExtractSheetModel::Edge::North, u"91"_s);
    EXPECT_FALSE(model->customProblemText().isEmpty());
    EXPECT_FALSE(model->canEstimate());
    EXPECT_EQ(model->sizeText(), QString()); // no size for a rectangle past the pole
    model->setCustom(ChartExtractSheetModel::Edge::North, u"quarante"_s);
    EXPECT_EQ(model->property("north").toString(), u"quarante"_s); // kept as typed
    EXPECT_FALSE(model->customProblemText().isEmpty());
    model->setCustom(ChartExtractSheetModel::Edge::North, u"47,78"_s);
    model->setCustom(ChartExtractSheetModel::Edge::West, u"-3"_s);
    model->setCustom(ChartExtractSheetModel::Edge::East, u"-4"_s);
    EXPECT_FALSE(model->customProblemText().isEmpty()); // west greater than east
    EXPECT_EQ(model->sizeText(), QString()); // never a negative width
    model->setCustom(ChartExtractSheetModel::Edge::West, u"-4,12"_s);
    model->setCustom(ChartExtractSheetModel::Edge::East, u"-3,88"_s);
    EXPECT_TRUE(model->customProblemText().isEmpty());
    EXPECT_EQ(model->bounds(), (ZoneBounds{47, -4.12, 47.78, -3.88}));
    EXPECT_TRUE(model->canEstimate());
    EXPECT_FALSE(model->sizeText().isEmpty());

    // a name of 10,000 characters is kept whole for the extract; its file name is cut by the slug
    model->setName(QString(10'000, u'é'));
    EXPECT_EQ(model->zoneName().size(), 10'000);
}
