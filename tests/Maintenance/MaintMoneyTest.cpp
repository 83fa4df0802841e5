// Money of the log in whole cents: amounts read from the wire exactly, sums that stay exact, a
// budget spent to the cent that stays neutral, and whole euros rounded on the exact sum. The
// expected sums are worked by hand, or added here digit by digit on the decimal texts.
#include "MaintMoneyTesting.h"

#include "Core/JSONDecode.h"
#include "Maintenance/MaintBudget.h"
#include "Maintenance/MaintFormat.h"
#include "Maintenance/MaintLogic.h"
#include "Maintenance/MaintRecords.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The no-break space stands before the euro sign and the narrow one between thousands. Both look
// like a plain space in an editor, so the expected texts are built from these names.
const QString kNbsp(QChar(0x00A0));
const QString kNarrow(QChar(0x202F));

/** ICU's fr_FR euro text of an exact decimal text, with exactly `decimals` decimals. */
QString moneyIcuEuro(const std::string &decimal, int decimals)
{
    // ICU requires the status to start without error. Its functions do nothing once it holds a
    // failure, so the check at the end also covers the calls in between.
    UErrorCode status = U_ZERO_ERROR;
    // The factory hands over ownership of the format, which the unique_ptr takes.
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createCurrencyInstance(icu::Locale("fr", "FR"), status));
    EXPECT_TRUE(U_SUCCESS(status));
    format->setCurrency(u"EUR", status);
    // Minimum and maximum are set to the same number, so zeros are kept and further digits are
    // rounded, half to even by ICU's default.
    format->setMinimumFractionDigits(decimals);
    format->setMaximumFractionDigits(decimals);
    icu::UnicodeString text;
    // This overload reads the number from its decimal text. Passing a double would bring back the
    // binary error that the tests are meant to detect.
    format->format(icu::StringPiece(decimal), text, nullptr, status);
    EXPECT_TRUE(U_SUCCESS(status));
    // Both types hold 16-bit UTF-16 units, which allows the cast. The length is passed because the
    // ICU buffer need not end in a zero, and QString copies the characters before the ICU text is
    // destroyed.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

/** A year's log from the wire: invoices of 2025 with these amounts (JSON number texts), and a budget. */
MaintSnapshot moneyLog(const std::vector<std::string> &amounts, const std::string &budget,
                       const std::string &envelope = "0")
{
    // The JSON is put together as text so that each amount reaches the decoder with exactly the
    // digits of the case. It holds no tickets or events, so the sums come from the invoices alone.
    std::string text = R"({"invoices":[)";
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        if (i > 0)
            text += ',';
        // The invoices share one date, category and family, so all their spending falls in 2025
        // and in the maintenance envelope.
        text += R"({"id":"i)" + std::to_string(i) + R"(","vesselId":"v","vendor":"Chantier","invoiceNumber":"",)"
                + R"("invoiceDate":"2025-03-05","category":"engine","amount":)" + amounts[i]
                + R"(,"family":"maintenance","documentUrl":"","notes":"","createdAt":0})";
    }
    text += R"(],"budgets":[{"year":2025,"amount":)" + budget + R"(,"updatedAt":0}],)";
    text += R"("budgetLines":[{"year":2025,"family":"maintenance","amount":)" + envelope + R"(,"updatedAt":0}]})";
    return JSONDecode::record<MaintSnapshot>(QByteArray::fromStdString(text));
}

// ---- Exact decimal texts, added digit by digit ----

/** "123.4" → 12340: a non-negative decimal text with at most two decimals, in cents as digits. */
std::string moneyCentsDigits(const std::string &decimal)
{
    // Without a point, find returns npos and substr then takes the whole text.
    const std::size_t point = decimal.find('.');
    std::string whole = decimal.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : decimal.substr(point + 1);
    // Pads the fraction to two digits: "4" becomes "40", and an empty one "00". More than two
    // decimals would be cut off without rounding, hence the limit on the input.
    fraction.resize(2, '0');
    std::string digits = whole + fraction;
    // Leading zeros are removed so that the digits compare equal to a number written by
    // std::to_string: "0.05" gives "005", then "5". A text of zeros alone becomes "0".
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

/** The sum of two digit strings, as schoolchildren add. */
std::string moneyAddDigits(const std::string &a, const std::string &b)
{
    std::string sum;
    int carry = 0;
    // The loop goes on while a carry is left, so "99" + "1" gives "100", one digit longer than
    // either input.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        // Digits are counted from the right end, and the shorter number is read as if it had zeros
        // in front.
        const int da = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        const int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        const int d = da + db + carry;
        sum.insert(sum.begin(), char('0' + d % 10));
        carry = d / 10;
    }
    return sum;
}

/** Cents as a decimal text with two decimals: "12340" → "123.40". */
std::string moneyDecimal(std::string cents)
{
    // At least three digits are needed for one to stand before the point: "5" becomes "005" and is
    // written "0.05".
    while (cents.size() < 3)
        cents.insert(cents.begin(), '0');
    return cents.substr(0, cents.size() - 2) + "." + cents.substr(cents.size() - 2);
}

} // namespace

// Rounding works on the decimal digits of the number, not on its binary value. The double nearest
// to 2.675 lies slightly below it, so binary rounding would give 2.67, while the digits show an
// exact half, which goes to the even 2.68.
TEST(MaintMoneyTest, EurosAreReadToTheCentOnTheirExactDigits)
{
    struct Case
    {
        const char *name;
        double euros;
        // Empty when the amount must be refused.
        std::optional<MaintMoney> money;
    };
    // The separator in the literals marks off the cents: 376'10_ct is 37,610 cents. Negative
    // amounts go through fromCents, as a C++ literal carries no sign.
    const Case cases[] = {
        {"whole", 1000, 1000'00_ct},
        {"tenths", 376.1, 376'10_ct},
        {"cents", 84.43, 84'43_ct},
        {"a half cent to even, down", 1.005, 1'00_ct},
        {"a half cent to even, up", 1.015, 1'02_ct},
        {"a digit after the half", 1.0051, 1'01_ct},
        {"far after the half", 1.00500001, 1'01_ct},
        {"below the half", 1.0049999, 1'00_ct},
        {"negative, to even as well", -2.675, MaintMoney::fromCents(-2'68)},
        {"a credit note", -100, MaintMoney::fromCents(-100'00)},
        {"nothing", 0, 0_ct},
        {"the largest amount", 1e9, MaintMoney::fromCents(MaintMoney::kMaxCents)},
        {"a cent beyond it", 1000000000.01, std::nullopt},
        {"what no boat costs", 1e308, std::nullopt},
        {"not finite", std::numeric_limits<double>::infinity(), std::nullopt},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaintMoney::fromEuros(c.euros), c.money);
    }
    // Compares the doubles exactly, with no tolerance.
    EXPECT_EQ((376'10_ct).euros(), 376.1) << "the wire gets the two-decimal number back";
}

// An unusable amount drops its own record and not the whole log, and the credit note after it is
// still read.
TEST(MaintMoneyTest, ARecordWithAnAmountNoBoatCostsIsLeftOut)
{
    const MaintSnapshot log = moneyLog({"12.5", "1e308", "-4"}, "1e300");
    // Stops the test here on a wrong count, since the next lines index both entries.
    ASSERT_EQ(log.invoices.size(), 2u);
    EXPECT_EQ(log.invoices[0].amount, 12'50_ct);
    EXPECT_EQ(log.invoices[1].amount, MaintMoney::fromCents(-4'00));
    EXPECT_TRUE(log.budgets.empty());
    // One invoice and one budget were refused; the envelope of 0 is valid and is not counted.
    EXPECT_EQ(log.skipped, 2u);
}

// The two formats round differently. The first shows cents below 1 000 €, and from there on whole
// euros with a half going to even, so 5698.50 gives 5 698. The second shows whole euros at any
// size with a half going away from zero, so the same amount gives 5 699. A negative amount keeps
// its cents in the first format, even at -1500.
TEST(MaintMoneyTest, AmountsAreWrittenOnTheirExactCents)
{
    struct Case
    {
        const char *name;
        MaintMoney money;
        QString euro, whole;
    };
    const Case cases[] = {
        {"below a thousand", 999'99_ct, u"999,99"_s + kNbsp + u"€"_s, u"1"_s + kNarrow + u"000"_s + kNbsp + u"€"_s},
        {"a thousand", 1000'00_ct, u"1"_s + kNarrow + u"000"_s + kNbsp + u"€"_s,
         u"1"_s + kNarrow + u"000"_s + kNbsp + u"€"_s},
        {"a half to even, down", 5698'50_ct, u"5"_s + kNarrow + u"698"_s + kNbsp + u"€"_s,
         u"5"_s + kNarrow + u"699"_s + kNbsp + u"€"_s},
        {"a half to even, up", 5699'50_ct, u"5"_s + kNarrow + u"700"_s + kNbsp + u"€"_s,
         u"5"_s + kNarrow + u"700"_s + kNbsp + u"€"_s},
        {"a cent past the half", 5698'51_ct, u"5"_s + kNarrow + u"699"_s + kNbsp + u"€"_s,
         u"5"_s + kNarrow + u"699"_s + kNbsp + u"€"_s},
        {"a cent below", 5698'49_ct, u"5"_s + kNarrow + u"698"_s + kNbsp + u"€"_s,
         u"5"_s + kNarrow + u"698"_s + kNbsp + u"€"_s},
        {"nothing", 0_ct, u"0,00"_s + kNbsp + u"€"_s, u"0"_s + kNbsp + u"€"_s},
        {"negative keeps its cents", MaintMoney::fromCents(-1500'00), u"-1"_s + kNarrow + u"500,00"_s + kNbsp + u"€"_s,
         u"-1"_s + kNarrow + u"500"_s + kNbsp + u"€"_s},
        {"a negative half away from zero", MaintMoney::fromCents(-2'50), u"-2,50"_s + kNbsp + u"€"_s,
         u"-3"_s + kNbsp + u"€"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaintFormat::euro(c.money), c.euro);
        EXPECT_EQ(MaintFormat::euroWhole(c.money), c.whole);
    }
}

// Sums worked by hand; each log comes from wire text, as the server sends it.
TEST(MaintMoneyTest, SumsOfAYearAreExact)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> amounts;
        std::string budget;
        MaintMoney spent;
        QString spentText, remainingText;
        // Whether spending exceeds the budget. Spending it to the last cent does not.
        bool over;
    };
    // Serves for 1000.00 and for 1000.01, since from a thousand euros on the text no longer shows
    // cents.
    const QString thousand = u"1"_s + kNarrow + u"000"_s + kNbsp + u"€"_s;
    // In doubles 0.1 + 0.2 comes out slightly above 0.3 and would put that log over its budget; in
    // cents it is 10 + 20 = 30. In the case one cent over, the spending reads as a round thousand,
    // and only the remaining -0,01 and the warning show the overrun.
    const Case cases[] = {
        {"four invoices make the budget", {"376.10", "205.31", "334.16", "84.43"}, "1000", 1000'00_ct, thousand,
         u"0,00"_s + kNbsp + u"€"_s, false},
        {"ten tenths make a euro", std::vector<std::string>(10, "0.1"), "1", 1'00_ct, u"1,00"_s + kNbsp + u"€"_s,
         u"0,00"_s + kNbsp + u"€"_s, false},
        {"a tenth and two tenths", {"0.1", "0.2"}, "0.3", 30_ct, u"0,30"_s + kNbsp + u"€"_s, u"0,00"_s + kNbsp + u"€"_s,
         false},
        {"a half euro rounds to even, down", {"2849.25", "2849.25"}, "6000", 5698'50_ct,
         u"5"_s + kNarrow + u"698"_s + kNbsp + u"€"_s, u"301,50"_s + kNbsp + u"€"_s, false},
        {"a half euro rounds to even, up", {"5699.4", "0.1"}, "5000", 5699'50_ct,
         u"5"_s + kNarrow + u"700"_s + kNbsp + u"€"_s, u"-699,50"_s + kNbsp + u"€"_s, true},
        {"a cent over", {"999.99", "0.02"}, "1000", 1000'01_ct, thousand, u"-0,01"_s + kNbsp + u"€"_s, true},
        {"a credit note", {"100", "-100"}, "50", 0_ct, u"0,00"_s + kNbsp + u"€"_s, u"50,00"_s + kNbsp + u"€"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The budget also serves as the maintenance envelope, so the year and the tile must reach
        // the same verdict.
        const MaintSnapshot log = moneyLog(c.amounts, c.budget, c.budget);
        const MaintLogic::Financials money = MaintLogic::financials(log, 2025);
        EXPECT_EQ(money.spent, c.spent);
        EXPECT_EQ(money.remaining, money.budget - c.spent);
        const MaintBudgetRules::Summary summary = MaintBudgetRules::summary(money, 2025);
        EXPECT_EQ(summary.spent, c.spentText);
        EXPECT_EQ(summary.firstValue, c.remainingText);
        EXPECT_EQ(summary.overBudget, c.over);
        EXPECT_EQ(summary.firstDanger, c.over);
        // The enum value is used as an index, which relies on byFamily holding its families in the
        // order of the enum, including those without any money.
        const MaintBudgetRules::FamilyTile tile =
            MaintBudgetRules::familyTile(money.byFamily[std::size_t(MaintExpenseFamily::maintenance)]);
        EXPECT_EQ(tile.over, c.over) << "the envelope of the same amount";
    }
}

// Random logs against sums added digit by digit on their decimal texts: the spending, its text
// (whole euros halved to even from 1 000 € on, as ICU rounds the exact decimal), and a budget
// set to exactly that sum, which is never over.
TEST(MaintMoneyTest, RandomLogsAddUpAsTheirDecimalTextsDo)
{
    // A fixed seed makes a failure repeatable. The standard fixes the numbers of this engine but
    // not those of the distributions, so another standard library may draw other logs.
    std::mt19937_64 random(0x5eed'2025);
    // Forty invoices of at most 2,500.99 make 100,039.60 euros, far below the largest accepted
    // amount, so no record is refused.
    std::uniform_int_distribution<int> euros(0, 2'500);
    std::uniform_int_distribution<int> cents(0, 99);
    std::uniform_int_distribution<int> count(1, 40);
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> amounts;
        std::string total = "0";
        const int invoices = count(random);
        for (int i = 0; i < invoices; ++i) {
            // The cents are drawn before the euros; swapping the two draws would change the logs
            // that the seed produces.
            const int c = cents(random);
            // Written as people and servers write them: "12", "12.5", "12.05".
            std::string text = std::to_string(euros(random));
            // 50 cents are written ".5", 5 cents ".05", and 0 cents leave a whole number without a
            // point.
            if (c % 10 == 0 && c != 0)
                text += "." + std::to_string(c / 10);
            else if (c != 0)
                text += (c < 10 ? ".0" : ".") + std::to_string(c);
            amounts.push_back(text);
            // The expected total is kept as digits and added without MaintMoney or floating point,
            // so it does not share an error with the code under test.
            total = moneyAddDigits(total, moneyCentsDigits(text));
        }
        // The same text is the expected spending, the budget and the envelope, which is why the
        // remainder must be exactly zero.
        const std::string exact = moneyDecimal(total);
        SCOPED_TRACE(round);
        // A failure then shows the exact sum next to the number of the round.
        SCOPED_TRACE(exact);
        const MaintLogic::Financials money = MaintLogic::financials(moneyLog(amounts, exact, exact), 2025);
        // Compared as texts, which works because the digit helpers leave no leading zeros.
        EXPECT_EQ(std::to_string(money.spent.cents), total);
        // The number of decimals follows the rule of the format: two below 1 000 € and none from
        // there on.
        EXPECT_EQ(MaintFormat::euro(money.spent), moneyIcuEuro(exact, money.spent >= 1000'00_ct ? 0 : 2));
        EXPECT_EQ(money.remaining, 0_ct);
        const MaintBudgetRules::Summary summary = MaintBudgetRules::summary(money, 2025);
        // Nothing is left, yet neither the year nor the envelope may raise a warning: the limit
        // itself is still within budget.
        EXPECT_FALSE(summary.overBudget);
        EXPECT_FALSE(summary.firstDanger);
        EXPECT_FALSE(MaintBudgetRules::familyTile(money.byFamily[std::size_t(MaintExpenseFamily::maintenance)]).over);
    }
}
