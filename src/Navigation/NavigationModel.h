#pragma once

#include "Core/CancelToken.h"
#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Engine/MapEngine.h"
#include "Navigation/NavPoint.h"
#include "Navigation/NavTracePoint.h"
#include "Navigation/NavigationReplay.h"
#include "Navigation/NavigationWeatherModels.h"
#include "Navigation/RailPanel.h"
#include "Shared/BoatState.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class APIClient;
class BoatDataStore;
class ChartStore;
class Clock;
class NetworkMonitor;
class TelemetryStore;

/**
 * The marine chart's draft and margin in metres and its layer groups shown or hidden. Read
 * strictly: the three keys are all needed, each of its own type, or nothing is read.
 */
struct NavMarineChartSettings
{
    Q_GADGET
    Q_PROPERTY(double draft MEMBER draft)
    Q_PROPERTY(double margin MEMBER margin)
    Q_PROPERTY(QVariantMap visible READ visibleMap WRITE setVisibleMap)

public:
    double draft = 1.8;
    double margin = 0.7;
    std::map<QString, bool> visible{{QStringLiteral("soundings"), true}, {QStringLiteral("seabed"), true},
                                    {QStringLiteral("sectors"), true},   {QStringLiteral("regulation"), true},
                                    {QStringLiteral("quality"), false},  {QStringLiteral("debug"), false}};

    /** Draft plus margin, each at least 0, rounded to a tenth of a metre (halves away from zero). */
    [[nodiscard]] double safetyDepth() const;
    [[nodiscard]] JSONValue visibleJSON() const;
    [[nodiscard]] QVariantMap visibleMap() const;
    /** Keeps the Boolean entries of `groups`, as the whole set of groups. */
    void setVisibleMap(const QVariantMap &groups);

    static NavMarineChartSettings decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const NavMarineChartSettings &, const NavMarineChartSettings &) = default;
};

/** The map point of the open point menu: where it was pressed and where it shows on the map view. */
struct NavContextPoint
{
    QUuid id;
    double lat = 0;
    double lon = 0;
    double x = 0;
    double y = 0;
};

/**
 * The navigation screen's model: it drives the screen's map engine. Started when the screen
 * shows and stopped when it hides, it runs a frame loop every 0.2 s on the program's clock
 * that draws the boat at a smoothed position, follows it and turns the map heading-up, and
 * draws the AIS targets of the boat's own feed; it reads the page's events (camera, moves of
 * the user's hand, style reloads, long presses, drags) and keeps the map's size and visible
 * bounds. An overlay is sent only when its content changed since the page last received it;
 * a style reload or a page that became ready again gets everything anew. Main thread only.
 */
class NavigationModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(MapEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool follow READ follow WRITE setFollow NOTIFY followChanged)
    Q_PROPERTY(bool headingUp READ headingUp WRITE setHeadingUp NOTIFY headingUpChanged)
    Q_PROPERTY(bool showBoatCard READ showBoatCard WRITE setShowBoatCard NOTIFY showBoatCardChanged)
    Q_PROPERTY(QString trendKpi READ trendKpiText WRITE setTrendKpiText NOTIFY trendKpiChanged)
    Q_PROPERTY(bool barEditing READ barEditing WRITE setBarEditing NOTIFY barEditingChanged)
    Q_PROPERTY(QSizeF mapSize READ mapSize NOTIFY mapSizeChanged)
    Q_PROPERTY(bool isLive READ isLive NOTIFY isLiveChanged)
    Q_PROPERTY(bool weatherReady READ weatherReady NOTIFY weatherReadyChanged)
    Q_PROPERTY(bool attached READ attached NOTIFY attachedChanged)
    /** The open side panel's id ("layers", "weather" …), empty when none is open. */
    Q_PROPERTY(QString panel READ panelId WRITE setPanelId NOTIFY panelChanged)
    // Synced settings, the marine chart's terms and the server's services.
    Q_PROPERTY(bool marineChart READ marineChart WRITE setMarineChart NOTIFY marineChartChanged)
    Q_PROPERTY(NavMarineChartSettings chartSettings READ chartSettings WRITE setChartSettings NOTIFY chartSettingsChanged)
    Q_PROPERTY(bool waypointsOnMap READ waypointsOnMap WRITE setWaypointsOnMap NOTIFY waypointsOnMapChanged)
    Q_PROPERTY(bool mediaOnMap READ mediaOnMap WRITE setMediaOnMap NOTIFY mediaOnMapChanged)
    Q_PROPERTY(bool logbookOnMap READ logbookOnMap WRITE setLogbookOnMap NOTIFY logbookOnMapChanged)
    /** The terms URL to ask about now; empty when none. */
    Q_PROPERTY(QString pendingTerms READ pendingTermsText NOTIFY pendingTermsChanged)
    Q_PROPERTY(bool chartTermsLater READ chartTermsLater NOTIFY chartTermsLaterChanged)
    Q_PROPERTY(bool showAIS READ showAIS WRITE setShowAIS NOTIFY showAISChanged)
    Q_PROPERTY(bool aisAvailable READ aisAvailable NOTIFY aisAvailableChanged)
    Q_PROPERTY(bool windyEnabled READ windyEnabled NOTIFY windyEnabledChanged)
    Q_PROPERTY(bool windyBusy READ windyBusy NOTIFY windyBusyChanged)
    Q_PROPERTY(QString windyError READ windyErrorText NOTIFY windyErrorChanged)
    Q_PROPERTY(bool showWindyInstall READ showWindyInstall WRITE setShowWindyInstall NOTIFY showWindyInstallChanged)
    /** True asleep, false live, undefined while unknown. */
    Q_PROPERTY(QVariant sleeping READ sleepingValue NOTIFY sleepingChanged)
    Q_PROPERTY(bool sleepBusy READ sleepBusy NOTIFY sleepBusyChanged)
    Q_PROPERTY(bool sleepError READ sleepError NOTIFY sleepErrorChanged)

public:
    /** What the model reads; null members are the program's own. */
    struct Services
    {
        MapEngine *engine = nullptr;
        TelemetryStore *telemetry = nullptr;
        BoatDataStore *boatData = nullptr;
        NavigationReplay *replay = nullptr;
        Clock *clock = nullptr;
        NetworkMonitor *network = nullptr;
        // The server's services and the chart terms.
        APIClient *api = nullptr;
        ChartStore *charts = nullptr;
        /** The selected vessel's id; the account store's when none is given. */
        std::function<std::optional<QString>()> selectedVesselId;
        /** Opens a page outside the program; the system's handler when none is given. */
        std::function<void(const QUrl &)> openURL;
    };

    static constexpr std::chrono::milliseconds kFrameInterval{200};
    static constexpr std::chrono::seconds kSlowRefreshInterval{120};
    static constexpr std::chrono::milliseconds kCameraSettle{350};
    static constexpr int kFollowEvery = 5;
    static constexpr int kLocalAISEvery = 25;
    /** The device setting of heading-up. */
    static constexpr char16_t kHeadingUpKey[] = u"pl.nav.headingUp";

    /** For QML: the engine is handed over through `engine`. */
    explicit NavigationModel(QObject *parent = nullptr);
    explicit NavigationModel(Services services, QObject *parent = nullptr);
    ~NavigationModel() override;

    [[nodiscard]] MapEngine *engine() const { return m_engine.data(); }
    /** Takes the map to drive, once: the initial view goes with the page's "init". */
    void setEngine(MapEngine *engine);

    /** Starts the listener and the loops, or only configures the map again when started. */
    Q_INVOKABLE void start(const QString &theme);
    /** Ends the loops and the listener; every value is kept. */
    Q_INVOKABLE void stop();
    /** Sends the map configuration (base, online, safety depth, groups, charts, theme). */
    Q_INVOKABLE void configureMap();
    /** Sends the map's orientation: the boat's heading in heading-up mode, else north. */
    Q_INVOKABLE void applyBearing();
    /** Centres the map on the displayed boat, zooming in when the map is zoomed far out. */
    Q_INVOKABLE void centerOnDisplayed(bool animated);

    /** One frame: called by the frame loop with 0, 1, 2 … */
    void frame(int tick);
    /** Takes one event of the page, as the engine's listener does. */
    void handle(const EngineEvent &event);
    void renderBoat();
    void renderLocalAIS();
    /** Redraws every layer, sending each overlay again. */
    void renderAll();

    [[nodiscard]] bool attached() const { return m_attached; }
    [[nodiscard]] QString theme() const { return m_theme; }
    void setTheme(const QString &theme) { m_theme = theme; }

    [[nodiscard]] bool follow() const { return m_follow; }
    void setFollow(bool follow);
    [[nodiscard]] bool headingUp() const { return m_headingUp; }
    /** Every assignment saves the setting and sends the bearing. */
    void setHeadingUp(bool headingUp);
    [[nodiscard]] bool showBoatCard() const { return m_showBoatCard; }
    void setShowBoatCard(bool show);
    [[nodiscard]] const std::optional<QString> &trendKpi() const { return m_trendKpi; }
    [[nodiscard]] QString trendKpiText() const { return m_trendKpi.value_or(QString()); }
    void setTrendKpiText(const QString &key);
    [[nodiscard]] bool barEditing() const { return m_barEditing; }
    void setBarEditing(bool editing);
    [[nodiscard]] QSizeF mapSize() const { return m_mapSize; }
    [[nodiscard]] const std::optional<NavWeatherBounds> &viewport() const { return m_viewport; }
    [[nodiscard]] const std::optional<JSONValue> &lastCamera() const { return m_lastCamera; }
    [[nodiscard]] bool weatherReady() const { return m_weatherReady; }
    [[nodiscard]] const std::optional<double> &weatherTime() const { return m_weatherTime; }
    [[nodiscard]] const std::optional<NavContextPoint> &contextPoint() const { return m_contextPoint; }
    [[nodiscard]] const std::optional<NavPoint> &displayed() const { return m_displayed; }
    [[nodiscard]] bool didInitialCenter() const { return m_didInitialCenter; }
    [[nodiscard]] const NavMarineChartSettings &chartSettings() const { return m_chartSettings; }

    /** The boat the map shows: the replayed point, else the scrubbed trace point, else the live boat. */
    [[nodiscard]] BoatState displayedBoat() const;
    /** The map shows the live boat: no replay and no scrub. */
    [[nodiscard]] bool isLive() const { return !m_replay && !m_scrubIndex; }

    // What the replay, the history scrub and the measuring tool hold; the frame reads them.
    void setReplay(const std::optional<NavigationReplay::Request> &request, std::vector<NavTracePoint> points,
                   int index);
    void setScrub(std::vector<NavTracePoint> trace, std::optional<int> index);
    [[nodiscard]] const std::vector<NavPoint> &measurePoints() const { return m_measurePoints; }
    void setMeasurePoints(std::vector<NavPoint> points);

    // The side panel opened from the rail; not kept: a new screen starts with none open.
    [[nodiscard]] const std::optional<RailPanel> &panel() const { return m_panel; }
    void setPanel(const std::optional<RailPanel> &panel);
    [[nodiscard]] QString panelId() const;
    /** Any text that names no panel closes the open one. */
    void setPanelId(const QString &id);
    /** Opens the panel, or closes it when it is the open one. */
    void togglePanel(RailPanel panel);
    Q_INVOKABLE void togglePanel(const QString &id);
    /** Closes the open panel; closing the measuring panel forgets its points. */
    Q_INVOKABLE void closePanel();

    // Synced settings: every assignment writes the setting through (an equal text changes
    // nothing in the store); the chart's two also configure the map again.
    static inline const QString kMarineChartKey = QStringLiteral("pelorin-marine-chart-enabled");
    static inline const QString kChartSettingsKey = QStringLiteral("pelorin-marine-chart-lab-v1");
    static inline const QString kWaypointsOnMapKey = QStringLiteral("pelorin-waypoints-on-map");
    static inline const QString kMediaOnMapKey = QStringLiteral("pelorin-track-media-on-map");
    static inline const QString kLogbookOnMapKey = QStringLiteral("pelorin-logbook-on-map");
    static inline const QString kChartTermsKey = QStringLiteral("pelorin-chart-terms-v1");
    /** Read and written by the screen before it opens the Windy share. */
    static inline const QString kWindyInstallDismissedKey = QStringLiteral("pelorin-windy-install-dismissed-v1");
    [[nodiscard]] bool marineChart() const { return m_marineChart; }
    void setMarineChart(bool on);
    void setChartSettings(const NavMarineChartSettings &settings);
    /** One layer group of the chart shown or hidden: an assignment of the whole settings. */
    Q_INVOKABLE void setChartGroupVisible(const QString &group, bool shown);
    [[nodiscard]] bool waypointsOnMap() const { return m_waypointsOnMap; }
    void setWaypointsOnMap(bool shown);
    [[nodiscard]] bool mediaOnMap() const { return m_mediaOnMap; }
    void setMediaOnMap(bool shown);
    [[nodiscard]] bool logbookOnMap() const { return m_logbookOnMap; }
    void setLogbookOnMap(bool shown);
    /** Re-applies what another device changed: chart, chart settings, chart terms, map readings. */
    Q_INVOKABLE void readSynced();

    // The marine chart's terms of use.
    /** The first terms URL of the catalogue not accepted yet, while the marine chart is on and not postponed. */
    [[nodiscard]] std::optional<QString> pendingTerms();
    [[nodiscard]] QString pendingTermsText() { return pendingTerms().value_or(QString()); }
    /** Adds the terms to this computer's list and the account's, then configures the map. */
    Q_INVOKABLE void acceptTerms(const QString &url);
    /** Postpones the question until the program quits, for every model. */
    Q_INVOKABLE void termsLater();
    [[nodiscard]] bool chartTermsLater() const { return m_chartTermsLater; }
    /** Set once postponed; lasts until the program quits. */
    static inline bool termsLaterThisSession = false;

    // The server's services: its AIS picture, the tracker's sleep mode and the Windy share.
    static constexpr std::chrono::seconds kServicesInterval{70};
    static constexpr double kServicesTimeout = 20;
    [[nodiscard]] bool showAIS() const { return m_showAIS; }
    /** Every assignment refreshes the picture (unforced). */
    void setShowAIS(bool show);
    [[nodiscard]] bool aisAvailable() const { return m_aisAvailable; }
    [[nodiscard]] const QString &lastAISKey() const { return m_lastAISKey; }
    [[nodiscard]] bool windyEnabled() const { return m_windyEnabled; }
    [[nodiscard]] bool windyBusy() const { return m_windyBusy; }
    [[nodiscard]] const std::optional<QString> &windyError() const { return m_windyError; }
    [[nodiscard]] QString windyErrorText() const { return m_windyError.value_or(QString()); }
    [[nodiscard]] bool showWindyInstall() const { return m_showWindyInstall; }
    void setShowWindyInstall(bool show);
    [[nodiscard]] const std::optional<bool> &sleeping() const { return m_sleeping; }
    [[nodiscard]] QVariant sleepingValue() const { return m_sleeping ? QVariant(*m_sleeping) : QVariant(); }
    [[nodiscard]] bool sleepBusy() const { return m_sleepBusy; }
    [[nodiscard]] bool sleepError() const { return m_sleepError; }
    /** Shows, moves or removes the server's AIS picture of the view; `force` sends it even when unchanged. */
    void refreshAIS(bool force);
    /** The probes of what the server offers, then the picture and the sleep state every 70 s; runs until cancelled. */
    QCoro::Task<> loadServices(CancelToken token);
    /** Reads whether the tracker sleeps; a failure raises `sleepError` and keeps the state. */
    QCoro::Task<> refreshSleep();
    /** Switches the tracker between sleep and live; refused while a switch runs. */
    QCoro::Task<> toggleSleep();
    /** Creates a live share and opens its page when it is https; refused while a share runs. */
    QCoro::Task<> openWindy();
    /** For QML: toggleSleep() and openWindy() started and left to run. */
    Q_INVOKABLE void startToggleSleep();
    Q_INVOKABLE void startOpenWindy();

Q_SIGNALS:
    void engineChanged();
    void followChanged();
    void headingUpChanged();
    void showBoatCardChanged();
    void trendKpiChanged();
    void barEditingChanged();
    void mapSizeChanged();
    void viewportChanged();
    void isLiveChanged();
    void weatherReadyChanged();
    void weatherTimeChanged();
    void contextPointChanged();
    void measurePointsChanged();
    void attachedChanged();
    void panelChanged();
    /** The viewport refresh after the camera settled, for the layers fitted to the view. */
    void viewportSettled();
    // Synced settings, chart terms and server services.
    void marineChartChanged();
    void chartSettingsChanged();
    void waypointsOnMapChanged();
    void mediaOnMapChanged();
    void logbookOnMapChanged();
    void pendingTermsChanged();
    void chartTermsLaterChanged();
    void showAISChanged();
    void aisAvailableChanged();
    void windyEnabledChanged();
    void windyBusyChanged();
    void windyErrorChanged();
    void showWindyInstallChanged();
    void sleepingChanged();
    void sleepBusyChanged();
    void sleepErrorChanged();

protected:
    /** Attaches the layers shared by every map (waypoints, routes, zones) to the engine. */
    virtual void attachSharedLayers(MapEngine &engine);

private:
    QCoro::Task<> runMapStart(CancelToken token);
    QCoro::Task<> runFrames(CancelToken token);
    QCoro::Task<> runSlowRefresh(CancelToken token);
    QCoro::Task<> runCameraSettle(CancelToken token);
    QCoro::Task<> runLongPress(double lat, double lon);
    void readInitialView();
    void cameraChanged();
    void handleCamera(const JSONValue &body);
    void handleDrag(const EngineEvent &event);
    void handleWeatherStatus(const JSONValue &body);
    /** Sends the overlay unless the page already holds these very bytes. */
    void sendOverlay(const QString &id, int z, std::vector<GeoFeature> features);
    void sendClear(const QString &id);
    void send(const QString &command, JSONValue arguments);
    void forgetSent();
    void setMapSize(QSizeF size);
    void setViewport(const NavWeatherBounds &viewport);
    void setWeatherReady(bool ready);
    void setWeatherTime(const std::optional<double> &time);
    void noteLive(bool wasLive);

    TelemetryStore *m_telemetry;
    BoatDataStore *m_boatData;
    NavigationReplay *m_replayRequests;
    Clock &m_clock;
    NetworkMonitor &m_network;
    QPointer<MapEngine> m_engine;
    std::optional<QUuid> m_listener;
    QMetaObject::Connection m_readyConnection;
    CancelToken m_tasks;
    CancelToken m_cameraTask;
    bool m_attached = false;
    QString m_theme = QStringLiteral("light");

    bool m_follow = true;
    bool m_headingUp = false;
    bool m_showBoatCard = false;
    std::optional<QString> m_trendKpi;
    bool m_barEditing = false;
    QSizeF m_mapSize{0, 0};
    std::optional<NavWeatherBounds> m_viewport;
    std::optional<JSONValue> m_lastCamera;
    bool m_weatherReady = false;
    std::optional<double> m_weatherTime;
    std::optional<NavContextPoint> m_contextPoint;
    NavMarineChartSettings m_chartSettings;
    bool m_marineChart = false;

    std::optional<NavPoint> m_displayed;
    bool m_didInitialCenter = false;
    std::optional<NavigationReplay::Request> m_replay;
    std::vector<NavTracePoint> m_replayPoints;
    int m_replayIndex = 0;
    std::vector<NavTracePoint> m_trace;
    std::optional<int> m_scrubIndex;
    std::vector<NavPoint> m_measurePoints;
    std::optional<RailPanel> m_panel;

    /** Per overlay id, the bytes the page last received; none for a cleared overlay. */
    std::map<QString, std::optional<QByteArray>> m_sent;

    // Synced settings, chart terms and server services.
    void readSyncedSettings();
    [[nodiscard]] ChartStore &charts();
    [[nodiscard]] std::optional<QString> selectedVesselId() const;
    void setAISAvailable(bool available);
    void setWindyEnabled(bool enabled);
    void setWindyBusy(bool busy);
    void setWindyError(const std::optional<QString> &error);
    void setSleeping(const std::optional<bool> &sleeping);
    void setSleepBusy(bool busy);
    void setSleepError(bool error);
    QCoro::Task<> runSyncedState(CancelToken token);
    APIClient *m_api;
    ChartStore *m_charts;
    bool m_chartsWatched = false;
    std::function<std::optional<QString>()> m_selectedVesselId;
    std::function<void(const QUrl &)> m_openURL;
    bool m_waypointsOnMap = true;
    bool m_mediaOnMap = true;
    bool m_logbookOnMap = true;
    bool m_chartTermsLater = false;
    bool m_showAIS = false;
    bool m_aisAvailable = false;
    QString m_lastAISKey;
    bool m_windyEnabled = false;
    bool m_windyBusy = false;
    std::optional<QString> m_windyError;
    bool m_showWindyInstall = false;
    std::optional<bool> m_sleeping;
    bool m_sleepBusy = false;
    bool m_sleepError = false;
};
