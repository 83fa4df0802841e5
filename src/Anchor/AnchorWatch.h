#pragma once

#include "Anchor/AnchorRecords.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/DurableQueue.h"
#include "Core/JSONValue.h"
#include "Shared/BoatState.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtQml/qqml.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class APIClient;
class AnchorNotifications;
class AnchorSiren;
class MapEngine;
class PreferencesStore;
struct EngineEvent;
struct GeoFeature;

/** The watch being prepared before it is armed. */
struct AnchorDraft
{
    std::optional<AnchorPoint> anchor;
    AnchorWatchSettings settings = AnchorWatchSettings::draftDefault();

    friend bool operator==(const AnchorDraft &, const AnchorDraft &) = default;
};

/**
 * The anchor watch of the selected vessel. It keeps the server's view of the watch (polled,
 * cached per vessel), adds the boat's own fixes, and once a second re-evaluates the watch,
 * drives the siren and the notification and redraws the attached maps. The evaluation runs
 * on local data alone: a lost network, a slow poll or a garbled reply never stops it.
 * Times are epoch ms; local fixes keep the local clock's times and meet server times
 * through the measured skew. Main thread only.
 */
class AnchorWatch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)
    Q_PROPERTY(QString statusText READ statusTextValue NOTIFY statusTextChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    /** A start or an end refused or set aside, until the crew has read it; empty when none. */
    Q_PROPERTY(QString commandNotice READ commandNoticeText NOTIFY commandNoticeChanged)
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY isOfflineChanged)
    Q_PROPERTY(bool placing READ placing WRITE setPlacing NOTIFY placingChanged)
    Q_PROPERTY(bool panelOpen READ panelOpen WRITE setPanelOpen NOTIFY panelOpenChanged)
    Q_PROPERTY(bool showsAlarmOverlay READ showsAlarmOverlay NOTIFY showsAlarmOverlayChanged)
    Q_PROPERTY(bool soundUnavailable READ soundUnavailable NOTIFY soundUnavailableChanged)

public:
    static constexpr char16_t kOverlayId[] = u"anchor-watch";
    static constexpr int kOverlayZ = 60;
    /** The watch's track, an overlay of its own under the circle: new fixes extend it ("extendOverlay"). */
    static constexpr char16_t kTrackOverlayId[] = u"anchor-watch-track";
    static constexpr int kTrackOverlayZ = 59;
    static constexpr size_t kLocalFixLimit = 4000;
    static constexpr qint64 kArmedPollMs = 10'000;
    static constexpr qint64 kIdlePollMs = 60'000;
    static constexpr qint64 kSilenceMs = 300'000;
    /** The local fixes are written at least this often, and at once when the alarm changes. */
    static constexpr qint64 kFixesSaveMs = 10'000;
    /**
     * The wall clock moving against the monotonic one by more than this many ms between two
     * readings has been stepped (NTP, a GPS time source), not slewed.
     */
    static constexpr qint64 kClockStepMs = 2'000;
    /**
     * A server fix within this many ms of one of the boat's own fixes is left out of the
     * evaluation: where the boat's own receiver reports, its fixes decide.
     */
    static constexpr qint64 kLocalCoverMs = 30'000;
    /** A watch is armed only on a boat reading at most this many ms old. */
    static constexpr qint64 kFreshFixMs = 30'000;
    /** A measured server clock within this many ms of the held one leaves the held one. */
    static constexpr qint64 kSkewTolerance = 30'000;
    /** Arming refused on an old or missing reading; it goes once a fresh reading comes. */
    static constexpr char16_t kNoFreshFixText[] = u"Pas de position récente du bateau : la veille ne peut pas être armée.";
    /** A start or an end the disk did not take: kept in memory, sent from there and written again. */
    static constexpr char16_t kCommandSaveFailedText[] =
        u"Impossible d’enregistrer la commande de veille sur cet appareil : elle est gardée en mémoire et réessayée.";
    /** A queued command this version cannot send: set aside, not sent, the others sent. */
    static constexpr char16_t kCommandUnknownText[] =
        u"Une commande de veille enregistrée n’est pas reconnue par cette version : elle est mise de côté, les autres sont envoyées.";
    /** The id of a watch armed on board that the server has not yet taken starts with this. */
    static constexpr char16_t kLocalWatchPrefix[] = u"local-";
    /** The service's public web application, whose "/mouillage/<code>" page follows a watch. */
    static constexpr char16_t kPublicWebApp[] = u"https://app.pelorin.invalid";

    /** What the controller reads and drives; tests pass their own. */
    struct Services
    {
        APIClient *api = nullptr;
        Clock *clock = nullptr;
        std::function<std::optional<QString>()> selectedVesselId;
        std::function<BoatState()> boat;
        PreferencesStore *preferences = nullptr; ///< no account preferences when null
        AnchorSiren *siren = nullptr;
        AnchorNotifications *notifications = nullptr;
        std::function<bool()> isApplicationActive;
        /**
         * The folder of the cache files (the program's: "anchor" under the data folder); the
         * commands go to the signed-in account's folder within it.
         */
        QString cacheFolder;
        /** The signed-in account whose folder holds the commands; "anonymous" when null or none. */
        std::function<std::optional<QString>()> userId;
        /** This computer's location: wanted in the background while armed; started when armed. */
        std::function<void(bool)> setBackgroundUpdates;
        std::function<void()> startLocation;
    };

    explicit AnchorWatch(Services services, QObject *parent = nullptr);
    ~AnchorWatch() override;
    /** The program's controller; registers its reset with the account store. */
    [[nodiscard]] static AnchorWatch &shared();
    /** QML singleton factory: the program's watch, owned by C++. */
    static AnchorWatch *create(QQmlEngine *, QJSEngine *);

    // State.
    [[nodiscard]] bool isActive() const { return m_isActive; }
    [[nodiscard]] const std::optional<QString> &statusText() const { return m_statusText; }
    [[nodiscard]] QString statusTextValue() const { return m_statusText.value_or(QString()); }
    [[nodiscard]] const std::optional<AnchorView> &view() const { return m_view; }
    [[nodiscard]] const std::optional<AnchorEvaluation> &evaluation() const { return m_evaluation; }
    [[nodiscard]] double now() const { return m_now; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    /**
     * The last start or end the server refused, or that was set aside unsent, in French. A
     * command can be refused long after it was given, with no panel open: this stays until
     * readCommandNotice(), whatever the panel's error does meanwhile.
     */
    [[nodiscard]] const std::optional<QString> &commandNotice() const { return m_commandNotice; }
    [[nodiscard]] QString commandNoticeText() const { return m_commandNotice.value_or(QString()); }
    /** The crew has seen the command notice (the anchor panel showed it): it goes, from the settings too. */
    Q_INVOKABLE void readCommandNotice();
    [[nodiscard]] bool isOffline() const { return m_isOffline; }
    [[nodiscard]] const AnchorDraft &draft() const { return m_draft; }
    [[nodiscard]] bool placing() const { return m_placing; }
    void setPlacing(bool placing);
    [[nodiscard]] bool panelOpen() const { return m_panelOpen; }
    /** Opening frames the circle once; either way the map is redrawn. */
    void setPanelOpen(bool open);
    [[nodiscard]] double silencedUntil() const { return m_silencedUntil; }
    [[nodiscard]] const std::optional<QString> &minimizedAlarmKey() const { return m_minimizedAlarmKey; }
    [[nodiscard]] const std::deque<AnchorFix> &localFixes() const { return m_localFixes; }
    [[nodiscard]] double skew() const { return m_skew; }
    [[nodiscard]] const std::optional<QString> &vesselId() const { return m_vesselId; }
    /** True while a poll waits for the server. */
    [[nodiscard]] bool isPolling() const { return m_polling; }

    // Derived.
    /** The view's watch while it has not ended. */
    [[nodiscard]] const AnchorWatchInfo *watch() const;
    [[nodiscard]] std::optional<AnchorPoint> boat() const;
    /**
     * The boat's reading, or none while the armed watch refuses it as a jump (a position
     * fault): nothing drawn or measured from it.
     */
    [[nodiscard]] std::optional<AnchorPoint> trustedBoat() const;
    /** Metres from the anchor to trustedBoat(); without it, the distance the evaluation last took. */
    [[nodiscard]] std::optional<double> boatDistance() const;
    /**
     * " · position d’il y a 5 min" while the boat's reading is older than kFreshFixMs (or has
     * no date), so that every distance drawn from it says so; empty while it is fresh. Its age
     * is the larger of its date's and of the time since it last changed (monotonic), so a
     * reading that stopped is shown old whatever the wall clock did.
     */
    [[nodiscard]] QString boatStaleness() const;
    /** "<kind>:<since in whole ms>", none without an alarm. */
    [[nodiscard]] std::optional<QString> alarmKey() const;
    [[nodiscard]] bool showsAlarmOverlay() const;
    /** The alarm or the warning should sound and the siren plays it to nobody (no output, no sound). */
    [[nodiscard]] bool soundUnavailable() const { return m_soundUnavailable; }
    [[nodiscard]] bool isSilenced() const { return m_now < m_silencedUntil; }
    /**
     * Milliseconds since the newest fix known: the local fixes, the server's track and its
     * latest point (the server's times brought to the local clock); none without any fix.
     */
    [[nodiscard]] std::optional<double> positionAgeMs() const;
    /** "/mouillage/<code>" on the public web application; empty without a watch. */
    [[nodiscard]] QUrl shareURL() const;
    [[nodiscard]] QString shareText() const;

    // Lifecycle.
    /** Follows the selected vessel (loading its cached view on a change) and runs the loop. */
    void start();
    /** Sign-out and vessel change: forgets everything bound to the vessel and stops the loop. */
    void reset();
    /** One turn of the loop: follow the vessel, collect, evaluate, publish, and start a poll when due. */
    void tick();

    // Server sync.
    /** Fetches the server's view (incrementally when a track is held) and takes it. */
    QCoro::Task<> poll();
    /** Takes a server view (or none) as the state and caches it. */
    void apply(std::optional<AnchorView> view);
    /** Writes the view of a running watch (or one without a watch) to the vessel's cache file; removes it otherwise. */
    static bool saveCache(const QString &folder, const std::optional<AnchorView> &view, const QString &vesselId);
    /** "view-<safe id>.json" in `folder`. */
    [[nodiscard]] static QString cachePath(const QString &folder, const QString &vesselId);
    [[nodiscard]] static std::optional<AnchorView> loadCache(const QString &folder, const QString &vesselId);
    /**
     * "fixes-<safe id>.json" in `folder`: the local fixes not yet known to the server (as
     * track rows, local clock), so that a restarted program evaluates what it had seen.
     */
    [[nodiscard]] static QString fixesPath(const QString &folder, const QString &vesselId);
    /**
     * "commands-<safe id>.json" in the account's folder under `folder`: the starts and ends the
     * server has not yet taken.
     */
    [[nodiscard]] static QString commandsPath(const QString &folder, const std::optional<QString> &account,
                                              const QString &vesselId);
    /** The starts and ends of the vessel waiting for the server, oldest first. */
    [[nodiscard]] std::vector<AnchorCommand> waitingCommands();
    /** Sends the waiting starts and ends in their order, stopping at the first that cannot go yet. */
    QCoro::Task<> flushCommands();
    /** The program's cache folder. */
    [[nodiscard]] static QString defaultCacheFolder();
    void pushAccountSettingsIfNeeded();

    // Commands.
    void prepareDraft();
    void placeAnchor(const AnchorPoint &point);
    void moveAnchor(const AnchorPoint &point);
    /** One setting key per call; null clears an optional setting. */
    void changeSettings(const JSONValue::Object &changes);
    void update(std::optional<double> lat, std::optional<double> lng, std::optional<JSONValue::Object> settings);
    void arm();
    void end();
    void reanchorHere();
    void newCode();
    void silence();
    void minimizeAlarm();

    // Map layer.
    /** Draws on `engine` and takes its gestures; attaching it again replaces its handler. */
    void attach(MapEngine *engine);
    /** Brings the circle into view on every attached map (once per watch unless forced). */
    void frame(bool force);
    /** The layer's colour: "#38bdf8" draft, "#dc2626" alarm, "#d97706" warning, else "#0369a1". */
    [[nodiscard]] QString tone() const;
    /** The circle, its warning ring, the link to the boat and the anchor (the track is drawn apart). */
    [[nodiscard]] std::vector<GeoFeature> overlayFeatures() const;
    /** The whole track of the running watch, one line per clock hour ("track-<n>"). */
    [[nodiscard]] std::vector<GeoFeature> trackFeatures() const;
    /**
     * The 73 points of a circle (closed), as the overlay draws it. Their longitudes stay
     * within 180° of the centre's, so a circle across the 180th meridian runs past ±180.
     */
    [[nodiscard]] static std::vector<AnchorPoint> circle(const AnchorPoint &center, double radius);
    /** `lng` written within 180° of `reference` (181 for −179 beside 179). */
    [[nodiscard]] static double eastOf(double lng, double reference);
    [[nodiscard]] size_t attachedEngines() const { return m_engines.size(); }

Q_SIGNALS:
    void isActiveChanged();
    void statusTextChanged();
    void viewChanged();
    void evaluationChanged();
    void nowChanged();
    void busyChanged();
    void errorChanged();
    void commandNoticeChanged();
    void isOfflineChanged();
    void draftChanged();
    void placingChanged();
    void panelOpenChanged();
    void silencedUntilChanged();
    void minimizedAlarmKeyChanged();
    void showsAlarmOverlayChanged();
    void soundUnavailableChanged();

private:
    struct EngineSlot
    {
        QPointer<MapEngine> engine;
        QUuid listener;
    };

    void scheduleTick(qint64 delayMs);
    /** A boat reading with a position dated within kFreshFixMs of `now` (or a little ahead). */
    [[nodiscard]] bool hasFreshBoatReading(double now) const;
    /** Shows or clears the commands' save error by what the queue holds on disk. */
    void showCommandsState();
    void collectLocalFix();
    /** Writes the local fixes (or removes their file without a running watch). */
    void saveLocalFixes();
    /** The vessel's cache file after a view was applied, unless only the server's clock moved. */
    void saveViewCache();
    void loadLocalFixes();
    void refreshDerived();
    /**
     * The fixes to evaluate on the server's clock, oldest first: the boat's own and the
     * server's track where the boat's own do not cover it.
     */
    void mergeFixes(std::vector<AnchorFix> &fixes) const;
    void setActive(bool on);
    void updateStatus();
    void driveAlarm();
    /** Posts, replaces or withdraws the alarm's notification as the alarm and its sound stand. */
    void notifyAlarm();
    /** The siren's sound was found unheard or heard again. */
    void followSiren();
    void render(bool force);
    /** Draws the track whole, or sends only the fixes since the last drawing. */
    void renderTrack(bool force);
    void handle(const EngineEvent &event);
    /** Runs one server command at a time; the factory starts it for the vessel and generation given. */
    void run(std::function<QCoro::Task<>(QString vesselId, Generation::Ticket generation)> factory);
    QCoro::Task<> runGuarded(QCoro::Task<> command, Generation::Ticket generation, QString vesselId);
    QCoro::Task<> updateTask(QString vesselId, Generation::Ticket generation, AnchorPatch patch);
    using CommandQueue = DurableQueue<AnchorCommand>;
    /** The vessel's command queue, read on first use; none without a vessel. */
    CommandQueue *commands();
    /** Queues a start or an end and sends it when it can. */
    void queueCommand(AnchorCommand command);
    /** The server's reply to a start that was armed on board: its watch carries on the one running here. */
    void adoptStarted(AnchorView view);
    /** Takes a measure of the server's clock from a reply. */
    void measureSkew(double serverTime);
    QCoro::Task<> codeTask(QString vesselId, Generation::Ticket generation);
    QCoro::Task<> pushTask(QString vesselId, Generation::Ticket generation, AnchorPatch patch);
    [[nodiscard]] bool isCurrent(quint64 generation, const QString &vesselId) const;
    /** The wall time in epoch ms; a step of the wall clock since the last reading re-bases first. */
    double localNow();
    /** Moves every local wall time held by `stepMs`, so that the watch runs on as if the clock had not stepped. */
    void rebaseOnClockStep(double stepMs);
    [[nodiscard]] double serverTrackEnd() const;
    [[nodiscard]] std::optional<double> preferenceNumber(const QString &key) const;

    void setView(std::optional<AnchorView> view);
    void setEvaluation(std::optional<AnchorEvaluation> evaluation);
    void setStatusText(std::optional<QString> text);
    void setBusy(bool busy);
    void setError(std::optional<QString> error);
    void setCommandNotice(std::optional<QString> notice);
    /** A refusal or a command set aside: the notice, kept in the settings until read, so that a restart still tells it. */
    void tellCommand(const QString &text);
    /** The settings key of the selected vessel's unread command notice, under the signed-in account. */
    [[nodiscard]] QString commandNoticeKey() const;
    void setOffline(bool offline);
    void setDraft(AnchorDraft draft);
    void setSilencedUntil(double until);
    void setMinimizedAlarmKey(std::optional<QString> key);
    /** Runs `change` and signals showsAlarmOverlay when the change moved it. */
    void withOverlayCheck(const std::function<void()> &change);

    Services m_services;
    Clock &m_clock;
    Generation m_generation;

    bool m_isActive = false;
    std::optional<QString> m_statusText;
    std::optional<AnchorView> m_view;
    std::optional<AnchorEvaluation> m_evaluation;
    double m_now = 0;
    bool m_busy = false;
    std::optional<QString> m_error;
    std::optional<QString> m_commandNotice;
    bool m_isOffline = false;
    AnchorDraft m_draft;
    bool m_placing = false;
    bool m_panelOpen = false;
    double m_silencedUntil = 0;
    std::optional<QString> m_minimizedAlarmKey;

    std::optional<QString> m_vesselId;
    std::shared_ptr<CommandQueue> m_commands;
    bool m_flushing = false;
    quint64 m_commandSerial = 0; ///< bumped by each start or end made on board: an older poll reply is not taken
    Clock::TimerId m_loopTimer = 0;
    bool m_looping = false;
    std::optional<qint64> m_lastPollAt; ///< monotonic ms of the last poll's end; none forces a poll
    bool m_polling = false;
    double m_skew = 0; ///< server clock minus local clock, ms
    std::optional<qint64> m_wallOffset; ///< epoch minus monotonic ms at the last reading of the wall clock
    bool m_skewMeasured = false;
    std::deque<AnchorFix> m_localFixes;
    double m_lastBoatDate = 0; ///< the date of the last boat reading taken as a fix
    /** The date of the boat reading last seen, and the monotonic ms when it last changed. */
    std::optional<double> m_seenBoatDate;
    std::optional<qint64> m_seenBoatChangedAt;
    std::optional<qint64> m_fixesSavedAt; ///< monotonic ms of the last write of the local fixes
    std::optional<QString> m_fixesSavedKey; ///< the alarm key at that write
    /**
     * What the fixes file holds: `rows` lines of the list's history, the last dated `lastTs`;
     * none when unknown. The file may begin with fixes the list has since let go.
     */
    struct FixesOnDisk
    {
        size_t rows = 0;
        double lastTs = 0;
    };
    std::optional<FixesOnDisk> m_fixesOnDisk;
    std::optional<std::optional<AnchorView>> m_cacheWritten; ///< the view last written to the cache file
    std::vector<AnchorFix> m_serverFixes; ///< the view's track as fixes, rebuilt when the view changes
    bool m_serverFixesStale = true;
    std::vector<AnchorFix> m_evaluatedFixes; ///< reused by each evaluation
    /** What the running evaluation was made for; another one starts it again from the server's state. */
    struct EvaluatedWatch
    {
        QString id;
        AnchorPoint anchor;
        AnchorRules rules;
        double startedAt = 0;
        double skew = 0;
        friend bool operator==(const EvaluatedWatch &, const EvaluatedWatch &) = default;
    };
    std::optional<EvaluatedWatch> m_evaluatedFor;
    std::vector<EngineSlot> m_engines;
    /** What the pages hold of the track: which watch, and where its last line ends. */
    struct TrackDrawn
    {
        QString watchId;
        double startedAt = 0;
        double skew = 0;
        double anchorLng = 0;
        double lastTs = 0; ///< server's clock
        std::optional<AnchorPoint> last;
        double hourStart = 0;
        size_t segment = 0;
    };
    std::optional<TrackDrawn> m_trackDrawn;
    bool m_overlayDrawn = false; ///< the maps were last sent features of the watch's overlay
    QString m_lastRenderKey;
    QString m_framedId;
    std::optional<QString> m_notifiedAlarmKey;
    /** Whether the notification shown for that key says the alarm cannot be heard; none when none was posted. */
    std::optional<bool> m_notifiedUnheard;
    bool m_soundUnavailable = false;
    QString m_lastSettingsPush;
};
