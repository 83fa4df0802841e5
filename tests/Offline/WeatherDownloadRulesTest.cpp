// The offline weather download screen's card rules as tables: the stored weather card over
// manifests of every shape, the summary and bundle lines, the preset note, the layer tabs, the
// model rows' facts, coverage and search; and the zone rows telling only the row that changed.

#include "Offline/DownloadLibrary.h"
#include "Offline/WeatherDownloadRules.h"
#include "Offline/WeatherDownloadViewModel.h"

#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// 2026-06-01 12:00 UTC
constexpr double kNowSeconds = 1'780'315'200;

// Builds the manifest the card tests vary. Units differ inside it: downloadedAt is in
// milliseconds, hence the factor of 1000, while the times of the tile catalogue are in seconds.
// With no endSeconds the catalogue itself stays unset, which is not the same as an end in the
// past.
OfflineManifestSummary manifestEnding(std::optional<double> endSeconds)
{
    OfflineManifestSummary manifest;
    manifest.downloadedAt = (kNowSeconds - 3600) * 1000;
    manifest.bytes = 3'400'000;
    // arome serves two layers here, so a card that made one row per field instead of one per model
    // would come out a row too long.
    manifest.settings.fields = {OfflineField{OfflineLayer::Wind, u"arome"_s}, OfflineField{OfflineLayer::Gust, u"arome"_s},
                                OfflineField{OfflineLayer::Waves, u"mfwam"_s}};
    if (endSeconds) {
        OfflineManifestSummary::TileCatalog tiles;
        // Only arome gets an entry. mfwam is among the fields but has no run here, which is what
        // makes its row show a dash.
        tiles.models.push_back({u"arome"_s, kNowSeconds - 7200, *endSeconds});
        manifest.tileCatalog = tiles;
    }
    return manifest;
}

// Flattens the card's rows to "label = value" text, so that a wrong row count prints which rows
// were there.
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
    // This end lies past 2,147,483,647, the last second a signed 32-bit time can hold, so it must
    // still count as a future date.
    OfflineManifestSummary huge = manifestEnding(4'102'444'800); // 2100
    // A finite double that no 64-bit integer can hold. The size is then expected as a dash instead
    // of a number.
    huge.bytes = 1e300;
    // The first two cases sit 60 s on either side of now, so mixed-up seconds and milliseconds or
    // a reversed comparison would fail at least one. A manifest without a catalogue has no known
    // end: it takes the out-of-date title and has one row fewer.
    const Case cases[] = {
        {"ends in a minute", manifestEnding(kNowSeconds + 60), u"Météo disponible hors ligne"_s, 5},
        {"ended a minute ago", manifestEnding(kNowSeconds - 60), u"Prévisions à mettre à jour"_s, 5},
        {"expired a year ago", manifestEnding(kNowSeconds - 365 * 86400.0), u"Prévisions à mettre à jour"_s, 5},
        {"no tile catalogue", manifestEnding(std::nullopt), u"Prévisions à mettre à jour"_s, 4},
        {"named, with a warning", named, u"Météo disponible hors ligne"_s, 5},
        {"ends in 2100, size past 64 bits", huge, u"Météo disponible hors ligne"_s, 5},
    };
    for (const Case &row : cases) {
        // Now is passed in as an argument, so the titles do not depend on the clock of the machine
        // running the test.
        const WeatherDownloadRules::StoredCard card = WeatherDownloadRules::storedCard(row.manifest, kNowSeconds);
        EXPECT_EQ(card.title, row.title) << row.name;
        EXPECT_EQ(qsizetype(card.rows.size()), row.rows) << row.name << qPrintable(labelsOf(card).join(u"\n"_s));
    }

    const WeatherDownloadRules::StoredCard card = WeatherDownloadRules::storedCard(named, kNowSeconds);
    EXPECT_EQ(card.symbol, u"icloud.slash"_s);
    // The bundle's name takes the place of the first row's label. Sizes are in decimal megabytes
    // with a French comma: 3,400,000 bytes give 3,4 Mo.
    EXPECT_EQ(card.rows[0], (WeatherDownloadRules::Row{u"Week-end à Groix"_s, u"3,4 Mo"_s}));
    EXPECT_EQ(card.rows[1].label, u"Mis à jour"_s);
    // Compared with instant() and not with a literal, so this checks which time the row shows, not
    // how a date is written.
    EXPECT_EQ(card.rows[1].value, WeatherDownloadRules::instant(named.downloadedAt));
    EXPECT_EQ(card.rows[2].label, u"Prévisions jusqu’au"_s);
    // one run per model, in the order of the fields; a model known nowhere is its id and "—"
    EXPECT_EQ(card.rows[3].label, u"arome"_s);
    EXPECT_TRUE(card.rows[3].value.startsWith(u"run du "_s));
    EXPECT_EQ(card.rows[4], (WeatherDownloadRules::Row{u"mfwam"_s, u"—"_s}));
    EXPECT_EQ(card.warnings, QStringList{u"Houle partielle"_s});
    EXPECT_EQ(WeatherDownloadRules::storedCard(manifestEnding(std::nullopt), kNowSeconds).rows[0].label, u"Dernier téléchargement"_s);
    EXPECT_EQ(WeatherDownloadRules::storedCard(huge, kNowSeconds).rows[0].value, u"—"_s);

    // damaged on disk, expired or not: said as such, sized by what is really left
    const WeatherDownloadRules::StoredDamage damage{u"La météo téléchargée est illisible."_s, 1'700'000};
    // Damage wins over both the valid and the expired title. The size comes from the damage too:
    // 1,700,000 bytes left give 1,7 Mo, not the 3,4 Mo the manifest claims.
    for (const double end : {kNowSeconds + 60, kNowSeconds - 60}) {
        const WeatherDownloadRules::StoredCard damaged = WeatherDownloadRules::storedCard(manifestEnding(end), kNowSeconds, damage);
        EXPECT_EQ(damaged.title, u"Météo téléchargée endommagée"_s);
        EXPECT_EQ(damaged.symbol, u"exclamationmark.triangle"_s);
        EXPECT_EQ(damaged.damage, damage.text);
        EXPECT_EQ(damaged.rows[0], (WeatherDownloadRules::Row{u"Dernier téléchargement"_s, u"1,7 Mo"_s}));
    }
    EXPECT_EQ(card.damage, QString());

    // Zero means no known time and must not come out as a date in 1970. NaN and a value beyond any
    // calendar date get the same dash.
    EXPECT_EQ(WeatherDownloadRules::instant(0), u"—"_s);
    EXPECT_EQ(WeatherDownloadRules::instant(std::nan("")), u"—"_s);
    EXPECT_EQ(WeatherDownloadRules::instant(1e300), u"—"_s);
}

TEST(WeatherDownloadRulesTest, LinesOfTheSummaryAndTheBundles)
{
    OfflineSettings settings;
    // Bounds are given as south, west, north, east: the first zone runs from 47 to 48 N and from 5
    // to 4 W.
    settings.zones = {OfflineZone{u"a"_s, u"A"_s, {47, -5, 48, -4}, std::nullopt}, OfflineZone{u"b"_s, u"B"_s, {46, -3, 47, -2}, std::nullopt}};
    // Stored on purpose in another order than the one expected below: layer names come out in the
    // fixed order of the layers, whatever order the fields were added in.
    settings.fields = {OfflineField{OfflineLayer::Swell, u"m"_s}, OfflineField{OfflineLayer::Wind, u"a"_s},
                       OfflineField{OfflineLayer::Gust, u"a"_s}, OfflineField{OfflineLayer::Waves, u"b"_s}};
    settings.hours = 72;
    EXPECT_EQ(WeatherDownloadRules::layerNames(settings), u"Vent · Rafales · Vagues · Houle"_s);
    EXPECT_EQ(WeatherDownloadRules::summaryLine(settings), u"Vent · Rafales · Vagues · Houle · toutes les 3 h"_s);
    // Four fields but three models: model "a" serves both wind and gusts and is counted once.
    EXPECT_EQ(WeatherDownloadRules::bundleLine(settings), u"2 zones · 3 modèles · 72 h · toutes les 3 h"_s);
    // Default settings still carry a duration and a step, 48 h and 3 h. Zero takes the singular,
    // as French wants.
    EXPECT_EQ(WeatherDownloadRules::bundleLine(OfflineSettings{}), u"0 zone · 0 modèle · 48 h · toutes les 3 h"_s);
    // With no layer chosen the line starts at the step, with no separator left hanging in front.
    EXPECT_EQ(WeatherDownloadRules::summaryLine(OfflineSettings{}), u"toutes les 3 h"_s);

    EXPECT_EQ(WeatherDownloadRules::layerTab(OfflineLayer::Wind, std::nullopt), u"Vent"_s);
    // The number counts the models chosen for that layer. It is left out both when there are no
    // settings yet and when the layer has none, as for the current below.
    EXPECT_EQ(WeatherDownloadRules::layerTab(OfflineLayer::Wind, settings), u"Vent 1"_s);
    EXPECT_EQ(WeatherDownloadRules::layerTab(OfflineLayer::Current, settings), u"Courant"_s);
    // Unlike a layer's tab, the bundles' tab shows its count even at zero.
    EXPECT_EQ(WeatherDownloadRules::bundlesTab(0), u"Mes bundles (0)"_s);

    DownloadLibrary library = DownloadLibrary::builtIn();
    EXPECT_EQ(WeatherDownloadRules::presetNote(library, u"wind"_s),
              u"Preset « Juste le vent » appliqué au téléchargement ; le bundle enregistré ne change pas."_s);
    EXPECT_FALSE(WeatherDownloadRules::presetNote(library, u"gone"_s));
    EXPECT_FALSE(WeatherDownloadRules::presetNote(library, u""_s));
    // Switching presets off silences the note although the preset is still in the library, so the
    // id being found is not enough.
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
    // An end that is set but zero still gets its "jusqu’au" part, with a dash. arome leaves endAt
    // alone and has no such part at all.
    gfs.endAt = 0;
    WeatherModelInfo bare;
    bare.id = u"x"_s;
    bare.name = u"<b>X</b>"_s;
    EXPECT_EQ(WeatherDownloadRules::modelFacts(arome), u"Météo-France"_s);
    EXPECT_EQ(WeatherDownloadRules::modelFacts(gfs), u"0,25° · jusqu’au —"_s);
    EXPECT_EQ(WeatherDownloadRules::modelFacts(bare), u""_s);

    // Full coverage gives no line at all, not an empty one: only a shortfall is worth telling.
    EXPECT_FALSE(WeatherDownloadRules::coverageLine(u"all"_s));
    EXPECT_EQ(WeatherDownloadRules::coverageLine(u"none"_s), u"Hors de vos zones"_s);
    EXPECT_EQ(WeatherDownloadRules::coverageLine(u"partial"_s), u"Couvre une partie des zones"_s);

    const std::vector<WeatherModelInfo> choices{arome, gfs, bare};
    // Joins the ids in order, so that one comparison checks both which models are kept and that
    // their order is unchanged.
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
    // Typed text is matched without regard to case against the provider ("météo"), the resolution
    // ("0,25") and the name ("gfs ", its trailing blank ignored). The id is not searched: "ncep"
    // finds nothing although it begins ncep_gfs. An empty search keeps every model.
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
    // The first fill comes before the spies are attached, so whatever it signals is not counted in
    // the totals below.
    rows.show(zones, std::nullopt);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);

    zones[7].name = u"Glénan"_s;
    rows.show(zones, std::nullopt);
    // An assertion that stops the test, since the next line reads the first recorded signal and
    // there must be one.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 7);
    EXPECT_EQ(rows.data(rows.index(7), WeatherZoneRows::NameRole).toString(), u"Glénan"_s);

    // the active zone moving tells the two rows it leaves and reaches
    changed.clear();
    rows.show(zones, u"z3"_s);
    rows.show(zones, u"z4"_s);
    // From no active zone to z3 only row 3 changes, one signal. From z3 to z4, rows 3 and 4
    // change, two more, hence three.
    EXPECT_EQ(changed.size(), 3);
    EXPECT_TRUE(rows.data(rows.index(4), WeatherZoneRows::ActiveRole).toBool());

    zones.push_back(OfflineZone{u"new"_s, u"Nouvelle"_s, {46, -3, 47, -2}, std::nullopt});
    rows.show(zones, u"z4"_s);
    // The total since the spies were attached: the added zone caused the one reset, and neither
    // the rename nor the moves of the active zone caused any.
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(rows.rowCount(), 51);
    // Numbers shown to the user start at 1, so row 50 is number 51.
    EXPECT_EQ(rows.data(rows.index(50), WeatherZoneRows::NumberRole).toInt(), 51);
    // 60 × cos 47,5° by 60, centred on 47,5 N 4,5 W
    EXPECT_TRUE(WeatherZoneRows::sizeLine({47, -5, 48, -4}).startsWith(u"41 NM × 60 NM · "_s));
}

TEST(WeatherPresetRulesTest, TheCardListsTheLibraryByDisplayNameAndSummary)
{
    DownloadLibrary library = DownloadLibrary::builtIn();
    library.presets[1].name = u"Vent seul"_s;
    // Swell is put before wind to show that a preset's summary keeps the stored order, "Houle,
    // Vent", where the settings' layer names are put in a fixed one. The tags in the name must
    // reach the row unchanged, neither stripped nor escaped.
    DownloadPreset mine{u"mine"_s, u"Houle <b>du large</b>"_s, std::vector{OfflineLayer::Swell, OfflineLayer::Wind}, 120, 6, u"coastal"_s};
    library.presets.push_back(mine);
    // A field the preset leaves unset is spelled out as the bundle's own: its duration, its
    // interval or all its chosen data. Only set fields show a value.
    const std::vector<WeatherDownloadRules::PresetRow> expected{
        {u"full"_s, u"Complet"_s, u"Toutes les données choisies · durée du bundle · intervalle du bundle"_s},
        {u"wind"_s, u"Vent seul"_s, u"Vent · durée du bundle · intervalle du bundle"_s},
        {u"day"_s, u"Prochaines 24 h"_s, u"Toutes les données choisies · 24 h · intervalle du bundle"_s},
        {u"coastal"_s, u"Côtier · 3 jours"_s, u"Vent, Rafales, Vagues, Courant · 72 h · zones côtières · toutes les 3 h"_s},
        {u"mine"_s, u"Houle <b>du large</b>"_s, u"Houle, Vent · 120 h · zones côtières · toutes les 6 h"_s},
    };
    EXPECT_EQ(WeatherDownloadRules::presetRows(library), expected);
    // A default-constructed library is empty; the stock presets come from builtIn().
    EXPECT_TRUE(WeatherDownloadRules::presetRows(DownloadLibrary{}).empty());

    // the pencil opens a copy named as the card shows it, every other field as stored
    for (const DownloadPreset &preset : library.presets) {
        DownloadPreset opened = WeatherDownloadRules::presetToEdit(preset);
        EXPECT_EQ(opened.name, preset.displayName());
        // Putting the stored name back lets a single equality check cover all the other fields.
        opened.name = preset.name;
        EXPECT_EQ(opened, preset);
    }

    // a new preset keeps everything of the bundle, under an id of its own
    const DownloadPreset fresh = WeatherDownloadRules::newPreset();
    EXPECT_EQ(fresh.name, QString());
    // Unset is what makes the bundle's own value apply, so none of the three may start with a
    // concrete value.
    EXPECT_FALSE(fresh.layers || fresh.hours || fresh.stepHours);
    EXPECT_EQ(fresh.zones, u"all"_s);
    EXPECT_EQ(fresh.id, fresh.id.toLower());
    // fromString() returns a null UUID for text it cannot parse, so this proves that the id is
    // well formed.
    EXPECT_FALSE(QUuid::fromString(fresh.id).isNull());
    EXPECT_NE(WeatherDownloadRules::newPreset().id, fresh.id);
}

TEST(WeatherPresetRulesTest, TheEditorsFamiliesNameAndSaveButton)
{
    using L = OfflineLayer;
    EXPECT_EQ(WeatherDownloadRules::keepingAll(true), std::nullopt);
    // Leaving "keep all" starts from wind alone and not from an empty list, which could not be
    // saved.
    EXPECT_EQ(WeatherDownloadRules::keepingAll(false), std::optional(std::vector{L::Wind}));

    struct Switched
    {
        std::vector<L> before;
        L layer;
        bool on;
        std::vector<L> after;
    };
    // Switching on appends, so the list keeps the order of the taps, and a layer already there is
    // not added twice. Switching off removes every copy, as the doubled wind shows, and leaves an
    // empty list after the last one, which is not the same as unset.
    for (const Switched &row : {Switched{{L::Wind}, L::Swell, true, {L::Wind, L::Swell}},
                                Switched{{L::Wind, L::Swell}, L::Gust, true, {L::Wind, L::Swell, L::Gust}},
                                Switched{{L::Wind, L::Swell}, L::Wind, true, {L::Wind, L::Swell}},
                                Switched{{L::Wind}, L::Wind, false, {}},
                                Switched{{L::Wind, L::Current, L::Wind, L::Waves}, L::Wind, false, {L::Current, L::Waves}},
                                Switched{{L::Current}, L::Gust, false, {L::Current}}})
        EXPECT_EQ(WeatherDownloadRules::withLayer(row.before, row.layer, row.on), row.after) << int(row.layer) << row.on;

    // blanks off both ends (line breaks stay), then 60 user-perceived characters, never half of one
    const QString seventy = QString(70, u'v');
    // After 59 letters the flag is the 60th character but ends at code unit 63. A cut at 60 code
    // units would split it.
    const QString flag = u"\U0001F1EB\U0001F1F7"_s; // one flag, four code units
    const QString accented = u"e\u0301"_s;          // "é" written as two code points
    struct Named
    {
        QString typed;
        QString saved;
    };
    // Blanks go first and the cut comes after, so they never use up the 60 characters. Tabs and
    // no-break spaces count as blanks, and a name made only of blanks ends up empty.
    for (const Named &row : {Named{u"  \t"_s + seventy + u" \t "_s, QString(60, u'v')},
                             Named{u" Vent côtier "_s, u"Vent côtier"_s},
                             Named{u"\nVent\n"_s, u"\nVent\n"_s},
                             Named{u"\u00a0Vent\u00a0"_s, u"Vent"_s},
                             Named{QString(59, u'a') + flag + u"b"_s, QString(59, u'a') + flag},
                             Named{QString(59, u'a') + accented + u"b"_s, QString(59, u'a') + accented},
                             Named{u"   "_s, QString()}})
        EXPECT_EQ(WeatherDownloadRules::presetName(row.typed), row.saved) << qPrintable(row.typed);

    struct Savable
    {
        QString name;
        std::optional<std::vector<L>> layers;
        bool savable;
    };
    // Two conditions: a name that is not empty once trimmed, and families that are either unset
    // (all kept) or not an empty list. A lone line break passes as a name because trimming leaves
    // line breaks in place.
    for (const Savable &row : {Savable{u"Vent"_s, std::nullopt, true},
                               Savable{u"Vent"_s, std::vector{L::Wind}, true},
                               Savable{u"Vent"_s, std::vector<L>{}, false},
                               Savable{QString(), std::nullopt, false},
                               Savable{u" \t "_s, std::nullopt, false},
                               Savable{u"\n"_s, std::nullopt, true}}) {
        DownloadPreset preset;
        preset.name = row.name;
        preset.layers = row.layers;
        EXPECT_EQ(WeatherDownloadRules::presetSavable(preset), row.savable) << qPrintable(row.name);
    }

    struct Label
    {
        qint64 value;
        QString duration, interval;
    };
    // Zero is the choice that leaves the value to the bundle, so it gets words in place of a
    // number.
    for (const Label &row : {Label{0, u"Durée du bundle"_s, u"Intervalle du bundle"_s},
                             Label{1, u"1 heures"_s, u"Toutes les 1 h"_s},
                             Label{24, u"24 heures"_s, u"Toutes les 24 h"_s},
                             Label{120, u"120 heures"_s, u"Toutes les 120 h"_s}}) {
        EXPECT_EQ(WeatherDownloadRules::durationLabel(row.value), row.duration);
        EXPECT_EQ(WeatherDownloadRules::intervalLabel(row.value), row.interval);
    }
}
