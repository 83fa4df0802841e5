// The enabling rules of the sign-in flow's forms, counted as the user sees characters.

#include "Auth/AuthForms.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Calls the AuthForms rules as plain functions, with no window or server. Sign-up is driven by a
// table: a RegisterCase holds the arguments of canRegister() and the expected answer, and one
// parameterized test runs each row under its own name. The sign-in, reset and server label rules
// are checked directly in the cases after it.
struct RegisterCase
{
    std::string name;
    bool valid;
    QString firstName;
    QString password;
    QString email;
    bool working;
    bool enabled;
    // GoogleTest finds this by argument lookup and prints the row's name in a failure instead of
    // its raw bytes.
    friend void PrintTo(const RegisterCase &c, std::ostream *os) { *os << c.name; }
};

class RegisterRuleTest : public ::testing::TestWithParam<RegisterCase>
{
};

// Ten characters is the shortest password accepted; the row with nine is refused.
const QString kTen = u"0123456789"_s;

} // namespace

TEST_P(RegisterRuleTest, EnablesSignUp)
{
    const RegisterCase &c = GetParam();
    EXPECT_EQ(AuthForms::canRegister(c.valid, c.firstName, c.password, c.email, c.working), c.enabled);
}

// Each row changes one input of AllMet. "J" between spaces, a no-break space and a tab trims to
// one letter and is refused, while "J" with a line break keeps two characters and passes. Nine
// accented letters written as letter plus accent are 18 code points but count as nine, one short
// of ten.
INSTANTIATE_TEST_SUITE_P(
    Rules, RegisterRuleTest,
    ::testing::Values(
        RegisterCase{"AllMet", true, u"Jo"_s, kTen, u"a@b.fr"_s, false, true},
        RegisterCase{"InvalidInvitation", false, u"Jo"_s, kTen, u"a@b.fr"_s, false, false},
        RegisterCase{"OneLetterInSpaces", true, u"  J\u00a0\t"_s, kTen, u"a@b.fr"_s, false, false},
        RegisterCase{"LineBreakIsNotTrimmed", true, u"J\n"_s, kTen, u"a@b.fr"_s, false, true},
        RegisterCase{"NinePasswordCharacters", true, u"Jo"_s, u"012345678"_s, u"a@b.fr"_s, false, false},
        RegisterCase{"CombiningAccentCountsOnce", true, u"Jo"_s, u"e\u0301e\u0301e\u0301e\u0301e\u0301"
                                                                 u"e\u0301e\u0301e\u0301e\u0301"_s,
                     u"a@b.fr"_s, false, false},
        RegisterCase{"NoInvitedAddress", true, u"Jo"_s, kTen, u""_s, false, false},
        RegisterCase{"WhileWorking", true, u"Jo"_s, kTen, u"a@b.fr"_s, true, false}),
    [](const auto &info) { return info.param.name; });

TEST(AuthFormsTest, SignInNeedsAnAddressAndAPasswordAsTyped)
{
    // Here a line break doesn't count as content, unlike in the first name above.
    EXPECT_FALSE(AuthForms::canSignIn(u" \n "_s, u"secret"_s, false));
    EXPECT_TRUE(AuthForms::canSignIn(u"a@b.fr"_s, u"   "_s, false)) << "a password of spaces counts";
    EXPECT_FALSE(AuthForms::canSignIn(u"a@b.fr"_s, u""_s, false));
    EXPECT_FALSE(AuthForms::canSignIn(u"a@b.fr"_s, u"x"_s, true));
}

TEST(AuthFormsTest, ResetRulesCountGraphemesAndCompareCanonically)
{
    // An @ is enough; what follows it isn't checked.
    EXPECT_TRUE(AuthForms::canRequestReset(u"x@"_s, false));
    EXPECT_FALSE(AuthForms::canRequestReset(u"x.example.fr"_s, false));
    EXPECT_FALSE(AuthForms::canRequestReset(u"x@y"_s, true));

    EXPECT_TRUE(AuthForms::isPasswordTooShort(u"012345678"_s));
    // An empty field isn't reported as too short, though nine characters are.
    EXPECT_FALSE(AuthForms::isPasswordTooShort(u""_s));
    EXPECT_FALSE(AuthForms::isPasswordTooShort(u"         0"_s)) << "spaces count";

    // Both spellings count as ten characters, though the second has eleven code points, so they
    // pass the length rule and compare as equal.
    const QString composed = u"caf\u00e9-12345"_s;   // é as one code point
    const QString decomposed = u"cafe\u0301-12345"_s; // e + combining acute
    EXPECT_FALSE(AuthForms::passwordsDiffer(composed, decomposed));
    EXPECT_TRUE(AuthForms::canChangePassword(composed, decomposed, false));
    EXPECT_FALSE(AuthForms::canChangePassword(u"0123456789"_s, u"0123456788"_s, false));
    EXPECT_FALSE(AuthForms::canChangePassword(kTen, kTen, true));
}

TEST(AuthFormsTest, ServerLabelIsTheHostOrTheWholeAddress)
{
    EXPECT_EQ(AuthForms::serverLabel(QUrl(u"https://app.pelorinlink.com"_s)), u"app.pelorinlink.com"_s);
    // The port is left out of the label.
    EXPECT_EQ(AuthForms::serverLabel(QUrl(u"http://127.0.0.1:8080"_s)), u"127.0.0.1"_s);
    // A file address has no host, so the whole of it is shown.
    EXPECT_EQ(AuthForms::serverLabel(QUrl(u"file:///srv/x"_s)), u"file:///srv/x"_s);
}
