// The rules of the settings panes beside their bindings: the hidden session blocks, the backup
// wind status, the language name, the map page's revision file and the server's label.

#include "Settings/Pref.h"
#include "Settings/SettingsPaneRules.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// One press on a block's switch: the hidden list before it, the block, the switch's new state in
// shown, and the hidden list expected after it.
struct BlocksCase
{
    std::string name;
    QStringList hidden;
    QString block;
    bool shown;
    QStringList result;
    friend void PrintTo(const BlocksCase &c, std::ostream *os) { *os << c.name; }
};

class SessionBlocksRuleTest : public ::testing::TestWithParam<BlocksCase> {};

} // namespace

TEST_P(SessionBlocksRuleTest, KeepsTheKnownHiddenBlocksInTheBlocksOrder)
{
    const BlocksCase &c = GetParam();
    // In TableOrderNotClickOrder timeline is hidden first and summary second, yet the result is
    // summary, timeline, since the list follows the order of sessionBlocks(). Unknown ids and
    // repeats drop out in the same pass.
    EXPECT_EQ(SettingsPaneRules::toggledBlocks(c.hidden, c.block, c.shown), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SessionBlocksRuleTest,
    ::testing::Values(
        BlocksCase{"HideOne", {}, u"timeline"_qs, false, {u"timeline"_qs}},
        BlocksCase{"TableOrderNotClickOrder", {u"timeline"_qs}, u"summary"_qs, false, {u"summary"_qs, u"timeline"_qs}},
        BlocksCase{"RepeatsAndUnknownDropped", {u"trace"_qs, u"trace"_qs, u"wake"_qs}, u"polar"_qs, false,
                   {u"trace"_qs, u"polar"_qs}},
        BlocksCase{"ShowAgain", {u"summary"_qs, u"kpis"_qs}, u"kpis"_qs, true, {u"summary"_qs}},
        BlocksCase{"ShowTheLast", {u"details"_qs}, u"details"_qs, true, {}},
        BlocksCase{"HideTwiceStaysOnce", {u"polar"_qs}, u"polar"_qs, false, {u"polar"_qs}}),
    [](const auto &info) { return info.param.name; });

TEST(SettingsPaneRulesTest, EightBlocksInTheOutingOrder)
{
    QStringList ids;
    // The sequence matters beyond the pane: the hidden lists expected from toggledBlocks follow
    // it, so moving a block here also changes what is stored.
    for (const SettingsPaneRules::SessionBlock &block : SettingsPaneRules::sessionBlocks())
        ids.append(block.id);
    EXPECT_EQ(ids, (QStringList{u"summary"_qs, u"kpis"_qs, u"trace"_qs, u"polar"_qs, u"coaching"_qs, u"balance"_qs,
                                u"timeline"_qs, u"details"_qs}));
}

TEST(SettingsPaneRulesTest, TheWindStatusFollowsTheSwitchAndBothWindValues)
{
    const QString off = u"Désactivé par défaut. Les valeurs de vent manquantes restent vides."_qs;
    const QString received = u"Activé · le vent du bateau est reçu et reste prioritaire."_qs;
    const QString waiting = u"Activé · en attente d’une position et de données météo disponibles."_qs;
    // The switch comes first: off gives the same text with or without wind. When it is on, speed
    // and direction are both needed to count as received, so one of them alone still reads as
    // waiting.
    EXPECT_EQ(SettingsPaneRules::windStatus(false, 12.0, 240.0), off);
    EXPECT_EQ(SettingsPaneRules::windStatus(false, std::nullopt, std::nullopt), off);
    EXPECT_EQ(SettingsPaneRules::windStatus(true, 12.0, 240.0), received);
    EXPECT_EQ(SettingsPaneRules::windStatus(true, 12.0, std::nullopt), waiting);
    EXPECT_EQ(SettingsPaneRules::windStatus(true, std::nullopt, 240.0), waiting);
}

TEST(SettingsPaneRulesTest, TheLanguageIsNamedInItselfAndCapitalised)
{
    // French writes its own name in lower case, so the capital has to be added; the German name
    // carries one already.
    EXPECT_EQ(SettingsPaneRules::languageName(QLocale(QLocale::French, QLocale::France)), u"Français"_qs);
    EXPECT_EQ(SettingsPaneRules::languageName(QLocale(QLocale::German, QLocale::Germany)), u"Deutsch"_qs);
    EXPECT_EQ(SettingsPaneRules::languageName(QLocale::c()), u"Français"_qs) << "no language: French";
}

TEST(SettingsPaneRulesTest, TheEngineRevisionIsTheFirstFileFoundTrimmedToTwelveCharacters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file closes when the lambda returns, so the bytes are on disk before the revision is
    // read. A failed assertion in here leaves the lambda, not the test.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    QDir(dir.path()).mkdir(u"engine"_qs);
    // Two candidate paths in order of preference: inside the engine folder, then beside it. The
    // steps below create the second one first to show the order.
    const QStringList files = SettingsPaneRules::engineRevisionFiles(dir.filePath(u"engine"_qs));
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(SettingsPaneRules::engineRevision(files), u"—"_qs) << "no file";

    // Shorter than twelve characters, the trimmed text is given whole.
    write(u"engine-revision.txt"_qs, "  v2.4 \n\n");
    EXPECT_EQ(SettingsPaneRules::engineRevision(files), u"v2.4"_qs) << "beside the folder when not inside";

    // The file beside the folder still exists, so this also shows that the inner one wins; its
    // forty characters are cut to the first twelve.
    write(u"engine/engine-revision.txt"_qs, "9f3c2a1b7d4e5f60718293a4b5c6d7e8f9a0b1c2\n");
    EXPECT_EQ(SettingsPaneRules::engineRevision(files), u"9f3c2a1b7d4e"_qs);

    // The byte 0xff cannot occur in UTF-8. The readable file beside the folder is still there, yet
    // the result is the dash: the first file found decides, with no second try.
    write(u"engine/engine-revision.txt"_qs, "\xff\xfe\x00v");
    EXPECT_EQ(SettingsPaneRules::engineRevision(files), u"—"_qs) << "not UTF-8";
}

// The revision kept beside the map page's bundle is the one scripts/build-map-page writes for it:
// a bundle rebuilt some other way shows a stale revision in "À propos".
TEST(SettingsPaneRulesTest, TheKeptEngineRevisionIsTheBundlesOwn)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The files are fed into one hash one after another, so their order is part of the result and
    // has to match the order in which the kept revision was made.
    for (const char *name : {"map.html", "map.js", "maplibre-gl.css", "land.tiles"}) {
        // The path starts at the source tree, so the files compared are those kept there, whatever
        // folder the test runs from.
        QFile file(QStringLiteral(PLK_SOURCE_DIR "/resources/engine/") + QLatin1StringView(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        hash.addData(file.readAll());
    }
    QFile kept(QStringLiteral(PLK_SOURCE_DIR "/resources/engine/engine-revision.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // A SHA-256 digest has 64 hexadecimal digits; the kept revision is the first 40 of them,
    // compared without the line end of the file.
    EXPECT_EQ(kept.readAll().trimmed(), hash.result().toHex().left(40))
        << "run scripts/build-map-page (or rewrite engine-revision.txt as it does)";
}

TEST(SettingsPaneRulesTest, TheServerShowsItsHostOrItsWholeAddress)
{
    // Scheme, port and path are left out when there is a host. The last address below has none, so
    // it is shown whole instead of as an empty label.
    EXPECT_EQ(SettingsPaneRules::serverLabel(QUrl(u"https://api.pelorinlink.com:8443/base/"_qs)), u"api.pelorinlink.com"_qs);
    EXPECT_EQ(SettingsPaneRules::serverLabel(QUrl(u"http://127.0.0.1:8080"_qs)), u"127.0.0.1"_qs);
    EXPECT_EQ(SettingsPaneRules::serverLabel(QUrl(u"file:relative"_qs)), u"file:relative"_qs);
}

namespace {

// One text typed into the address field: stored is what remains of it, and noteShown tells whether
// the pane has to say that something was left out.
struct EmailsCase
{
    std::string name;
    QString typed;
    QStringList stored;
    bool noteShown;
    friend void PrintTo(const EmailsCase &c, std::ostream *os) { *os << c.name; }
};

class AlertEmailsRuleTest : public ::testing::TestWithParam<EmailsCase> {};

// Sixty-five characters before the at sign, one more than is accepted; mid(1) in the table takes
// one away and gives the longest valid case.
const QString kLongLocal = QString(65, u'a') + u"@port.fr"_qs;

} // namespace

TEST_P(AlertEmailsRuleTest, KeepsUpToThreeDistinctLowerCaseAddresses)
{
    const EmailsCase &c = GetParam();
    EXPECT_EQ(SettingsPaneRules::alertEmails(Pref::typedList(c.typed)), c.stored);
    // Takes the raw text, not the split list, and must agree with the line above on what counts as
    // dropped.
    EXPECT_EQ(SettingsPaneRules::alertEmailsDropSome(c.typed), c.noteShown);
}

// A repeat merged after lower-casing is no loss, so it raises no note, while a fourth address or a
// malformed one does. In the last row both pieces fail: one is too long before the at sign, the
// other has no full stop after it.
INSTANTIATE_TEST_SUITE_P(
    Table, AlertEmailsRuleTest,
    ::testing::Values(
        EmailsCase{"Empty", u""_qs, {}, false},
        EmailsCase{"SemicolonsAndLineBreaks", u"Ana@Port.fr;\nbo@mer.org\n\tcy@ile.net"_qs,
                   {u"ana@port.fr"_qs, u"bo@mer.org"_qs, u"cy@ile.net"_qs}, false},
        EmailsCase{"RepeatInCapitalsIsNoNote", u"ana@port.fr, ANA@PORT.FR"_qs, {u"ana@port.fr"_qs}, false},
        EmailsCase{"FourthIsDropped", u"a@b.fr b@b.fr c@b.fr d@b.fr"_qs, {u"a@b.fr"_qs, u"b@b.fr"_qs, u"c@b.fr"_qs}, true},
        EmailsCase{"NoFullStopAfterTheAt", u"ana@port, bo@mer.org"_qs, {u"bo@mer.org"_qs}, true},
        EmailsCase{"OneCharacterAfterTheFullStop", u"ana@port.f"_qs, {}, true},
        EmailsCase{"TwoAts", u"ana@bo@port.fr"_qs, {}, true},
        EmailsCase{"SixtyFiveBeforeTheAt", kLongLocal, {}, true},
        EmailsCase{"SixtyFourBeforeTheAt", kLongLocal.mid(1), {kLongLocal.mid(1)}, false},
        EmailsCase{"TenThousandCharacters", QString(10000, u'x') + u"@port.fr x@"_qs + QString(10000, u'y'), {}, true}));

TEST(AnchorChoiceLabelsTest, ZeroIsNeverOrNoneAndAnHourReadsInHours)
{
    // Zero is a choice with a word of its own, and the word differs between the two labels. From
    // 60 minutes on the log step reads in hours: 120 gives 2 h.
    EXPECT_EQ(SettingsPaneRules::gpsLostLabel(0), u"Jamais"_qs);
    EXPECT_EQ(SettingsPaneRules::gpsLostLabel(5), u"5 min"_qs);
    EXPECT_EQ(SettingsPaneRules::logStepLabel(0), u"Aucun"_qs);
    EXPECT_EQ(SettingsPaneRules::logStepLabel(15), u"15 min"_qs);
    EXPECT_EQ(SettingsPaneRules::logStepLabel(60), u"1 h"_qs);
    EXPECT_EQ(SettingsPaneRules::logStepLabel(120), u"2 h"_qs);
}

TEST(WaypointDefaultsRuleTest, SoftOnlyWhenExactAndTheRadiusHeldInTenths)
{
    using SettingsPaneRules::WaypointDefaults;
    const auto shown = [](const std::optional<WaypointDefaults> &stored) { return SettingsPaneRules::waypointDefaults(stored); };
    EXPECT_EQ(shown(std::nullopt), (WaypointDefaults{u"hard"_qs, 0.2}));
    EXPECT_EQ(shown(WaypointDefaults{u"soft"_qs, 1.25}), (WaypointDefaults{u"soft"_qs, 1.3})) << "12.5 rounds away from zero";
    // The kind is compared with its case, so "SOFT" counts as hard, and the radius of 5 is held to
    // the upper end, 3.
    EXPECT_EQ(shown(WaypointDefaults{u"SOFT"_qs, 5}), (WaypointDefaults{u"hard"_qs, 3}));
    // Infinity goes to the lower end like a non-number, not to 3 as a large finite radius does, so
    // it has to be caught before the value is held to its range.
    for (const double radius : {0.1, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(SettingsPaneRules::waypointRadius(radius), 0.2) << radius;
    // Rounded to the nearest tenth: 2.6 tenths become 3.
    EXPECT_EQ(SettingsPaneRules::waypointRadius(0.26), 0.3);
}
