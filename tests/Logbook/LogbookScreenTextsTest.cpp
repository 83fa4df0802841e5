// The logbook screen's texts over the store's lists, as tables: month sections with the whole
// month's totals, totals tiles, the record, the pager, the offline banner and the navigation
// editor's name and duration line (fr_FR, Europe/Paris).
#include "Logbook/LogbookScreenTexts.h"

#include "Logbook/LogbookRules.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

namespace Texts = LogbookScreenTexts;

// Feeds hand-built outings with fixed Paris times to the text functions and compares whole
// strings, so no result hangs on the day the tests run. Two factories make the outings, one from a
// date and a length in minutes, the other from a start and an end. Tables of cases drive the
// totals, the pager, the banner and the list states, while single tests cover months, the editor's
// texts and the cards. Lengths are written in minutes of this many milliseconds.
constexpr qint64 kScreenMinute = 60'000;

/** Noon in Paris of a day of 2025. */
qint64 screenNoon(int month, int day)
{
    // The zone is named, so the instant does not change with the machine's own: noon on 2 March is
    // 11:00 UTC, noon on 30 May 10:00 UTC. Noon also keeps the date the same in both.
    return QDateTime(QDate(2025, month, day), QTime(12, 0), QTimeZone("Europe/Paris")).toMSecsSinceEpoch();
}

// Makes an outing without a navigation id, which therefore counts as a day: its id reads like
// day:2025-03-02. A negative number of minutes puts the end before the start.
LogbookOuting screenOuting(int month, int day, std::optional<double> distance, std::optional<double> maxSog = std::nullopt,
                           qint64 minutes = 60)
{
    LogbookOuting outing;
    outing.day = QDate(2025, month, day).toString(Qt::ISODate);
    outing.startTs = screenNoon(month, day);
    outing.endTs = outing.startTs + minutes * kScreenMinute;
    outing.distanceNm = distance;
    outing.maxSog = maxSog;
    return outing;
}

TEST(LogbookScreenTextsTest, MonthsShowTheWholeMonthsCountAndDistance)
{
    // March has three outings, the third beyond the six shown; April sits between two runs of May
    const std::vector<LogbookOuting> all{
        screenOuting(3, 2, 10.04), screenOuting(3, 9, std::numeric_limits<double>::quiet_NaN()), screenOuting(5, 3, 1),
        screenOuting(4, 20, std::nullopt), screenOuting(5, 30, 2.5), screenOuting(6, 1, 0), screenOuting(3, 30, 5)};
    // The first six outings are shown, but the totals are taken over all seven: March counts 3 and
    // 10.04 + 5 = 15.04 NM, the NaN adding nothing, while only 2 of its outings are listed. A new
    // section starts whenever the month changes, so May appears twice with the same totals.
    const std::vector<Texts::MonthSection> sections = Texts::sections(all, 6);
    std::vector<std::tuple<QString, QString, QString, std::size_t>> got;
    // Flattened to tuples so that one comparison covers the order, the texts and the number of
    // outings listed.
    for (const Texts::MonthSection &section : sections)
        got.emplace_back(section.key, section.label, section.totals, section.outings.size());
    const std::vector<std::tuple<QString, QString, QString, std::size_t>> expected{
        {u"2025-03"_s, u"Mars 2025"_s, u"3 sorties · 15,0 NM"_s, 2},
        {u"2025-05"_s, u"Mai 2025"_s, u"2 sorties · 3,5 NM"_s, 1},
        {u"2025-04"_s, u"Avril 2025"_s, u"1 sortie · 0,0 NM"_s, 1},
        {u"2025-05"_s, u"Mai 2025"_s, u"2 sorties · 3,5 NM"_s, 1},
        {u"2025-06"_s, u"Juin 2025"_s, u"1 sortie · 0,0 NM"_s, 1}};
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(Texts::sections({}, 6).empty());
    // With all seven shown, the last outing returns to March and opens a sixth section.
    EXPECT_EQ(Texts::sections(all, 100).size(), 6u) << "never past the list";
}

TEST(LogbookScreenTextsTest, MonthsFollowTheLocalCalendar)
{
    // 23:30 in Paris on 31 January is already February in UTC, still January here
    LogbookOuting late = screenOuting(1, 31, 1);
    // Only the start moves; the day text keeps 2025-01-31.
    late.startTs = QDateTime(QDate(2025, 1, 31), QTime(23, 30), QTimeZone("Europe/Paris")).toMSecsSinceEpoch();
    EXPECT_EQ(Texts::sections({late}, 6).front().key, u"2025-01"_s);

    // half an hour later it is February; back in January, the whole month's totals again
    LogbookOuting early = late;
    // This instant is 23:30 UTC on 31 January, so a month taken in UTC would give January. The
    // copied day text also still says 31 January, so the February key can only come from the start
    // in local time.
    early.startTs = QDateTime(QDate(2025, 2, 1), QTime(0, 30), QTimeZone("Europe/Paris")).toMSecsSinceEpoch();
    const std::vector<Texts::MonthSection> runs = Texts::sections({late, early, screenOuting(1, 12, 2)}, 6);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].key, u"2025-01"_s);
    EXPECT_EQ(runs[1].key, u"2025-02"_s);
    EXPECT_EQ(runs[2].key, u"2025-01"_s);
    // January's total joins both of its runs: 1 + 2 = 3 NM over two outings, with February's left
    // out.
    EXPECT_EQ(runs[0].totals, u"2 sorties · 3,0 NM"_s);
    EXPECT_EQ(runs[2].totals, runs[0].totals);
}

} // namespace

namespace LogbookScreenTexts {
// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of Tile
// itself. Failed comparisons then print readable tiles instead of raw bytes.
void PrintTo(const Tile &tile, std::ostream *os)
{
    *os << tile.label.toStdString() << " = " << tile.value.toStdString() << ' ' << tile.unit.toStdString();
}
} // namespace LogbookScreenTexts

namespace {

struct ScreenTotalsCase
{
    const char *name;
    std::vector<LogbookOuting> outings;
    // Chooses the label of the first tile; the figures come from the outings.
    LogbookMode mode;
    std::vector<Texts::Tile> tiles;
    // The id of the outing with the highest speed, or nothing when no outing has a speed above
    // zero.
    std::optional<QString> record;
};

class LogbookScreenTotalsTest : public ::testing::TestWithParam<ScreenTotalsCase>
{
};

TEST_P(LogbookScreenTotalsTest, TilesAndRecord)
{
    // The summary is optional and is dereferenced below, hence the ASSERT; recordId takes the
    // optional as it is.
    const std::optional<LogbookSummary> summary = LogbookSummary::of(GetParam().outings);
    ASSERT_TRUE(summary);
    EXPECT_EQ(Texts::tiles(*summary, GetParam().mode), GetParam().tiles);
    EXPECT_EQ(Texts::recordId(summary), GetParam().record);
}

// Builds the four tiles in the order they are expected: count, distance, time, top speed. Count
// and time carry no unit, as the time's text holds its own.
std::vector<Texts::Tile> screenTiles(const char *label, const char *count, const char *distance, const char *hours,
                                     const char *sog)
{
    return {{QString::fromUtf8(label), QString::fromUtf8(count), {}},
            {u"Distance totale"_s, QString::fromUtf8(distance), u"NM"_s},
            {u"Temps de nav."_s, QString::fromUtf8(hours), {}},
            {u"SOG record"_s, QString::fromUtf8(sog), u"kn"_s}};
}

// Time is added up before it is written: 1000 + 500 minutes are 25 hours, "1 j 1 h". From an hour
// on the minutes are dropped, so 61 minutes read "1 h". A missing or zero speed sets no record,
// yet the tile shows "0,0". An infinite distance is left out of the sum, 2.25 giving "2,3", but
// that outing can still hold the speed record.
INSTANTIATE_TEST_SUITE_P(
    Lists, LogbookScreenTotalsTest,
    ::testing::Values(
        ScreenTotalsCase{"DaysOverADay", {screenOuting(3, 2, 12.34, 7.25, 1000), screenOuting(3, 3, 0, 8.05, 500)},
                         LogbookMode::days, screenTiles("Journées", "2", "12,3", "1 j 1 h", "8,1"), u"day:2025-03-03"_s},
        ScreenTotalsCase{"SixtyOneMinutes", {screenOuting(3, 2, 1, 5, 61)}, LogbookMode::navigations,
                         screenTiles("Navigations", "1", "1,0", "1 h", "5,0"), u"day:2025-03-02"_s},
        ScreenTotalsCase{"AlmostAnHour",
                         {[] {
                             // The factory takes whole minutes only, so the seconds are added by
                             // hand.
                             LogbookOuting outing = screenOuting(3, 2, 1, 5, 0);
                             // 59 min 36 s is 59.6 minutes and rounds to 60, but the unit is
                             // chosen before rounding: under an hour it stays "60 min" and does
                             // not become "1 h".
                             outing.endTs = outing.startTs + 59 * kScreenMinute + 36'000;
                             return outing;
                         }()},
                         LogbookMode::days, screenTiles("Journées", "1", "1,0", "60 min", "5,0"), u"day:2025-03-02"_s},
        ScreenTotalsCase{"NoSpeedNoRecord", {screenOuting(3, 2, 1), screenOuting(3, 3, 1, 0)}, LogbookMode::days,
                         screenTiles("Journées", "2", "2,0", "2 h", "0,0"), std::nullopt},
        ScreenTotalsCase{"EndBeforeStartCountsNothing", {screenOuting(3, 2, 1, 4, -90)}, LogbookMode::days,
                         screenTiles("Journées", "1", "1,0", "0 min", "4,0"), u"day:2025-03-02"_s},
        ScreenTotalsCase{"NotFiniteFigures",
                         {screenOuting(3, 2, std::numeric_limits<double>::infinity(), 6), screenOuting(3, 3, 2.25, 3)},
                         LogbookMode::days, screenTiles("Journées", "2", "2,3", "2 h", "6,0"), u"day:2025-03-02"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LogbookScreenTextsTest, FiguresHaveOneDecimalAndAPoint)
{
    EXPECT_EQ(Texts::figure(12.34), u"12,3"_s);
    EXPECT_EQ(Texts::figure(0), u"0,0"_s);
    // A figure that is not a number is written as zero, so no "nan" reaches the screen.
    EXPECT_EQ(Texts::figure(std::numeric_limits<double>::quiet_NaN()), u"0,0"_s);
    // One outing takes the singular, and 4.06 rounds up to 4,1.
    EXPECT_EQ(Texts::monthTotals(1, 4.06), u"1 sortie · 4,1 NM"_s);
    // A count of zero is left out of the label rather than written.
    EXPECT_EQ(Texts::modeLabel(0), u"Navigations"_s);
    EXPECT_EQ(Texts::modeLabel(2), u"Navigations 2"_s);
}

struct ScreenPagerCase
{
    int total;
    int visible;
    bool shown;
    // The button and the line are read only when the pager is shown; hidden rows leave them empty.
    const char *button;
    const char *line;
    // How many outings are visible after one more press.
    int next;
};

class LogbookScreenPagerTest : public ::testing::TestWithParam<ScreenPagerCase>
{
};

TEST_P(LogbookScreenPagerTest, ShowsSixMoreAtMost)
{
    const ScreenPagerCase &c = GetParam();
    EXPECT_EQ(Texts::pagerShown(c.total, c.visible), c.shown);
    if (c.shown) {
        EXPECT_EQ(Texts::pagerButton(c.total, c.visible), QString::fromUtf8(c.button));
        EXPECT_EQ(Texts::pagerLine(c.total, c.visible), QString::fromUtf8(c.line));
    }
    // Checked for hidden pagers too: with 3 outings and 6 visible the count stays at 6 and is not
    // lowered to the total.
    EXPECT_EQ(Texts::nextVisible(c.total, c.visible), c.next);
}

// The button names what the next press really adds: 8 - 6 = 2, but 20 - 6 = 14 is held to 6, which
// leads to 12 visible.
INSTANTIATE_TEST_SUITE_P(Counts, LogbookScreenPagerTest,
                         ::testing::Values(ScreenPagerCase{8, 6, true, "Afficher les 2 sorties suivantes", "6 sur 8 sorties", 8},
                                           ScreenPagerCase{20, 6, true, "Afficher les 6 sorties suivantes", "6 sur 20 sorties", 12},
                                           ScreenPagerCase{6, 6, false, "", "", 6},
                                           ScreenPagerCase{3, 6, false, "", "", 6},
                                           ScreenPagerCase{0, 6, false, "", "", 6}));

struct ScreenBannerCase
{
    const char *name;
    bool online;
    bool stale;
    // Decides whether a saved time is passed at all; the time itself is the same in each row.
    bool saved;
    bool loading;
    std::optional<QString> banner;
};

class LogbookScreenBannerTest : public ::testing::TestWithParam<ScreenBannerCase>
{
};

TEST_P(LogbookScreenBannerTest, OfflineOrStale)
{
    // A fixed evening in Paris, matching the "9 mars 2025 à 18:05" in the expected banners.
    const std::optional<QDateTime> savedAt =
        GetParam().saved ? std::optional(QDateTime(QDate(2025, 3, 9), QTime(18, 5), QTimeZone("Europe/Paris"))) : std::nullopt;
    EXPECT_EQ(Texts::offlineBanner(GetParam().online, GetParam().stale, savedAt, GetParam().loading), GetParam().banner);
}

// Offline there is a banner in each case, loading or not, and the saved time only lengthens it.
// Online it takes a stale list, a saved time and no load in progress together; dropping one of the
// three hides it.
INSTANTIATE_TEST_SUITE_P(
    States, LogbookScreenBannerTest,
    ::testing::Values(ScreenBannerCase{"OfflineWithASavedTime", false, true, true, false, u"Hors ligne : dernière liste du 9 mars 2025 à 18:05."_s},
                      ScreenBannerCase{"OfflineWithout", false, false, false, false, u"Hors ligne."_s},
                      ScreenBannerCase{"OfflineWhileLoading", false, true, true, true, u"Hors ligne : dernière liste du 9 mars 2025 à 18:05."_s},
                      ScreenBannerCase{"OnlineStaleSaved", true, true, true, false, u"Hors ligne : dernière liste du 9 mars 2025 à 18:05."_s},
                      ScreenBannerCase{"OnlineStaleWhileLoading", true, true, true, true, std::nullopt},
                      ScreenBannerCase{"OnlineStaleNeverSaved", true, true, false, false, std::nullopt},
                      ScreenBannerCase{"OnlineFresh", true, false, true, false, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

struct ScreenListCase
{
    const char *name;
    bool failed;
    bool loading;
    // Whether there are no outings to show; cards already listed outweigh a load in progress.
    bool empty;
    Texts::ListState state;
};

class LogbookScreenListTest : public ::testing::TestWithParam<ScreenListCase>
{
};

TEST_P(LogbookScreenListTest, OneStateInOrder)
{
    EXPECT_EQ(Texts::listState(GetParam().failed, GetParam().loading, GetParam().empty), GetParam().state);
}

// With an empty list, loading comes before failed, so a retry replaces the error at once, and
// "empty" is said only when no load is running and none failed. A list with cards stays up during
// a reload.
INSTANTIATE_TEST_SUITE_P(
    States, LogbookScreenListTest,
    ::testing::Values(ScreenListCase{"FailedOnceOver", true, false, true, Texts::ListState::failed},
                      ScreenListCase{"FailedAndLoadingAgain", true, true, true, Texts::ListState::loading},
                      ScreenListCase{"EmptyNotLoading", false, false, true, Texts::ListState::empty},
                      ScreenListCase{"EmptyWhileLoading", false, true, true, Texts::ListState::loading},
                      ScreenListCase{"ReloadingKeepsTheCards", false, true, false, Texts::ListState::list},
                      ScreenListCase{"Listed", false, false, false, Texts::ListState::list}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LogbookScreenTextsTest, TheEmptyListOffersAButtonForNavigationsOnly)
{
    EXPECT_EQ(Texts::emptyTexts(LogbookMode::days).title, u"Aucune journée enregistrée"_s);
    // Days offer nothing to create, so the empty text tells the screen to show no button.
    EXPECT_TRUE(Texts::emptyTexts(LogbookMode::days).button.isEmpty());
    EXPECT_EQ(Texts::emptyTexts(LogbookMode::navigations).title, u"Aucune navigation créée"_s);
    EXPECT_EQ(Texts::emptyTexts(LogbookMode::navigations).button, u"Créer ma première navigation"_s);
}

TEST(LogbookScreenTextsTest, TheDeletionNamesTheWindowOrNothing)
{
    LogbookOuting outing = screenOuting(3, 2, 1.0);
    outing.navigationId = u"n1"_s;
    // A window without a name leaves the quotation marks empty; no default name is put in its
    // place.
    EXPECT_EQ(Texts::deleteMessage(outing), u"Supprimer «  » ? La télémétrie et la trace resteront intactes."_s);
    outing.name = u"Groix"_s;
    EXPECT_EQ(Texts::deleteMessage(outing), u"Supprimer « Groix » ? La télémétrie et la trace resteront intactes."_s);
}

TEST(LogbookScreenTextsTest, TheEditorCutsTheNameAndWritesTheDuration)
{
    // A longer name is cut at 80 characters without an ellipsis.
    EXPECT_EQ(Texts::editorName(QString(100, u'a')), QString(80, u'a'));
    // an accented letter written as two code points is one character
    const QString accented = QString(79, u'a') + u"e\u0301"_s + u"zz"_s;
    // The input has 79 letters, then an e with a combining accent, then two more letters. The
    // accented letter is the 80th character but takes two code units, so the result is 81 units
    // long; a cut at 80 units would lose the accent.
    EXPECT_EQ(Texts::editorName(accented), QString(79, u'a') + u"e\u0301"_s);
    EXPECT_EQ(Texts::editorName(u"Tour de Groix"_s), u"Tour de Groix"_s);

    const qint64 start = screenNoon(3, 2);
    EXPECT_EQ(Texts::durationLine(start, start + 86'400'000), u"Durée sélectionnée : 1 j 0 h"_s);
    // 59 min 40 s rounds to 60 minutes before the unit is chosen, so it reads as an hour here,
    // unlike the totals tile, which would keep "60 min".
    EXPECT_EQ(Texts::durationLine(start, start + 59 * kScreenMinute + 40'000), u"Durée sélectionnée : 1 h 00"_s);
    EXPECT_EQ(Texts::durationLine(start, start + 90 * kScreenMinute), u"Durée sélectionnée : 1 h 30"_s);
    // From 24 hours on the text goes over to days and hours and drops the minutes.
    EXPECT_EQ(Texts::durationLine(start, start + 25 * 60 * kScreenMinute), u"Durée sélectionnée : 1 j 1 h"_s);
    // A real but very short span still gets a line; only an end at or before the start empties it.
    EXPECT_EQ(Texts::durationLine(start, start + 20'000), u"Durée sélectionnée : 0 min"_s);
    EXPECT_EQ(Texts::durationLine(start, start), QString());
    EXPECT_EQ(Texts::durationLine(start, start - 1), QString());
}

} // namespace

namespace {

/** Noon in Paris on 2 March 2025, the card's "now". */
const qint64 kCardNow = QDateTime(QDate(2025, 3, 2), QTime(12, 0), QTimeZone("Europe/Paris")).toMSecsSinceEpoch();

// The day key is derived from the start, so an outing past midnight belongs to the day it began.
// All figures stay unset for the tests to fill in one by one.
LogbookOuting cardOuting(qint64 start, qint64 end)
{
    LogbookOuting outing;
    outing.day = LogbookDates::dayKey(start);
    outing.startTs = start;
    outing.endTs = end;
    return outing;
}

TEST(LogbookScreenCardTest, ADayOfTodayWithItsFiguresAndWind)
{
    // Two hours before noon is 10:00 and 55 minutes before noon is 11:05, hence a duration of 1 h
    // 05.
    LogbookOuting outing = cardOuting(kCardNow - 2 * 3'600'000, kCardNow - 55 * kScreenMinute);
    outing.distanceNm = 12.34;
    outing.avgSog = 5.06;
    outing.maxTws = 18.0;
    outing.prevailingTwd = 359.7;
    const Texts::CardTexts card = Texts::card(outing, kCardNow);
    EXPECT_EQ(card.title, u"dimanche 2 mars"_s);
    EXPECT_EQ(card.span, u"10:00 — 11:05"_s);
    EXPECT_EQ(card.duration, u"1 h 05"_s);
    EXPECT_TRUE(card.wind);
    // The average wind is not set, but other wind figures are, so the wind block is shown with a
    // dash in the average's place.
    EXPECT_EQ(card.windAverage, u"— kn"_s);
    EXPECT_EQ(card.windMaximum, u"18,0 kn"_s);
    // The text rounds 359.7 to 360 and does not wrap it to 0, while the arrow's rotation keeps the
    // unrounded angle.
    EXPECT_EQ(card.windDirection, u"360°"_s);
    EXPECT_DOUBLE_EQ(card.windRotation, 359.7);
    EXPECT_EQ(card.distance, u"12,3"_s);
    EXPECT_EQ(card.averageSog, u"5,1"_s);
    // A missing speed is a dash on the card, where the totals tile writes zero.
    EXPECT_EQ(card.maximumSog, u"—"_s);
    // French keeps the singular for zero.
    EXPECT_EQ(card.positions, u"0 position"_s);
    EXPECT_TRUE(card.today);
    EXPECT_EQ(card.accessibleName, u"Analyser dimanche 2 mars"_s);
}

TEST(LogbookScreenCardTest, AWindowOverTwoDaysIsNamedAndNeverToday)
{
    // Twenty hours before noon on 2 March is 16:00 on 1 March, so the span crosses midnight and is
    // written with both dates and an arrow.
    LogbookOuting outing = cardOuting(kCardNow - 20 * 3'600'000, kCardNow);
    outing.navigationId = u"n1"_s;
    outing.name = u"Tour de <b>Groix</b>"_s;
    outing.pointCount = 412;
    outing.prevailingTwd = 12.5;
    // A figure that is not a number is treated like a missing one and gives the dash.
    outing.avgTws = std::numeric_limits<double>::quiet_NaN();
    const Texts::CardTexts card = Texts::card(outing, kCardNow);
    EXPECT_EQ(card.title, u"Tour de <b>Groix</b>"_s);
    EXPECT_EQ(card.span, u"1 mars 16:00 → 2 mars 12:00"_s);
    EXPECT_EQ(card.duration, u"20 h 00"_s);
    EXPECT_EQ(card.windAverage, u"— kn"_s);
    // 12.5 rounds up to 13.
    EXPECT_EQ(card.windDirection, u"13°"_s);
    EXPECT_EQ(card.positions, u"412 positions"_s);
    // The window ends on today's date, yet the card is not marked as today's.
    EXPECT_FALSE(card.today);
    EXPECT_EQ(card.deleteName, u"Supprimer Tour de <b>Groix</b>"_s);
}

// The negative hour is written as no time rather than with a minus sign. With no wind figure set
// at all, the wind block is off and its direction is empty, not a dash.
TEST(LogbookScreenCardTest, AnEndBeforeItsStartLastsNoTime)
{
    const Texts::CardTexts card = Texts::card(cardOuting(kCardNow, kCardNow - 3'600'000), kCardNow);
    EXPECT_EQ(card.duration, u"0 min"_s);
    EXPECT_FALSE(card.wind);
    EXPECT_TRUE(card.windDirection.isEmpty());
}

} // namespace
