// What the maintenance views compute: the ticket table's rows, the days left (across the changes
// of summer time in Europe/Paris, the tests' zone, and year ends), the money of a year and the
// whole-log figures.
#include "MaintMoneyTesting.h"
#include "Maintenance/MaintLogic.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Builds a wall-clock time in the process's own time zone, at midnight unless an hour is given.
// The expectations around the clock changes and around midnight UTC hold only when that zone is
// Europe/Paris.
QDateTime logicLocal(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
}

// Milliseconds since the epoch as a double, the form in which an event holds its performedAt. The
// default of noon keeps an event well away from both ends of its day, so tests of year limits pass
// their own times instead.
double logicMs(int y, int m, int d, int h = 12)
{
    return double(logicLocal(y, m, d, h).toMSecsSinceEpoch());
}

// The cost is given in whole euros and stored in cents, so 150 becomes 15,000 cents. The actual
// hours are left at their default; logicLog sets them afterwards where a test needs them.
MaintTicket logicTicket(const QString &id, const QString &title, MaintStatus status, MaintPriority priority,
                        MaintCategory category, std::optional<QString> due, double hours, qint64 cost)
{
    MaintTicket t;
    t.id = id;
    t.vesselId = u"v-1"_s;
    t.title = title;
    t.status = status;
    t.priority = priority;
    t.category = category;
    t.dueDate = std::move(due);
    t.estimatedHours = hours;
    t.estimatedCost = MaintMoney::fromCents(cost * 100);
    return t;
}

// Tickets a and b differ only in the case of their title and in their category, so they tie under
// the other sort keys and show what happens to equal rows. Ticket c has no due date, c and d share
// an effort of 5 hours, and e is the one finished ticket. Changing a value here shifts the
// expected orders in the table below.
std::vector<MaintTicket> logicTickets()
{
    return {logicTicket(u"a"_s, u"Étoile"_s, MaintStatus::backlog, MaintPriority::high, MaintCategory::engine,
                        u"2025-05-01"_s, 2, 100),
            logicTicket(u"b"_s, u"étoile"_s, MaintStatus::backlog, MaintPriority::high, MaintCategory::rigging,
                        u"2025-05-01"_s, 2, 100),
            logicTicket(u"c"_s, u"Antifouling"_s, MaintStatus::planned, MaintPriority::critical, MaintCategory::hull,
                        std::nullopt, 5, 300),
            logicTicket(u"d"_s, u"Batteries"_s, MaintStatus::inProgress, MaintPriority::low,
                        MaintCategory::electrical, u"2025-04-01"_s, 5, 50),
            logicTicket(u"e"_s, u"Zinc"_s, MaintStatus::done, MaintPriority::normal, MaintCategory::hull, std::nullopt,
                        1, 10)};
}

// One row of the table: what the view is asked for, and the ids it must show in order.
struct VisibleCase
{
    std::string name;
    MaintTicketFilter filter;
    QString query;
    MaintTicketSort sort;
    bool ascending;
    // The one-letter ids of the expected rows, joined in display order. An empty text means that
    // no ticket matches.
    QString ids;
    // GoogleTest finds this function by argument-dependent lookup and prints the case's name in
    // its messages; without it the struct would be shown as raw bytes.
    friend void PrintTo(const VisibleCase &c, std::ostream *os) { *os << c.name; }
};

class VisibleTicketsTest : public ::testing::TestWithParam<VisibleCase>
{
};

} // namespace

// Joins the ids of the returned rows into one text, so that a single comparison checks both which
// tickets were kept and their order.
TEST_P(VisibleTicketsTest, FilterSearchAndSort)
{
    const VisibleCase &c = GetParam();
    // The rows come back as pointers to tickets, so the list is kept in a named local that
    // outlives the loop.
    const std::vector<MaintTicket> tickets = logicTickets();
    // New for each case, so that nothing stored in it carries over from one row of the table to
    // the next.
    MaintLogic::MaintTextKeys keys;
    QString ids;
    for (const MaintTicket *ticket : MaintLogic::visibleTickets(tickets, c.filter, c.query, c.sort, c.ascending, keys))
        ids += ticket->id;
    EXPECT_EQ(ids, c.ids);
}

// The direction turns the sort key but not the tie-break. Under effort descending, c and d (5
// hours) come before a and b (2 hours), yet inside each pair the titles still ascend, giving cdab.
// Titles compare without case, so a and b tie and keep their list order even when titles descend.
// A missing due date ranks after every real one: last when ascending, first when descending.
// Searches ignore surrounding blanks and case and also look at the French labels; an accent
// counts, whether written as one character or as a letter with a combining mark.
INSTANTIATE_TEST_SUITE_P(
    Rows, VisibleTicketsTest,
    ::testing::Values(
        VisibleCase{"AllLeavesDoneOut", MaintTicketFilter::all(), {}, MaintTicketSort::title, true, u"cdab"_s},
        VisibleCase{"DoneOnlyUnderDone", MaintTicketFilter::of(MaintStatus::done), {}, MaintTicketSort::title, true,
                    u"e"_s},
        VisibleCase{"OneStatus", MaintTicketFilter::of(MaintStatus::backlog), {}, MaintTicketSort::title, false,
                    u"ab"_s},
        VisibleCase{"BlankQueryKeepsAll", MaintTicketFilter::all(), u" \t\n"_s, MaintTicketSort::title, true, u"cdab"_s},
        VisibleCase{"CategoryLabelInCapitals", MaintTicketFilter::all(), u"  MOTEUR "_s, MaintTicketSort::title, true,
                    u"a"_s},
        VisibleCase{"PriorityLabel", MaintTicketFilter::all(), u"critique"_s, MaintTicketSort::title, true, u"c"_s},
        VisibleCase{"AccentsCount", MaintTicketFilter::all(), u"etoile"_s, MaintTicketSort::title, true, u""_s},
        VisibleCase{"CaseDoesNot", MaintTicketFilter::all(), u"ÉTOILE"_s, MaintTicketSort::title, true, u"ab"_s},
        VisibleCase{"DecomposedAccent", MaintTicketFilter::all(), u"e\u0301toile"_s, MaintTicketSort::title, true,
                    u"ab"_s},
        VisibleCase{"PriorityDescending", MaintTicketFilter::all(), {}, MaintTicketSort::priority, false, u"cabd"_s},
        VisibleCase{"DueAscendingMissingLast", MaintTicketFilter::all(), {}, MaintTicketSort::due, true, u"dabc"_s},
        VisibleCase{"DueDescendingMissingFirst", MaintTicketFilter::all(), {}, MaintTicketSort::due, false,
                    u"cabd"_s},
        VisibleCase{"StatusGroups", MaintTicketFilter::all(), {}, MaintTicketSort::status, true, u"abcd"_s},
        VisibleCase{"StatusGroupsReversed", MaintTicketFilter::all(), {}, MaintTicketSort::status, false, u"dcab"_s},
        VisibleCase{"CategoryLabels", MaintTicketFilter::all(), {}, MaintTicketSort::category, true, u"cdba"_s},
        VisibleCase{"EqualEffortByTitleEitherWay", MaintTicketFilter::all(), {}, MaintTicketSort::effort, false,
                    u"cdab"_s},
        VisibleCase{"EqualEffortAscending", MaintTicketFilter::all(), {}, MaintTicketSort::effort, true, u"abcd"_s},
        VisibleCase{"Budget", MaintTicketFilter::all(), {}, MaintTicketSort::budget, false, u"cabd"_s}),
    [](const auto &info) { return info.param.name; });

namespace {

// The current time is part of the case, so the result does not depend on the day the tests run.
struct DueCase
{
    std::string name;
    std::optional<QString> due;
    QDateTime now;
    // Empty when there is no readable due date, which differs from 0, a real count reached at the
    // last second of the due day.
    std::optional<int> days;
    friend void PrintTo(const DueCase &c, std::ostream *os) { *os << c.name; }
};

class DueDaysTest : public ::testing::TestWithParam<DueCase>
{
};

} // namespace

// Compares two optionals, so an absent result matches only an expected absent one and is not taken
// for 0 days.
TEST_P(DueDaysTest, CalendarDaysOfTheLocalZone)
{
    EXPECT_EQ(MaintLogic::dueDays(GetParam().due, GetParam().now), GetParam().days);
}

// The count is 1 on the due day, 2 on the day before, and drops by one at 23:59:59 rather than at
// midnight. For a ticket due on 10 June, 13 June at 10:00 gives -2, after 1, 0 and -1 on the
// mornings of the 10th, 11th and 12th. Elapsed hours would not do: from 29 March 23:30 to the end
// of 30 March only 23.5 hours pass, which rounds up to 1 day of 24 hours where 2 is expected, and
// from 26 October 00:30 to the end of the 27th 48.5 hours pass, which would round up to 3.
INSTANTIATE_TEST_SUITE_P(
    Days, DueDaysTest,
    ::testing::Values(
        DueCase{"Absent", std::nullopt, logicLocal(2025, 6, 9, 10), std::nullopt},
        DueCase{"Empty", u""_s, logicLocal(2025, 6, 9, 10), std::nullopt},
        DueCase{"NotADay", u"bientôt"_s, logicLocal(2025, 6, 9, 10), std::nullopt},
        DueCase{"DayBefore", u"2025-06-10"_s, logicLocal(2025, 6, 9, 10), 2},
        DueCase{"OnTheDay", u"2025-06-10"_s, logicLocal(2025, 6, 10, 10), 1},
        DueCase{"BeforeItsLastSecond", u"2025-06-10"_s, logicLocal(2025, 6, 10, 23, 59, 58), 1},
        DueCase{"ItsLastSecond", u"2025-06-10"_s, logicLocal(2025, 6, 10, 23, 59, 59), 0},
        DueCase{"NextMidnight", u"2025-06-10"_s, logicLocal(2025, 6, 11), 0},
        DueCase{"NextDayBeforeItsLastSecond", u"2025-06-10"_s, logicLocal(2025, 6, 11, 23, 59, 58), 0},
        DueCase{"NextDayLastSecond", u"2025-06-10"_s, logicLocal(2025, 6, 11, 23, 59, 59), -1},
        DueCase{"ThreeDaysOn", u"2025-06-10"_s, logicLocal(2025, 6, 13, 10), -2},
        DueCase{"DayWithATimeAfterIt", u"2025-06-10T08:00"_s, logicLocal(2025, 6, 10, 10), 1},
        // The last Sunday of March: a 23-hour day, still one calendar day.
        DueCase{"SpringForwardEve", u"2025-03-30"_s, logicLocal(2025, 3, 29, 23, 30), 2},
        DueCase{"SpringForwardDay", u"2025-03-31"_s, logicLocal(2025, 3, 30, 1, 30), 2},
        // The last Sunday of October: a 25-hour day.
        DueCase{"FallBackEve", u"2025-10-27"_s, logicLocal(2025, 10, 26, 0, 30), 2},
        DueCase{"FallBackDay", u"2025-10-26"_s, logicLocal(2025, 10, 26, 23, 30), 1},
        DueCase{"YearEndLastSecond", u"2025-12-31"_s, logicLocal(2025, 12, 31, 23, 59, 59), 0},
        DueCase{"NewYearTomorrow", u"2026-01-01"_s, logicLocal(2025, 12, 31, 12), 2},
        DueCase{"FarFuture", u"9999-12-31"_s, logicLocal(9999, 12, 30, 12), 2}),
    [](const auto &info) { return info.param.name; });

// Checks both directions: a text read as local midnight of its day, and an instant written as its
// local day.
TEST(MaintDayTest, DaysAreReadFromTheirFirstTenCharacters)
{
    // The time and the Z after the day are ignored, so the result is midnight in local time and
    // not in UTC.
    EXPECT_EQ(MaintLogic::parseDay(u"2025-03-05T10:00:00Z"_s), logicLocal(2025, 3, 5));
    // Paris moves its clocks at 02:00, so the start of that day is an ordinary time even though
    // the day lacks an hour.
    EXPECT_EQ(MaintLogic::parseDay(u"2025-03-30"_s), logicLocal(2025, 3, 30)) << "midnight exists on the spring day";
    EXPECT_EQ(MaintLogic::parseDay(u"2025-13-01"_s), logicLocal(2026, 1, 1)) << "months carry over";
    // February 2025 has 28 days, so day 30 lands two days after the 28th, on 2 March.
    EXPECT_EQ(MaintLogic::parseDay(u"2025-02-30"_s), logicLocal(2025, 3, 2)) << "days carry over";
    EXPECT_EQ(MaintLogic::parseDay(u"9999-12-31"_s), logicLocal(9999, 12, 31));
    EXPECT_EQ(MaintLogic::parseDay(u"2025-03"_s), std::nullopt);
    // The first ten characters are "2025-x-03-", so the 05 is already cut off before the parts are
    // read. What remains is 2025 and 03, too few for a day.
    EXPECT_EQ(MaintLogic::parseDay(u"2025-x-03-05"_s), std::nullopt) << "a word is dropped, leaving two numbers";
    EXPECT_EQ(MaintLogic::parseDay(u""_s), std::nullopt);
    EXPECT_EQ(MaintLogic::parseDay(u"0000-01-01"_s), std::nullopt) << "the calendar has no year 0";

    EXPECT_EQ(MaintLogic::dayString(logicLocal(2025, 3, 5, 23, 30)), u"2025-03-05"_s);
    // 23:30 UTC on 31 December is 00:30 on 1 January in Paris, so the written day changes year as
    // well.
    EXPECT_EQ(MaintLogic::dayString(QDateTime(QDate(2025, 12, 31), QTime(23, 30), QTimeZone::utc())), u"2026-01-01"_s)
        << "the local day of the instant";
    // An invalid time is written as the day of the epoch rather than as an empty text.
    EXPECT_EQ(MaintLogic::dayString(QDateTime()), u"1970-01-01"_s);
    // A round trip through the 25-hour day must give the same text back.
    EXPECT_EQ(MaintLogic::dayString(*MaintLogic::parseDay(u"2025-10-26"_s)), u"2025-10-26"_s);
}

namespace {

// The amount is in whole euros. The date stays a plain text, so a case can hold one that is no
// valid day. The ticket and event ids link the invoice to the work it pays for and are empty by
// default.
MaintInvoice logicInvoice(const QString &id, const QString &date, MaintCategory category, qint64 amount,
                          MaintExpenseFamily family, std::optional<QString> ticket = {},
                          std::optional<QString> event = {})
{
    MaintInvoice i;
    i.id = id;
    i.invoiceDate = date;
    i.category = category;
    i.amount = MaintMoney::fromCents(amount * 100);
    i.family = family;
    i.ticketId = std::move(ticket);
    i.eventId = std::move(event);
    return i;
}

// Takes the instant in milliseconds and the cost in whole euros.
MaintEvent logicEvent(const QString &id, double performedAt, MaintCategory category, qint64 cost)
{
    MaintEvent e;
    e.id = id;
    e.performedAt = performedAt;
    e.category = category;
    e.cost = MaintMoney::fromCents(cost * 100);
    return e;
}

// The log shared by the tests of money and of whole-log figures. Its numbers are chosen so that a
// record counted by mistake changes a total, which means that a new record here requires the sums
// below to be worked again.
MaintSnapshot logicLog()
{
    MaintSnapshot s;
    // Ticket t2 is done, so its 500 euros and 9 hours must stay out of what is still to come. The
    // other three are open, each in a different status.
    s.tickets = {logicTicket(u"t1"_s, u"Un"_s, MaintStatus::planned, MaintPriority::normal, MaintCategory::engine, {}, 4, 150),
                 logicTicket(u"t2"_s, u"Deux"_s, MaintStatus::done, MaintPriority::normal, MaintCategory::engine, {}, 9, 500),
                 logicTicket(u"t3"_s, u"Trois"_s, MaintStatus::backlog, MaintPriority::normal, MaintCategory::hull, {}, 1, 20),
                 logicTicket(u"t4"_s, u"Quatre"_s, MaintStatus::inProgress, MaintPriority::normal, MaintCategory::hull, {}, 2, 10)};
    // Leaves 3 of the 4 estimated hours on t1.
    s.tickets[0].actualHours = 1;
    // Puts t4 at 5 hours against an estimate of 2. The difference of -3 must not reduce what the
    // other tickets still need.
    s.tickets[3].actualHours = 5;
    // Invoice A is linked to e1, so the 40 euros of that event are not added to its 100. D has no
    // readable year and belongs to none, while E holds a bare year, which is enough to count it in
    // 2025 although it names no day.
    s.invoices = {
        logicInvoice(u"A"_s, u"2025-03-05"_s, MaintCategory::engine, 100, MaintExpenseFamily::maintenance, u"t1"_s, u"e1"_s),
        logicInvoice(u"B"_s, u"2025-07-01"_s, MaintCategory::sails, 50, MaintExpenseFamily::port),
        // Of the year before: it covers no intervention of this year, and counts for the ticket in the whole log only.
        logicInvoice(u"C"_s, u"2024-12-31"_s, MaintCategory::engine, 1000, MaintExpenseFamily::other, u"t3"_s, u"e2"_s),
        logicInvoice(u"D"_s, u"abcd-01-01"_s, MaintCategory::engine, 999, MaintExpenseFamily::other),
        logicInvoice(u"E"_s, u"2025"_s, MaintCategory::hull, 30, MaintExpenseFamily::insurance, u"t4"_s)};
    // Events e3, e4 and e5 sit at the limits of 2025 in local time. Midnight of 1 January 2026 in
    // Paris is still 23:00 on 31 December 2025 in UTC, so taking the year in UTC would wrongly add
    // the 600 euros of e4.
    s.events = {logicEvent(u"e1"_s, logicMs(2025, 3, 1), MaintCategory::engine, 40),
                logicEvent(u"e2"_s, logicMs(2025, 5, 1), MaintCategory::engine, 20),
                logicEvent(u"e3"_s, double(logicLocal(2024, 12, 31, 23, 30).toMSecsSinceEpoch()), MaintCategory::hull, 500),
                logicEvent(u"e4"_s, double(logicLocal(2026, 1, 1).toMSecsSinceEpoch()), MaintCategory::hull, 600),
                logicEvent(u"e5"_s, double(logicLocal(2025, 12, 31, 23, 59, 59).toMSecsSinceEpoch()), MaintCategory::sails, 7)};
    // The year 2025 appears twice, so that the choice between two budgets shows in the result.
    s.budgets = {{2024, 5_eur, 0}, {2025, 300_eur, 0}, {2025, 999_eur, 0}};
    // One envelope for 2025 and one for 2024; the 70 euros of the latter must not appear among the
    // envelopes of 2025.
    s.budgetLines = {{2025, MaintExpenseFamily::port, 60_eur, 0}, {2024, MaintExpenseFamily::insurance, 70_eur, 0}};
    return s;
}

} // namespace

// Works through 2025: invoices 100 + 50 + 30, plus the uninvoiced events 20 + 7, make 207 euros
// spent. The forecast adds 50 + 20 + 0 for the open tickets and reaches 277.
TEST(MaintFinancialsTest, TheMoneyOfAYear)
{
    const MaintLogic::Financials money = MaintLogic::financials(logicLog(), 2025);
    // Invoices A, B, E; interventions e2 (its invoice is of 2024) and e5 (the year's last second).
    EXPECT_EQ(money.spent, 207_eur);
    EXPECT_EQ(money.budget, 300_eur) << "the first budget of the year";
    EXPECT_EQ(money.remaining, 93_eur);
    // Open tickets: t1 150 − 100, t3 20 (its invoice is of 2024), t4 10 − 30 counted as 0.
    EXPECT_EQ(money.forecast, 277_eur);
    QString ids;
    for (const MaintInvoice &invoice : money.invoices)
        ids += invoice.id;
    // C falls out by its year and D by its unreadable date; the others keep the order of the log.
    EXPECT_EQ(ids, u"ABE"_s);
    // Invoices and uninvoiced events are added together by category, largest first: engine 100 +
    // 20, sails 50 + 7, hull 30.
    EXPECT_EQ(money.byCategory, (std::vector<MaintLogic::CategoryValue>{
                                    {MaintCategory::engine, 120_eur}, {MaintCategory::sails, 57_eur}, {MaintCategory::hull, 30_eur}}));
    // Each entry holds the family, its budget, then its spending. Events have no family of their
    // own and go to maintenance: 100 + 20 + 7 = 127. The six families are listed even when empty,
    // and their spending adds up to the same 207.
    EXPECT_EQ(money.byFamily, (std::vector<MaintLogic::FamilyValue>{{MaintExpenseFamily::port, 60_eur, 50_eur},
                                                                    {MaintExpenseFamily::insurance, 0_eur, 30_eur},
                                                                    {MaintExpenseFamily::maintenance, 0_eur, 127_eur},
                                                                    {MaintExpenseFamily::taxes, 0_eur, 0_eur},
                                                                    {MaintExpenseFamily::optimization, 0_eur, 0_eur},
                                                                    {MaintExpenseFamily::other, 0_eur, 0_eur}}));
}

// A year without records still lists its envelopes but has no categories.
TEST(MaintFinancialsTest, AYearWithNothingHasSixEmptyEnvelopes)
{
    const MaintLogic::Financials money = MaintLogic::financials(logicLog(), 2030);
    EXPECT_EQ(money.spent, 0_eur);
    EXPECT_EQ(money.budget, 0_eur);
    EXPECT_TRUE(money.byCategory.empty());
    ASSERT_EQ(money.byFamily.size(), 6u);
    for (const MaintLogic::FamilyValue &family : money.byFamily)
        EXPECT_EQ(family.spent + family.budget, 0_eur);
    // Invoice C brings 1000 and event e3 500, as e3 took place at 23:30 on the last day of 2024.
    EXPECT_EQ(MaintLogic::financials(logicLog(), 2024).spent, 1500_eur);
    // The end of this year falls in year 10000, beyond four-digit dates, and the sums must still
    // work.
    const MaintLogic::Financials far = MaintLogic::financials(logicLog(), 9999);
    EXPECT_EQ(far.spent, 0_eur);
}

// Safety comes before engine in the log, yet engine is expected first, so a tie does not follow
// the order of the records.
TEST(MaintFinancialsTest, EqualCategoriesKeepTheirOrder)
{
    MaintSnapshot s;
    s.invoices = {logicInvoice(u"1"_s, u"2025-01-01"_s, MaintCategory::safety, 10, MaintExpenseFamily::other),
                  logicInvoice(u"2"_s, u"2025-01-01"_s, MaintCategory::engine, 10, MaintExpenseFamily::other),
                  logicInvoice(u"3"_s, u"2025-01-01"_s, MaintCategory::hull, -4, MaintExpenseFamily::other)};
    const MaintLogic::Financials money = MaintLogic::financials(s, 2025);
    // Hull ends at -4 and is left out of the list, though its amount still counts in the total: 10
    // + 10 - 4 = 16.
    EXPECT_EQ(money.byCategory, (std::vector<MaintLogic::CategoryValue>{{MaintCategory::engine, 10_eur},
                                                                        {MaintCategory::safety, 10_eur}}));
    EXPECT_EQ(money.spent, 16_eur) << "a credit note lowers the spending";
}

// These figures cover the log as a whole, so unlike the yearly ones they also take in invoice C of
// 2024.
TEST(MaintFinancialsTest, WholeLogFigures)
{
    const MaintSnapshot log = logicLog();
    EXPECT_EQ(MaintLogic::invoiced(log.tickets[0], log.invoices), 100_eur);
    EXPECT_EQ(MaintLogic::invoiced(log.tickets[2], log.invoices), 1000_eur) << "every year";
    EXPECT_EQ(MaintLogic::invoiced(log.tickets[1], log.invoices), 0_eur);
    // t1 has 4 - 1 hours left and t3 its full hour; t2 is done and adds nothing.
    EXPECT_DOUBLE_EQ(MaintLogic::remainingHours(log), 3 + 1) << "t4 has spent more than estimated: 0";
    // Only t1 still needs money, 150 - 100. For t3 the 1000 euros invoiced exceed the 20
    // estimated, and for t4 30 exceed 10, so both count as 0.
    EXPECT_EQ(MaintLogic::requiredBudget(log), 50_eur) << "t3 is paid by last year's invoice";
    EXPECT_EQ(MaintLogic::completion(log), 25);

    struct CompletionRow
    {
        int done;
        int total;
        int percent;
    };
    // 1 of 8 is 12.5 percent and rounds up to 13, and 2 of 3 is 66.7 and gives 67. An empty log
    // gives 0 instead of dividing by zero.
    for (const CompletionRow row : {CompletionRow{1, 8, 13}, CompletionRow{2, 3, 67}, CompletionRow{0, 0, 0},
                                    CompletionRow{1, 2, 50}, CompletionRow{3, 3, 100}}) {
        // A new log for each row, so that tickets do not add up from one row to the next.
        MaintSnapshot s;
        for (int i = 0; i < row.total; ++i)
            s.tickets.push_back(logicTicket(QString::number(i), {}, i < row.done ? MaintStatus::done : MaintStatus::backlog,
                                            MaintPriority::normal, MaintCategory::other, {}, 0, 0));
        EXPECT_EQ(MaintLogic::completion(s), row.percent) << row.done << "/" << row.total;
    }
}
