/*
 * Checks sign-in, the current-user query and sign-out against a running test server, from the
 * status down to the exact cookie text. The fixture's helpers send the requests and hand back the
 * raw reply, so refusals can be examined as well as successes. Sign-in runs as a table of
 * credentials, while the session tests carry a cookie from one call to the next. GoogleTest builds
 * a new fixture, and with it a new server, for each test, so no session leaks from one test into
 * another.
 */
#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

const QString kDemoPassword = QStringLiteral("Brise-de-mer-7");

QByteArray loginBody(const QString &email, const std::optional<QString> &password)
{
    // Without a password the key is left out altogether, which is not the same request as one with
    // an empty password: the MissingPassword case depends on it.
    QJsonObject body{{QStringLiteral("email"), email}};
    if (password)
        body.insert(QStringLiteral("password"), *password);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

/** A fresh server whose demo account has a known password. */
class AuthEndpointsTest : public ::testing::Test
{
protected:
    ApiReply login(const QString &email, const std::optional<QString> &password)
    {
        // Goes through send and not signIn, because signIn expects status 200 and would fail the
        // rows that are meant to be refused.
        return ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/auth/login")), loginBody(email, password));
    }

    ApiReply me(const QByteArray &cookie = {})
    {
        ApiCall::Headers headers;
        // An empty cookie means no Cookie header at all, not a header with an empty value.
        if (!cookie.isEmpty())
            headers.append({"Cookie", cookie});
        return ApiCall::send(network, "GET", server.url(QStringLiteral("/api/v1/auth/me")), {}, headers);
    }

    ApiReply logout(const QByteArray &cookie)
    {
        ApiCall::Headers headers;
        if (!cookie.isEmpty())
            headers.append({"Cookie", cookie});
        return ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/auth/logout")), {}, headers);
    }

    DevServer server{{QStringLiteral("--demo-password"), kDemoPassword}};
    QNetworkAccessManager network;
};

struct LoginCase
{
    const char *name;
    QString email;
    std::optional<QString> password;
    int status;
    QString error; ///< empty on success

    // GoogleTest finds this by argument lookup and prints the row's name when a case fails,
    // instead of the raw bytes of the struct.
    friend void PrintTo(const LoginCase &row, std::ostream *out) { *out << row.name; }
};

class LoginTest : public AuthEndpointsTest, public ::testing::WithParamInterface<LoginCase>
{
};

} // namespace

TEST_P(LoginTest, AnswersTheUserWithASessionOrRefusesInFrench)
{
    const LoginCase &row = GetParam();
    const ApiReply reply = login(row.email, row.password);
    ASSERT_EQ(reply.status, row.status) << reply.body.toStdString();
    // An empty error text marks a row that must succeed. A refused row ends here, after checking
    // that no cookie was handed out with the refusal.
    if (!row.error.isEmpty()) {
        EXPECT_EQ(reply.error(), row.error);
        EXPECT_TRUE(reply.setCookie.isEmpty());
        return;
    }
    // The pattern is anchored at both ends, so it fixes the order of the attributes too: any
    // attribute added, dropped or moved fails the test.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^pelorin_session=[0-9a-f]{64}; Path=/; HttpOnly; SameSite=Lax$"))
                    .match(QString::fromUtf8(reply.setCookie))
                    .hasMatch())
        << reply.setCookie.toStdString();
    const QJsonObject user = reply.json().value(QStringLiteral("user")).toObject();
    // keys() comes back sorted, so the expected names must stand in alphabetical order. Comparing
    // the whole list also catches a field that was added to the reply.
    EXPECT_EQ(user.keys(), (QStringList{QStringLiteral("displayName"), QStringLiteral("email"), QStringLiteral("firstName"),
                                        QStringLiteral("id"), QStringLiteral("lastName"), QStringLiteral("vessels")}));
    EXPECT_EQ(user.value(QStringLiteral("email")).toString(), QStringLiteral("demo@pelorinlink.test"));
    EXPECT_EQ(user.value(QStringLiteral("displayName")).toString(), QStringLiteral("Camille Marin"));
    const QJsonArray vessels = user.value(QStringLiteral("vessels")).toArray();
    ASSERT_EQ(vessels.size(), 2);
    EXPECT_EQ(vessels[0].toObject().keys(), (QStringList{QStringLiteral("id"), QStringLiteral("name")}));
    EXPECT_EQ(vessels[1].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Belle-Île"));
}

// The last argument turns each row's name into part of the test name, so names must be unique and
// hold only letters, digits and underscores. A wrong password and an unknown email expect the same
// status and text, so the answer does not tell which of the two was wrong.
INSTANTIATE_TEST_SUITE_P(
    Credentials, LoginTest,
    ::testing::Values(
        LoginCase{"Exact", QStringLiteral("demo@pelorinlink.test"), kDemoPassword, 200, {}},
        LoginCase{"EmailInAnyCaseWithBlanksAround", QStringLiteral(" \tDemo@PelorinLink.TEST\n"), kDemoPassword, 200, {}},
        LoginCase{"WrongPassword", QStringLiteral("demo@pelorinlink.test"), QStringLiteral("brise-de-mer-7"), 401,
                  QStringLiteral("Adresse e-mail ou mot de passe incorrect.")},
        LoginCase{"PasswordIsNotTrimmed", QStringLiteral("demo@pelorinlink.test"), kDemoPassword + u' ', 401,
                  QStringLiteral("Adresse e-mail ou mot de passe incorrect.")},
        LoginCase{"UnknownEmail", QStringLiteral("personne@pelorinlink.test"), kDemoPassword, 401,
                  QStringLiteral("Adresse e-mail ou mot de passe incorrect.")},
        LoginCase{"MissingPassword", QStringLiteral("demo@pelorinlink.test"), std::nullopt, 400,
                  QStringLiteral("Champ « password » manquant ou invalide.")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AuthEndpointsTest, MeAnswersOnlyForALiveSession)
{
    const ApiReply signedIn = login(QStringLiteral("demo@pelorinlink.test"), kDemoPassword);
    const ApiReply current = me(signedIn.sessionCookie());
    EXPECT_EQ(current.status, 200);
    EXPECT_EQ(current.json(), signedIn.json());

    // Two ways to have no session: no cookie at all, and a token of the right form (64 hex digits)
    // that no sign-in in this test returned.
    for (const QByteArray &cookie : QByteArrayList{QByteArray(), "pelorin_session=" + QByteArray(64, 'a')}) {
        const ApiReply refused = me(cookie);
        EXPECT_EQ(refused.status, 401) << cookie.toStdString();
        EXPECT_EQ(refused.error(), QStringLiteral("Session expirée. Reconnectez-vous."));
    }
}

TEST_F(AuthEndpointsTest, LogoutEndsItsOwnSessionOnly)
{
    const QByteArray first = ApiCall::signIn(server, network, QStringLiteral("demo@pelorinlink.test"), kDemoPassword);
    const QByteArray second = ApiCall::signIn(server, network, QStringLiteral("demo@pelorinlink.test"), kDemoPassword);
    // If both sign-ins shared one session, the checks after the logout could not tell ending one
    // from ending all.
    ASSERT_NE(first, second);

    const ApiReply out = logout(first);
    EXPECT_EQ(out.status, 200);
    EXPECT_EQ(out.json(), QJsonObject());
    // An empty value with Max-Age=0 makes a browser drop its cookie; sessionCookie() reads the
    // same header as no session.
    EXPECT_TRUE(out.setCookie.startsWith("pelorin_session=;")) << out.setCookie.toStdString();
    EXPECT_TRUE(out.setCookie.contains("Max-Age=0"));
    EXPECT_TRUE(out.sessionCookie().isEmpty());

    // The old cookie is sent again on purpose: the session has to be gone on the server, not just
    // cleared on the client's side.
    EXPECT_EQ(me(first).status, 401);
    EXPECT_EQ(me(second).status, 200);
}

TEST_F(AuthEndpointsTest, LogoutWithoutALiveSessionStillSucceeds)
{
    EXPECT_EQ(logout({}).status, 200);
    // A well-formed token that was never issued gets the same answer as no cookie.
    EXPECT_EQ(logout(QByteArray("pelorin_session=") + QByteArray(64, 'b')).status, 200);
}
