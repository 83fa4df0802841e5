#include "Shared/PreferencesStore.h"

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Shared/CacheFile.h"
#include "Shared/CacheWriter.h"

#include <QtCore/QPointer>

namespace {

const QString kPath = QStringLiteral("account/preferences");

} // namespace

PreferencesStore::PreferencesStore(APIClient &client, Clock &clock, QObject *parent)
    : PreferencesStore(client, clock, CacheFile::dataFolder(QStringLiteral("preferences")), parent)
{
}

PreferencesStore::PreferencesStore(APIClient &client, Clock &clock, QString cacheFolder, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_clock(clock)
    , m_cacheFolder(std::move(cacheFolder))
{
    restore();
}

PreferencesStore &PreferencesStore::shared()
{
    static PreferencesStore *instance = new PreferencesStore(APIClient::shared(), Clock::shared());
    return *instance;
}

QString PreferencesStore::cachePath() const
{
    return m_cacheFolder + u"/preferences.json";
}

void PreferencesStore::restore()
{
    const std::optional<QByteArray> bytes = CacheWriter::shared().read(cachePath());
    const std::optional<JSONValue> cached = bytes ? JSONValue::from(*bytes) : std::nullopt;
    const JSONValue *document = cached ? (*cached)[u"document"] : nullptr;
    if (!document || !document->asObject()) {
        // Start empty; an unreadable file is moved aside first: it may hold a change the server never had.
        if (bytes && !bytes->isEmpty())
            (void)CacheFile::setAside(cachePath());
        return;
    }
    apply(*document->asObject());
    const JSONValue *pending = (*cached)[u"pending"];
    m_pending = pending && pending->asBool().value_or(false);
}

void PreferencesStore::writeCache()
{
    // The pending mark travels with the document: a change whose upload failed survives a restart.
    const JSONValue cache = JSONValue::object({{"document", JSONValue(m_document)}, {"pending", m_pending}});
    const QByteArray bytes = cache.data();
    if (bytes == "null")
        return;
    // The store keeps the change in memory, pending; the next upload or load writes it again.
    const quint64 generation = m_generation;
    CacheWriter::shared().write(cachePath(), bytes, this, [this, generation](AtomicFile::WriteError error) {
        if (generation != m_generation)
            return; // written for the session before a sign-out
        setSaveError(CacheWriter::errorText(error, kWriteFailedText));
    });
}

void PreferencesStore::apply(const JSONValue::Object &document)
{
    m_document = document;
    Settings settings;
    if (const auto member = document.find(u"settings"_qs); member != document.end() && member->second.asObject())
        settings = Settings(member->second.asObject()->begin(), member->second.asObject()->end());
    setSettings(std::move(settings));
    const auto theme = document.find(u"themeMode"_qs);
    setThemeMode(theme != document.end() ? theme->second.asString() : std::nullopt);
}

QCoro::Task<> PreferencesStore::load()
{
    const QPointer<PreferencesStore> self(this);
    const quint64 generation = m_generation;
    const quint64 acknowledged = m_acknowledged;
    if (m_saveError)
        writeCache();
    std::optional<JSONValue> reply;
    ++m_loads;
    try {
        reply = co_await m_client.get<JSONValue>(kPath, {}, kTimeout);
    } catch (const APIError &) {
        // offline or refused: the cached preferences stay in use
    }
    if (!self)
        co_return;
    --m_loads;
    if (generation != m_generation)
        co_return;
    if (!reply) {
        setIsLoaded(!m_settings.empty());
        co_return;
    }
    const JSONValue *preferences = (*reply)[u"preferences"];
    // A save acknowledged while the fetch ran replaced the server's document after it was read.
    if (preferences && preferences->asObject() && acknowledged == m_acknowledged) {
        JSONValue::Object document = *preferences->asObject();
        if (m_pending) {
            // A change the server never acknowledged: the server's other settings join it,
            // the local values win, and the result goes out again.
            const JSONValue *serverSettings = (*preferences)[u"settings"];
            JSONValue::Object settings = serverSettings && serverSettings->asObject() ? *serverSettings->asObject()
                                                                                       : JSONValue::Object{};
            for (const auto &[key, value] : m_settings)
                settings.insert_or_assign(key, value);
            document.insert_or_assign(u"settings"_qs, JSONValue(std::move(settings)));
            if (m_themeMode)
                document.insert_or_assign(u"themeMode"_qs, JSONValue(*m_themeMode));
            apply(document);
            scheduleSave();
        } else if (document != m_document) {
            apply(document);
            writeCache();
        }
    }
    setIsLoaded(true);
}

void PreferencesStore::follow()
{
    if (m_follow)
        return;
    m_follow = CancelToken();
    Async::spawn(following(*m_follow));
}

QCoro::Task<> PreferencesStore::following(CancelToken cancel)
{
    const QPointer<PreferencesStore> self(this);
    Clock &clock = m_clock;
    while (!cancel.isCancelled()) {
        try {
            co_await clock.sleep(kRefreshInterval, cancel);
        } catch (const CancelledError &) {
            co_return;
        }
        if (!self || cancel.isCancelled())
            co_return;
        if (m_loads == 0)
            co_await load();
    }
}

void PreferencesStore::refresh()
{
    if (m_loads == 0)
        Async::spawn(load());
}

void PreferencesStore::scheduleSave()
{
    m_document.insert_or_assign(u"settings"_qs, JSONValue(JSONValue::Object(m_settings.begin(), m_settings.end())));
    if (m_themeMode) {
        m_document.insert_or_assign(u"themeMode"_qs, JSONValue(*m_themeMode));
        m_document.insert_or_assign(u"isDarkMode"_qs, JSONValue(*m_themeMode != u"light"_qs));
    }
    m_pending = true;
    writeCache();
    m_saveTask.cancel(); // only the last change of a burst reaches the server
    m_saveTask = CancelToken();
    m_waitingSave = JSONValue(m_document);
    Async::spawn(save(*m_waitingSave, m_saveTask, true));
}

QCoro::Task<> PreferencesStore::save(JSONValue document, CancelToken cancel, bool wait)
{
    const QPointer<PreferencesStore> self(this);
    const quint64 generation = m_generation;
    const quint64 seq = ++m_saveSeq;
    if (wait) {
        co_await m_clock.sleep(kSaveDelay, cancel);
        if (!self)
            co_return;
        m_waitingSave.reset();
    }
    JSONValue::Object body;
    body.emplace(u"preferences"_qs, std::move(document));
    try {
        co_await m_client.call("PUT", kPath, JSONValue(std::move(body)), {}, {}, kTimeout);
    } catch (const APIError &) {
        // The change stays pending; the next save or load sends it.
        if (self && generation == m_generation && m_saveError)
            writeCache();
        co_return;
    }
    if (!self || generation != m_generation)
        co_return;
    ++m_acknowledged;
    if (seq == m_saveSeq) {
        m_pending = false;
        writeCache();
    } else if (m_saveError) {
        writeCache();
    }
}

void PreferencesStore::reset()
{
    // A change still inside its wait (a theme switch just before sign-out) is sent now,
    // while the session is still open, rather than dropped.
    if (m_waitingSave)
        Async::spawn(save(std::move(*m_waitingSave), CancelToken(), false));
    m_waitingSave.reset();
    m_saveTask.cancel();
    m_saveTask = CancelToken();
    if (m_follow) {
        // taken out first: cancelling resumes the loop inside cancel()
        CancelToken follow = *m_follow;
        m_follow.reset();
        follow.cancel();
    }
    ++m_generation;
    m_pending = false;
    m_document.clear();
    setSettings({});
    setThemeMode(std::nullopt);
    setIsLoaded(false);
    CacheWriter::shared().remove(cachePath());
}

void PreferencesStore::setSaveError(std::optional<QString> text)
{
    if (m_saveError == text)
        return;
    m_saveError = std::move(text);
    Q_EMIT saveErrorChanged();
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

QStringList PreferencesStore::strings(const QString &key) const
{
    QStringList texts;
    const auto found = m_settings.find(key);
    if (found == m_settings.end() || !found->second.asArray())
        return texts;
    for (const JSONValue &element : *found->second.asArray()) {
        if (std::optional<QString> text = element.asString())
            texts.append(*text);
    }
    return texts;
}

void PreferencesStore::set(const QString &key, const QStringList &values)
{
    JSONValue::Array array;
    for (const QString &value : values)
        array.emplace_back(value);
    Settings settings = m_settings;
    settings.insert_or_assign(key, JSONValue(std::move(array)));
    setSettings(std::move(settings));
    scheduleSave();
}

QString PreferencesStore::string(const QString &key, const QString &fallback) const
{
    const auto found = m_settings.find(key);
    return found != m_settings.end() ? found->second.asString().value_or(fallback) : fallback;
}

bool PreferencesStore::isModuleEnabled(AppModule module) const
{
    const std::optional<QString> key = module.settingsKey();
    if (!key)
        return true;
    const auto found = m_settings.find(*key);
    return found != m_settings.end() ? found->second.asBool().value_or(module.enabledByDefault())
                                     : module.enabledByDefault();
}
