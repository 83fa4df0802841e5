// The account operations and the whole life of an account, against the devserver.

#include "AuthStoreFixture.h"

#include "Core/AppConfig.h"
#include "Core/Keychain.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtTest/QSignalSpy>

namespace {

class AccountOperationsTest : public AuthStoreFixture
{
protected:
    void signInDemo(DevServer &devserver)
    {
        makeStore(devserver.baseUrl());
        signIn(devserver.demoEmail(), devserver.demoPassword());
        for (const PLVessel &vessel : store->user()->vessels)
            forgetKeysAtEnd({vessel.id});
    }

    static DevServerFault fault(const QString &path, int status, const QString &body = QStringLiteral("{}"))
    {
        return DevServerFault(path).status(status).body(body);
    }
};

} // namespace

TEST_F(AccountOperationsTest, ProfileAndVesselNameReplaceTheSignedInUser)
{
    DevServer devserver;
    signInDemo(devserver);
    QSignalSpy users(store.get(), &AuthStore::userChanged);
    const PLUser updated = TestAsync::await(store->updateProfile(QStringLiteral("Anne"), QStringLiteral("Quéméner")));
    EXPECT_EQ(updated.displayName, QStringLiteral("Anne Quéméner"));
    EXPECT_EQ(store->displayName(), QStringLiteral("Anne Quéméner"));
    EXPECT_TRUE(userItem().contains(QStringLiteral("Quéméner")));
    EXPECT_EQ(users.count(), 1);

    const QString selected = store->selectedVesselId();
    // The server trims the name: its spelling is what the vessel shows.
    EXPECT_EQ(TestAsync::await(store->renameVessel(selected, QStringLiteral("  Alizé II "))), QStringLiteral("Alizé II"));
    EXPECT_EQ(store->selectedVesselName(), QStringLiteral("Alizé II"));
    EXPECT_EQ(store->selectedVesselId(), selected);
    EXPECT_EQ(resets, 0);
}

TEST_F(AccountOperationsTest, RefusedOperationsThrowAndChangeNothing)
{
    DevServer devserver;
    signInDemo(devserver);
    const APIError wrong = TestAsync::awaitFailure<APIError>(
        store->updateEmail(QStringLiteral("autre@pelorinlink.test"), QStringLiteral("faux")));
    EXPECT_EQ(wrong.errorDescription(), QStringLiteral("Mot de passe actuel incorrect."));
    EXPECT_EQ(store->user()->email, devserver.demoEmail());
    EXPECT_FALSE(store->lastError()); // the calling screen shows the error, not the store

    devserver.addFault(fault(QStringLiteral("/api/v1/account/profile"), 200, QStringLiteral(R"({"user":{"id":"x"}})")));
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(store->updateProfile(QStringLiteral("A"), QStringLiteral("B"))).kind(),
              APIError::Kind::Decoding);
    EXPECT_EQ(store->displayName(), QStringLiteral("Camille Marin"));

    EXPECT_TRUE(TestAsync::awaitFailure<APIError>(store->deleteAccount(QStringLiteral("faux"))).errorDescription());
    EXPECT_TRUE(store->user());
    EXPECT_FALSE(sessionItem().isEmpty());
    EXPECT_FALSE(savedVesselId().isEmpty());
}

TEST_F(AccountOperationsTest, InvitationCheckFailureReadsAsInvalid)
{
    DevServer devserver;
    makeStore(devserver.baseUrl());
    devserver.addFault(fault(QStringLiteral("/api/v1/auth/invite/check"), 500));
    EXPECT_EQ(TestAsync::await(store->checkInvite(devserver.invitationToken())), InviteCheck{});
    EXPECT_TRUE(TestAsync::await(store->checkInvite(devserver.invitationToken())).valid);
}

TEST_F(AccountOperationsTest, TelemetryExportIsTheReplyUnchanged)
{
    DevServer devserver;
    signInDemo(devserver);
    const QByteArray csv = TestAsync::await(store->exportTelemetryCSV(store->selectedVesselId()));
    EXPECT_TRUE(csv.startsWith("vesselId,timestampMs,lat,lng,sogKn,cogDeg\n"));
    EXPECT_TRUE(csv.contains(store->selectedVesselId().toUtf8()));
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(store->exportTelemetryCSV(QStringLiteral("v-inconnu"))).status(), 404);
}

TEST_F(AccountOperationsTest, ForgottenPasswordIsResetWithThePrintedToken)
{
    DevServer devserver;
    makeStore(devserver.baseUrl());
    const auto message = TestAsync::await(store->requestPasswordReset(devserver.demoEmail()));
    EXPECT_TRUE(message && message->startsWith(QStringLiteral("Si un compte existe")));
    const QString token = devserver.callTestHook(QStringLiteral("password-resets"),
                                                 {{QStringLiteral("email"), devserver.demoEmail()}})
                              .value(QStringLiteral("token"))
                              .toString();
    TestAsync::await(store->resetPassword(token, QStringLiteral("Nouveau-cap-1")));
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(store->resetPassword(token, QStringLiteral("Nouveau-cap-2"))).errorDescription(),
              QStringLiteral("Ce lien de réinitialisation est invalide ou a expiré."));
    EXPECT_FALSE(TestAsync::await(store->login(devserver.demoEmail(), devserver.demoPassword())));
    signIn(devserver.demoEmail(), QStringLiteral("Nouveau-cap-1"));
    for (const PLVessel &vessel : store->user()->vessels)
        forgetKeysAtEnd({vessel.id});
}

TEST_F(AccountOperationsTest, WholeLifeOfAnAccount)
{
    DevServer devserver;
    makeStore(devserver.baseUrl());
    const QString email = devserver.invitationEmail();

    // Registration by invitation, then a second vessel added on the server.
    ASSERT_TRUE(TestAsync::await(store->registerAccount(QStringLiteral("Maëlle"), QStringLiteral("Le Bihan"), email,
                                                        QStringLiteral("Vent-de-noroit"), devserver.invitationToken())));
    const QString first = store->selectedVesselId();
    const QJsonObject second = devserver.callTestHook(
        QStringLiteral("vessels"), {{QStringLiteral("email"), email}, {QStringLiteral("name"), QStringLiteral("Suroît")}});
    const QString secondId = second.value(QStringLiteral("id")).toString();
    forgetKeysAtEnd({first, secondId});

    // Sign out and in again: the account now has both vessels; switch to the second.
    TestAsync::await(store->logout());
    signIn(email, QStringLiteral("Vent-de-noroit"));
    ASSERT_EQ(store->user()->vessels.size(), 2u);
    TestAsync::await(store->selectVessel(store->user()->vessels[1]));
    EXPECT_EQ(store->deviceKey(), second.value(QStringLiteral("deviceKey")).toString());

    // New password; sign out; the old password no longer opens the account.
    TestAsync::await(store->changePassword(QStringLiteral("Vent-de-noroit"), QStringLiteral("Vent-de-suroit")));
    TestAsync::await(store->logout());
    EXPECT_TRUE(item(PLStorageKey::device(first)).isEmpty());
    EXPECT_TRUE(item(PLStorageKey::device(secondId)).isEmpty());
    EXPECT_FALSE(TestAsync::await(store->login(email, QStringLiteral("Vent-de-noroit"))));
    signIn(email, QStringLiteral("Vent-de-suroit"));

    // Deletion: signed out, nothing left on this machine, and the account is gone on the server.
    TestAsync::await(store->deleteAccount(QStringLiteral("Vent-de-suroit")));
    EXPECT_FALSE(store->user());
    EXPECT_TRUE(sessionItem().isEmpty());
    EXPECT_TRUE(userItem().isEmpty());
    EXPECT_TRUE(item(PLStorageKey::device(first)).isEmpty());
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
    ASSERT_TRUE(AppConfig::setBaseURL(devserver.baseUrl().toString()));
    EXPECT_FALSE(TestAsync::await(store->login(email, QStringLiteral("Vent-de-suroit"))));
    EXPECT_EQ(store->lastError(), QStringLiteral("Adresse e-mail ou mot de passe incorrect."));
}

TEST_F(AccountOperationsTest, DeletionLeavesNothingOfTheAccountOnThisComputer)
{
    DevServer devserver;
    const QString password = QStringLiteral("Grand-largue-42");
    devserver.callTestHook(QStringLiteral("users"),
                           {{QStringLiteral("email"), QStringLiteral("efface@example.test")},
                            {QStringLiteral("password"), password},
                            {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Un"), QStringLiteral("Deux")}}});
    makeStore(devserver.baseUrl());
    signIn(QStringLiteral("efface@example.test"), password);
    const PLUser user = *store->user();
    ASSERT_EQ(user.vessels.size(), 2u);
    forgetKeysAtEnd({user.vessels[0].id, user.vessels[1].id});
    // The key of the vessel not selected was put in the keychain on an earlier visit.
    Keychain::set(QStringLiteral("clé"), PLStorageKey::device(user.vessels[1].id));
    // The account's files: an outbox under the data folder, a document in the cache.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/chat-outbox")) && QDir().mkpath(cache + QStringLiteral("/docs")));
    QFile outbox(data + QStringLiteral("/chat-outbox/queue.json"));
    ASSERT_TRUE(outbox.open(QIODevice::WriteOnly) && outbox.write("[]") == 2);
    outbox.close();
    QFile document(cache + QStringLiteral("/docs/facture.pdf"));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly) && document.write("%PDF") == 4);
    document.close();

    // A refused password changes nothing here.
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(store->deleteAccount(QStringLiteral("faux"))).errorDescription(),
              std::optional(QStringLiteral("Mot de passe actuel incorrect.")));
    EXPECT_TRUE(store->user());
    EXPECT_TRUE(QFile::exists(outbox.fileName()));

    TestAsync::await(store->deleteAccount(password));
    EXPECT_FALSE(store->user());
    EXPECT_TRUE(sessionItem().isEmpty());
    EXPECT_TRUE(userItem().isEmpty());
    EXPECT_TRUE(item(PLStorageKey::device(user.vessels[0].id)).isEmpty());
    EXPECT_TRUE(item(PLStorageKey::device(user.vessels[1].id)).isEmpty());
    EXPECT_FALSE(QFile::exists(outbox.fileName()));
    EXPECT_FALSE(QFile::exists(document.fileName()));
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
    // every step was done: the sign-in screen says the account is gone, not that a session ran out
    EXPECT_EQ(store->notice(), std::optional(QString::fromUtf16(AuthStore::kDeletedNotice)));
}

// A call still on its way when the account is deleted meets a session that is gone: its 401
// reaches the store while the deletion signs out, and is no expiry, so the sign-in screen never
// says that a session ran out.
TEST_F(AccountOperationsTest, ACallRefusedDuringTheDeletionIsNoExpiry)
{
    DevServer devserver;
    signInDemo(devserver);
    QStringList notices;
    QObject::connect(store.get(), &AuthStore::noticeChanged, store.get(),
                     [&] { notices << store->notice().value_or(QString()); });
    // The sign-out of the deletion waits on the server while the refused call comes back.
    (void)devserver.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), 1'718'884'800'000.0}});
    devserver.addFault(DevServerFault(QStringLiteral("/api/v1/auth/logout")).delayMs(1000));
    QCoro::Task<> deleting = store->deleteAccount(devserver.demoPassword());
    ASSERT_TRUE(devserver.holds(1));
    TestAsync::await(store->revalidate());
    TestAsync::spin(); // the refusal reaches the store
    (void)devserver.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 1000}});
    TestAsync::await(std::move(deleting));
    EXPECT_FALSE(store->user());
    EXPECT_FALSE(notices.contains(QString::fromUtf16(AuthStore::kExpiredNotice))) << qPrintable(notices.join(u" | "));
    EXPECT_EQ(store->notice(), std::optional(QString::fromUtf16(AuthStore::kDeletedNotice)));
}
