// Reading invitation and reset links from opened links and pasted text, and the sign-in
// flow's route as screens and opened links move it.

#include "Account/AuthStore.h"
#include "Auth/AuthFlow.h"
#include "Auth/AuthLink.h"
#include "Auth/AuthLinkInbox.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kind = AuthLink::Kind;
using Route = AuthFlow::Route;

namespace {

// A row of the link table. `link` is empty when parse() must find no usable item, while
// `bareToken` is filled in for text that is no link too, where it is the trimmed text itself.
struct LinkCase
{
    std::string name;
    QString text;
    std::optional<AuthLink> link;
    QString bareToken;
    friend void PrintTo(const LinkCase &c, std::ostream *os) { *os << c.name; }
};

class AuthLinkTest : public ::testing::TestWithParam<LinkCase>
{
};

} // namespace

TEST_P(AuthLinkTest, ParsesAndReducesToTheToken)
{
    const LinkCase &c = GetParam();
    const auto link = AuthLink::parse(c.text);
    EXPECT_EQ(link.has_value(), c.link.has_value());
    // EXPECT_EQ lets the test go on after a mismatch, so both optionals are checked before they
    // are read.
    if (link && c.link) {
        EXPECT_EQ(link->kind, c.link->kind);
        EXPECT_EQ(link->token, c.link->token);
    }
    EXPECT_EQ(AuthLink::bareToken(c.text), c.bareToken);
}

// The lambda turns the row name into the test name, so names must be unique and made of letters,
// digits or underscores. The last row traces the decoding: "a%2Fb+c%C3%A9" gives "a/b+cé", because
// %2F becomes a slash and the two UTF-8 bytes become one letter, while the plus sign does not
// become a space.
INSTANTIATE_TEST_SUITE_P(
    Links, AuthLinkTest,
    ::testing::Values(
        LinkCase{"BlanksOnly", u" \n\t "_s, std::nullopt, u""_s},
        LinkCase{"BareCodeIsNoLink", u"  AB12-cd\n"_s, std::nullopt, u"AB12-cd"_s},
        LinkCase{"InviteOfAnySchemeAndHost", u"pelorinlink://x/inscription?invite=tok1"_s,
                 AuthLink{Kind::Invite, u"tok1"_s}, u"tok1"_s},
        LinkCase{"InviteWinsOverToken", u"https://app.example.com/?token=r&invite=i"_s,
                 AuthLink{Kind::Invite, u"i"_s}, u"i"_s},
        LinkCase{"EmptyInviteDoesNotHideToken", u"https://a.example/reset?invite=&token=r9"_s,
                 AuthLink{Kind::Reset, u"r9"_s}, u"r9"_s},
        LinkCase{"EmptyTokenIsNone", u"https://a.example/reset?token="_s, std::nullopt,
                 u"https://a.example/reset?token="_s},
        LinkCase{"NeitherItem", u"https://a.example/?code=1"_s, std::nullopt, u"https://a.example/?code=1"_s},
        LinkCase{"NamesAreCaseSensitive", u"https://a.example/?Invite=x&TOKEN=y"_s, std::nullopt,
                 u"https://a.example/?Invite=x&TOKEN=y"_s},
        LinkCase{"FirstItemOfANameCounts", u"https://a.example/?invite=a&invite=b"_s,
                 AuthLink{Kind::Invite, u"a"_s}, u"a"_s},
        LinkCase{"PercentDecodedPlusKept", u"  https://a.example/?token=a%2Fb+c%C3%A9\n"_s,
                 AuthLink{Kind::Reset, u"a/b+cé"_s}, u"a/b+cé"_s}),
    [](const auto &info) { return info.param.name; });

TEST(AuthFlowTest, StartsOnSignInAndMovesByScreensAndLinks)
{
    // Built without arguments, the flow follows the shared inbox, which is why the deliveries to
    // AuthLinkInbox::shared() further down move it.
    AuthFlow flow;
    QSignalSpy changed(&flow, &AuthFlow::routeChanged);
    EXPECT_EQ(flow.route(), Route::Login);

    EXPECT_FALSE(flow.showRegister(u"  \n"_s)) << "a blank invitation goes nowhere";
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(flow.showRegister(u" https://a.example/inscription?invite=abc "_s));
    EXPECT_EQ(flow.route(), Route::Register);
    EXPECT_EQ(flow.token(), u"abc"_s);

    flow.showForgot();
    // showReset() takes a bare code as it is, where showRegister() above was given a whole link
    // and kept "abc".
    flow.showReset(u"code-7"_s);
    EXPECT_EQ(flow.route(), Route::Reset);
    EXPECT_EQ(flow.token(), u"code-7"_s);

    // A link opened with the program replaces whatever screen is on show.
    AuthLinkInbox::shared().deliver(u"pelorinlink://open?invite=fresh"_s);
    EXPECT_EQ(flow.route(), Route::Register);
    EXPECT_EQ(flow.token(), u"fresh"_s);
    // Counted here because the earlier moves have already emitted; the check is that the next
    // delivery adds nothing.
    const int before = changed.count();
    AuthLinkInbox::shared().deliver(u"https://a.example/?nothing=1"_s);
    EXPECT_EQ(changed.count(), before) << "a link without either item changes nothing";
    EXPECT_EQ(flow.route(), Route::Register);
}

TEST(AuthFlowTest, LinkArrivingBeforeTheFlowWaitsForIt)
{
    // An inbox of its own, so the waiting links cannot reach a flow that listens to the shared
    // one.
    AuthLinkInbox inbox;
    inbox.deliver(u"pelorinlink://open?token=old"_s);
    inbox.deliver(u"pelorinlink://open/inscription?invite=latest"_s); // the last one counts
    AuthFlow flow(inbox, AuthStore::shared());
    EXPECT_EQ(flow.route(), Route::Register);
    EXPECT_EQ(flow.token(), u"latest"_s);

    // The first flow is still alive and has taken the link, so a second flow on the same inbox
    // finds nothing waiting.
    AuthFlow next(inbox, AuthStore::shared());
    EXPECT_EQ(next.route(), Route::Login) << "a link is followed once";
}
