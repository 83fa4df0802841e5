/*
 * Calls the server's session, ownership and error helpers directly and reads each refusal from the
 * HttpError it throws. The fixture gives every test two accounts, a vessel that belongs to the
 * first and an open session for that account. The last test stands apart: it binds and starts a
 * server of its own and posts to a test hook over loopback, since only a real request shows
 * whether the route answers.
 */
#include "devserver/Accounts.h"
#include "devserver/Endpoints.h"
#include "devserver/Server.h"

#include "Core/Async.h"
#include "Support/TestAsync.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>


namespace {

/** A server built in-process, not listening: its helpers are called directly. */
class ServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        owner = Accounts::createUser(server.db(), {"owner@example.test", "a", "Anne", "Quéré", ""});
        other = Accounts::createUser(server.db(), {"other@example.test", "b", "Loïc", "Tanguy", ""});
        vessel = Accounts::addVessel(server.db(), owner, "Alizé");
        token = Accounts::openSession(server.db(), owner);
    }

    static httplib::Request withCookie(const std::string &cookie)
    {
        httplib::Request request;
        request.headers.emplace("Cookie", cookie);
        return request;
    }

    // Turns the outcome of a call into a status: that of the HttpError thrown, or 200 when the
    // call returns. Any other exception goes through and fails the test.
    static int statusOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const HttpError &error) {
            return error.status();
        }
        return 200;
    }

    Server server{Options{}};
    std::string owner;
    std::string other;
    std::string vessel;
    std::string token;
};

} // namespace

TEST_F(ServerTest, SessionComesOnlyFromItsOwnCookie)
{
    // The session cookie stands between two others, so it has to be picked out of the list.
    EXPECT_EQ(server.requireSession(withCookie("theme=dark; pelorin_session=" + token + "; lang=fr")), owner);
    EXPECT_EQ(statusOf([&] { (void)server.requireSession(httplib::Request()); }), 401);
    EXPECT_EQ(statusOf([&] { (void)server.requireSession(withCookie("pelorin_session=")); }), 401);
    EXPECT_EQ(statusOf([&] { (void)server.requireSession(withCookie("pelorin_session=" + std::string(64, '0'))); }),
              401);
    // The token is valid but the cookie's name only ends in the right one. A plain search for the
    // name in the header would let this through.
    EXPECT_EQ(statusOf([&] { (void)server.requireSession(withCookie("x_pelorin_session=" + token)); }), 401);
}

TEST_F(ServerTest, VesselBelongsToItsOwnerOnly)
{
    // Another owner's vessel answers as an unknown one: nobody learns which ids exist.
    EXPECT_EQ(statusOf([&] { server.requireVesselOwner(owner, vessel); }), 200);
    EXPECT_EQ(statusOf([&] { server.requireVesselOwner(other, vessel); }), 404);
    EXPECT_EQ(statusOf([&] { server.requireVesselOwner(owner, "v-unknown"); }), 404);
}

TEST_F(ServerTest, ErrorBodyCarriesTheFrenchTextWhereEveryClientReadsIt)
{
    httplib::Response response;
    Server::sendError(response, HttpError::notFound("Bateau introuvable."));
    EXPECT_EQ(response.status, 404);
    // Compared as parsed JSON, so the order of the members and the escaping of accents don't
    // matter.
    EXPECT_EQ(Json::Value::parse(response.body),
              (Json::Value{{"error", "Bateau introuvable."}, {"message", "Bateau introuvable."}, {"code", "not_found"}}));
}

TEST(ServerHooksTest, TestHooksStayClosedWithoutTheSwitch)
{
    Options options;
    // Port 0 lets the system choose a free port. bind() returns it, so the address can be built
    // only after that call.
    options.port = 0;
    Server server(options);
    registerHealthEndpoints(server);
    // Called although the switch is off, so the 404 below comes from the option and not from a
    // forgotten registration.
    registerTestingEndpoints(server);
    const int port = server.bind();
    server.start();

    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/__test/reset").arg(port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray("{}")));
    TestAsync::await(Async::finished(reply.get()));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);

    server.stop();
}
