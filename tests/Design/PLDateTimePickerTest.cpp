// The date and time picker: its calendar arithmetic as tables (month grid, daylight-saving days,
// bounds, typed hours), the state behind it on the virtual clock, and the field offscreen in the
// three themes, driven from the keyboard.
#include "Design/PLDateTimePicker.h"

#include "Support/QuickItems.h"
#include "Support/TestAsync.h"
#include "Support/ThemedScene.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Qt::StringLiterals;
using namespace PLDateTimeGrid;

namespace {

// A fixed zone, so the results do not depend on the machine's own: one hour ahead of UTC in
// winter, two in summer.
const QTimeZone kPickerParis("Europe/Paris");

// Expected instants are spelled out in UTC, so that they do not go through the local time
// arithmetic under test.
qint64 pickerUtcMs(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()).toMSecsSinceEpoch();
}

struct PickerGridCase
{
    std::string name;
    int year;
    int month;
    // The weekday of the grid's first column, which decides how many days of the previous month
    // come first.
    Qt::DayOfWeek firstDay;
    QDate first;
    QDate last;
};

class PickerMonthGridTest : public ::testing::TestWithParam<PickerGridCase>
{};

TEST_P(PickerMonthGridTest, SixWeeksFromTheWeekOfTheFirst)
{
    const auto &c = GetParam();
    const auto cells = monthGrid(c.year, c.month, c.firstDay);
    EXPECT_EQ(cells.front(), c.first);
    EXPECT_EQ(cells.back(), c.last);
    EXPECT_EQ(cells.front().dayOfWeek(), int(c.firstDay));
    // With both ends given, an unbroken run of days also fixes the length: 26 January to 8 March
    // 2026 is 6 + 28 + 8 = 42 cells.
    for (std::size_t i = 1; i < cells.size(); ++i)
        EXPECT_EQ(cells[i - 1].addDays(1), cells[i]);
}

// The extremes are a month that starts in the last column (February 2026, six days of January
// before it) and one that starts in the first (June 2026, none before it and twelve days of July
// after). Six weeks are shown in both, so the grid keeps its height from month to month.
INSTANTIATE_TEST_SUITE_P(
    Months, PickerMonthGridTest,
    ::testing::Values(PickerGridCase{"startsOnSunday", 2026, 2, Qt::Monday, QDate(2026, 1, 26), QDate(2026, 3, 8)},
                      PickerGridCase{"startsOnMonday", 2026, 6, Qt::Monday, QDate(2026, 6, 1), QDate(2026, 7, 12)},
                      PickerGridCase{"sundayFirstLocale", 2026, 3, Qt::Sunday, QDate(2026, 3, 1), QDate(2026, 4, 11)},
                      PickerGridCase{"leapFebruary", 2028, 2, Qt::Monday, QDate(2028, 1, 31), QDate(2028, 3, 12)},
                      PickerGridCase{"yearEnd", 2026, 12, Qt::Monday, QDate(2026, 11, 30), QDate(2027, 1, 10)}),
    [](const auto &info) { return info.param.name; });

struct PickerComposeCase
{
    std::string name;
    QDate date;
    int hour;
    int minute;
    // UTC milliseconds the typed local time stands for.
    qint64 expected;
    LocalParts shown; ///< what the picker shows for the instant
};

class PickerComposeTest : public ::testing::TestWithParam<PickerComposeCase>
{};

TEST_P(PickerComposeTest, LocalTimeToInstantAndBack)
{
    const auto &c = GetParam();
    const qint64 instant = compose(c.date, c.hour, c.minute, kPickerParis);
    EXPECT_EQ(instant, c.expected);
    // The way back is compared with `shown` and not with the typed time, since an hour skipped in
    // spring comes back as another one.
    EXPECT_EQ(localParts(instant, kPickerParis), c.shown);
}

// On 29 March 2026 Paris goes from 02:00 to 03:00 at 01:00 UTC. A typed 02:30 does not exist;
// taken with the winter offset it is 01:30 UTC, shown as 03:30. On 25 October 02:30 happens twice,
// at 00:30 and 01:30 UTC, and the first is chosen.
INSTANTIATE_TEST_SUITE_P(
    Paris, PickerComposeTest,
    ::testing::Values(
        PickerComposeCase{"winter", QDate(2026, 12, 18), 14, 20, pickerUtcMs(2026, 12, 18, 13, 20), {QDate(2026, 12, 18), 14, 20}},
        PickerComposeCase{"summer", QDate(2026, 7, 1), 0, 0, pickerUtcMs(2026, 6, 30, 22, 0), {QDate(2026, 7, 1), 0, 0}},
        PickerComposeCase{"beforeSpringGap", QDate(2026, 3, 29), 1, 59, pickerUtcMs(2026, 3, 29, 0, 59), {QDate(2026, 3, 29), 1, 59}},
        PickerComposeCase{"insideSpringGap", QDate(2026, 3, 29), 2, 30, pickerUtcMs(2026, 3, 29, 1, 30), {QDate(2026, 3, 29), 3, 30}},
        PickerComposeCase{"afterSpringGap", QDate(2026, 3, 29), 3, 0, pickerUtcMs(2026, 3, 29, 1, 0), {QDate(2026, 3, 29), 3, 0}},
        PickerComposeCase{"autumnTwiceFirst", QDate(2026, 10, 25), 2, 30, pickerUtcMs(2026, 10, 25, 0, 30), {QDate(2026, 10, 25), 2, 30}},
        PickerComposeCase{"afterAutumnChange", QDate(2026, 10, 25), 3, 0, pickerUtcMs(2026, 10, 25, 2, 0), {QDate(2026, 10, 25), 3, 0}},
        PickerComposeCase{"lastMinuteOfYear", QDate(2026, 12, 31), 23, 59, pickerUtcMs(2026, 12, 31, 22, 59), {QDate(2026, 12, 31), 23, 59}}),
    [](const auto &info) { return info.param.name; });

struct PickerBoundCase
{
    std::string name;
    QDate day;
    // Earliest instant allowed, in UTC milliseconds; without a value every day is offered.
    std::optional<qint64> lower;
    bool allowed;
};

class PickerDayBoundTest : public ::testing::TestWithParam<PickerBoundCase>
{};

TEST_P(PickerDayBoundTest, ADayIsOfferedWhileOneOfItsMinutesIsNotBeforeTheBound)
{
    const auto &c = GetParam();
    EXPECT_EQ(dayAllowed(c.day, c.lower, kPickerParis), c.allowed);
}

// The bound is weighed by whole minutes: 22:59:30 UTC is 23:59:30 in Paris, and the day stays open
// because its last minute is not over. Half a minute later it is midnight of the 19th and the 18th
// closes. On 29 March, a day of 23 hours, the last minute starts at 21:59 UTC, by the summer
// offset.
INSTANTIATE_TEST_SUITE_P(
    Days, PickerDayBoundTest,
    ::testing::Values(PickerBoundCase{"noBound", QDate(1990, 1, 1), std::nullopt, true},
                      PickerBoundCase{"dayBefore", QDate(2026, 12, 17), pickerUtcMs(2026, 12, 18, 13, 20), false},
                      PickerBoundCase{"sameDay", QDate(2026, 12, 18), pickerUtcMs(2026, 12, 18, 13, 20), true},
                      PickerBoundCase{"dayAfter", QDate(2026, 12, 19), pickerUtcMs(2026, 12, 18, 13, 20), true},
                      PickerBoundCase{"boundInLastMinute", QDate(2026, 12, 18), pickerUtcMs(2026, 12, 18, 22, 59, 30), true},
                      PickerBoundCase{"boundAtNextMidnight", QDate(2026, 12, 18), pickerUtcMs(2026, 12, 18, 23, 0), false},
                      PickerBoundCase{"springDayEnd", QDate(2026, 3, 29), pickerUtcMs(2026, 3, 29, 21, 59), true}),
    [](const auto &info) { return info.param.name; });

TEST(PLDateTimeClamp, AnInstantBeforeTheBoundBecomesTheBound)
{
    EXPECT_EQ(clampToBound(100, 200), 200);
    EXPECT_EQ(clampToBound(300, 200), 300);
    // Without a bound even a negative instant, one before 1970, passes through unchanged.
    EXPECT_EQ(clampToBound(-5, std::nullopt), -5);
}

struct PickerFieldCase
{
    std::string name;
    QString text;
    // Largest value accepted, itself included: 23 for hours, 59 for minutes.
    int max;
    std::optional<int> expected;
};

class PickerClockFieldTest : public ::testing::TestWithParam<PickerFieldCase>
{};

TEST_P(PickerClockFieldTest, TypedHourOrMinute)
{
    const auto &c = GetParam();
    EXPECT_EQ(parseClockField(c.text, c.max), c.expected);
}

// Spaces around the number are dropped, then one or two plain digits are required. A bare
// QString::toInt() would take "+7" and "007", and QChar::isDigit() holds for digits of other
// scripts, so neither is enough alone to refuse these texts.
INSTANTIATE_TEST_SUITE_P(
    Texts, PickerClockFieldTest,
    ::testing::Values(PickerFieldCase{"oneDigit", u"7"_s, 23, 7}, PickerFieldCase{"padded", u" 07 "_s, 23, 7},
                      PickerFieldCase{"lastHour", u"23"_s, 23, 23}, PickerFieldCase{"hourTooLarge", u"24"_s, 23, std::nullopt},
                      PickerFieldCase{"lastMinute", u"59"_s, 59, 59}, PickerFieldCase{"minuteTooLarge", u"60"_s, 59, std::nullopt},
                      PickerFieldCase{"negative", u"-1"_s, 23, std::nullopt}, PickerFieldCase{"sign", u"+7"_s, 23, std::nullopt},
                      PickerFieldCase{"empty", u""_s, 23, std::nullopt}, PickerFieldCase{"threeDigits", u"007"_s, 59, std::nullopt},
                      PickerFieldCase{"letters", u"1h"_s, 23, std::nullopt},
                      PickerFieldCase{"otherScriptDigits", u"\u0663"_s, 23, std::nullopt}),
    [](const auto &info) { return info.param.name; });

/** The picker's state on the virtual clock, 18 December 2026 at 14:20 in Paris. */
class PickerModelTest : public ::testing::Test
{
protected:
    // Declared before the picker so that the virtual clock is in place when the model is built and
    // is still there when it is destroyed.
    TestAsync::VirtualTime m_time{pickerUtcMs(2026, 12, 18, 13, 20)};
    PLDateTimePickerModel m_picker;

    void SetUp() override { m_picker.setZone(kPickerParis); }
    // Index of a date in the grid of its own month, with the weeks starting as the default locale
    // has them. It matches the model's cells only while the model shows that month: 17 December
    // 2026 is cell 17 in a grid that starts on Monday 30 November.
    int cellOf(QDate date) const
    {
        const auto cells = monthGrid(date.year(), date.month(), QLocale().firstDayOfWeek());
        return int(std::find(cells.begin(), cells.end(), date) - cells.begin());
    }
};

TEST_F(PickerModelTest, ShowsTheLocaleShortDateHourAndMinute)
{
    // Instants travel as double, the number type of QML. Present-day milliseconds, around 1.8e12,
    // are far below 2^53, so none is lost.
    m_picker.setValue(double(pickerUtcMs(2026, 12, 18, 13, 20)));
    EXPECT_TRUE(m_picker.text().contains(u"18/12/2026"_s)) << qPrintable(m_picker.text());
    EXPECT_TRUE(m_picker.text().contains(u"14:20"_s)) << qPrintable(m_picker.text());
    EXPECT_EQ(m_picker.weekdayNames().size(), 7);
    // The expected texts are French: the tests rely on a French default locale, whose week starts
    // on Monday.
    EXPECT_TRUE(m_picker.weekdayNames().front().startsWith(u"lun"_s)) << qPrintable(m_picker.weekdayNames().front());
}

TEST_F(PickerModelTest, TheBoundIsReadAgainWhenThePopupOpens)
{
    m_picker.setBoundToNow(true);
    m_picker.setValue(double(pickerUtcMs(2026, 12, 18, 13, 20)));
    // The value was equal to the bound when it was set; an hour later it lies in the past, and
    // opening must raise the draft from 14:20 to 15:20.
    m_time.advance(std::chrono::hours(1));
    m_picker.open();
    EXPECT_EQ(m_picker.draftHour(), 15);
    EXPECT_EQ(m_picker.draftMinute(), 20);
}

TEST_F(PickerModelTest, AFormLeftOpenCannotCommitAPastTime)
{
    m_picker.setBoundToNow(true);
    m_picker.setValue(double(pickerUtcMs(2026, 12, 18, 13, 20)));
    m_picker.open();
    m_time.advance(std::chrono::hours(1));
    QSignalSpy committed(&m_picker, &PLDateTimePickerModel::committed);
    // The draft still says 14:20 while the clock says 15:20. The bound has to be read again here,
    // not only in open(), for the value to become 14:20 UTC.
    m_picker.commit();
    EXPECT_EQ(committed.size(), 1);
    EXPECT_EQ(qint64(m_picker.value()), pickerUtcMs(2026, 12, 18, 14, 20));
}

TEST_F(PickerModelTest, DaysBeforeTheBoundAreNotOffered)
{
    m_picker.setBoundToNow(true);
    m_picker.open();
    const QVariantList days = m_picker.days();
    EXPECT_FALSE(days[cellOf(QDate(2026, 12, 17))].toMap()[u"enabled"_s].toBool());
    EXPECT_TRUE(days[cellOf(QDate(2026, 12, 18))].toMap()[u"enabled"_s].toBool());
    EXPECT_TRUE(days[cellOf(QDate(2026, 12, 18))].toMap()[u"today"_s].toBool());

    // Picking the cell and moving by key are both tried on a day before the bound. Wherever that
    // day is turned away, the commit must land on the bound, 14:20 on the 18th.
    m_picker.pickDay(cellOf(QDate(2026, 12, 17)));
    m_picker.moveDay(-1);
    m_picker.commit();
    EXPECT_EQ(qint64(m_picker.value()), pickerUtcMs(2026, 12, 18, 13, 20));
}

TEST_F(PickerModelTest, AnEarlierHourOnTheBoundsDayBecomesTheBound)
{
    m_picker.setBoundToNow(true);
    m_picker.open();
    // The return value tells whether the text is a valid hour, not whether it was kept: 9 is
    // accepted, then 09:20 is raised to 14:20. The 75 below is no minute, so it returns false and
    // leaves the draft as it was.
    EXPECT_TRUE(m_picker.setHourText(u"9"_s));
    EXPECT_EQ(m_picker.draftHour(), 14);
    EXPECT_FALSE(m_picker.setMinuteText(u"75"_s));
    EXPECT_EQ(m_picker.draftMinute(), 20);
}

// A race's end picker: its bound is the start the caller gives (28 March 2027, 01:30 in Paris,
// the night the clocks go forward), not the clock's; the days before it are not offered, an
// earlier hour of its day becomes the bound, a start moved later raises it, and the commit holds
// to it.
TEST_F(PickerModelTest, TheCallersBoundHoldsAcrossTheChangeToSummerTime)
{
    const qint64 start = pickerUtcMs(2027, 3, 28, 0, 30); // 01:30 winter time
    m_picker.setMinimum(double(start));
    // The day before the bound, so that opening has something to raise; the grid read below is
    // then the one around 28 March.
    m_picker.setValue(double(pickerUtcMs(2027, 3, 27, 9, 0)));
    m_picker.open();
    const QVariantList days = m_picker.days();
    EXPECT_FALSE(days[cellOf(QDate(2027, 3, 27))].toMap()[u"enabled"_s].toBool());
    EXPECT_TRUE(days[cellOf(QDate(2027, 3, 28))].toMap()[u"enabled"_s].toBool());
    EXPECT_EQ(m_picker.draftHour(), 1) << "opened on the bound";
    EXPECT_EQ(m_picker.draftMinute(), 30);
    EXPECT_TRUE(m_picker.setHourText(u"0"_s));
    EXPECT_EQ(m_picker.draftHour(), 1) << "an earlier hour of its day is raised to it";
    EXPECT_TRUE(m_picker.setHourText(u"3"_s)); // 03:30 summer time: an hour after the bound
    m_picker.commit();
    // The clock face went from 01:30 to 03:30, but only one hour passed: 00:30 UTC became 01:30
    // UTC.
    EXPECT_EQ(qint64(m_picker.value()), pickerUtcMs(2027, 3, 28, 1, 30));
    // the start moved past the chosen end: the commit holds to the new bound
    m_picker.open();
    // Raised while the popup is open, with the draft still at 03:30, so commit() must compare with
    // the present minimum and not the one seen on opening.
    m_picker.setMinimum(double(pickerUtcMs(2027, 3, 28, 5, 0)));
    m_picker.commit();
    EXPECT_EQ(qint64(m_picker.value()), pickerUtcMs(2027, 3, 28, 5, 0));
}

TEST_F(PickerModelTest, WithoutBoundAnyPastTimeIsKept)
{
    // Years behind the virtual clock: it would be raised at once if a bound applied by default.
    m_picker.setValue(double(pickerUtcMs(1999, 6, 1, 10, 0)));
    m_picker.open();
    m_picker.commit();
    EXPECT_EQ(qint64(m_picker.value()), pickerUtcMs(1999, 6, 1, 10, 0));
}

TEST_F(PickerModelTest, ConfirmingTheMinuteShownKeepsTheValueToTheMillisecond)
{
    // The popup shows hours and minutes only, 16:42 here, so the 37.250 seconds are what a
    // careless commit would lose.
    const qint64 value = pickerUtcMs(2026, 12, 18, 15, 42, 37) + 250;
    m_picker.setValue(double(value));
    m_picker.open();
    m_picker.commit();
    EXPECT_EQ(qint64(m_picker.value()), value);
    m_picker.open();
    // Once the minute is changed the instant is composed anew and starts on the full minute:
    // 16:43:00.000 in Paris.
    m_picker.stepMinute(1);
    m_picker.commit();
    EXPECT_EQ(qint64(m_picker.value()), pickerUtcMs(2026, 12, 18, 15, 43));
}

TEST_F(PickerModelTest, KeysFollowTheDayIntoTheNextMonthAndYear)
{
    m_picker.setValue(double(pickerUtcMs(2026, 12, 31, 9, 0)));
    m_picker.open();
    m_picker.moveDay(1);
    // cellOf() counts in January's grid, so this holds only if the model has turned its page along
    // with the day.
    EXPECT_TRUE(m_picker.days()[cellOf(QDate(2027, 1, 1))].toMap()[u"selected"_s].toBool());
    EXPECT_TRUE(m_picker.monthTitle().contains(u"2027"_s)) << qPrintable(m_picker.monthTitle());
    // Stepping back by 60 minutes carries into the hour: 10:00 in Paris becomes 09:00, which is
    // 08:00 UTC, on the same day.
    m_picker.stepMinute(-60);
    m_picker.commit();
    EXPECT_EQ(qint64(m_picker.value()), pickerUtcMs(2027, 1, 1, 8, 0));
}

TEST_F(PickerModelTest, AnHourSkippedBySummerTimeCommitsTheHourAfter)
{
    m_picker.setValue(double(pickerUtcMs(2026, 3, 29, 0, 30)));
    m_picker.open();
    // The draft becomes 02:30 on the day that hour is skipped. The text is valid all the same, and
    // the gap is settled on commit.
    EXPECT_TRUE(m_picker.setHourText(u"2"_s));
    m_picker.commit();
    EXPECT_EQ(qint64(m_picker.value()), pickerUtcMs(2026, 3, 29, 1, 30));
    // After the commit the draft is read back from the instant, so it shows the 03:30 that exists
    // and not the typed 02:30.
    EXPECT_EQ(m_picker.draftHour(), 3);
}

TEST_F(PickerModelTest, ADateOnlyPickerChoosesDaysAtTheirLocalMidnight)
{
    m_picker.setDateOnly(true);
    m_picker.setDay(u"2026-12-18"_s);
    EXPECT_EQ(qint64(m_picker.value()), pickerUtcMs(2026, 12, 17, 23, 0));
    EXPECT_TRUE(m_picker.text().contains(u"18/12/2026"_s)) << qPrintable(m_picker.text());
    // A colon would mean that the time was still part of the text.
    EXPECT_FALSE(m_picker.text().contains(u':')) << qPrintable(m_picker.text());

    struct Case
    {
        const char *name;
        QString from;
        // Days to move by, negative to go back.
        int move;
        QString day;
        qint64 value;
    };
    // Local midnight is 23:00 UTC the day before in winter and 22:00 in summer. From 29 to 30
    // March 2026 only 23 hours pass, so adding 24 would give 01:00 on the 30th: moves have to
    // count calendar days. On the days of change themselves, midnight still has the old offset.
    const Case cases[] = {
        {"end of a 31-day month", u"2026-01-31"_s, 1, u"2026-02-01"_s, pickerUtcMs(2026, 1, 31, 23, 0)},
        {"end of February", u"2026-02-28"_s, 1, u"2026-03-01"_s, pickerUtcMs(2026, 2, 28, 23, 0)},
        {"leap day", u"2028-02-28"_s, 1, u"2028-02-29"_s, pickerUtcMs(2028, 2, 28, 23, 0)},
        {"end of the year", u"2026-12-31"_s, 1, u"2027-01-01"_s, pickerUtcMs(2026, 12, 31, 23, 0)},
        {"back over a month start", u"2026-05-01"_s, -1, u"2026-04-30"_s, pickerUtcMs(2026, 4, 29, 22, 0)},
        {"the day summer time starts", u"2026-03-28"_s, 1, u"2026-03-29"_s, pickerUtcMs(2026, 3, 28, 23, 0)},
        {"the day after it", u"2026-03-29"_s, 1, u"2026-03-30"_s, pickerUtcMs(2026, 3, 29, 22, 0)},
        {"the day winter time starts", u"2026-10-24"_s, 1, u"2026-10-25"_s, pickerUtcMs(2026, 10, 24, 22, 0)},
        {"a week on", u"2026-03-26"_s, 7, u"2026-04-02"_s, pickerUtcMs(2026, 4, 1, 22, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_picker.setDay(c.from);
        EXPECT_EQ(m_picker.day(), c.from);
        m_picker.open();
        m_picker.moveDay(c.move);
        m_picker.commit();
        EXPECT_EQ(m_picker.day(), c.day);
        EXPECT_EQ(qint64(m_picker.value()), c.value);
    }

    // Texts that are no day change nothing.
    m_picker.setDay(u"2026-06-15"_s);
    // Only the full ISO form of a real date is taken: neither the locale's own form, nor a 30
    // February, nor a month and day without leading zeros.
    for (const QString &text : {u""_s, u"15/06/2026"_s, u"2026-02-30"_s, u"2026-6-1"_s})
        m_picker.setDay(text);
    EXPECT_EQ(m_picker.day(), u"2026-06-15"_s);

    // Confirming the day shown keeps the value; bound to now, a day before today becomes today.
    m_picker.open();
    m_picker.commit();
    EXPECT_EQ(m_picker.day(), u"2026-06-15"_s);
    m_picker.setBoundToNow(true);
    m_picker.open();
    m_picker.commit();
    EXPECT_EQ(m_picker.day(), u"2026-12-18"_s);
    // The bound is today's midnight and not the present 14:20, so a value raised to it is still a
    // day's start.
    EXPECT_EQ(qint64(m_picker.value()), pickerUtcMs(2026, 12, 17, 23, 0));
}

/** The field offscreen, in each theme. */
class PickerViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { m_scene.setUp(GetParam().preference); }
    void TearDown() override { m_scene.tearDown(); }

    // Set up ahead of the scene and destroyed after it, so the pickers in it read the virtual
    // clock all their life.
    TestAsync::VirtualTime m_time{pickerUtcMs(2026, 12, 18, 13, 20)};
    TestQuick::ThemedScene m_scene;
};

TEST_P(PickerViewTest, KeyboardOpensMovesAndCommits)
{
    // The alias lets the test reach the picker through a property of the root item.
    QQuickItem *root = m_scene.open(QByteArray(R"(
import QtQuick
import PelorinLink.Design
Rectangle {
    color: Theme.palette.canvas
    property alias picker: picker
    PLDateTimePicker { id: picker; x: 16; y: 16; width: 220; boundToNow: true; focus: true }
}
)"),
                                    QSize(340, 420));
    ASSERT_NE(root, nullptr);
    auto *picker = root->property("picker").value<QQuickItem *>();
    ASSERT_NE(picker, nullptr);
    // Equal to the virtual now, hence just on the bound: the keys below start from 18 December,
    // 14:20.
    picker->setProperty("value", double(pickerUtcMs(2026, 12, 18, 13, 20)));
    picker->forceActiveFocus();
    // The picker is a QML type known here only as a QQuickItem, so its signal is named by string;
    // there is no C++ member to point to.
    QSignalSpy committed(picker, SIGNAL(committed(double)));

    QTest::keyClick(m_scene.window(), Qt::Key_Space);
    TestAsync::spin();
    ASSERT_TRUE(picker->property("opened").toBool());
    // Down adds a week, from the 18th to the 25th, and two steps left come back to the 23rd. The
    // hour is left alone, so the commit gives 23 December at 14:20.
    QTest::keyClick(m_scene.window(), Qt::Key_Down);
    QTest::keyClick(m_scene.window(), Qt::Key_Left);
    QTest::keyClick(m_scene.window(), Qt::Key_Left);
    m_scene.screenshot(u"design"_s, u"datetimepicker"_s);
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    TestAsync::spin();
    EXPECT_FALSE(picker->property("opened").toBool());
    ASSERT_EQ(committed.size(), 1);
    EXPECT_EQ(qint64(picker->property("value").toDouble()), pickerUtcMs(2026, 12, 23, 13, 20));
    EXPECT_TRUE(picker->property("text").toString().contains(u"23/12/2026"_s));

    QTest::keyClick(m_scene.window(), Qt::Key_Space);
    QTest::keyClick(m_scene.window(), Qt::Key_Right);
    // The move to the 24th touched only the draft: Escape must close the popup and leave the
    // committed 23rd in place.
    QTest::keyClick(m_scene.window(), Qt::Key_Escape);
    TestAsync::spin();
    EXPECT_FALSE(picker->property("opened").toBool());
    EXPECT_EQ(qint64(picker->property("value").toDouble()), pickerUtcMs(2026, 12, 23, 13, 20));
}

TEST_P(PickerViewTest, APickerNearTheWindowsEdgeOpensItsPopupInsideTheWindow)
{
    // The field ends 16 px above the bottom of a 420 px window, so a popup simply placed below it
    // would run out of sight.
    QQuickItem *root = m_scene.open(QByteArray(R"(
import QtQuick
import PelorinLink.Design
Rectangle {
    color: Theme.palette.canvas
    property alias picker: picker
    PLDateTimePicker { id: picker; x: 16; y: parent.height - height - 16; width: 220; boundToNow: true; focus: true }
}
)"),
                                    QSize(340, 420));
    ASSERT_NE(root, nullptr);
    auto *picker = root->property("picker").value<QQuickItem *>();
    ASSERT_NE(picker, nullptr);
    picker->forceActiveFocus();
    QTest::keyClick(m_scene.window(), Qt::Key_Space);
    TestAsync::spin();
    ASSERT_TRUE(picker->property("opened").toBool());
    m_scene.grab(); // laid out in a frame
    // The popup is an object and not an item; what has a size and a place in the scene is its
    // content item.
    auto *dialog = picker->findChild<QObject *>(u"dateTimePopup"_s);
    ASSERT_NE(dialog, nullptr);
    auto *popup = dialog->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(popup, nullptr);
    // An item of no height would meet both limits below without showing anything.
    ASSERT_GT(popup->height(), 0);
    const QRectF shown = popup->mapRectToScene(QRectF(0, 0, popup->width(), popup->height()));
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.bottom(), 420) << "its hour and minute stay on screen";
}

INSTANTIATE_TEST_SUITE_P(Themes, PickerViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
