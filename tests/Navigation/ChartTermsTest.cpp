// The chart terms page: which addresses may be fetched or opened, how the agreement is cut out
// of the page, and the prompt's fetch against a loopback server (redirects, bodies cut short).
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Navigation/ChartTermsPromptModel.h"
#include "Offline/ChartTermsRules.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// The two outcomes are separate because the rules differ: an address may be fetched by the program
// and still not be handed to the browser.
struct TermsURLCase
{
    std::string name;
    QString url;
    QString page;    ///< the address fetched; empty when refused
    bool outside;    ///< may be handed to the browser
    friend void PrintTo(const TermsURLCase &c, std::ostream *os) { *os << c.name; }
};

class TermsURLRule : public ::testing::TestWithParam<TermsURLCase>
{
};

TEST_P(TermsURLRule, OnlyTheTrustedHostsOverHttpOrHttps)
{
    // Relative addresses are resolved against the base. The trusted list holds bare host names, so
    // scheme and port play no part in it.
    const QUrl base(u"https://api.pelorin.test"_s);
    const QStringList trusted{u"api.pelorin.test"_s, u"charts.pelorin.test"_s};
    const TermsURLCase &c = GetParam();
    const auto page = ChartTermsRules::pageURL(c.url, base, trusted);
    // A refused address becomes a null string, which compares equal to the empty page of its row.
    EXPECT_EQ(page ? page->toString() : QString(), c.page);
    EXPECT_EQ(ChartTermsRules::outsideURL(c.url, base, trusted).has_value(), c.outside);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TermsURLRule,
    ::testing::Values(
        TermsURLCase{"relativeResolvedOnTheServer", u"charts/noaa-terms.html"_s,
                     u"https://api.pelorin.test/charts/noaa-terms.html"_s, true},
        TermsURLCase{"absolutePathOnTheServer", u"/terms/enc"_s, u"https://api.pelorin.test/terms/enc"_s, true},
        TermsURLCase{"catalogueHostOverHttps", u"https://charts.pelorin.test/enc/terms?x=1"_s,
                     u"https://charts.pelorin.test/enc/terms?x=1"_s, true},
        TermsURLCase{"hostInUpperCase", u"https://CHARTS.pelorin.test/t"_s, u"https://charts.pelorin.test/t"_s, true},
        TermsURLCase{"plainHttpFetchedNeverOpened", u"http://charts.pelorin.test/t"_s,
                     u"http://charts.pelorin.test/t"_s, false},
        TermsURLCase{"otherHost", u"https://evil.test/terms"_s, {}, false},
        TermsURLCase{"fileScheme", u"file:///etc/passwd"_s, {}, false},
        TermsURLCase{"httpxScheme", u"httpx://api.pelorin.test/t"_s, {}, false},
        TermsURLCase{"httpsDotHost", u"https.evil.test/terms"_s, {}, false},
        TermsURLCase{"userInfoBeforeOtherHost", u"https://charts.pelorin.test@evil.test/"_s, {}, false},
        TermsURLCase{"userInfoOnTrustedHost", u"https://user:pw@api.pelorin.test/t"_s, {}, false},
        TermsURLCase{"trustedNameAsPrefix", u"https://api.pelorin.test.evil.test/t"_s, {}, false},
        TermsURLCase{"schemeRelativeOtherHost", u"//evil.test/terms"_s, {}, false},
        TermsURLCase{"javascript", u"javascript:alert(1)"_s, {}, false},
        TermsURLCase{"dataURL", u"data:text/html,<pre>x</pre>"_s, {}, false},
        TermsURLCase{"notAnAddress", u"http://[::1"_s, {}, false}),
    [](const auto &info) { return info.param.name; });

struct AgreementCase
{
    std::string name;
    QByteArray page;
    // No value means that the page holds no complete block, which differs from a block with empty
    // text.
    std::optional<QString> text;
    friend void PrintTo(const AgreementCase &c, std::ostream *os) { *os << c.name; }
};

class AgreementText : public ::testing::TestWithParam<AgreementCase>
{
};

TEST_P(AgreementText, IsTheCleanedPreBlock)
{
    EXPECT_EQ(ChartTermsRules::agreementText(GetParam().page), GetParam().text);
}

// Leading spaces survive, as they are part of the layout of the text. &amp; is decoded before
// &lt;, so "&amp;lt;" first becomes "&lt;" and then "<", while &quot; is left as it stands. The
// heading cuts off what precedes it when found in capitals; otherwise the whole block is kept. The
// literal in invalidBytesDropped is split because "b" would otherwise be read as another digit of
// the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Table, AgreementText,
    ::testing::Values(
        AgreementCase{"upperCaseWithAttributes", "<html><PRE class=\"t\" id=a>  line 1\n  line 2</PRE>", u"  line 1\n  line 2"_s},
        AgreementCase{"tagsRemovedEntitiesDecoded", "<pre><b>A</b> &amp; <a href=x>B</a> &lt;c&gt; &quot;d&quot;</pre>",
                      u"A & B <c> &quot;d&quot;"_s},
        AgreementCase{"escapedEntityDecodedTwice", "<pre>&amp;lt;</pre>", u"<"_s},
        AgreementCase{"fromTheHeadingOn", "<pre>intro\nUSER AGREEMENT\nterms</pre>", u"USER AGREEMENT\nterms"_s},
        AgreementCase{"headingIsCaseSensitive", "<pre>user agreement\nterms</pre>", u"user agreement\nterms"_s},
        AgreementCase{"firstBlockOnly", "<pre>one</pre><pre>two</pre>", u"one"_s},
        AgreementCase{"invalidBytesDropped", "<pre>a\xff" "b</pre>", u"ab"_s},
        AgreementCase{"noPre", "<html>no block</html>", std::nullopt},
        AgreementCase{"unclosedOpeningTag", "<pre", std::nullopt},
        AgreementCase{"noClosingPre", "<pre>text", std::nullopt}),
    [](const auto &info) { return info.param.name; });

/** A prompt whose server is the scripted loopback server. */
class ChartTermsFetch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The base address belongs to the whole process, so TearDown resets it. It names the
        // loopback server, whose host thereby becomes the one the prompt accepts.
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        // Links are recorded in a list instead of being opened in a browser.
        prompt.setServices(&client, [this](const QUrl &url) { opened.append(url); });
    }
    void TearDown() override { AppConfig::resetBaseURL(); }

    /** Opens the card and waits until the fetch ended. */
    QString loaded(const QString &url)
    {
        // The address must be set before the card is expanded, since expanding is what starts the
        // fetch. The end is recognised by the text no longer being the loading text. An address
        // that is refused keeps that text, so this helper cannot be used for one.
        prompt.setUrl(url);
        prompt.expand();
        EXPECT_TRUE(TestAsync::spinUntil([&] { return prompt.text() != QString::fromUtf16(ChartTermsPromptModel::kLoadingText); }));
        return prompt.text();
    }

    ScriptedHttpServer server;
    // The prompt keeps a pointer to the client, so the client is declared first and destroyed
    // after it.
    APIClient client;
    ChartTermsPromptModel prompt;
    QList<QUrl> opened;
};

const QString kFallback = QString::fromUtf16(ChartTermsPromptModel::kFallbackText);

ScriptedReply termsPage(const QByteArray &block)
{
    ScriptedReply reply;
    reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    reply.body = "<html><body><pre>" + block + "</pre></body></html>";
    return reply;
}

TEST_F(ChartTermsFetch, ARelativePageOfTheServerIsFetchedPlainlyAndReduced)
{
    // One page goes through the whole reduction: the preamble before the heading is cut, the bold
    // tags go and &amp; becomes "&".
    server.enqueue(termsPage("preamble\nUSER AGREEMENT\n<b>1.</b> Use &amp; care."));
    EXPECT_EQ(loaded(u"charts/terms.html"_s), u"USER AGREEMENT\n1. Use & care."_s);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().front().method, "GET");
    EXPECT_EQ(server.requests().front().target, "/charts/terms.html");
    // A null header means that it was absent, not empty: the page is fetched without cookies.
    EXPECT_TRUE(server.requests().front().header("Cookie").isNull());
}

TEST_F(ChartTermsFetch, AnErrorPageWithABlockIsShownAsItIs)
{
    ScriptedReply page = termsPage("Service indisponible");
    // The status does not decide what is shown. A 503 whose body holds a block is treated like any
    // other page.
    page.status = 503;
    server.enqueue(page);
    EXPECT_EQ(loaded(u"/terms"_s), u"Service indisponible"_s);
}

TEST_F(ChartTermsFetch, ARedirectToAnotherHostIsNotFollowed)
{
    // "localhost" is another host name for the same loopback server: a followed redirect
    // would fetch and show the other page
    ScriptedReply redirect;
    redirect.status = 302;
    redirect.headers = {{"Location", "http://localhost:" + QByteArray::number(server.baseUrl().port()) + "/other"}};
    // The answer depends on the path and not on a queue, so a followed redirect would really
    // receive an agreement and the test would fail on the text as well as on the number of
    // requests.
    server.setResponder([redirect](const RecordedRequest &request) {
        return request.target == "/other" ? termsPage("USER AGREEMENT from elsewhere") : redirect;
    });
    EXPECT_EQ(loaded(u"/terms"_s), kFallback);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().front().target, "/terms");
}

TEST_F(ChartTermsFetch, ARedirectWithinTheServerIsFollowed)
{
    ScriptedReply redirect;
    redirect.status = 301;
    // The location has no host, so it resolves to the server that sent it and passes the rule that
    // stops the redirect in the test above.
    redirect.headers = {{"Location", "/moved/terms"}};
    server.enqueue(redirect);
    server.enqueue(termsPage("USER AGREEMENT moved"));
    EXPECT_EQ(loaded(u"/terms"_s), u"USER AGREEMENT moved"_s);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().back().target, "/moved/terms");
}

TEST_F(ChartTermsFetch, APageTooLargeOrWithoutAnAgreementShowsTheFallback)
{
    // past the limit the transfer stops: the agreement at its very start is not read either
    server.enqueue(termsPage("USER AGREEMENT\n" + QByteArray(3 * 1024 * 1024, 'x')));
    EXPECT_EQ(loaded(u"/big"_s), kFallback);
    // Closing the card lets the next expand() start a fetch of its own for the second address.
    prompt.collapse();
    ScriptedReply plain;
    // The page arrives whole but has no pre block, so there is nothing to cut out and the fallback
    // is shown.
    plain.body = "<html><body><p>Conditions</p></body></html>";
    server.enqueue(plain);
    EXPECT_EQ(loaded(u"/plain"_s), kFallback);
}

TEST_F(ChartTermsFetch, ABodyCutShortShowsTheFallback)
{
    // The heading is present in the part that arrives, but the block is not closed, so nothing of
    // it may be shown.
    server.enqueue(ScriptedReply::cutOff(200, "<pre>USER AGREEMENT\npart", 4096));
    EXPECT_EQ(loaded(u"/terms"_s), kFallback);
}

TEST_F(ChartTermsFetch, ARefusedAddressIsNeitherFetchedNorLinked)
{
    for (const QString &url : {u"file:///etc/passwd"_s, u"https://127.0.0.1@localhost/"_s, u"httpx://127.0.0.1/t"_s}) {
        prompt.setUrl(url);
        prompt.expand();
        // Gives a fetch that was wrongly started the chance to reach the server before the checks.
        // The text stays at loading because no fetch begins that could replace it.
        TestAsync::spin();
        EXPECT_EQ(prompt.text(), QString::fromUtf16(ChartTermsPromptModel::kLoadingText)) << qPrintable(url);
        EXPECT_FALSE(prompt.linkShown()) << qPrintable(url);
        // The link is not shown, but the call is made all the same: the model itself has to
        // refuse, not just the view.
        prompt.openLink();
        prompt.collapse();
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ChartTermsFetch, AnHttpsPageOrOneOnThisComputerIsOpenedOutside)
{
    // the loopback server is plain http, as the program's own address may be on this computer
    prompt.setUrl(u"/terms"_s);
    // Plain http is accepted here because the host is a loopback address. For another trusted host
    // the table above expects http to be fetched but not opened.
    EXPECT_TRUE(prompt.linkShown());
    prompt.openLink();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().scheme(), u"http"_s);
    EXPECT_EQ(opened.front().host(), u"127.0.0.1"_s);
    // Emptied so that the next size check counts the second link alone.
    opened.clear();

    // Nothing is fetched from this address, since the card is not expanded. The link depends on
    // the address alone.
    prompt.setUrl(u"https://127.0.0.1/terms"_s);
    EXPECT_TRUE(prompt.linkShown());
    prompt.openLink();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front(), QUrl(u"https://127.0.0.1/terms"_s));
}

} // namespace
