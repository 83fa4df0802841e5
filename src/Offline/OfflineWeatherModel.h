#pragma once

#include "Core/CancelToken.h"
#include "Core/JSONValue.h"
#include "Offline/DownloadLibrary.h"
#include "Offline/OfflineModels.h"
#include "Offline/WeatherCatalogInfo.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <coroutine>
#include <deque>
#include <functional>
#include <optional>

class BatteryMonitor;
class Clock;
class MapEngine;
class NetworkMonitor;
class OfflineStore;
struct EngineEvent;

/**
 * The one store of offline weather: the user's choices, the presets and bundles, the weather
 * catalogue, the summary of the stored weather, the size estimate and the running download.
 * The services map engine does the work (estimates, downloads, storage of the grids); this store
 * turns its replies and events into state and French texts. Main thread only.
 *
 * Its entries live in the offline store "meta": "settings", "download-library" and "manifest"
 * (the last written by the page). Reads and writes run on the offline store's file thread and
 * one at a time, in the order they were asked; a change is shown at once and written after.
 * An entry is written over only when it still holds what this store read or wrote last; any
 * other content (a choices entry that does not decode, a library of another version, an entry
 * changed by someone else) is first copied aside under "<key>.kept-<hash>", untouched, and a
 * failed copy writes nothing.
 */
class OfflineWeatherModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString presetId READ presetId NOTIFY presetIdChanged)
    Q_PROPERTY(QString catalogError READ catalogErrorText NOTIFY catalogErrorChanged)
    Q_PROPERTY(bool estimating READ estimating NOTIFY estimatingChanged)
    Q_PROPERTY(bool prefersOffline READ prefersOffline NOTIFY prefersOfflineChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY progressChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(QString message READ messageText NOTIFY messageChanged)
    /** The French sentence of damaged stored weather; "" while what is stored reads whole. */
    Q_PROPERTY(QString damage READ damageText NOTIFY damageChanged)

public:
    /** The last size estimate of a download of the effective choices. */
    struct Estimate
    {
        qint64 bytes = 0;
        qint64 items = 0;
        QStringList warnings;
        std::optional<QString> error;
        friend bool operator==(const Estimate &, const Estimate &) = default;
    };
    /** The counters of a running download; all 0 until the first count arrives. */
    struct Progress
    {
        qint64 done = 0;
        qint64 total = 0;
        qint64 bytes = 0;
        friend bool operator==(const Progress &, const Progress &) = default;
    };

    /** What the stored weather holds, as the page read it back against the lengths and checksums it kept. */
    struct StoredCheck
    {
        qint64 grids = 0;
        /** Grids (or the index) missing, cut or changed on disk. */
        qint64 damaged = 0;
        /** The bytes the stored weather really holds. */
        qint64 bytes = 0;
        friend bool operator==(const StoredCheck &, const StoredCheck &) = default;
    };

    struct Services
    {
        MapEngine &engine;
        OfflineStore &offline;
        NetworkMonitor &network;
        Clock &clock;
        /** The power profile; none counts as never in low-power mode. */
        BatteryMonitor *battery = nullptr;
    };

    static constexpr std::chrono::milliseconds kEstimateDelay{400};
    /** An estimate above this many bytes is a large download (the Wi-Fi-only switch applies). */
    static constexpr qint64 kLargeBytes = 25'000'000;
    static constexpr char16_t kStore[] = u"meta";
    static constexpr char16_t kSettingsKey[] = u"settings";
    static constexpr char16_t kLibraryKey[] = u"download-library";
    static constexpr char16_t kManifestKey[] = u"manifest";

    explicit OfflineWeatherModel(Services services, QObject *parent = nullptr);
    ~OfflineWeatherModel() override;

    /** The program's store, over the services engine, created on first use and kept for the process. */
    [[nodiscard]] static OfflineWeatherModel &shared();

    /** The default choices: no zone, no field, 48 h every 3 h. */
    [[nodiscard]] static OfflineSettings defaultSettings() { return {}; }

    // State
    [[nodiscard]] const std::optional<OfflineSettings> &settings() const { return m_settings; }
    [[nodiscard]] const DownloadLibrary &library() const { return m_library; }
    [[nodiscard]] QString presetId() const { return m_presetId; }
    void setPresetId(const QString &id);
    [[nodiscard]] const std::optional<WeatherCatalogInfo> &catalog() const { return m_catalog; }
    [[nodiscard]] const std::optional<QString> &catalogError() const { return m_catalogError; }
    [[nodiscard]] const std::optional<Estimate> &estimate() const { return m_estimate; }
    [[nodiscard]] bool estimating() const { return m_estimating; }
    [[nodiscard]] const std::optional<OfflineManifestSummary> &manifest() const { return m_manifest; }
    [[nodiscard]] bool prefersOffline() const { return m_prefersOffline; }
    [[nodiscard]] const std::optional<Progress> &progress() const { return m_progress; }
    [[nodiscard]] bool isDownloading() const { return m_progress.has_value(); }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] const std::optional<QString> &message() const { return m_message; }
    /** The last check of the stored weather when it found damage; none while it reads whole or was not checked. */
    [[nodiscard]] const std::optional<StoredCheck> &damage() const { return m_damage; }
    [[nodiscard]] QString damageText() const { return m_damage ? damageSentence(*m_damage) : QString(); }
    [[nodiscard]] static QString damageSentence(const StoredCheck &check);
    [[nodiscard]] const std::optional<QString> &activeZoneId() const { return m_activeZoneId; }
    void setActiveZoneId(const std::optional<QString> &id);
    /** Replaces the notice (none clears it): the zone editor's own notices while drawing. */
    void showMessage(const std::optional<QString> &message) { setMessage(message); }

    /** The choices as a download would take them: the active preset applied; none before loading. */
    [[nodiscard]] std::optional<OfflineSettings> effectiveSettings() const;
    /** The preset applied at download: the chosen one while presets are on; none otherwise. */
    [[nodiscard]] const DownloadPreset *activePreset() const;
    /** The saved bundle the current choices belong to. */
    [[nodiscard]] const DownloadBundle *savedBundle() const;
    /** True when the choices belong to a saved bundle and differ from what it saved. */
    [[nodiscard]] bool hasUnsavedChanges() const;
    /** The models offered for `layer`; none without a catalogue. */
    [[nodiscard]] std::vector<WeatherModelInfo> choices(OfflineLayer layer) const;

    // Loading, catalogue and stored weather
    /** Reads the stored choices and library once, then reloads the manifest, the page's state and the catalogue. */
    QCoro::Task<> load();
    /** Reads the stored weather's summary again; absent when none is stored or it does not read. */
    QCoro::Task<> reloadManifest();
    /** Has the page read every stored grid back against what it kept for it; a check asked during one runs once after it. */
    QCoro::Task<> checkStored();
    QCoro::Task<> refreshCatalog();

    // Estimates and downloads
    /** Asks for a size estimate of the effective choices after kEstimateDelay, unless their plan is the last one asked. */
    void scheduleEstimate(bool force);
    /** Why a download may not start; none when it may. */
    [[nodiscard]] std::optional<QString> blockReason() const;
    /** Starts a download of `settings` (the current choices when none), with the active preset applied. */
    void download(const std::optional<OfflineSettings> &settings = std::nullopt);
    /** Asks the page to stop the running download; its end arrives as "offlineDone". */
    void cancelDownload();
    QCoro::Task<> setPrefersOffline(bool value);
    /** Deletes every stored grid and the manifest. */
    QCoro::Task<> deleteStored();

    // Choices
    /** The one funnel of every change of the choices: applies `change` to a copy, shows, writes and re-estimates it. */
    void update(const std::function<void(OfflineSettings &)> &change);
    void replaceSettings(const OfflineSettings &settings);
    /** Puts a saved bundle's choices in place. */
    void load(const DownloadBundle &bundle);
    /** A zone drawn on the map; false (and a notice) when a side spans less than 0.05°. */
    bool addZone(const ZoneBounds &bounds);
    void updateZone(const QString &id, const std::optional<ZoneBounds> &bounds, const std::optional<QString> &name,
                    const std::optional<QString> &kind);
    void removeZone(const QString &id);
    [[nodiscard]] bool isSelected(OfflineLayer layer, const QString &model) const;
    /** Adds the field, or removes it when chosen; the fields are then the user's own choice. */
    void toggle(OfflineLayer layer, const QString &model);

    // Presets and bundles (each edit starts from the stored library and publishes what it wrote)
    QCoro::Task<> setPresetsEnabled(bool enabled);
    /** True when written. */
    QCoro::Task<bool> savePreset(DownloadPreset preset);
    QCoro::Task<> deletePreset(DownloadPreset preset);
    QCoro::Task<> saveBundle(bool copy);
    QCoro::Task<> deleteBundle(DownloadBundle bundle);
    void newBundle();

    /** True when none of the store's file work runs or waits. */
    [[nodiscard]] bool isSettled() const { return !m_turnTaken && m_turnWaiters.empty(); }

    /** The JSON object of choices sent to the page; an empty object when they do not encode. */
    [[nodiscard]] static JSONValue settingsObject(const OfflineSettings &settings);
    /** A JSON number truncated toward zero and held within 0 and 2^53; 0 for anything else. */
    [[nodiscard]] static qint64 countOf(const JSONValue *value);
    /** The key an entry's foreign content is kept aside under: "<key>.kept-" and its SHA-256's first 16 hex digits. */
    [[nodiscard]] static QString keptAsideKey(const QString &key, const QByteArray &data);

    static const QString &noticeSettingsKeptAside();
    static const QString &saveChoicesFailedText();
    static const QString &saveLibraryFailedText();

Q_SIGNALS:
    void settingsChanged();
    void libraryChanged();
    void presetIdChanged();
    void catalogChanged();
    void catalogErrorChanged();
    void estimateChanged();
    void estimatingChanged();
    void manifestChanged();
    void prefersOfflineChanged();
    void progressChanged();
    void errorChanged();
    void messageChanged();
    void activeZoneIdChanged();
    void damageChanged();

private:
    /** What this store last read or wrote of an entry: none when it holds nothing it may write over. */
    struct Held
    {
        std::optional<QByteArray> data;
        /** The entry was read as absent (nothing to keep aside). */
        bool absent = false;
    };

    void receive(const EngineEvent &event);
    QCoro::Task<> runEstimate(OfflineSettings settings, quint64 serial, CancelToken cancel);
    QCoro::Task<> runDownload(OfflineSettings settings, quint64 serial);
    void endDownload();
    [[nodiscard]] std::optional<QString> policyReason(std::optional<qint64> bytes) const;
    [[nodiscard]] bool isLarge() const;
    void proposeDefaultFields();
    [[nodiscard]] std::optional<QString> defaultModel(OfflineLayer layer, const std::vector<OfflineZone> &zones) const;
    QCoro::Task<> writeSettings(OfflineSettings settings);
    QCoro::Task<bool> saveLibrary(std::function<void(DownloadLibrary &)> change);
    /**
     * Writes `data` over the entry `key` when it still holds `held`; other content is copied aside
     * first. Throws when nothing was written.
     */
    QCoro::Task<> guardedWrite(QString key, QByteArray data, Held *held);
    /** Waits until no other file work of this store runs, then holds the turn until releaseTurn(). */
    QCoro::Task<> takeTurn();
    /** Hands the turn to the next waiter, resumed from the event loop, or frees it. */
    void releaseTurn();
    struct TurnAwaiter;

    template<typename T>
    void assign(T &field, const T &value, void (OfflineWeatherModel::*changed)())
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT(this->*changed)();
    }
    void setError(const std::optional<QString> &error) { assign(m_error, error, &OfflineWeatherModel::errorChanged); }
    void setMessage(const std::optional<QString> &message)
    {
        assign(m_message, message, &OfflineWeatherModel::messageChanged);
    }
    void setProgress(const std::optional<Progress> &progress)
    {
        assign(m_progress, progress, &OfflineWeatherModel::progressChanged);
    }
    void setEstimate(const std::optional<Estimate> &estimate)
    {
        assign(m_estimate, estimate, &OfflineWeatherModel::estimateChanged);
    }
    void setEstimating(bool estimating) { assign(m_estimating, estimating, &OfflineWeatherModel::estimatingChanged); }
    void setLibrary(const DownloadLibrary &library) { assign(m_library, library, &OfflineWeatherModel::libraryChanged); }
    void setCatalogError(const std::optional<QString> &error)
    {
        assign(m_catalogError, error, &OfflineWeatherModel::catalogErrorChanged);
    }
    [[nodiscard]] QString catalogErrorText() const { return m_catalogError.value_or(QString()); }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] QString messageText() const { return m_message.value_or(QString()); }

    Services m_services;
    std::optional<OfflineSettings> m_settings;
    DownloadLibrary m_library = DownloadLibrary::builtIn();
    QString m_presetId;
    std::optional<WeatherCatalogInfo> m_catalog;
    std::optional<QString> m_catalogError;
    std::optional<Estimate> m_estimate;
    bool m_estimating = false;
    std::optional<OfflineManifestSummary> m_manifest;
    bool m_prefersOffline = false;
    std::optional<Progress> m_progress;
    std::optional<QString> m_error;
    std::optional<QString> m_message;
    std::optional<QString> m_activeZoneId;
    std::optional<StoredCheck> m_damage;
    bool m_checking = false;
    bool m_checkAgain = false;

    std::optional<QUuid> m_listener;
    bool m_loaded = false;
    QString m_lastPlanKey;
    /** Counts the estimates scheduled; a reply to an older one is dropped. */
    quint64 m_estimateSerial = 0;
    std::optional<CancelToken> m_estimateCancel;
    /** Counts the downloads started; the page's events name theirs, and those of another are dropped. */
    quint64 m_downloadSerial = 0;
    /** Set by load() when the page runs a download this store did not start: its events count. */
    bool m_adoptedDownload = false;
    Held m_heldSettings;
    Held m_heldLibrary;
    bool m_turnTaken = false;
    std::deque<std::coroutine_handle<>> m_turnWaiters;
};
