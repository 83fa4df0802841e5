#pragma once

#include "Core/CancelToken.h"
#include "Core/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>

#include <map>
#include <optional>

class APIClient;
class Clock;

/**
 * The account-wide preferences: a dictionary of JSON values kept on the server under
 * "account/preferences", cached in the setting "pl.preferences", saved half a second after
 * the last change. Main thread only.
 */
class PreferencesStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)

public:
    using Settings = std::map<QString, JSONValue, std::less<>>;

    static constexpr char16_t kCacheKey[] = u"pl.preferences";
    static constexpr std::chrono::milliseconds kSaveDelay{500};

    PreferencesStore(APIClient &client, Clock &clock, QObject *parent = nullptr);

    /** The program's instance, created on first use. */
    [[nodiscard]] static PreferencesStore &shared();

    /**
     * Fetches the preferences; a reply holding a "preferences" object replaces the store's
     * and is cached. Any failure keeps what the store holds. Marks the store loaded at the
     * end in every case; never throws.
     */
    QCoro::Task<> load();
    /** Cancels a pending save, empties the store, marks it not loaded and removes the cache. */
    void reset();
    /** Caches the document at once and saves it to the server after kSaveDelay without a newer change. */
    void scheduleSave();

    [[nodiscard]] bool isLoaded() const { return m_isLoaded; }
    [[nodiscard]] const Settings &settings() const { return m_settings; }
    void setSettings(Settings settings);
    [[nodiscard]] const std::optional<QString> &themeMode() const { return m_themeMode; }
    /** Saves nothing by itself: the caller schedules the save. */
    void setThemeMode(std::optional<QString> themeMode);

    /** {settings, themeMode, isDarkMode}: isDarkMode holds unless themeMode is "light". */
    [[nodiscard]] JSONValue document() const;

Q_SIGNALS:
    void isLoadedChanged();
    void settingsChanged();
    void themeModeChanged();

private:
    QCoro::Task<> save(JSONValue document, CancelToken cancel);
    void apply(const JSONValue &preferences);
    void setIsLoaded(bool isLoaded);

    APIClient &m_client;
    Clock &m_clock;
    Settings m_settings;
    std::optional<QString> m_themeMode;
    bool m_isLoaded = false;
    CancelToken m_pendingSave;
    quint64 m_generation = 0; // bumped by reset(): a load in flight belongs to the old session
};
