#pragma once

#include "Core/CancelToken.h"
#include "Core/JSONValue.h"
#include "Shared/AppModule.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <chrono>
#include <map>
#include <optional>

class APIClient;
class Clock;

/**
 * The account-wide preferences: a dictionary of settings and a theme choice, kept in one
 * document on the server under "account/preferences". The last document is shown at once
 * from the device cache; load() replaces it with the server's at session start; every
 * change is cached at once (through `CacheWriter`, off the main thread) and sent 0.5 s after
 * the last one. A change the server has not
 * acknowledged is never replaced by the server's copy: load() merges it and sends it again,
 * and reset() sends a save still waiting before it forgets the account. A cache file that
 * cannot be written shows in `saveError` once the writer tells so, and is written again after the next upload or at
 * the next load. Main thread only.
 */
class PreferencesStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    Q_PROPERTY(QString themeMode READ themeModeText NOTIFY themeModeChanged)
    Q_PROPERTY(QString saveError READ saveErrorText NOTIFY saveErrorChanged)

public:
    using Settings = std::map<QString, JSONValue, std::less<>>;

    static constexpr std::chrono::milliseconds kSaveDelay{500};
    /** How often a followed account's document is fetched again. */
    static constexpr std::chrono::seconds kRefreshInterval{30};
    static constexpr double kTimeout = 20;
    static inline const QString kWriteFailedText =
        QStringLiteral("Impossible d'enregistrer les préférences sur cet appareil.");

    /** Shows the cached document of `cacheFolder` (default: under the application's data folder). */
    PreferencesStore(APIClient &client, Clock &clock, QObject *parent = nullptr);
    PreferencesStore(APIClient &client, Clock &clock, QString cacheFolder, QObject *parent = nullptr);

    /** The program's instance, created on first use. */
    [[nodiscard]] static PreferencesStore &shared();

    /**
     * Fetches the server's document and shows it, merged with a change still waiting to be
     * sent (the local values win and go out again). A document fetched before a save was
     * acknowledged is older than what the store shows and is dropped. On failure keeps what
     * it shows. Marks the store loaded at the end (after a failure only when settings are
     * shown); never throws.
     */
    QCoro::Task<> load();
    /**
     * Loads again every kRefreshInterval (on the clock) until reset(), so that what another
     * device changed shows here while the program runs. A second call changes nothing.
     */
    void follow();
    /** Loads now unless a load is already under way (the window came forward). */
    void refresh();
    /**
     * Sign-out: sends a save still waiting, then forgets everything, marks the store not
     * loaded, stops following and removes the cache.
     */
    void reset();
    /** Caches the document at once and sends it after kSaveDelay without a newer change. */
    void scheduleSave();

    [[nodiscard]] bool isLoaded() const { return m_isLoaded; }
    [[nodiscard]] const Settings &settings() const { return m_settings; }
    /** Saves nothing by itself: the caller schedules the save. */
    void setSettings(Settings settings);
    [[nodiscard]] const std::optional<QString> &themeMode() const { return m_themeMode; }
    [[nodiscard]] QString themeModeText() const { return m_themeMode.value_or(QString()); }
    /** Saves nothing by itself: the caller schedules the save. */
    void setThemeMode(std::optional<QString> themeMode);
    /** The whole document last received or built, members this store does not read included. */
    [[nodiscard]] const JSONValue::Object &document() const { return m_document; }
    /** True while a change is cached but not yet acknowledged by the server. */
    [[nodiscard]] bool hasPendingChanges() const { return m_pending; }
    /** The French text shown while the last cache write failed; none once one succeeds. */
    [[nodiscard]] const std::optional<QString> &saveError() const { return m_saveError; }
    [[nodiscard]] QString saveErrorText() const { return m_saveError.value_or(QString()); }
    /** The cache file. */
    [[nodiscard]] QString cachePath() const;

    /** The texts of the array under `key`, other elements skipped; empty when it is no array. */
    [[nodiscard]] QStringList strings(const QString &key) const;
    /** Stores `values` as an array under `key` and schedules a save. */
    void set(const QString &key, const QStringList &values);
    /** The text under `key`, or `fallback` when it is missing or not a text. */
    [[nodiscard]] QString string(const QString &key, const QString &fallback) const;
    /** The module's switch: its Boolean setting, else on (off for regatta); modules without a switch are always on. */
    [[nodiscard]] bool isModuleEnabled(AppModule module) const;

Q_SIGNALS:
    void isLoadedChanged();
    void settingsChanged();
    void themeModeChanged();
    void saveErrorChanged();

private:
    QCoro::Task<> save(JSONValue document, CancelToken cancel, bool wait);
    QCoro::Task<> following(CancelToken cancel);
    void apply(const JSONValue::Object &document);
    void writeCache();
    void restore();
    void setIsLoaded(bool isLoaded);
    void setSaveError(std::optional<QString> text);

    APIClient &m_client;
    Clock &m_clock;
    QString m_cacheFolder;
    Settings m_settings;
    std::optional<QString> m_themeMode;
    bool m_isLoaded = false;
    JSONValue::Object m_document;
    bool m_pending = false;
    std::optional<JSONValue> m_waitingSave; // the document of the save still inside its wait
    CancelToken m_saveTask;
    quint64 m_saveSeq = 0; // raised by each save: only the newest acknowledgement clears m_pending
    quint64 m_acknowledged = 0; // raised by each acknowledged save: a fetch started before is stale
    std::optional<QString> m_saveError;
    quint64 m_generation = 0; // bumped by reset(): a load in flight belongs to the old session
    std::optional<CancelToken> m_follow;
    int m_loads = 0; // loads under way
};
