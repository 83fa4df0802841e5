// The maintenance texts of money, numbers and days. Euro amounts are checked against ICU's own
// fr_FR currency formatter, the outside reference for separators, symbol and rounding.
#include "Maintenance/MaintFormat.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Passed explicitly to the formatting calls, so the expected texts don't depend on the locale of
// the machine.
const QLocale kFormatFrench(QLocale::French, QLocale::France);

/** ICU's fr_FR euro text with exactly `decimals` decimals. */
QString icuEuro(double value, int decimals)
{
    // Must start as success: ICU functions return without doing anything when handed a status that
    // already holds a failure.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createCurrencyInstance(icu::Locale("fr", "FR"), status));
    EXPECT_TRUE(U_SUCCESS(status));
    format->setCurrency(u"EUR", status);
    // The same minimum and maximum force exactly that many decimals, so 12 with two decimals
    // becomes "12,00" before the symbol.
    format->setMinimumFractionDigits(decimals);
    format->setMaximumFractionDigits(decimals);
    icu::UnicodeString text;
    format->format(value, text);
    // ICU strings are UTF-16 like QString, but the buffer need not end in a null, hence the
    // explicit length. QString copies the characters, so the result outlives `text`.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

class EuroTest : public ::testing::TestWithParam<double>
{
};

} // namespace

TEST_P(EuroTest, WrittenAsICUWritesEuros)
{
    const double value = GetParam();
    // The choice is made on the signed, unrounded value: 999.995 keeps two decimals although it
    // rounds up to 1000, and -1500 keeps them because it is below 1000.
    const int decimals = value >= 1000 ? 0 : 2;
    EXPECT_EQ(MaintFormat::euro(value, kFormatFrench), icuEuro(value, decimals));
    // Rounded before ICU sees it, since euroWhole sends halves away from zero while ICU sends them
    // to the even digit: 0.5 must give 1, not 0.
    EXPECT_EQ(MaintFormat::euroWhole(value, kFormatFrench), icuEuro(std::round(value), 0));
}

// Many amounts sit on or just past a half cent: 0.125 goes to the even 0,12, while 0.1251 goes up
// to 0,13. Others surround the switch at 1000.
INSTANTIATE_TEST_SUITE_P(Amounts, EuroTest,
                         ::testing::Values(0.0, 0.5, 12.0, 12.345, 0.125, 1.005, 1.0051, 0.1251, 2.6751, 1.00500001,
                                           2.675, 999.5, 999.994, 999.995, 1000.50001,
                                           1000.0, 1000.4, 1234.5, 1235.5, 25'000.0, 1'234'567.89, -0.5, -12.5,
                                           -999.99, -1500.0, -123'456.0, 1e12));

TEST(MaintFormatTest, EuroRulesOfTheirOwn)
{
    // The French texts hold a no-break space before the symbol and a narrow one between groups of
    // digits. They are built from code points because they look like ordinary spaces in source.
    const QString nbsp(QChar(0x00A0));
    const QString narrow(QChar(0x202F));
    EXPECT_EQ(MaintFormat::euro(999.5, kFormatFrench), u"999,50"_s + nbsp + u"€"_s);
    EXPECT_EQ(MaintFormat::euro(1000, kFormatFrench), u"1"_s + narrow + u"000"_s + nbsp + u"€"_s);
    EXPECT_EQ(MaintFormat::euro(-1500, kFormatFrench), u"-1"_s + narrow + u"500,00"_s + nbsp + u"€"_s)
        << "negative amounts keep two decimals";
    EXPECT_EQ(MaintFormat::euroWhole(2.5, kFormatFrench), u"3"_s + nbsp + u"€"_s);
    EXPECT_EQ(MaintFormat::euroWhole(-2.5, kFormatFrench), u"-3"_s + nbsp + u"€"_s);
    EXPECT_EQ(MaintFormat::euro(std::numeric_limits<double>::quiet_NaN(), kFormatFrench), u"nan €"_s);
    // From 1000 up there are no decimals, and the half goes to the even digit: 1234.5 becomes
    // 1,234.
    EXPECT_EQ(MaintFormat::euro(1234.5, QLocale(QLocale::English, QLocale::UnitedStates)), u"€1,234"_s)
        << "the locale places the symbol";
}

// The second argument is a maximum of decimals, not a fixed count. Halves go to the even digit
// here, so 2.5 gives "2", whereas euroWhole(2.5) gives 3.
TEST(MaintFormatTest, NumbersDropTheirTrailingZeros)
{
    EXPECT_EQ(MaintFormat::number(12.5, 2, kFormatFrench), u"12,5"_s);
    EXPECT_EQ(MaintFormat::number(12.0, 2, kFormatFrench), u"12"_s);
    EXPECT_EQ(MaintFormat::number(1234.567, 1, kFormatFrench), u"1"_s + QChar(0x202F) + u"234,6"_s);
    EXPECT_EQ(MaintFormat::number(0.125, 2, kFormatFrench), u"0,12"_s) << "halves to even";
    EXPECT_EQ(MaintFormat::number(2.5, 0, kFormatFrench), u"2"_s);
    EXPECT_EQ(MaintFormat::number(-3.25, 1, kFormatFrench), u"-3,2"_s);
}

// Text for an input field has a decimal point, no grouping and no exponent, and as many digits as
// it takes to read back the same double.
TEST(MaintFormatTest, FieldsHoldWhatReadsBack)
{
    EXPECT_EQ(MaintFormat::field(std::nullopt), u""_s);
    EXPECT_EQ(MaintFormat::field(12.0), u"12"_s);
    EXPECT_EQ(MaintFormat::field(-7.0), u"-7"_s);
    EXPECT_EQ(MaintFormat::field(-0.0), u"0"_s);
    EXPECT_EQ(MaintFormat::field(12.5), u"12.5"_s);
    EXPECT_EQ(MaintFormat::field(0.1 + 0.2), u"0.30000000000000004"_s);
    EXPECT_EQ(MaintFormat::field(1e-7), u"0.0000001"_s);
    // 2^53 + 1 has no double of its own: the literal is already 9007199254740992 before field()
    // receives it.
    EXPECT_EQ(MaintFormat::field(9007199254740993.0), u"9007199254740992"_s);
    EXPECT_EQ(MaintFormat::field(1e20), u"100000000000000000000"_s) << "whole but past 64 bits";
    // Exact equality is intended: opening a form and saving it unchanged must not shift a value.
    for (double value : {12.5, 0.1, 1e-7, 123456.789, -0.004, 1e20})
        EXPECT_EQ(MaintFormat::parse(MaintFormat::field(value)), value) << value;
}

namespace {

struct ParseCase
{
    // Also becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    std::string name;
    QString text;
    std::optional<double> value;
    friend void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }
};

class MaintParseTest : public ::testing::TestWithParam<ParseCase>
{
};

} // namespace

TEST_P(MaintParseTest, TheWholeTextIsOneNumber)
{
    EXPECT_EQ(MaintFormat::parse(GetParam().text), GetParam().value);
}

// Blanks and tabs at the ends are dropped but a line break is not, so "12\n" is refused. A single
// sign is allowed. "inf", "nan" and 1e400, which is too large for a double, give no value, so a
// parsed number is finite.
INSTANTIATE_TEST_SUITE_P(
    Texts, MaintParseTest,
    ::testing::Values(ParseCase{"Comma", u"12,5"_s, 12.5}, ParseCase{"Point", u"12.5"_s, 12.5},
                      ParseCase{"Spaces", u"  12,5 \t"_s, 12.5}, ParseCase{"Grouped", u"1 234,5"_s, std::nullopt},
                      ParseCase{"Empty", u""_s, std::nullopt}, ParseCase{"Blank", u" \t "_s, std::nullopt},
                      ParseCase{"LineBreak", u"12\n"_s, std::nullopt}, ParseCase{"Plus", u"+3"_s, 3.0},
                      ParseCase{"Minus", u"-3,25"_s, -3.25}, ParseCase{"Exponent", u"1e3"_s, 1000.0},
                      ParseCase{"TwoCommas", u"1,2,3"_s, std::nullopt}, ParseCase{"Word", u"douze"_s, std::nullopt},
                      ParseCase{"Trailing", u"12 €"_s, std::nullopt}, ParseCase{"Infinite", u"inf"_s, std::nullopt},
                      ParseCase{"NotANumber", u"nan"_s, std::nullopt}, ParseCase{"Overflow", u"1e400"_s, std::nullopt},
                      ParseCase{"DoubleSign", u"+-3"_s, std::nullopt}),
    [](const auto &info) { return info.param.name; });

// Takes the stored ISO text, not a date. The day keeps two digits, as in "05 mars 2025", and text
// that is not a date comes back unchanged instead of disappearing from view.
TEST(MaintFormatTest, ShortDatesInTheUsersLanguage)
{
    EXPECT_EQ(MaintFormat::shortDate(u"2025-03-05"_s), u"05 mars 2025"_s);
    EXPECT_EQ(MaintFormat::shortDate(u"2025-10-26"_s), u"26 oct. 2025"_s);
    EXPECT_EQ(MaintFormat::shortDate(u"9999-12-31"_s), u"31 déc. 9999"_s);
    EXPECT_EQ(MaintFormat::shortDate(u"bientôt"_s), u"bientôt"_s);
    EXPECT_EQ(MaintFormat::shortDate(u""_s), u""_s);
}
