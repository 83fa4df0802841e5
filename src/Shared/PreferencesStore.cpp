#include "Shared/PreferencesStore.h"

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/Clock.h"

#include <QtCore/QPointer>
#include <QtCore/QSettings>

PreferencesStore::PreferencesStore(APIClient &client, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_clock(clock)
{
}

PreferencesStore &PreferencesStore::shared()
{
    static PreferencesStore *instance = new PreferencesStore(APIClient::shared(), Clock::shared());
    return *instance;
}

QCoro::Task<> PreferencesStore::load()
{
    const QPointer<PreferencesStore> self(this);
    const quint64 generation = m_generation;
    try {
        const JSONValue reply = co_await m_client.get<JSONValue>(QStringLiteral("account/preferences"));
        const JSONValue *preferences = reply[u"preferences"];
        if (self && generation == m_generation && preferences && preferences->asObject()) {
            apply(*preferences);
            QSettings().setValue(QString::fromUtf16(kCacheKey), QString::fromUtf8(preferences->data()));
        }
    } catch (const APIError &) {
        // the store keeps what it holds
    }
    if (self && generation == m_generation)
        setIsLoaded(true);
}

void PreferencesStore::apply(const JSONValue &preferences)
{
    Settings settings;
    if (const JSONValue *members = preferences[u"settings"]; members && members->asObject()) {
        for (const auto &[key, value] : *members->asObject())
            settings.emplace(key, value);
    }
    setSettings(std::move(settings));
    const JSONValue *themeMode = preferences[u"themeMode"];
    setThemeMode(themeMode ? themeMode->asString() : std::nullopt);
}

void PreferencesStore::reset()
{
    m_pendingSave.cancel();
    m_pendingSave = CancelToken();
    ++m_generation;
    setSettings({});
    setThemeMode(std::nullopt);
    setIsLoaded(false);
    QSettings().remove(QString::fromUtf16(kCacheKey));
}

JSONValue PreferencesStore::document() const
{
    JSONValue::Object settings(m_settings.begin(), m_settings.end());
    return JSONValue::object({{"settings", JSONValue(std::move(settings))},
                              {"themeMode", m_themeMode ? JSONValue(*m_themeMode) : JSONValue()},
                              {"isDarkMode", m_themeMode != QStringLiteral("light")}});
}

void PreferencesStore::scheduleSave()
{
    JSONValue doc = document();
    QSettings().setValue(QString::fromUtf16(kCacheKey), QString::fromUtf8(doc.data()));
    m_pendingSave.cancel(); // only the last change of a burst reaches the server
    m_pendingSave = CancelToken();
    Async::spawn(save(std::move(doc), m_pendingSave), [](std::exception_ptr) {
        // a failed save leaves the cache in place; the next change saves again
    });
}

QCoro::Task<> PreferencesStore::save(JSONValue document, CancelToken cancel)
{
    co_await m_clock.sleep(kSaveDelay, cancel);
    co_await m_client.call("PUT", QStringLiteral("account/preferences"), std::move(document), {}, {},
                           APIClient::kDefaultTimeout, cancel);
}

void PreferencesStore::setSettings(Settings settings)
{
    if (m_settings == settings)
        return;
    m_settings = std::move(settings);
    Q_EMIT settingsChanged();
}

void PreferencesStore::setThemeMode(std::optional<QString> themeMode)
{
    if (m_themeMode == themeMode)
        return;
    m_themeMode = std::move(themeMode);
    Q_EMIT themeModeChanged();
}

void PreferencesStore::setIsLoaded(bool isLoaded)
{
    if (m_isLoaded == isLoaded)
        return;
    m_isLoaded = isLoaded;
    Q_EMIT isLoadedChanged();
}
