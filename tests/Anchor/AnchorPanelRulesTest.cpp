#include "Anchor/AnchorPanelRules.h"
#include "Anchor/AnchorText.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QUrlQuery>

#include <cmath>

namespace {

namespace PanelRules = AnchorPanelRules;

// Each row: a text the panel or the alarm screen shows, and what it must read.
struct PanelTextCase
{
    std::string name;
    QString actual;
    QString expected;
    friend void PrintTo(const PanelTextCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorPanelTextTest : public ::testing::TestWithParam<PanelTextCase>
{
};

TEST_P(AnchorPanelTextTest, Reads)
{
    EXPECT_EQ(GetParam().actual, GetParam().expected);
}

QString statText(const PanelRules::StatInputs &in, size_t index)
{
    const PanelRules::Stat s = PanelRules::statistics(in).at(index);
    return s.value + QStringLiteral(" | ") + s.unit;
}

PanelRules::StatInputs statsWith(std::function<void(PanelRules::StatInputs &)> change)
{
    PanelRules::StatInputs in;
    in.radiusM = 25;
    change(in);
    return in;
}

INSTANTIATE_TEST_SUITE_P(
    Statistics, AnchorPanelTextTest,
    ::testing::Values(
        PanelTextCase{"DistanceTenths", statText(statsWith([](auto &in) { in.boatDistance = 12.34; }), 0),
                      QStringLiteral("12,3 | / 25 m")},
        PanelTextCase{"DistanceRoundsToWhole", statText(statsWith([](auto &in) { in.boatDistance = 12.96; }), 0),
                      QStringLiteral("13 | / 25 m")},
        PanelTextCase{"DistanceHalfRadius",
                      statText(statsWith([](auto &in) {
                                   in.boatDistance = 3;
                                   in.radiusM = 12.5;
                               }),
                               0),
                      QStringLiteral("3 | / 12,5 m")},
        PanelTextCase{"DistanceMissing", statText(statsWith([](auto &) {}), 0), QStringLiteral("— | / 25 m")},
        PanelTextCase{"MaximumTenths", statText(statsWith([](auto &in) { in.maxDistanceM = 7.25; }), 1),
                      QStringLiteral("7,3 | m")},
        PanelTextCase{"MaximumWhole", statText(statsWith([](auto &in) { in.maxDistanceM = 30; }), 1),
                      QStringLiteral("30 | m")},
        PanelTextCase{"MaximumNeverBelowTheDistanceShown",
                      statText(statsWith([](auto &in) {
                                   in.maxDistanceM = 34.9;
                                   in.boatDistance = 35.3;
                               }),
                               1),
                      QStringLiteral("35,3 | m")},
        PanelTextCase{"MaximumAboveTheDistanceShown",
                      statText(statsWith([](auto &in) {
                                   in.maxDistanceM = 34.9;
                                   in.boatDistance = 12;
                               }),
                               1),
                      QStringLiteral("34,9 | m")},
        PanelTextCase{"Elapsed", statText(statsWith([](auto &in) { in.elapsedMs = 3'900'000; }), 2),
                      QStringLiteral("1 h 05 | ")},
        PanelTextCase{"BearingNearNorth", statText(statsWith([](auto &in) { in.bearing = 359.6; }), 3),
                      QStringLiteral("360° | de l’ancre")},
        PanelTextCase{"BearingSmall", statText(statsWith([](auto &in) { in.bearing = 0.4; }), 3),
                      QStringLiteral("0° | de l’ancre")},
        PanelTextCase{"BearingMissingKeepsItsUnit", statText(statsWith([](auto &) {}), 3),
                      QStringLiteral("— | de l’ancre")},
        PanelTextCase{"WindWithDirection",
                      statText(statsWith([](auto &in) {
                                   in.tws = 12.4;
                                   in.twd = 225.6;
                               }),
                               4),
                      QStringLiteral("12 | kn · 226°")},
        PanelTextCase{"WindWithoutDirection", statText(statsWith([](auto &in) { in.tws = 12.4; }), 4),
                      QStringLiteral("12 | kn")},
        PanelTextCase{"WindMissing", statText(statsWith([](auto &in) { in.twd = 200; }), 4), QStringLiteral("— | ")},
        PanelTextCase{"PositionMissing", statText(statsWith([](auto &) {}), 5), QStringLiteral("— | ")},
        PanelTextCase{"DistanceKilometresAway", statText(statsWith([](auto &in) { in.boatDistance = 119'211; }), 0),
                      QStringLiteral("119 | km / 25 m")},
        PanelTextCase{"MaximumKilometresAway", statText(statsWith([](auto &in) { in.maxDistanceM = 12'345; }), 1),
                      QStringLiteral("12,3 | km")}),
    [](const auto &info) { return info.param.name; });

// The position's age reads as every relative time of the program, "il y a" first.
TEST(AnchorPanelPositionAgeTest, ReadsAsARelativeTime)
{
    const auto age = [](std::optional<double> ms) {
        return statText(statsWith([ms](auto &in) { in.positionAgeMs = ms; }), 5);
    };
    EXPECT_EQ(age(8'000), QStringLiteral("il y a 8 s | "));
    EXPECT_EQ(age(2'000), QStringLiteral("à l'instant | "));
    EXPECT_EQ(age(300'000), QStringLiteral("il y a 5 min | "));
    EXPECT_EQ(age(-3'000), QStringLiteral("à l'instant | ")) << "a fix dated a little ahead is no future";
}

INSTANTIATE_TEST_SUITE_P(
    Labels, AnchorPanelTextTest,
    ::testing::Values(
        PanelTextCase{"HintPlacingWins", PanelRules::positionHint(true, true, 12.6),
                      QStringLiteral("Cliquez sur la carte à l’endroit où l’ancre est tombée.")},
        PanelTextCase{"HintPlacedWithBoat", PanelRules::positionHint(false, true, 12.6),
                      QStringLiteral("Glissez l’ancre sur la carte pour l’ajuster · bateau à 13 m.")},
        PanelTextCase{"HintFarAndStale", PanelRules::positionHint(false, true, 119'211, QStringLiteral(" · position d’il y a 5 min")),
                      QStringLiteral("Glissez l’ancre sur la carte pour l’ajuster · bateau à 119 km · position d’il y a 5 min.")},
        PanelTextCase{"HintGroupsThousands", PanelRules::positionHint(false, true, 1'234.4),
                      QStringLiteral("Glissez l’ancre sur la carte pour l’ajuster · bateau à 1\u202F234 m.")},
        PanelTextCase{"HintPlacedWithoutBoat", PanelRules::positionHint(false, true, std::nullopt),
                      QStringLiteral("Glissez l’ancre sur la carte pour l’ajuster.")},
        PanelTextCase{"HintNothing", PanelRules::positionHint(false, false, 5),
                      QStringLiteral("Mouillez, puis posez l’ancre là où elle a croché.")},
        PanelTextCase{"Diameter", PanelRules::diameterText(37), QStringLiteral("Ø 37 m")},
        PanelTextCase{"RadiusHalf", PanelRules::radiusText(37), QStringLiteral("· rayon 18,5 m")},
        PanelTextCase{"WindOn", PanelRules::windText(25), QStringLiteral("25 kn")},
        PanelTextCase{"WindOff", PanelRules::windText(0), QStringLiteral("Désactivée")},
        PanelTextCase{"ScopeDepth5", PanelRules::scopeText(QStringLiteral("5")),
                      QStringLiteral("Mouillage conseillé : 18 m (30 m par vent fort)")},
        PanelTextCase{"ScopeDepth42Comma", PanelRules::scopeText(QStringLiteral("4,2")),
                      QStringLiteral("Mouillage conseillé : 16 m (26 m par vent fort)")},
        PanelTextCase{"ScopeNegativeDepth", PanelRules::scopeText(QStringLiteral("-3")),
                      QStringLiteral("Mouillage conseillé : 0 m (0 m par vent fort)")},
        PanelTextCase{"ScopeNoNumber", PanelRules::scopeText(QStringLiteral("inf")), QString()},
        PanelTextCase{"RecommendedRadius", PanelRules::recommendedRadiusText(40), QStringLiteral("Rayon conseillé : 40 m · appliquer")},
        PanelTextCase{"Confirm", PanelRules::confirmText(3), QStringLiteral("Positions hors du cercle avant l’alarme : 3")},
        PanelTextCase{"ChipNever", PanelRules::chipLabel(0), QStringLiteral("Jamais")},
        PanelTextCase{"ChipMinutes", PanelRules::chipLabel(20), QStringLiteral("20 min")},
        PanelTextCase{"ArmBusy", PanelRules::armLabel(true, true), QStringLiteral("Armement…")},
        PanelTextCase{"ArmReady", PanelRules::armLabel(false, true), QStringLiteral("Armer la veille")},
        PanelTextCase{"ArmNoAnchor", PanelRules::armLabel(false, false), QStringLiteral("Posez d’abord l’ancre")},
        PanelTextCase{"CodeSpoken", PanelRules::codeAccessibleLabel(QStringLiteral("K7P2QX")), QStringLiteral("Code K 7 P 2 Q X")},
        PanelTextCase{"LinkWithoutScheme", PanelRules::linkDisplay(QUrl(QStringLiteral("https://app.example/mouillage/K7P2QX"))),
                      QStringLiteral("app.example/mouillage/K7P2QX")},
        PanelTextCase{"SilenceOff", PanelRules::silenceLabel(1'000, 0), QStringLiteral("Couper le son 5 min")},
        PanelTextCase{"SilenceRunning", PanelRules::silenceLabel(1'000, 1'000 + 300'000), QStringLiteral("Son coupé (5 min)")},
        PanelTextCase{"SilenceSeconds", PanelRules::silenceLabel(1'000, 43'000), QStringLiteral("Son coupé (42 s)")},
        PanelTextCase{"SilenceOverAtItsEnd", PanelRules::silenceLabel(43'000, 43'000), QStringLiteral("Couper le son 5 min")}),
    [](const auto &info) { return info.param.name; });

// Each row: a field's text and the number it reads as (none: null is sent).
struct PanelNumberCase
{
    std::string name;
    QString text;
    std::optional<double> number;
    friend void PrintTo(const PanelNumberCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorPanelNumberTest : public ::testing::TestWithParam<PanelNumberCase>
{
};

TEST_P(AnchorPanelNumberTest, ReadsTheWholeTextOrNothing)
{
    EXPECT_EQ(PanelRules::readNumber(GetParam().text), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, AnchorPanelNumberTest,
    ::testing::Values(PanelNumberCase{"Comma", QStringLiteral("12,5"), 12.5},
                      PanelNumberCase{"Point", QStringLiteral("12.5"), 12.5},
                      PanelNumberCase{"Whole", QStringLiteral("30"), 30},
                      PanelNumberCase{"Negative", QStringLiteral("-3"), -3},
                      PanelNumberCase{"LeadingSpace", QStringLiteral(" 12"), std::nullopt},
                      PanelNumberCase{"TrailingSpace", QStringLiteral("12 "), std::nullopt},
                      PanelNumberCase{"WithUnit", QStringLiteral("12 m"), std::nullopt},
                      PanelNumberCase{"Empty", QString(), std::nullopt},
                      PanelNumberCase{"Overflow", QStringLiteral("1e400"), std::nullopt},
                      PanelNumberCase{"Infinity", QStringLiteral("inf"), std::nullopt},
                      PanelNumberCase{"NotANumber", QStringLiteral("nan"), std::nullopt},
                      PanelNumberCase{"TwoSeparators", QStringLiteral("1,2,3"), std::nullopt}),
    [](const auto &info) { return info.param.name; });

// Each row: the slider's diameter, the current radius, and the radius sent (none: nothing sent).
struct PanelDiameterCase
{
    std::string name;
    double diameter;
    double current;
    std::optional<double> sent;
    friend void PrintTo(const PanelDiameterCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorPanelDiameterTest : public ::testing::TestWithParam<PanelDiameterCase>
{
};

TEST_P(AnchorPanelDiameterTest, SendsTheHalfMetreRadiusWhenItChanged)
{
    EXPECT_EQ(PanelRules::diameterCommit(GetParam().diameter, GetParam().current), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Slider, AnchorPanelDiameterTest,
                         ::testing::Values(PanelDiameterCase{"Smallest", 1, 20, 0.5},
                                           PanelDiameterCase{"Odd", 37, 20, 18.5},
                                           PanelDiameterCase{"Largest", 100, 20, 50},
                                           PanelDiameterCase{"Unchanged", 40, 20, std::nullopt}),
                         [](const auto &info) { return info.param.name; });

TEST(AnchorPanelSliderTest, DiameterLoadsAwayFromZeroAndWindSendsNullToSwitchOff)
{
    EXPECT_EQ(PanelRules::diameterOf(12.25), 25);
    EXPECT_EQ(PanelRules::diameterOf(20), 40);
    EXPECT_FALSE(PanelRules::windCommit(0, std::nullopt)) << "off while already off sends nothing";
    EXPECT_EQ(PanelRules::windCommit(0, 25), JSONValue(nullptr));
    EXPECT_FALSE(PanelRules::windCommit(25, 25));
    EXPECT_EQ(PanelRules::windCommit(30, 25), JSONValue(30.0));
    EXPECT_EQ(PanelRules::windCommit(30, std::nullopt), JSONValue(30.0));
}

// Each row: chain and depth texts, and the recommended radius (none: no button).
struct PanelRadiusCase
{
    std::string name;
    QString chain;
    QString depth;
    std::optional<double> radius;
    friend void PrintTo(const PanelRadiusCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorPanelRadiusTest : public ::testing::TestWithParam<PanelRadiusCase>
{
};

TEST_P(AnchorPanelRadiusTest, Recommends)
{
    EXPECT_EQ(PanelRules::recommendedRadius(GetParam().chain, GetParam().depth), GetParam().radius);
}

INSTANTIATE_TEST_SUITE_P(
    ChainAndDepth, AnchorPanelRadiusTest,
    ::testing::Values(PanelRadiusCase{"Chain20Depth3", QStringLiteral("20"), QStringLiteral("3"), 40},
                      PanelRadiusCase{"Chain15Depth2", QStringLiteral("15"), QStringLiteral("2"), 35},
                      PanelRadiusCase{"Chain5Depth0", QStringLiteral("5"), QStringLiteral("0"), 25},
                      PanelRadiusCase{"ChainNotLongerThanDepth", QStringLiteral("10"), QStringLiteral("10"), 20},
                      PanelRadiusCase{"UpperBound", QStringLiteral("40"), QStringLiteral("8"), 50},
                      PanelRadiusCase{"NoChain", QStringLiteral("0"), QStringLiteral("5"), std::nullopt},
                      PanelRadiusCase{"EmptyChain", QString(), QStringLiteral("5"), std::nullopt},
                      PanelRadiusCase{"NegativeDepth", QStringLiteral("20"), QStringLiteral("-1"), std::nullopt},
                      PanelRadiusCase{"DepthNoNumber", QStringLiteral("20"), QStringLiteral("1e400"), std::nullopt}),
    [](const auto &info) { return info.param.name; });

TEST(AnchorPanelJournalTest, ShowsTheLastThirtyNewestFirst)
{
    std::vector<AnchorEvent> events;
    for (int i = 0; i < 45; ++i)
        events.push_back({double(i) * 60'000, QStringLiteral("armed"),
                          JSONValue::object({{"radiusM", double(i)}})});
    const auto rows = PanelRules::journal(events);
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_EQ(rows.front().text, AnchorText::event(events[44]));
    EXPECT_EQ(rows.back().text, AnchorText::event(events[15]));
    EXPECT_EQ(rows.front().time, AnchorText::hour(events[44].ts));
    EXPECT_TRUE(PanelRules::journal({}).empty());
}

TEST(AnchorPanelShareTest, MailHoldsTheSubjectTheTextAndTheWholeLink)
{
    const QUrl link(QStringLiteral("https://app.example/mouillage/K7P2QX"));
    const QUrl mail = PanelRules::mailURL(link, QStringLiteral("Suivez le mouillage de Brise & Co en direct · code K7P-2QX"));
    ASSERT_TRUE(mail.isValid());
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    const QUrlQuery query(mail);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Veille de mouillage"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("Suivez le mouillage de Brise & Co en direct · code K7P-2QX\nhttps://app.example/mouillage/K7P2QX"));
    EXPECT_TRUE(PanelRules::mailURL(QUrl(), QStringLiteral("x")).isEmpty());
}

// Each row: an alarm, the evaluation around it, and the card it makes.
struct PanelAlarmCase
{
    std::string name;
    AnchorEvaluation evaluation;
    AnchorAlarm alarm;
    double radiusM;
    PanelRules::AlarmCard card; ///< `since` left empty: checked apart
    friend void PrintTo(const PanelAlarmCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorPanelAlarmTest : public ::testing::TestWithParam<PanelAlarmCase>
{
};

constexpr double kPanelNow = 1'800'000'000'000;

AnchorEvaluation alarmEvaluation(std::optional<double> lastDistance, std::optional<double> lastFixTs = kPanelNow)
{
    AnchorEvaluation ev;
    ev.lastDistanceM = lastDistance;
    ev.lastFixTs = lastFixTs;
    return ev;
}

TEST_P(AnchorPanelAlarmTest, Card)
{
    AnchorWatchInfo watch;
    watch.settings.radiusM = GetParam().radiusM;
    PanelRules::AlarmCard card = PanelRules::alarmCard(GetParam().evaluation, GetParam().alarm, watch, kPanelNow);
    EXPECT_EQ(card.since, QStringLiteral("Depuis ") + AnchorText::hour(GetParam().alarm.since));
    card.since.clear();
    EXPECT_EQ(card, GetParam().card);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AnchorPanelAlarmTest,
    ::testing::Values(
        PanelAlarmCase{"Outside", alarmEvaluation(46.6), {AnchorAlarmKind::Outside, kPanelNow, 50, std::nullopt}, 30,
                       {QStringLiteral("Sortie du cercle de mouillage"), QStringLiteral("47"), QStringLiteral("m"),
                        QStringLiteral("de l’ancre, pour un rayon de 30 m"), QString(), true}},
        PanelAlarmCase{"OutsideHalfRoundsUp", alarmEvaluation(12.5), {AnchorAlarmKind::Outside, kPanelNow, std::nullopt, std::nullopt}, 10,
                       {QStringLiteral("Sortie du cercle de mouillage"), QStringLiteral("13"), QStringLiteral("m"),
                        QStringLiteral("de l’ancre, pour un rayon de 10 m"), QString(), true}},
        PanelAlarmCase{"OutsideJustBelowHalf", alarmEvaluation(12.49), {AnchorAlarmKind::Outside, kPanelNow, std::nullopt, std::nullopt}, 10,
                       {QStringLiteral("Sortie du cercle de mouillage"), QStringLiteral("12"), QStringLiteral("m"),
                        QStringLiteral("de l’ancre, pour un rayon de 10 m"), QString(), true}},
        PanelAlarmCase{"OutsideFallsBackOnTheAlarmsDistance", alarmEvaluation(std::nullopt),
                       {AnchorAlarmKind::Outside, kPanelNow, 33.2, std::nullopt}, 30,
                       {QStringLiteral("Sortie du cercle de mouillage"), QStringLiteral("33"), QStringLiteral("m"),
                        QStringLiteral("de l’ancre, pour un rayon de 30 m"), QString(), true}},
        PanelAlarmCase{"OutsideKilometresAway", alarmEvaluation(119'211), {AnchorAlarmKind::Outside, kPanelNow, std::nullopt, std::nullopt}, 30,
                       {QStringLiteral("Sortie du cercle de mouillage"), QStringLiteral("119"), QStringLiteral("km"),
                        QStringLiteral("de l’ancre, pour un rayon de 30 m"), QString(), true}},
        PanelAlarmCase{"GpsLost", alarmEvaluation(18, kPanelNow - 42'000), {AnchorAlarmKind::GpsLost, kPanelNow, 18, std::nullopt}, 30,
                       {QStringLiteral("Plus de position du bateau"), QStringLiteral("18"), QStringLiteral("m"),
                        QStringLiteral("dernière distance connue · position reçue il y a 42 s"), QString(), false}},
        PanelAlarmCase{"GpsLostIgnoresTheAlarmsDistance", alarmEvaluation(std::nullopt, std::nullopt),
                       {AnchorAlarmKind::GpsLost, kPanelNow, 18, std::nullopt}, 30,
                       {QStringLiteral("Plus de position du bateau"), QStringLiteral("—"), QStringLiteral("m"),
                        QStringLiteral("dernière distance connue · position reçue il y a —"), QString(), false}},
        PanelAlarmCase{"Wind", alarmEvaluation(12.2), {AnchorAlarmKind::Wind, kPanelNow, 12.2, 31.5}, 30,
                       {QStringLiteral("Vent au-dessus du seuil"), QStringLiteral("32"), QStringLiteral("kn"),
                        QStringLiteral("de vent réel · bateau à 12 m de l’ancre"), QString(), true}},
        PanelAlarmCase{"WindWithoutSpeed", alarmEvaluation(std::nullopt), {AnchorAlarmKind::Wind, kPanelNow, std::nullopt, std::nullopt}, 30,
                       {QStringLiteral("Vent au-dessus du seuil"), QStringLiteral("0"), QStringLiteral("kn"),
                        QStringLiteral("de vent réel · bateau à — m de l’ancre"), QString(), true}}),
    [](const auto &info) { return info.param.name; });

} // namespace
