// Restore, sign-in, registration, vessel selection and device keys, against the devserver
// (and the scripted server where a reply must be held back).

#include "AuthStoreFixture.h"

#include "Core/Keychain.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSettings>
#include <QtTest/QSignalSpy>

namespace {

// The vessel order matters: v1 comes first, so it is the one selected when no vessel id is saved,
// and v2 can only show up through a saved id or an explicit switch. The names hold non-ASCII
// letters in UTF-8, which is why the tests read this with fromUtf8.
constexpr char kCachedUser[] = R"({"id":"u1","email":"a@b.c","firstName":"A","lastName":"B","displayName":"A B",)"
                               R"("vessels":[{"id":"v1","name":"Alizé"},{"id":"v2","name":"Belle-Île"}]})";

// Writes the nested "user" object back to bytes because JSONDecode takes text, so a test gets the
// account through the same decoder type as the store. QJsonValue::toObject gives an empty object
// when "user" is absent, so a wrong reply reaches the decoder as {}.
PLUser userOf(const QJsonObject &reply)
{
    return JSONDecode::decode<PLUser>(QJsonDocument(reply.value(QStringLiteral("user")).toObject()).toJson());
}

// Adds nothing to the fixture; googletest takes the suite name from the class given to TEST_F, so
// this gives these tests a suite of their own while store, resets and the keychain helpers come
// from the base.
class AuthStoreTest : public AuthStoreFixture
{
};

} // namespace

// A store counts as restoring from its construction until restore() ends, so a screen can wait on
// that flag. With no account to restore, the end is quiet: no user, no error, and nothing recorded
// by the server.
TEST_F(AuthStoreTest, FirstStartEndsRestoringWithoutAnyRequest)
{
    ScriptedHttpServer server;
    makeStore(server.baseUrl());
    EXPECT_TRUE(store->isRestoring());
    TestAsync::await(store->restore());
    EXPECT_FALSE(store->isRestoring());
    EXPECT_FALSE(store->user());
    EXPECT_FALSE(store->lastError());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(AuthStoreTest, CachedUserWithoutCookieShowsTheSavedVesselOffline)
{
    ScriptedHttpServer server;
    Keychain::set(QString::fromUtf8(kCachedUser), QString::fromUtf16(AuthStore::kUserKey));
    // v2 is the second vessel of the cached account, so a store that ignored the saved id and took
    // the first one would show "Alizé" and fail below.
    QSettings().setValue(QString::fromUtf16(AuthStore::kVesselIdKey), QStringLiteral("v2"));
    makeStore(server.baseUrl());
    TestAsync::await(store->restore());
    ASSERT_TRUE(store->user());
    EXPECT_EQ(store->user()->id, QStringLiteral("u1"));
    EXPECT_EQ(store->selectedVesselName(), QStringLiteral("Belle-Île"));
    // Without a session there is nothing to fetch a key with, so the account is shown from the
    // keychain alone and the device key stays absent.
    EXPECT_FALSE(store->deviceKey());
    EXPECT_TRUE(server.requests().isEmpty());
}

// Compared with kCachedUser this text has no displayName and an empty vessel list. The cached
// account is taken whole or not at all: a text that does not decode leaves no half-filled user
// behind.
TEST_F(AuthStoreTest, CachedUserLackingAKeyIsIgnored)
{
    ScriptedHttpServer server;
    Keychain::set(QStringLiteral(R"({"id":"u1","email":"a@b.c","firstName":"A","lastName":"B","vessels":[]})"),
                  QString::fromUtf16(AuthStore::kUserKey));
    makeStore(server.baseUrl());
    TestAsync::await(store->restore());
    EXPECT_FALSE(store->user());
}

TEST_F(AuthStoreTest, RestoreWithSessionTakesTheServerAccountAndFetchesTheKey)
{
    DevServer devserver;
    makeStore(devserver.baseUrl());
    signIn(devserver.demoEmail(), devserver.demoPassword());
    // Copied before makeStore below replaces the store, since the vessel ids are still needed to
    // check the second one.
    const PLUser signedIn = *store->user();
    forgetKeysAtEnd({signedIn.vessels[0].id, signedIn.vessels[1].id});
    // Selecting the second vessel makes the later check meaningful: after the restart a default
    // choice would give vessels[0], so finding vessels[1] proves the saved selection was read.
    TestAsync::await(store->selectVessel(signedIn.vessels[1]));
    // With the stored key gone, the restarted store can only get one from the server. The last
    // check then shows that the fetched key was also written back to the keychain.
    Keychain::remove(PLStorageKey::device(signedIn.vessels[1].id));

    makeStore(devserver.baseUrl()); // a new start of the program
    QSignalSpy restoring(store.get(), &AuthStore::isRestoringChanged);
    TestAsync::await(store->restore());
    // The spy is attached when the flag is already true, so the single signal is its fall to
    // false. A second one would mean the flag went back and forth while the account or the key was
    // loading.
    EXPECT_EQ(restoring.count(), 1);
    ASSERT_TRUE(store->user());
    EXPECT_EQ(store->selectedVesselId(), signedIn.vessels[1].id);
    ASSERT_TRUE(store->deviceKey());
    EXPECT_EQ(item(PLStorageKey::device(signedIn.vessels[1].id)), *store->deviceKey());
}

// An unreachable server is not a refusal. The cached account and the session item stay for a later
// attempt and no error is shown; compare the 401 in the next test, which signs the user out.
TEST_F(AuthStoreTest, RestoreWhileTheServerIsDownKeepsTheCachedAccount)
{
    // Declared outside the block so that the address outlives the devserver: when the block closes
    // the server is gone, and the second store talks to a port where nothing answers.
    QUrl base;
    {
        DevServer devserver;
        base = devserver.baseUrl();
        makeStore(base);
        signIn(devserver.demoEmail(), devserver.demoPassword());
        forgetKeysAtEnd({store->selectedVesselId()});
        // Removing the key makes its absence after the restore a sign that the fetch failed;
        // otherwise the store could have found this one in the keychain.
        Keychain::remove(PLStorageKey::device(store->selectedVesselId()));
    }
    makeStore(base);
    TestAsync::await(store->restore());
    ASSERT_TRUE(store->user());
    EXPECT_FALSE(store->isRestoring());
    EXPECT_FALSE(store->lastError());
    EXPECT_FALSE(store->deviceKey());
    EXPECT_FALSE(sessionItem().isEmpty());
}

TEST_F(AuthStoreTest, RestoreOfAClosedSessionSignsOut)
{
    DevServer devserver;
    makeStore(devserver.baseUrl());
    signIn(devserver.demoEmail(), devserver.demoPassword());
    forgetKeysAtEnd({store->selectedVesselId()});
    // The fault must be in place after the sign-in and before the new store restores, so that the
    // session looks good locally and is refused only when the account is asked for.
    devserver.addFault(DevServerFault(QStringLiteral("/api/v1/auth/me")).status(401).body(QStringLiteral("{}")));
    makeStore(devserver.baseUrl());
    TestAsync::await(store->restore());
    // Lets work still queued when restore() returned run before the stored items are read, so the
    // checks see the state after the sign-out and not one halfway through it.
    TestAsync::spin();
    EXPECT_FALSE(store->user());
    // A refused session clears the cached account and the saved vessel as well as the user in
    // memory. Were either left, the next start would show an account that the server has already
    // closed.
    EXPECT_TRUE(userItem().isEmpty());
    EXPECT_TRUE(savedVesselId().isEmpty());
    EXPECT_FALSE(store->isRestoring());
}

TEST_F(AuthStoreTest, SignInSelectsTheFirstVesselAndFetchesItsKey)
{
    DevServer devserver;
    // The hook creates an account with two vessels and returns their device keys, which gives the
    // test expected values that do not pass through the store.
    const QJsonObject created = devserver.callTestHook(
        QStringLiteral("users"), {{QStringLiteral("email"), QStringLiteral("yann@pelorinlink.test")},
                                  {QStringLiteral("password"), QStringLiteral("Brise-de-mer")},
                                  {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Kenavo"), QStringLiteral("Ar Mor")}}});
    const PLUser account = userOf(created);
    forgetKeysAtEnd({account.vessels[0].id, account.vessels[1].id});
    // The saved id names the second vessel on purpose: a sign-in starts on the first vessel
    // whatever was saved, so the id stored at the end must have changed from vessels[1] to
    // vessels[0].
    QSettings().setValue(QString::fromUtf16(AuthStore::kVesselIdKey), account.vessels[1].id);
    makeStore(devserver.baseUrl());

    EXPECT_FALSE(TestAsync::await(store->login(QStringLiteral("yann@pelorinlink.test"), QStringLiteral("faux"))));
    EXPECT_EQ(store->lastError(), QStringLiteral("Adresse e-mail ou mot de passe incorrect."));
    EXPECT_FALSE(store->isWorking());

    // Kept without awaiting it, so the call below runs while this one is in progress. isWorking()
    // is already true when login() returns, before any reply can have been handled.
    auto first = store->login(QStringLiteral("yann@pelorinlink.test"), QStringLiteral("Brise-de-mer"));
    EXPECT_TRUE(store->isWorking());
    // A second login during the first yields false and leaves the first alone: that one still
    // succeeds, and lastError() is empty afterwards.
    EXPECT_FALSE(TestAsync::await(store->login(QStringLiteral("yann@pelorinlink.test"), QStringLiteral("x"))));
    EXPECT_TRUE(TestAsync::await(std::move(first)));
    EXPECT_FALSE(store->lastError());
    EXPECT_EQ(store->selectedVesselId(), account.vessels[0].id);
    EXPECT_EQ(savedVesselId(), account.vessels[0].id);
    const QString expectedKey = created.value(QStringLiteral("deviceKeys")).toObject().value(account.vessels[0].id).toString();
    EXPECT_EQ(store->deviceKey(), expectedKey);
    EXPECT_EQ(item(PLStorageKey::device(account.vessels[0].id)), expectedKey);
    EXPECT_FALSE(userItem().isEmpty());
    // Signing in sets a vessel where none was in use, so the reset handlers, which clear what
    // belonged to a previous vessel, do not run.
    EXPECT_EQ(resets, 0);
}

TEST_F(AuthStoreTest, RegistrationByInvitationSignsInOnTheInvitedVessel)
{
    DevServer devserver;
    makeStore(devserver.baseUrl());
    const InviteCheck check = TestAsync::await(store->checkInvite(devserver.invitationToken()));
    EXPECT_TRUE(check.valid);
    EXPECT_EQ(check.email, devserver.invitationEmail());

    // An ASSERT, since everything after it reads the account that the registration signed in.
    // Registration needs no separate login: the vessel and its key are there when it completes.
    ASSERT_TRUE(TestAsync::await(store->registerAccount(QStringLiteral("Maëlle"), QStringLiteral("Le Bihan"),
                                                        devserver.invitationEmail(), QStringLiteral("Vent-de-noroit"),
                                                        devserver.invitationToken())));
    forgetKeysAtEnd({store->selectedVesselId()});
    EXPECT_EQ(store->selectedVesselName(), QStringLiteral("Noroît"));
    EXPECT_TRUE(store->deviceKey());
    // The token was spent by the registration, so the same check that was valid above now yields a
    // default InviteCheck, with no address in it.
    EXPECT_EQ(TestAsync::await(store->checkInvite(devserver.invitationToken())), InviteCheck{});

    // A used invitation is refused with the server's text, and the account stays signed in.
    EXPECT_FALSE(TestAsync::await(store->registerAccount(QStringLiteral("A"), QStringLiteral("B"),
                                                         devserver.invitationEmail(), QStringLiteral("Vent-de-noroit"),
                                                         devserver.invitationToken())));
    EXPECT_EQ(store->lastError(), QStringLiteral("Cette invitation a déjà servi."));
    EXPECT_TRUE(store->user());
}

TEST_F(AuthStoreTest, VesselSwitchRunsTheResetHandlersThenFetchesTheKey)
{
    DevServer devserver;
    makeStore(devserver.baseUrl());
    signIn(devserver.demoEmail(), devserver.demoPassword());
    const PLUser user = *store->user();
    forgetKeysAtEnd({user.vessels[0].id, user.vessels[1].id});
    QStringList seenInHandler;
    // Handlers add up: this one runs beside the fixture's own counter. It records the vessel and
    // key visible at the moment of the reset as "id|key", with value_or standing in for an absent
    // key so the handler can run in any state.
    store->onReset([&] { seenInHandler.append(store->selectedVesselId() + u'|' + store->deviceKey().value_or(QString())); });
    const QString firstKey = *store->deviceKey();

    TestAsync::await(store->selectVessel(user.vessels[1]));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(seenInHandler, QStringList{user.vessels[0].id + u'|' + firstKey}); // run before the switch
    EXPECT_EQ(store->selectedVesselId(), user.vessels[1].id);
    EXPECT_EQ(savedVesselId(), user.vessels[1].id);
    ASSERT_TRUE(store->deviceKey());
    // Each vessel has its own key, so an unchanged value here would mean the first vessel's key
    // was kept for the second.
    EXPECT_NE(*store->deviceKey(), firstKey);

    // The selected vessel again, even under another name: nothing happens.
    TestAsync::await(store->selectVessel(PLVessel{user.vessels[1].id, QStringLiteral("Autre")}));
    // Vessels are compared by id. The same id with the name "Autre" is no switch, so the counter
    // stays at 1 and the name shown still comes from the account, not from the argument.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(store->selectedVesselName(), user.vessels[1].name);
}

// The switch to v2 has to fetch a key, and its reply is held for five virtual seconds. Meanwhile
// the user returns to v1, whose key is in the keychain. When the v2 key arrives it belongs to a
// vessel no longer selected, so it must reach neither deviceKey() nor the keychain.
TEST_F(AuthStoreTest, LateKeyOfAnEarlierVesselIsDropped)
{
    TestAsync::VirtualTime time;
    ScriptedHttpServer server;
    Keychain::set(QString::fromUtf8(kCachedUser), QString::fromUtf16(AuthStore::kUserKey));
    Keychain::set(QStringLiteral("key-v1"), PLStorageKey::device(QStringLiteral("v1")));
    forgetKeysAtEnd({QStringLiteral("v1"), QStringLiteral("v2")});
    makeStore(server.baseUrl());
    TestAsync::await(store->restore()); // cached account on v1, no session: no key loaded
    ScriptedReply late = ScriptedReply::json(200, R"({"deviceKey":"key-v2"})");
    late.delay = std::chrono::seconds(5);
    server.enqueue(late);

    auto toSecond = store->selectVessel(store->user()->vessels[1]);
    // The first switch must have its request at the server before the switch back. Otherwise the
    // second call could overtake it and no late reply would exist to be dropped.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return server.requests().size() == 1; }));
    TestAsync::await(store->selectVessel(store->user()->vessels[0]));
    EXPECT_EQ(store->deviceKey(), QStringLiteral("key-v1"));
    time.advance(std::chrono::seconds(5));
    // Awaiting the older call proves that it has finished; checking earlier would pass merely
    // because the late key had not been handled yet.
    TestAsync::await(std::move(toSecond));
    EXPECT_EQ(store->deviceKey(), QStringLiteral("key-v1"));
    EXPECT_TRUE(item(PLStorageKey::device(QStringLiteral("v2"))).isEmpty());
}

TEST_F(AuthStoreTest, ReplacedUserWithoutTheSelectedVesselSwitchesVessel)
{
    ScriptedHttpServer server;
    Keychain::set(QString::fromUtf8(kCachedUser), QString::fromUtf16(AuthStore::kUserKey));
    Keychain::set(QStringLiteral("key-v1"), PLStorageKey::device(QStringLiteral("v1")));
    forgetKeysAtEnd({QStringLiteral("v1"), QStringLiteral("v2")});
    QSettings().setValue(QString::fromUtf16(AuthStore::kVesselIdKey), QStringLiteral("v2"));
    makeStore(server.baseUrl());
    TestAsync::await(store->restore());
    ASSERT_EQ(store->selectedVesselId(), QStringLiteral("v2"));

    PLUser renamed = *store->user();
    renamed.vessels[1].name = QStringLiteral("Belle-Île-en-Mer");
    QSignalSpy selection(store.get(), &AuthStore::selectedVesselChanged);
    // Same id, new name: the selection is announced once so that the name on screen updates, but
    // the vessel itself is unchanged and the reset handlers stay idle.
    store->replaceUser(renamed);
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(store->selectedVesselName(), QStringLiteral("Belle-Île-en-Mer"));
    EXPECT_EQ(resets, 0);

    PLUser shrunk = renamed;
    // Drops v2, the selected vessel, leaving v1 alone in the list. The store then falls back to
    // v1, runs the reset handlers and saves the new id, as in a switch made by the user.
    shrunk.vessels.pop_back();
    store->replaceUser(shrunk);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(store->selectedVesselId(), QStringLiteral("v1"));
    EXPECT_EQ(savedVesselId(), QStringLiteral("v1"));
    // replaceUser() returns before the key of the new vessel is loaded, so the test waits for it
    // instead of checking at once.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store->deviceKey().has_value(); }));
    EXPECT_EQ(store->deviceKey(), QStringLiteral("key-v1"));
}

TEST_F(AuthStoreTest, RefreshedKeyComesFromTheServer)
{
    DevServer devserver;
    makeStore(devserver.baseUrl());
    signIn(devserver.demoEmail(), devserver.demoPassword());
    const QString id = store->selectedVesselId();
    forgetKeysAtEnd({id});
    const QString key = *store->deviceKey();
    // Puts a wrong key in the keychain while the store still holds the good one. A refresh that
    // read the keychain again would come back with this text, so getting the good key shows that
    // the server was asked.
    Keychain::set(QStringLiteral("périmée"), PLStorageKey::device(id));
    QStringList handled;
    store->onDeviceKey([&](const QString &vesselId, const QString &value) { handled.append(vesselId + u'=' + value); });
    TestAsync::await(store->handleDeviceKeyRejected());
    EXPECT_EQ(store->deviceKey(), key);
    EXPECT_EQ(item(PLStorageKey::device(id)), key);
    // The handler hears of the key exactly once, together with the vessel it belongs to.
    EXPECT_EQ(handled, QStringList{id + u'=' + key});
}

TEST_F(AuthStoreTest, RenewedKeyReplacesTheWorkingOneWithoutAGap)
{
    DevServer devserver;
    makeStore(devserver.baseUrl());
    signIn(devserver.demoEmail(), devserver.demoPassword());
    const QString id = store->selectedVesselId();
    forgetKeysAtEnd({id});
    const QString key = *store->deviceKey();
    bool everMissing = false;
    // The server gives back the same key, so comparing values before and after cannot reveal a
    // gap. This looks at the key on each change signal, and |= keeps the flag set if it was
    // missing even once.
    QObject::connect(store.get(), &AuthStore::deviceKeyChanged, [&] { everMissing |= !store->deviceKey(); });
    QStringList handled;
    store->onDeviceKey([&](const QString &vesselId, const QString &value) { handled.append(vesselId + u'=' + value); });
    TestAsync::await(store->refreshDeviceKey());
    EXPECT_FALSE(everMissing);
    EXPECT_EQ(store->deviceKey(), key);
    EXPECT_EQ(item(PLStorageKey::device(id)), key);
    EXPECT_EQ(handled, QStringList{id + u'=' + key});
    EXPECT_FALSE(store->deviceKeyError());
}

TEST_F(AuthStoreTest, FailedRenewalKeepsTheWorkingKeyStoredAndInUse)
{
    DevServer devserver;
    makeStore(devserver.baseUrl());
    signIn(devserver.demoEmail(), devserver.demoPassword());
    const QString id = store->selectedVesselId();
    forgetKeysAtEnd({id});
    const QString key = *store->deviceKey();
    // Only the device-key route of this vessel fails; the account and the session are untouched.
    // The fault is used up by one request, which is why the second refresh below succeeds.
    devserver.addFault(DevServerFault(QStringLiteral("/api/v1/account/vessels/%1/device-key").arg(id))
        .status(503)
        .body(QStringLiteral("{}")));
    QSignalSpy keyChanges(store.get(), &AuthStore::deviceKeyChanged);
    TestAsync::await(store->refreshDeviceKey());
    // A failed renewal changes nothing that is in use: no signal, the same key in memory and the
    // same in the keychain. The failure is told through deviceKeyError() alone.
    EXPECT_EQ(keyChanges.count(), 0);
    EXPECT_EQ(store->deviceKey(), key);
    EXPECT_EQ(item(PLStorageKey::device(id)), key);
    ASSERT_TRUE(store->deviceKeyError());
    // Only the start of the message is fixed; what follows the colon gives the reason and depends
    // on the failure.
    EXPECT_TRUE(store->deviceKeyError()->startsWith(QStringLiteral("La clé du bord n’a pas pu être renouvelée : ")))
        << store->deviceKeyError()->toStdString();

    TestAsync::await(store->refreshDeviceKey()); // the server answers again
    EXPECT_EQ(store->deviceKey(), key);
    // The error lasts until a renewal succeeds, which clears it even though the key itself is
    // unchanged.
    EXPECT_FALSE(store->deviceKeyError());
}
