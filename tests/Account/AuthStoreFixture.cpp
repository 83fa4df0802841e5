/*
 * Brackets each test with wipes of the persistent settings and keychain items: SetUp clears what
 * an earlier run left, TearDown what this one wrote. SetUp also readies the engine, network and
 * offline store that the sign-out hooks use later. The store is null until makeStore runs, so
 * signIn must come after it.
 */
#include "AuthStoreFixture.h"

#include "Core/AppConfig.h"
#include "Core/Keychain.h"

#include "Support/TestAsync.h"

#include <QtCore/QSettings>

void AuthStoreFixture::SetUp()
{
    QSettings().clear();
    Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
    Keychain::remove(QString::fromUtf16(AuthStore::kUserKey));
    offline = std::make_unique<OfflineStore>(offlineDir.path());
    NetworkReading online;
    online.reachability = QNetworkInformation::Reachability::Online;
    network.apply(online);
    engine.setPageCall([this](QString function, JSONValue) -> QCoro::Task<JSONValue> {
        pageCalls.append(function);
        co_return JSONValue(JSONValue::Object{});
    });
    engine.setReady(true);
}

void AuthStoreFixture::TearDown()
{
    // The store goes before the client it was built on.
    store.reset();
    client.reset();
    for (const QString &id : std::as_const(m_vesselIds))
        Keychain::remove(PLStorageKey::device(id));
    Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
    Keychain::remove(QString::fromUtf16(AuthStore::kUserKey));
    QSettings().clear();
}

void AuthStoreFixture::makeStore(const QUrl &base)
{
    store.reset();
    ASSERT_TRUE(AppConfig::setBaseURL(base.toString()));
    client = std::make_unique<APIClient>();
    // The hook reads servicesEngine when it runs, so a test may still set it to null after this
    // call.
    store = std::make_unique<AuthStore>(AuthStore::Services{
        *client, Clock::shared(), network,
        {[this](std::chrono::seconds limit) { return MapEngine::forgetOfflineData(servicesEngine, limit); },
         [this] { return wipeWeather(*offline); }}});
    store->onReset([this] { ++resets; });
}

QCoro::Task<bool> AuthStoreFixture::wipeWeather(OfflineStore &offline)
{
    co_await offline.wipeWeather();
    // Success is judged by the bytes left, not by the wipe having returned.
    co_return offline.weatherBytes() == 0;
}

void AuthStoreFixture::signIn(const QString &email, const QString &password)
{
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(TestAsync::await(store->login(email, password))) << store->lastErrorText().toStdString();
}

QString AuthStoreFixture::item(const QString &key)
{
    return Keychain::get(key).value_or(QString());
}

QString AuthStoreFixture::savedVesselId()
{
    return QSettings().value(QString::fromUtf16(AuthStore::kVesselIdKey)).toString();
}
