#include "Performance/PerfValidation.h"
#include "PerfTestPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

PerfPolar validPolar()
{
    PerfPolar polar;
    polar.name = u"Polaire"_s;
    polar.source = u"Import"_s;
    polar.tws = {6, 10};
    polar.twa = {40, 90, 150};
    polar.speeds = {{4, 5, 4.5}, {5, 6.5, 6}};
    return polar;
}

PerfWorkspace validWorkspace()
{
    PerfWorkspace w;
    w.version = 1;
    w.polar = validPolar();
    w.reference = validPolar();
    w.sailchart.name = u"Voiles"_s;
    w.sailchart.sails = {{u"GV"_s, u"Grand-voile"_s, u"#1d4ed8"_s, {}}, {u"GN"_s, u"Génois"_s, u"#0F766E"_s, {}}};
    w.sailchart.cells = {{{u"GV"_s, u"GN"_s}, {}, {u"GV"_s}}, {{}, {u"GN"_s}, {}}};
    w.sailchart.source = u"preset"_s;
    return w;
}

struct RuleCase
{
    const char *name;
    std::function<void(PerfWorkspace &)> change;
    const char16_t *message; // nullptr: the workspace stays valid
};

void PrintTo(const RuleCase &c, std::ostream *os) { *os << c.name; }

class PerfValidationRules : public testing::TestWithParam<RuleCase>
{
};

TEST_P(PerfValidationRules, RefuseWithTheFrenchTextOfTheFirstBrokenRule)
{
    PerfWorkspace workspace = validWorkspace();
    GetParam().change(workspace);
    if (!GetParam().message) {
        EXPECT_NO_THROW((void)PerfMath::validateWorkspace(workspace));
        return;
    }
    try {
        (void)PerfMath::validateWorkspace(workspace);
        FAIL() << "accepted";
    } catch (const PerfError &error) {
        EXPECT_EQ(error.message(), QString::fromUtf16(GetParam().message));
    }
}

const char16_t kNameText[] = u"Nom de polaire invalide.";
const char16_t kAxesText[] = u"Les axes doivent contenir 2 à 40 valeurs croissantes, sans doublon (TWS 0–80 kn, TWA 0–180°).";
const char16_t kGridText[] = u"La grille doit être complète, avec des vitesses entre 0 et 60 kn. Une case vide n’est pas un zéro.";
const char16_t kChartText[] = u"Sailchart invalide.";

void setAxes(PerfWorkspace &w, std::vector<double> tws, std::vector<double> twa)
{
    for (PerfPolar *polar : {&w.polar, &w.reference}) {
        polar->tws = tws;
        polar->twa = twa;
        polar->speeds.assign(tws.size(), std::vector<double>(twa.size(), 5));
    }
    w.sailchart.cells.assign(tws.size(), std::vector<std::vector<QString>>(twa.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Workspace, PerfValidationRules,
    testing::Values(
        RuleCase{"Valid", [](PerfWorkspace &) {}, nullptr},
        RuleCase{"VersionTwo", [](PerfWorkspace &w) { w.version = 2; w.polar.name.clear(); }, u"Version d’atelier non prise en charge."},
        RuleCase{"NameOf100", [](PerfWorkspace &w) { w.polar.name = QString(100, u'é'); }, nullptr},
        RuleCase{"NameOf101", [](PerfWorkspace &w) { w.polar.name = QString(101, u'a'); }, kNameText},
        RuleCase{"NameOfCombiningCharacters", [](PerfWorkspace &w) { w.polar.name = QString(100, u'e') .replace(u"e"_s, u"e\u0301"_s); }, nullptr},
        RuleCase{"NameOfSpaces", [](PerfWorkspace &w) { w.polar.name = u" \t\n "_s; }, kNameText},
        RuleCase{"ReferenceNameEmpty", [](PerfWorkspace &w) { w.reference.name.clear(); }, kNameText},
        RuleCase{"TwsRepeated", [](PerfWorkspace &w) { setAxes(w, {6, 6, 8}, {40, 90}); }, kAxesText},
        RuleCase{"TwsWholeRange", [](PerfWorkspace &w) { setAxes(w, {0, 80}, {40, 90}); }, nullptr},
        RuleCase{"TwsBeyond80", [](PerfWorkspace &w) { setAxes(w, {0, 80.5}, {40, 90}); }, kAxesText},
        RuleCase{"TwaOf41", [](PerfWorkspace &w) {
            std::vector<double> twa;
            for (int i = 0; i <= 40; ++i)
                twa.push_back(i * 4.0);
            setAxes(w, {6, 10}, twa);
        }, kAxesText},
        RuleCase{"TwaOf40", [](PerfWorkspace &w) {
            std::vector<double> twa;
            for (int i = 0; i < 40; ++i)
                twa.push_back(i * 4.0);
            setAxes(w, {6, 10}, twa);
        }, nullptr},
        RuleCase{"OneAngle", [](PerfWorkspace &w) { setAxes(w, {6, 10}, {90}); }, kAxesText},
        RuleCase{"TwaNotFinite", [](PerfWorkspace &w) { setAxes(w, {6, 10}, {40, std::nan("")}); }, kAxesText},
        RuleCase{"Speed60", [](PerfWorkspace &w) { w.polar.speeds[0][0] = 60; }, nullptr},
        RuleCase{"Speed60Point01", [](PerfWorkspace &w) { w.polar.speeds[0][0] = 60.01; }, kGridText},
        RuleCase{"SpeedNegative", [](PerfWorkspace &w) { w.polar.speeds[0][0] = -0.1; }, kGridText},
        RuleCase{"SpeedMissing", [](PerfWorkspace &w) { w.polar.speeds[0][0] = std::nan(""); }, kGridText},
        RuleCase{"RowShort", [](PerfWorkspace &w) { w.polar.speeds[1].pop_back(); }, kGridText},
        RuleCase{"RowMissing", [](PerfWorkspace &w) { w.polar.speeds.pop_back(); }, kGridText},
        RuleCase{"ReferenceOtherSpeeds", [](PerfWorkspace &w) { w.reference.speeds[0][0] = 1; }, nullptr},
        RuleCase{"ReferenceOtherAxis", [](PerfWorkspace &w) { w.reference.tws[1] = 11; }, u"La référence doit utiliser les mêmes axes."},
        RuleCase{"ThirteenSails", [](PerfWorkspace &w) {
            for (int i = 0; i < 11; ++i)
                w.sailchart.sails.push_back({u"S"_s + QString::number(i), u"s"_s, u"#000000"_s, {}});
        }, kChartText},
        RuleCase{"TwelveSails", [](PerfWorkspace &w) {
            for (int i = 0; i < 10; ++i)
                w.sailchart.sails.push_back({u"S"_s + QString::number(i), u"s"_s, u"#000000"_s, {}});
        }, nullptr},
        RuleCase{"SameSailTwice", [](PerfWorkspace &w) { w.sailchart.sails[1].id = u"GV"_s; w.sailchart.cells = {{{}, {}, {}}, {{}, {}, {}}}; }, kChartText},
        RuleCase{"ColorOfFiveDigits", [](PerfWorkspace &w) { w.sailchart.sails[0].color = u"#12345"_s; }, kChartText},
        RuleCase{"ColorWithALineBreak", [](PerfWorkspace &w) { w.sailchart.sails[0].color = u"#123456\n"_s; }, kChartText},
        RuleCase{"SailIdOf21", [](PerfWorkspace &w) { w.sailchart.sails[0].id = QString(21, u'A'); }, kChartText},
        RuleCase{"SailIdOfUnicodeLetters", [](PerfWorkspace &w) { w.sailchart.sails[0].id = u"Génois 2_b-c"_s; w.sailchart.cells = {{{}, {}, {}}, {{}, {}, {}}}; }, nullptr},
        RuleCase{"SailIdWithAPoint", [](PerfWorkspace &w) { w.sailchart.sails[0].id = u"J.1"_s; }, kChartText},
        RuleCase{"SailNameOf101", [](PerfWorkspace &w) { w.sailchart.sails[0].name = QString(101, u'a'); }, kChartText},
        RuleCase{"CellCodeNoSail", [](PerfWorkspace &w) { w.sailchart.cells[0][1] = {u"SPI"_s}; }, kChartText},
        RuleCase{"CellOfFourCodes", [](PerfWorkspace &w) { w.sailchart.cells[0][1] = {u"GV"_s, u"GN"_s, u"GV"_s, u"GN"_s}; }, kChartText},
        RuleCase{"CellRowMissing", [](PerfWorkspace &w) { w.sailchart.cells.pop_back(); }, kChartText},
        RuleCase{"EmptyChart", [](PerfWorkspace &w) { w.sailchart.sails.clear(); w.sailchart.cells = {{{}, {}, {}}, {{}, {}, {}}}; }, nullptr},
        RuleCase{"RevisionPolarUnnamed", [](PerfWorkspace &w) { w.revisions.push_back({1, u"x"_s, validPolar()}); w.revisions[0].polar.name.clear(); }, kNameText}),
    testing::PrintToStringParamName());

TEST(PerfValidationCleaning, DropsWhatCannotBeUsedWithoutFailing)
{
    PerfWorkspace w = validWorkspace();
    w.extra.insert_or_assign(u"top"_s, JSONValue(1));
    w.polar.extra.insert_or_assign(u"kept"_s, JSONValue(2));
    w.polar.source = QString(200, u's');
    w.sailchart.name = u"   "_s;
    w.sailchart.source = QString(170, u'c');
    w.savedAt = std::numeric_limits<double>::infinity();
    const PerfEvidence good{12, 52, u"2026-05-09"_s, 29'640'600, 6.4, u"gps"_s, {{u"k"_s, JSONValue(1)}}};
    for (int i = 0; i < 1300; ++i) {
        PerfEvidence entry = good;
        entry.minute = i;
        w.evidence.push_back(entry);
    }
    PerfEvidence nmea = good;
    nmea.source = u"nmea"_s;
    PerfEvidence still = good;
    still.speed = 0;
    PerfEvidence badDay = good;
    badDay.session = u"2026-5-9"_s;
    w.evidence.insert(w.evidence.begin(), {nmea, still, badDay});
    for (int i = 0; i < 8; ++i)
        w.revisions.push_back({i == 7 ? std::nan("") : double(i), QString(120, u'r'), validPolar()});
    PerfNavigationReview review;
    review.decisions = {{u"2026-05-09"_s, u"motor"_s, u"ignore"_s}, {u"2026-05-09"_s, u"other"_s, u"keep"_s},
                        {u"2026-05-09"_s, u"spike"_s, u"exclude"_s}, {u"hier"_s, u"spike"_s, u"keep"_s}};
    for (int i = 0; i < 210; ++i)
        review.dismissed.push_back(QString::number(i));
    review.dismissed.push_back(QString(1001, u'd'));
    w.navigationReview = review;

    const PerfWorkspace clean = PerfMath::validateWorkspace(w);
    EXPECT_TRUE(clean.extra.empty());
    EXPECT_EQ(clean.polar.extra.size(), 1u);
    EXPECT_EQ(clean.polar.source.size(), 160);
    EXPECT_EQ(clean.sailchart.name, u"Jeu de voiles"_s);
    EXPECT_EQ(clean.sailchart.source.size(), 160);
    EXPECT_EQ(clean.savedAt, 0);
    ASSERT_EQ(clean.evidence.size(), 1200u);
    EXPECT_EQ(clean.evidence.front().minute, 100); // the oldest 100 go
    EXPECT_EQ(clean.evidence.front().extra.size(), 1u);
    ASSERT_EQ(clean.revisions.size(), 6u);
    EXPECT_EQ(clean.revisions.front().at, 2);
    EXPECT_EQ(clean.revisions.back().at, 0);
    EXPECT_EQ(clean.revisions.front().label.size(), 100);
    ASSERT_TRUE(clean.navigationReview);
    EXPECT_EQ(clean.navigationReview->decisions, (std::vector<PerfReviewDecision>{{u"2026-05-09"_s, u"spike"_s, u"exclude"_s}}));
    ASSERT_EQ(clean.navigationReview->dismissed.size(), 200u);
    EXPECT_EQ(clean.navigationReview->dismissed.front(), u"10"_s);
    EXPECT_EQ(PerfMath::validateWorkspace(clean), clean);
}

TEST(PerfValidationCleaning, KeepsTheNamesSpacesAndTrimsTheCharts)
{
    PerfWorkspace w = validWorkspace();
    w.polar.name = u" Ma polaire "_s;
    w.sailchart.name = u"  Voiles d'été \n"_s;
    const PerfWorkspace clean = PerfMath::validateWorkspace(w);
    EXPECT_EQ(clean.polar.name, u" Ma polaire "_s);
    EXPECT_EQ(clean.sailchart.name, u"Voiles d'été"_s);
}

PerfPolar auditedPolar(int angles)
{
    PerfPolar polar;
    polar.name = u"Audit"_s;
    polar.tws = {10, 12};
    for (int i = 0; i < angles; ++i)
        polar.twa.push_back(20 + i * 10.0);
    polar.speeds.assign(2, std::vector<double>(size_t(angles), 6));
    return polar;
}

TEST(PerfAudit, FindsASpeedFallingWithTheWindAndScoresTheCleanCells)
{
    PerfPolar polar = auditedPolar(17);
    polar.speeds[1][5] = 6 - 0.9;
    const PolarAudit audit = PerfMath::auditPolar(polar);
    ASSERT_EQ(audit.issues.size(), 1u);
    EXPECT_EQ(audit.issues[0].kind, u"wind"_s);
    EXPECT_EQ(audit.issues[0].wi, 1);
    EXPECT_EQ(audit.issues[0].ai, 5);
    EXPECT_EQ(audit.issues[0].title, u"Baisse avec le vent"_s);
    EXPECT_EQ(audit.score, 97); // round(100 × 33/34)
}

TEST(PerfAudit, TestsEachCellInOrderWithStrictThresholds)
{
    PerfPolar polar = auditedPolar(5); // angles 20, 30, 40, 50, 60
    polar.speeds[0] = {6, 0, 6, 7.5, 6};   // 0 at 30°: no gap there, but jumps; 7.5 at 50° is exactly 1.5 off its neighbours
    polar.speeds[1] = {6, 6, 0, 6.7, 6};   // 0 at 40° and 12 kn: gap, jump and wind; 6.7 is 0.8 below 7.5, no more
    const PolarAudit audit = PerfMath::auditPolar(polar);
    std::vector<std::pair<QString, std::pair<qsizetype, qsizetype>>> found;
    for (const PolarIssue &issue : audit.issues)
        found.push_back({issue.kind, {issue.wi, issue.ai}});
    const std::vector<std::pair<QString, std::pair<qsizetype, qsizetype>>> expected{
        {u"jump"_s, {0, 1}}, {u"jump"_s, {0, 2}}, {u"jump"_s, {1, 1}}, {u"gap"_s, {1, 2}},
        {u"jump"_s, {1, 2}}, {u"wind"_s, {1, 2}}, {u"jump"_s, {1, 3}}};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(audit.score, 50); // 5 of 10 cells flagged
}

TEST(PerfAudit, DoesNotFlagAZeroBelowFourKnots)
{
    PerfPolar polar = auditedPolar(3);
    polar.tws = {3, 8};
    polar.speeds = {{0, 0, 0}, {0, 0, 0}};
    EXPECT_TRUE(PerfMath::auditPolar(polar).issues.size() == 1u); // only (8 kn, 40°) is a gap
}

TEST(PerfCharacters, CountAndCutUserPerceivedCharacters)
{
    const QString text = u"e\u0301t\u00e9 \U0001F6A4"_s;
    EXPECT_EQ(PerfMath::characterCount(text), 5);
    EXPECT_EQ(PerfMath::leftCharacters(text, 1), u"e\u0301"_s);
    EXPECT_EQ(PerfMath::leftCharacters(text, 5), text);
    EXPECT_EQ(PerfMath::leftCharacters(text, 0), QString());
}

} // namespace
