/*
 * Opens accounts through the registration route of a running server and checks what becomes of the
 * invitation used. A Registration is turned into a JSON body and posted, and the invite check
 * route then tells whether the token can still serve. Success uses the invitation up and signs the
 * new account in, whereas a refusal must set no cookie and leave the invitation valid. Tokens come
 * from the server's seeded invitation or from its test hook.
 */
#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

// The defaults are acceptable to the server, so a test sets just what it is about. The email has
// no default and must be filled in.
struct Registration
{
    QString firstName = QStringLiteral("Maëlle");
    QString lastName = QStringLiteral("Le Bihan");
    QString email;
    QString password = QStringLiteral("Vent-de-noroit");
    std::optional<QString> inviteToken;

    [[nodiscard]] QByteArray json() const
    {
        QJsonObject body{{QStringLiteral("firstName"), firstName},
                         {QStringLiteral("lastName"), lastName},
                         {QStringLiteral("email"), email},
                         {QStringLiteral("password"), password}};
        // Without a token the key is left out altogether, which is not the same as sending an
        // empty string.
        if (inviteToken)
            body.insert(QStringLiteral("inviteToken"), *inviteToken);
        return QJsonDocument(body).toJson(QJsonDocument::Compact);
    }
};

class RegistrationTest : public ::testing::Test
{
protected:
    ApiReply registerAccount(const Registration &registration)
    {
        return ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/auth/register")), registration.json());
    }

    // Asking does not use the invitation up, so tests may check a token before and after
    // registering. A bad token is still a 200, with the verdict in "valid". EXPECT is needed here
    // because ASSERT macros work only in functions returning void.
    QJsonObject checkInvitation(const QString &token)
    {
        const ApiReply reply = ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/auth/invite/check")),
                                             QJsonDocument(QJsonObject{{QStringLiteral("token"), token}}).toJson());
        EXPECT_EQ(reply.status, 200);
        return reply.json();
    }

    DevServer server;
    QNetworkAccessManager network;
};

} // namespace

TEST_F(RegistrationTest, SeededInvitationOpensOneAccountWithItsVessel)
{
    const QString token = server.invitationToken();
    // Comparing whole objects also proves that no other key is sent. An invitation tied to an
    // address names it; an open one answers "valid" alone.
    EXPECT_EQ(checkInvitation(token), (QJsonObject{{QStringLiteral("valid"), true},
                                                   {QStringLiteral("email"), server.invitationEmail()}}));

    Registration registration;
    // Capitals, a leading space and a trailing newline must still match the invited address. The
    // sign-in further down uses the plain spelling, so the account is reachable under it.
    registration.email = u' ' + server.invitationEmail().toUpper() + u'\n';
    registration.inviteToken = token;
    const ApiReply created = registerAccount(registration);
    ASSERT_EQ(created.status, 201) << created.body.toStdString();
    const QJsonObject user = created.json().value(QStringLiteral("user")).toObject();
    EXPECT_EQ(user.value(QStringLiteral("displayName")).toString(), QStringLiteral("Maëlle Le Bihan"));
    const QJsonArray vessels = user.value(QStringLiteral("vessels")).toArray();
    // The request names no vessel, so this one comes from the invitation.
    ASSERT_EQ(vessels.size(), 1);
    EXPECT_EQ(vessels[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Noroît"));

    // The reply's cookie is a live session, and the password opens new ones.
    const ApiReply me = ApiCall::send(network, "GET", server.url(QStringLiteral("/api/v1/auth/me")), {},
                                      {{"Cookie", created.sessionCookie()}});
    EXPECT_EQ(me.status, 200);
    EXPECT_EQ(me.json(), created.json());
    EXPECT_FALSE(ApiCall::signIn(server, network, server.invitationEmail(), registration.password).isEmpty());

    // Once used, the token no longer gives away the address it was meant for.
    EXPECT_EQ(checkInvitation(token), (QJsonObject{{QStringLiteral("valid"), false}}));
    // The address is taken by now as well, but the used invitation is reported first: 410, not the
    // 409 of a taken address.
    const ApiReply again = registerAccount(registration);
    EXPECT_EQ(again.status, 410);
    EXPECT_EQ(again.error(), QStringLiteral("Cette invitation a déjà servi."));
}

TEST_F(RegistrationTest, OpenInvitationTakesAnyAddressAndNoVessel)
{
    // No email is passed to the hook, so the invitation is open to any address.
    const QString token = server.callTestHook(QStringLiteral("invitations")).value(QStringLiteral("token")).toString();
    EXPECT_EQ(checkInvitation(token), (QJsonObject{{QStringLiteral("valid"), true}}));

    Registration registration;
    registration.email = QStringLiteral("matelot@example.test");
    // A null QString becomes an empty JSON string, so the key is still sent. The last name may be
    // empty, and the display name then has no trailing space.
    registration.lastName = QString();
    registration.inviteToken = token;
    const ApiReply created = registerAccount(registration);
    ASSERT_EQ(created.status, 201) << created.body.toStdString();
    const QJsonObject user = created.json().value(QStringLiteral("user")).toObject();
    EXPECT_EQ(user.value(QStringLiteral("displayName")).toString(), QStringLiteral("Maëlle"));
    EXPECT_EQ(user.value(QStringLiteral("vessels")).toArray(), QJsonArray());
}

TEST_F(RegistrationTest, UnknownTokenIsNotValid)
{
    EXPECT_EQ(checkInvitation(QStringLiteral("0123456789abcdef")), (QJsonObject{{QStringLiteral("valid"), false}}));
}

namespace {

struct RegistrationRefusalCase
{
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    Registration registration; ///< inviteToken "*" stands for the row's invitation
    int status;
    QString error;

    // GoogleTest finds this by argument-dependent lookup and prints the row's name in place of a
    // dump of its bytes.
    friend void PrintTo(const RegistrationRefusalCase &row, std::ostream *out) { *out << row.name; }
};

class RegistrationRefusalTest : public RegistrationTest, public ::testing::WithParamInterface<RegistrationRefusalCase>
{
};

// Builds a row's registration in one expression. The last name keeps its default, so rows vary the
// other four fields.
Registration with(QString email, std::optional<QString> token, QString password = QStringLiteral("Vent-de-noroit"),
                  QString firstName = QStringLiteral("Maëlle"))
{
    Registration registration;
    registration.email = std::move(email);
    registration.inviteToken = std::move(token);
    registration.password = std::move(password);
    registration.firstName = std::move(firstName);
    return registration;
}

const QString kInvited = QStringLiteral("invitee@example.test");
// Rows are built without a server at hand, when no token exists yet. The test swaps this mark for
// the real one.
const QString kAny = QStringLiteral("*");

} // namespace

// Each row gets a fresh invitation reserved for kInvited, and it must still be valid after the
// refusal, even in rows that never send its token.
TEST_P(RegistrationRefusalTest, RefusesInFrenchAndLeavesTheInvitationUnused)
{
    const QString token = server.callTestHook(QStringLiteral("invitations"), {{QStringLiteral("email"), kInvited}})
                              .value(QStringLiteral("token"))
                              .toString();
    Registration registration = GetParam().registration;
    // An empty optional is unequal to any string, so the row without a token keeps it missing.
    if (registration.inviteToken == kAny)
        registration.inviteToken = token;

    const ApiReply refused = registerAccount(registration);
    EXPECT_EQ(refused.status, GetParam().status) << refused.body.toStdString();
    EXPECT_EQ(refused.error(), GetParam().error);
    // A refused registration must not open a session.
    EXPECT_TRUE(refused.setCookie.isEmpty());
    EXPECT_EQ(checkInvitation(token).value(QStringLiteral("valid")).toBool(), true);
}

// Apart from its one fault, a row is built to be acceptable, so the expected message can be tied
// to a single rule. The malformed address is not the invited one either, which shows that the
// format is judged before the match. Tab, no-break space, ideographic space and zero-width space
// all count as blank, while a newline or NUL inside a name is refused as a forbidden character. A
// short password gives 422, the other faults 400.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RegistrationRefusalTest,
    ::testing::Values(
        RegistrationRefusalCase{"UnknownToken", with(kInvited, QStringLiteral("feedfacefeedface")), 400,
                    QStringLiteral("Ce lien d'invitation est invalide ou a expiré.")},
        RegistrationRefusalCase{"MissingToken", with(kInvited, std::nullopt), 400,
                    QStringLiteral("Champ « inviteToken » manquant ou invalide.")},
        RegistrationRefusalCase{"AnotherAddress", with(QStringLiteral("intrus@example.test"), kAny), 400,
                    QStringLiteral("Cette invitation est réservée à une autre adresse e-mail.")},
        RegistrationRefusalCase{"ShortPassword", with(kInvited, kAny, QStringLiteral("123456789")), 422,
                    QStringLiteral("Le mot de passe doit contenir au moins 10 caractères.")},
        // Nine characters in twelve bytes: the rule counts characters.
        RegistrationRefusalCase{"ShortPasswordOfAccents", with(kInvited, kAny, QStringLiteral("ÉtéHiveré")), 422,
                    QStringLiteral("Le mot de passe doit contenir au moins 10 caractères.")},
        RegistrationRefusalCase{"BlankFirstName", with(kInvited, kAny, QStringLiteral("Vent-de-noroit"), QStringLiteral(" \t ")), 400,
                    QStringLiteral("Indiquez votre prénom.")},
        RegistrationRefusalCase{"NoBreakSpaceFirstName", with(kInvited, kAny, QStringLiteral("Vent-de-noroit"), QStringLiteral("\u00a0")),
                    400, QStringLiteral("Indiquez votre prénom.")},
        RegistrationRefusalCase{"IdeographicSpaceFirstName",
                    with(kInvited, kAny, QStringLiteral("Vent-de-noroit"), QStringLiteral("\u3000\u200b")), 400,
                    QStringLiteral("Indiquez votre prénom.")},
        RegistrationRefusalCase{"FirstNameWithANewline", with(kInvited, kAny, QStringLiteral("Vent-de-noroit"), QStringLiteral("Maë\nlle")),
                    400, QStringLiteral("Le nom contient des caractères non autorisés.")},
        RegistrationRefusalCase{"FirstNameWithANul",
                    with(kInvited, kAny, QStringLiteral("Vent-de-noroit"), QStringLiteral("Maëlle") + QChar(u'\0') + u'x'),
                    400, QStringLiteral("Le nom contient des caractères non autorisés.")},
        RegistrationRefusalCase{"MalformedAddress", with(QStringLiteral("sans-arobase"), kAny), 400,
                    QStringLiteral("Adresse e-mail invalide.")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RegistrationTest, TakenAddressIsAConflictAndKeepsTheInvitation)
{
    const QString token = server.callTestHook(QStringLiteral("invitations")).value(QStringLiteral("token")).toString();
    // The invitation is open, so the address can fail only for being taken. Capitals do not make
    // it a different one.
    const ApiReply refused = registerAccount(with(server.demoEmail().toUpper(), token));
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(refused.error(), QStringLiteral("Un compte existe déjà avec cette adresse e-mail."));
    EXPECT_EQ(checkInvitation(token).value(QStringLiteral("valid")).toBool(), true);
}
