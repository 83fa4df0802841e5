#pragma once

#include "Core/CancelToken.h"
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
#include <QtCore/QUuid>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <optional>
#include <vector>

class BoatDataStore;
class Clock;
class NetworkMonitor;
class TelemetryStore;

/** The marine chart's draft and margin in metres and its layer groups shown or hidden. */
struct NavMarineChartSettings
{
    double draft = 1.8;
    double margin = 0.7;
    std::map<QString, bool> visible{{QStringLiteral("soundings"), true}, {QStringLiteral("seabed"), true},
                                    {QStringLiteral("sectors"), true},   {QStringLiteral("regulation"), true},
                                    {QStringLiteral("quality"), false},  {QStringLiteral("debug"), false}};

    /** Draft plus margin, each at least 0, rounded to a tenth of a metre (halves away from zero). */
    [[nodiscard]] double safetyDepth() const;
    [[nodiscard]] JSONValue visibleJSON() const;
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

    // The navigation screen's map insets.
    /** Sends the map the margins the screen's overlays cover, in points ("setPadding"). */
    Q_INVOKABLE void setPadding(double right, double bottom, double left, double top);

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
};
