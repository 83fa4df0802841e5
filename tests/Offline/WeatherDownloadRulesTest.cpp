// The offline weather download screen's card rules as tables: the stored weather card over
// manifests of every shape, the summary and bundle lines, the preset note, the layer tabs, the
// model rows' facts, coverage and search; and the zone rows telling only the row that changed.

#include "Offline/DownloadLibrary.h"
#include "Offline/WeatherDownloadRules.h"
#include "Offline/WeatherDownloadViewModel.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// 2026-06-01 12:00 UTC
constexpr double kNowSeconds = 1'780'315'200;

OfflineManifestSummary manifestEnding(std::optional<double> endSeconds)
{
    OfflineManifestSummary manifest;
    manifest.downloadedAt = (kNowSeconds - 3600) * 1000;
    manifest.bytes = 3'400'000;
    manifest.settings.fields = {OfflineField{OfflineLayer::Wind, u"arome"_s}, OfflineField{OfflineLayer::Gust, u"arome"_s},
                                OfflineField{OfflineLayer::Waves, u"mfwam"_s}};
    if (endSeconds) {
        OfflineManifestSummary::TileCatalog tiles;
        tiles.models.push_back({u"arome"_s, kNowSeconds - 7200, *endSeconds});
        manifest.tileCatalog = tiles;
    }
    return manifest;
}

QStringList labelsOf(const WeatherDownloadRules::StoredCard &card)
{
    QStringList labels;
    for (const auto &row : card.rows)
        labels << row.label + u" = "_s + row.value;
    return labels;
}

} // namespace

TEST(WeatherDownloadRulesTest, StoredCardOverManifestsOfEveryShape)
{
    struct Case
    {
        const char *name;
        OfflineManifestSummary manifest;
        QString title;
        qsizetype rows;
    };
    OfflineManifestSummary named = manifestEnding(kNowSeconds + 60);
    named.settings.bundleName = u"Week-end à Groix"_s;
    named.warnings = std::vector<QString>{u"Houle partielle"_s};
    OfflineManifestSummary huge = manifestEnding(4'102'444'800); // 2100
    huge.bytes = 1e300;
    const Case cases[] = {
        {"ends in a minute", manifestEnding(kNowSeconds + 60), u"Météo disponible hors ligne"_s, 5},
        {"ended a minute ago", manifestEnding(kNowSeconds - 60), u"Prévisions à mettre à jour"_s, 5},
        {"expired a year ago", manifestEnding(kNowSeconds - 365 * 86400.0), u"Prévisions à mettre à jour"_s, 5},
        {"no tile catalogue", manifestEnding(std::nullopt), u"Prévisions à mettre à jour"_s, 4},
        {"named, with a warning", named, u"Météo disponible hors ligne"_s, 5},
        {"ends in 2100, size past 64 bits", huge, u"Météo disponible hors ligne"_s, 5},
    };
    for (const Case &row : cases) {
        const WeatherDownloadRules::StoredCard card = WeatherDownloadRules::storedCard(row.manifest, kNowSeconds);
        EXPECT_EQ(card.title, row.title) << row.name;
        EXPECT_EQ(qsizetype(card.rows.size()), row.rows) << row.name << qPrintable(labelsOf(card).join(u"\n"_s));
    }

    const WeatherDownloadRules::StoredCard card = WeatherDownloadRules::storedCard(named, kNowSeconds);
    EXPECT_EQ(card.symbol, u"icloud.slash"_s);
    EXPECT_EQ(card.rows[0], (WeatherDownloadRules::Row{u"Week-end à Groix"_s, u"3,4 Mo"_s}));
    EXPECT_EQ(card.rows[1].label, u"Mis à jour"_s);
    EXPECT_EQ(card.rows[1].value, WeatherDownloadRules::instant(named.downloadedAt));
    EXPECT_EQ(card.rows[2].label, u"Prévisions jusqu’au"_s);
    // one run per model, in the order of the fields; a model known nowhere is its id and "—"
    EXPECT_EQ(card.rows[3].label, u"arome"_s);
    EXPECT_TRUE(card.rows[3].value.startsWith(u"run du "_s));
    EXPECT_EQ(card.rows[4], (WeatherDownloadRules::Row{u"mfwam"_s, u"—"_s}));
    EXPECT_EQ(card.warnings, QStringList{u"Houle partielle"_s});
    EXPECT_EQ(WeatherDownloadRules::storedCard(manifestEnding(std::nullopt), kNowSeconds).rows[0].label, u"Dernier téléchargement"_s);
    EXPECT_EQ(WeatherDownloadRules::storedCard(huge, kNowSeconds).rows[0].value, u"—"_s);

    EXPECT_EQ(WeatherDownloadRules::instant(0), u"—"_s);
    EXPECT_EQ(WeatherDownloadRules::instant(std::nan("")), u"—"_s);
    EXPECT_EQ(WeatherDownloadRules::instant(1e300), u"—"_s);
}

TEST(WeatherDownloadRulesTest, LinesOfTheSummaryAndTheBundles)
{
    OfflineSettings settings;
    settings.zones = {OfflineZone{u"a"_s, u"A"_s, {47, -5, 48, -4}, std::nullopt}, OfflineZone{u"b"_s, u"B"_s, {46, -3, 47, -2}, std::nullopt}};
    settings.fields = {OfflineField{OfflineLayer::Swell, u"m"_s}, OfflineField{OfflineLayer::Wind, u"a"_s},
                       OfflineField{OfflineLayer::Gust, u"a"_s}, OfflineField{OfflineLayer::Waves, u"b"_s}};
    settings.hours = 72;
    EXPECT_EQ(WeatherDownloadRules::layerNames(settings), u"Vent · Rafales · Vagues · Houle"_s);
    EXPECT_EQ(WeatherDownloadRules::summaryLine(settings), u"Vent · Rafales · Vagues · Houle · toutes les 3 h"_s);
    EXPECT_EQ(WeatherDownloadRules::bundleLine(settings), u"2 zones · 3 modèles · 72 h · toutes les 3 h"_s);
    EXPECT_EQ(WeatherDownloadRules::bundleLine(OfflineSettings{}), u"0 zone · 0 modèle · 48 h · toutes les 3 h"_s);
    EXPECT_EQ(WeatherDownloadRules::summaryLine(OfflineSettings{}), u"toutes les 3 h"_s);

    EXPECT_EQ(WeatherDownloadRules::layerTab(OfflineLayer::Wind, std::nullopt), u"Vent"_s);
    EXPECT_EQ(WeatherDownloadRules::layerTab(OfflineLayer::Wind, settings), u"Vent 1"_s);
    EXPECT_EQ(WeatherDownloadRules::layerTab(OfflineLayer::Current, settings), u"Courant"_s);
    EXPECT_EQ(WeatherDownloadRules::bundlesTab(0), u"Mes bundles (0)"_s);

    DownloadLibrary library = DownloadLibrary::builtIn();
    EXPECT_EQ(WeatherDownloadRules::presetNote(library, u"wind"_s),
              u"Preset « Juste le vent » appliqué au téléchargement ; le bundle enregistré ne change pas."_s);
    EXPECT_FALSE(WeatherDownloadRules::presetNote(library, u"gone"_s));
    EXPECT_FALSE(WeatherDownloadRules::presetNote(library, u""_s));
    library.presetsEnabled = false;
    EXPECT_FALSE(WeatherDownloadRules::presetNote(library, u"wind"_s));
}

TEST(WeatherDownloadRulesTest, ModelRowsFactsCoverageAndSearch)
{
    WeatherModelInfo arome;
    arome.id = u"arome"_s;
    arome.name = u"AROME"_s;
    arome.provider = u"Météo-France"_s;
    WeatherModelInfo gfs;
    gfs.id = u"ncep_gfs"_s;
    gfs.name = u"GFS"_s;
    gfs.resolution = u"0,25°"_s;
    gfs.endAt = 0;
    WeatherModelInfo bare;
    bare.id = u"x"_s;
    bare.name = u"<b>X</b>"_s;
    EXPECT_EQ(WeatherDownloadRules::modelFacts(arome), u"Météo-France"_s);
    EXPECT_EQ(WeatherDownloadRules::modelFacts(gfs), u"0,25° · jusqu’au —"_s);
    EXPECT_EQ(WeatherDownloadRules::modelFacts(bare), u""_s);

    EXPECT_FALSE(WeatherDownloadRules::coverageLine(u"all"_s));
    EXPECT_EQ(WeatherDownloadRules::coverageLine(u"none"_s), u"Hors de vos zones"_s);
    EXPECT_EQ(WeatherDownloadRules::coverageLine(u"partial"_s), u"Couvre une partie des zones"_s);

    const std::vector<WeatherModelInfo> choices{arome, gfs, bare};
    const auto idsOf = [](const std::vector<WeatherModelInfo> &models) {
        QStringList ids;
        for (const auto &model : models)
            ids << model.id;
        return ids.join(u' ');
    };
    struct Search
    {
        QString typed, ids;
    };
    for (const Search &row : {Search{u""_s, u"arome ncep_gfs x"_s}, Search{u"météo"_s, u"arome"_s}, Search{u"0,25"_s, u"ncep_gfs"_s},
                              Search{u"ncep"_s, u""_s}, Search{u"gfs "_s, u"ncep_gfs"_s}})
        EXPECT_EQ(idsOf(WeatherDownloadRules::filtered(choices, row.typed)), row.ids) << qPrintable(row.typed);
}

TEST(WeatherZoneRowsTest, ARenameTellsOnlyItsRowAndAnAddedZoneResetsTheList)
{
    std::vector<OfflineZone> zones;
    for (int i = 0; i < 50; ++i)
        zones.push_back(OfflineZone{u"z%1"_s.arg(i), u"Zone %1"_s.arg(i), {47, -5, 48, -4}, std::nullopt});
    WeatherZoneRows rows;
    rows.show(zones, std::nullopt);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);

    zones[7].name = u"Glénan"_s;
    rows.show(zones, std::nullopt);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 7);
    EXPECT_EQ(rows.data(rows.index(7), WeatherZoneRows::NameRole).toString(), u"Glénan"_s);

    // the active zone moving tells the two rows it leaves and reaches
    changed.clear();
    rows.show(zones, u"z3"_s);
    rows.show(zones, u"z4"_s);
    EXPECT_EQ(changed.size(), 3);
    EXPECT_TRUE(rows.data(rows.index(4), WeatherZoneRows::ActiveRole).toBool());

    zones.push_back(OfflineZone{u"new"_s, u"Nouvelle"_s, {46, -3, 47, -2}, std::nullopt});
    rows.show(zones, u"z4"_s);
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(rows.rowCount(), 51);
    EXPECT_EQ(rows.data(rows.index(50), WeatherZoneRows::NumberRole).toInt(), 51);
    // 60 × cos 47,5° by 60, centred on 47,5 N 4,5 W
    EXPECT_TRUE(WeatherZoneRows::sizeLine({47, -5, 48, -4}).startsWith(u"41 NM × 60 NM · "_s));
}
