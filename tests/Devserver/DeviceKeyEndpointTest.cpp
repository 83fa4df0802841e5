/*
 * Checks who can read a vessel's device key through the account endpoint. Each row names an asker
 * and a target vessel; the test creates two accounts, signs in as the asker if there is one, and
 * compares the answer with the key that the users hook told at creation. That hook is the
 * independent source here: the endpoint is never compared with itself.
 */
#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <ostream>

namespace {

enum class KeyAsker { Owner, OtherUser, NoSession };
// UnknownVessel asks for an id that belongs to neither account.
enum class Target { OwnersVessel, UnknownVessel };

// One request with its expected outcome. The name ends up in the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct DeviceKeyCase
{
    const char *name;
    KeyAsker asker;
    Target target;
    int status;
    // Also decides which check runs: an empty text compares the key, any other compares the error
    // message.
    QString error; ///< empty on success

    friend void PrintTo(const DeviceKeyCase &row, std::ostream *out) { *out << row.name; }
};

/** Two accounts with a vessel each, made through the users hook, which also tells their keys. */
class DeviceKeyEndpointTest : public ::testing::TestWithParam<DeviceKeyCase>
{
protected:
    // The vessel's id and key as told by the hook, not yet asked of the endpoint.
    struct Account
    {
        QString vesselId;
        QString deviceKey;
    };

    // Makes the account without signing in; the test opens a session later, and only for the
    // account that asks.
    Account createAccount(const QString &email, const QString &vessel)
    {
        const QJsonObject created = server.callTestHook(
            QStringLiteral("users"), {{QStringLiteral("email"), email},
                                      {QStringLiteral("password"), kPassword},
                                      {QStringLiteral("vessels"), QJsonArray{vessel}}});
        const QString id = created.value(QStringLiteral("user"))
                               .toObject()
                               .value(QStringLiteral("vessels"))
                               .toArray()
                               .at(0)
                               .toObject()
                               .value(QStringLiteral("id"))
                               .toString();
        // The keys are listed by vessel id, so the id taken from the vessels array is the way to
        // this vessel's key.
        return {id, created.value(QStringLiteral("deviceKeys")).toObject().value(id).toString()};
    }

    static inline const QString kPassword = QStringLiteral("Marée-haute-42");

    DevServer server;
    QNetworkAccessManager network;
};

} // namespace

TEST_P(DeviceKeyEndpointTest, GivesTheKeyToTheOwnerOnly)
{
    const DeviceKeyCase &row = GetParam();
    const Account owner = createAccount(QStringLiteral("patron@example.test"), QStringLiteral("Korrigan"));
    (void)createAccount(QStringLiteral("voisin@example.test"), QStringLiteral("Ar Vag"));
    QByteArray cookie;
    // Without a session the cookie stays empty, and the header is then left out of the request.
    if (row.asker != KeyAsker::NoSession) {
        const QString email = row.asker == KeyAsker::Owner ? QStringLiteral("patron@example.test")
                                                        : QStringLiteral("voisin@example.test");
        cookie = ApiCall::signIn(server, network, email, kPassword);
    }
    // An asker with a valid session but a vessel that doesn't exist, which sets this case apart
    // from another user's vessel.
    const QString vesselId = row.target == Target::OwnersVessel ? owner.vesselId : QStringLiteral("v-0000000000000000");

    ApiCall::Headers headers;
    if (!cookie.isEmpty())
        headers.append({"Cookie", cookie});
    const ApiReply reply = ApiCall::send(
        network, "GET", server.url(QStringLiteral("/api/v1/account/vessels/") + vesselId + QStringLiteral("/device-key")),
        {}, headers);
    // Fatal on a mismatch, since comparing the key or the message would then only add noise.
    ASSERT_EQ(reply.status, row.status) << reply.body.toStdString();
    // The success reply must hold the key and nothing else, as the whole object is compared.
    if (row.error.isEmpty())
        EXPECT_EQ(reply.json(), (QJsonObject{{QStringLiteral("deviceKey"), owner.deviceKey}}));
    else
        EXPECT_EQ(reply.error(), row.error);
}

// Another user's vessel and an unknown one give the same status and the same message, so the
// answer doesn't tell whether a vessel exists. A new row for a refusal needs its error text, or
// the test would look for the key instead.
INSTANTIATE_TEST_SUITE_P(
    Askers, DeviceKeyEndpointTest,
    ::testing::Values(DeviceKeyCase{"OwnerOfTheVessel", KeyAsker::Owner, Target::OwnersVessel, 200, {}},
                      DeviceKeyCase{"OwnerOfAnotherVessel", KeyAsker::OtherUser, Target::OwnersVessel, 404,
                                    QStringLiteral("Bateau introuvable.")},
                      DeviceKeyCase{"UnknownVessel", KeyAsker::Owner, Target::UnknownVessel, 404,
                                    QStringLiteral("Bateau introuvable.")},
                      DeviceKeyCase{"NoSession", KeyAsker::NoSession, Target::OwnersVessel, 401,
                                    QStringLiteral("Session expirée. Reconnectez-vous.")}),
    [](const auto &info) { return std::string(info.param.name); });
