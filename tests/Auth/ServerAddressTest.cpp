// The server address rules as a table of addresses, and the connection test against loopback servers.

#include "Auth/ServerAddress.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"


#include <gtest/gtest.h>

namespace {

// One typed address with both answers expected for it. In each row exactly one of `url` and
// `problem` is set: an accepted address has no problem text, and a refused one has no URL.
struct AddressCase
{
    std::string name;
    QString typed;
    std::optional<QString> url; // none: refused
    std::optional<QString> problem;
    friend void PrintTo(const AddressCase &c, std::ostream *os) { *os << c.name; }
};

// The first text is for an http address whose host does not count as local, the second for an
// address refused whatever its scheme allows, such as a single word, ftp or a missing host.
const QString kNotLocal = QStringLiteral("Adresse invalide, ou http vers un serveur qui n'est pas local.");
const QString kInvalid = QStringLiteral("Adresse invalide.");

class AddressTest : public ::testing::TestWithParam<AddressCase>
{
};

} // namespace

TEST_P(AddressTest, NormalisesOrExplains)
{
    const AddressCase &c = GetParam();
    const auto url = ServerAddress::normalized(c.typed);
    // Compares strings instead of QUrl objects, so the exact spelling is checked, including lower
    // case and the missing final slash; a refusal stays an empty optional.
    EXPECT_EQ(url ? std::optional(url->toString()) : std::nullopt, c.url);
    EXPECT_EQ(ServerAddress::problem(c.typed), c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressTest,
    ::testing::Values(
        AddressCase{"BareHostWithBlanksAndSlash", QStringLiteral("  bord.example.fr/ \n"),
                    QStringLiteral("https://bord.example.fr"), std::nullopt},
        AddressCase{"SlashesAfterPath", QStringLiteral("https://bord.example.fr/pl///"),
                    QStringLiteral("https://bord.example.fr/pl"), std::nullopt},
        AddressCase{"QueryAndFragmentDropped", QStringLiteral("https://bord.example.fr/pl?a=1#x"),
                    QStringLiteral("https://bord.example.fr/pl"), std::nullopt},
        AddressCase{"UpperCaseScheme", QStringLiteral("HTTPS://Bord.Example.FR"), QStringLiteral("https://bord.example.fr"),
                    std::nullopt},
        AddressCase{"HttpPublicHost", QStringLiteral("http://bord.example.fr"), std::nullopt, kNotLocal},
        AddressCase{"SingleWord", QStringLiteral("serveur"), std::nullopt, kInvalid},
        AddressCase{"OtherScheme", QStringLiteral("ftp://bord.example.fr"), std::nullopt, kInvalid},
        AddressCase{"SchemeWithoutHost", QStringLiteral("https://"), std::nullopt, kInvalid},
        AddressCase{"SchemeOnlyInQuery", QStringLiteral("bord?u=https://x"), std::nullopt, kInvalid},
        AddressCase{"Blank", QStringLiteral("  \t"), std::nullopt, QStringLiteral("Indiquez l'adresse du serveur.")},
        AddressCase{"HttpTenNet", QStringLiteral("http://10.1.2.3"), QStringLiteral("http://10.1.2.3"), std::nullopt},
        AddressCase{"HttpHomeWithPort", QStringLiteral("http://192.168.1.20:8080"),
                    QStringLiteral("http://192.168.1.20:8080"), std::nullopt},
        AddressCase{"HttpLoopback", QStringLiteral("http://127.0.0.1:8765"), QStringLiteral("http://127.0.0.1:8765"),
                    std::nullopt},
        AddressCase{"HttpOtherLoopback", QStringLiteral("http://127.0.0.2"), QStringLiteral("http://127.0.0.2"),
                    std::nullopt},
        AddressCase{"HttpIPv6Loopback", QStringLiteral("http://[::1]:8765"), QStringLiteral("http://[::1]:8765"),
                    std::nullopt},
        AddressCase{"HttpLinkLocal", QStringLiteral("http://169.254.10.1"), QStringLiteral("http://169.254.10.1"),
                    std::nullopt},
        AddressCase{"Http172Low", QStringLiteral("http://172.16.0.5"), QStringLiteral("http://172.16.0.5"), std::nullopt},
        AddressCase{"Http172High", QStringLiteral("http://172.31.255.1"), QStringLiteral("http://172.31.255.1"),
                    std::nullopt},
        AddressCase{"Http172Above", QStringLiteral("http://172.32.0.1"), std::nullopt, kNotLocal},
        AddressCase{"Http172Below", QStringLiteral("http://172.15.0.1"), std::nullopt, kNotLocal},
        AddressCase{"HttpNameLikePrivateRange", QStringLiteral("http://10.example.fr"), std::nullopt, kNotLocal},
        AddressCase{"HttpDotLocalName", QStringLiteral("http://printer.local"), QStringLiteral("http://printer.local"),
                    std::nullopt},
        AddressCase{"HttpLocalhostName", QStringLiteral("http://localhost:8765"), QStringLiteral("http://localhost:8765"),
                    std::nullopt},
        AddressCase{"HttpsLocalhostName", QStringLiteral("https://localhost"), QStringLiteral("https://localhost"),
                    std::nullopt},
        AddressCase{"UpperCaseLocalhost", QStringLiteral("HTTP://LOCALHOST"), QStringLiteral("http://localhost"),
                    std::nullopt},
        AddressCase{"BareLocalhostGetsHttps", QStringLiteral("localhost:8443"), QStringLiteral("https://localhost:8443"),
                    std::nullopt},
        AddressCase{"HttpNameStartingLocalhost", QStringLiteral("http://localhost.example.fr"), std::nullopt, kNotLocal},
        AddressCase{"HttpDotLocalInsideName", QStringLiteral("http://printer.local.example.fr"), std::nullopt, kNotLocal},
        AddressCase{"OtherBareNameNotLocal", QStringLiteral("https://imprimante"), std::nullopt, kInvalid},
        AddressCase{"HttpsDotLocalName", QStringLiteral("https://printer.local"), QStringLiteral("https://printer.local"),
                    std::nullopt},
        AddressCase{"HttpsPublicIP", QStringLiteral("https://172.32.0.1"), QStringLiteral("https://172.32.0.1"),
                    std::nullopt}),
    [](const auto &info) { return info.param.name; });

// A scripted reply, as status and body, and the probe it must become: reachable, degraded or
// failed, together with the French text shown for it.
struct HealthCase
{
    std::string name;
    int status;
    QByteArray body;
    ServerProbe expected;
    friend void PrintTo(const HealthCase &c, std::ostream *os) { *os << c.name; }
};

class HealthTest : public ::testing::TestWithParam<HealthCase>
{
};

TEST_P(HealthTest, TurnsTheReplyIntoAProbe)
{
    const HealthCase &c = GetParam();
    ScriptedHttpServer server;
    ScriptedReply reply = ScriptedReply::json(c.status, c.body);
    // A body that starts like markup is sent as text/html, so the 404 row looks like an ordinary
    // web page in its headers as well as its content.
    if (c.body.startsWith('<'))
        reply.headers = {{"Content-Type", "text/html"}};
    // Queued before health() starts, so the reply is ready when the request comes in.
    server.enqueue(reply);
    QUrl base = server.baseUrl();
    // A base with a path shows that the health path is appended and does not replace it: "/prefix"
    // gives "/prefix/api/v1/health".
    base.setPath(QStringLiteral("/prefix"));
    EXPECT_EQ(TestAsync::await(ServerAddress::health(base, Clock::shared())), c.expected);
    // Read after await() has returned the probe, when the request has been recorded; constFirst()
    // needs a non-empty list.
    const RecordedRequest &request = server.requests().constFirst();
    EXPECT_EQ(request.target, "/prefix/api/v1/health");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_TRUE(request.header("User-Agent").startsWith("PelorinLink/"));
    // isNull() tells an absent header from an empty one: the probe sends neither a cookie nor an
    // origin.
    EXPECT_TRUE(request.header("Cookie").isNull());
    EXPECT_TRUE(request.header("Origin").isNull());
}

// The body decides more than the status does. A 503 with a JSON object is still a server of the
// right kind, hence degraded, while a 200 whose "ok" is the string "yes" instead of a boolean is
// failed. An object without "ok" counts as not ready, with "hors service" standing in for the
// missing status; likewise "prêt" stands in when "ok" is true but no status is given.
INSTANTIATE_TEST_SUITE_P(
    Replies, HealthTest,
    ::testing::Values(
        HealthCase{"EmptyObject", 200, "{}",
                   ServerProbe::degraded(QStringLiteral("Serveur joignable mais indisponible · hors service"))},
        HealthCase{"ReadyAlone", 200, R"({"ok":true})", ServerProbe::reachable(QStringLiteral("Serveur joignable · prêt"))},
        HealthCase{"ReadyWithStatusAndRelease", 200, R"({"ok":true,"status":"ok","release":"2.4"})",
                   ServerProbe::reachable(QStringLiteral("Serveur joignable · ok · version 2.4"))},
        HealthCase{"NotReady503", 503, R"({"ok":false,"status":"maintenance"})",
                   ServerProbe::degraded(QStringLiteral("Serveur joignable mais indisponible · maintenance"))},
        HealthCase{"HtmlPage404", 404, "<html>introuvable</html>",
                   ServerProbe::failed(QStringLiteral("Réponse inattendue (404) : ce n'est pas un serveur PelorinLink."))},
        HealthCase{"OkAsText", 200, R"({"ok":"yes"})",
                   ServerProbe::failed(QStringLiteral("Réponse inattendue (200) : ce n'est pas un serveur PelorinLink."))}),
    [](const auto &info) { return info.param.name; });

TEST(HealthFailureTest, SilentServerTimesOutOnTheClock)
{
    // Set up before the probe starts, so that the timeout is measured on virtual time and the test
    // does not have to wait for it.
    TestAsync::VirtualTime time;
    ScriptedHttpServer server;
    server.enqueue(ScriptedReply::stall());
    auto probe = ServerAddress::health(server.baseUrl(), Clock::shared());
    // Time moves on only once the request has reached the server. The failure then comes from the
    // server's silence and not from a connection still being made.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !server.requests().isEmpty(); }));
    // Advancing by exactly the timeout is enough: the deadline itself already counts as expired.
    time.advance(ServerAddress::kHealthTimeout);
    EXPECT_EQ(TestAsync::await(std::move(probe)), ServerProbe::failed(QStringLiteral("Le serveur ne répond pas.")));
}

TEST(HealthFailureTest, ClosedPortIsRefused)
{
    // Nothing listens on this address, so the failure is a refusal with its own text, distinct
    // from the timeout above.
    const QUrl base = closedLoopbackUrl();
    EXPECT_EQ(TestAsync::await(ServerAddress::health(base, Clock::shared())),
              ServerProbe::failed(QStringLiteral("Connexion refusée par l'hôte.")));
}
