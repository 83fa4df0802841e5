#pragma once

#include "Core/CancelToken.h"
#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Engine/MapEngine.h"
#include "Engine/MapOverlayMemo.h"
#include "Navigation/MapReadingsStore.h"
#include "Navigation/NavMarineChartSettings.h"
#include "Navigation/NavMapFrame.h"
#include "Navigation/NavMapTap.h"
#include "Navigation/NavPoint.h"
#include "Navigation/NavViewRows.h"
#include "Navigation/NavTrace.h"
#include "Navigation/NavTracePoint.h"
#include "Navigation/NavWindStation.h"
#include "Navigation/NavigationReplay.h"
#include "Navigation/NavigationWeatherModels.h"
#include "Navigation/RailPanel.h"
#include "Shared/BoatState.h"
#include "Shared/SavedWaypoint.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtCore/QVariant>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class APIClient;
class BoatDataStore;
class StorageRoot;
class ChartStore;
class Clock;
class MobTargetStore;
class NavDataStore;
class NetworkMonitor;
class PreferencesStore;
class QThreadPool;
class TelemetryStore;

/** The map point of the open point menu: where it was pressed and where it shows on the map view. */
struct NavContextPoint
{
    QUuid id;
    double lat = 0;
    double lon = 0;
    double x = 0;
    double y = 0;

    friend bool operator==(const NavContextPoint &, const NavContextPoint &) = default;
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
    QML_ELEMENT
    QML_UNCREATABLE("The navigation screen makes its NavigationMapModel.")
    Q_PROPERTY(MapEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool follow READ follow WRITE setFollow NOTIFY followChanged)
    Q_PROPERTY(bool headingUp READ headingUp WRITE setHeadingUp NOTIFY headingUpChanged)
    Q_PROPERTY(bool showBoatCard READ showBoatCard WRITE setShowBoatCard NOTIFY showBoatCardChanged)
    Q_PROPERTY(QString trendKpi READ trendKpiText WRITE setTrendKpiText NOTIFY trendKpiChanged)
    Q_PROPERTY(bool barEditing READ barEditing WRITE setBarEditing NOTIFY barEditingChanged)
    Q_PROPERTY(QSizeF mapSize READ mapSize NOTIFY mapSizeChanged)
    /** The bearing the map was last reported turned to, degrees (the north arrow's turn). */
    Q_PROPERTY(double mapBearing READ mapBearing NOTIFY mapBearingChanged)
    Q_PROPERTY(bool isLive READ isLive NOTIFY isLiveChanged)
    Q_PROPERTY(bool weatherReady READ weatherReady NOTIFY weatherReadyChanged)
    Q_PROPERTY(bool attached READ attached NOTIFY attachedChanged)
    /** The open side panel's id ("layers", "weather" …), empty when none is open. */
    Q_PROPERTY(QString panel READ panelId WRITE setPanelId NOTIFY panelChanged)
    // The readings placed on the map.
    Q_PROPERTY(MapReadingsStore *readings READ readings CONSTANT)
    // The weather: catalogue and model choice, layer and playback, observations, point forecast.
    Q_PROPERTY(QString selectedModelId READ selectedModelId WRITE setSelectedModelId NOTIFY selectedModelIdChanged)
    Q_PROPERTY(QString selectedMarineModelId READ selectedMarineModelId WRITE setSelectedMarineModelId NOTIFY selectedMarineModelIdChanged)
    Q_PROPERTY(QString catalogError READ catalogErrorText NOTIFY catalogErrorChanged)
    Q_PROPERTY(bool servingOffline READ servingOffline NOTIFY servingOfflineChanged)
    Q_PROPERTY(bool showWeather READ showWeather WRITE setShowWeather NOTIFY showWeatherChanged)
    Q_PROPERTY(QStringList weatherFields READ weatherFieldIds WRITE setWeatherFieldIds NOTIFY weatherFieldsChanged)
    Q_PROPERTY(QString vectorMode READ vectorModeId WRITE setVectorModeId NOTIFY vectorModeChanged)
    Q_PROPERTY(int timeIndex READ timeIndex WRITE setTimeIndex NOTIFY timeIndexChanged)
    /**
     * The forecast timeline's moment in epoch milliseconds while it is the bar shown (the forecast
     * layer on, no history or replay); undefined otherwise. The route metrics follow it.
     */
    Q_PROPERTY(QVariant timelineInstant READ timelineInstantValue NOTIFY timelineInstantChanged)
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged)
    Q_PROPERTY(bool showObservations READ showObservations WRITE setShowObservations NOTIFY showObservationsChanged)
    Q_PROPERTY(QString pointError READ pointErrorText NOTIFY pointErrorChanged)
    Q_PROPERTY(bool comparisonLoading READ comparisonLoading NOTIFY comparisonLoadingChanged)
    // Map taps, the point menu, the chart inspector, the aids around the boat and the measuring tool.
    /** The point menu's point as {id, lat, lon, x, y}; null while the menu is closed. */
    Q_PROPERTY(QVariant contextPoint READ contextPointValue NOTIFY contextPointChanged)
    /** The chart inspector's entries as {id, title, subtitle (text or null), rows: [{label, value}]}. */
    Q_PROPERTY(QList<NavChartFeatureRow> chartFeatures READ chartFeaturesList NOTIFY chartFeaturesChanged)
    Q_PROPERTY(double vectorMinutes READ vectorMinutes WRITE setVectorMinutes NOTIFY vectorMinutesChanged)
    Q_PROPERTY(bool showLaylines READ showLaylines WRITE setShowLaylines NOTIFY showLaylinesChanged)
    Q_PROPERTY(QString boatWind READ boatWind WRITE setBoatWind NOTIFY boatWindChanged)
    /** Empty while the laylines are off or no waypoint is active. */
    Q_PROPERTY(QString laylinesStatus READ laylinesStatusText NOTIFY laylinesStatusChanged)
    Q_PROPERTY(QString measureKind READ measureKind WRITE setMeasureKind NOTIFY measureKindChanged)
    /** The measured points as [{lat, lon}]; a point without finite numbers is dropped. */
    Q_PROPERTY(QVariantList measurePoints READ measurePointList WRITE setMeasurePointList NOTIFY measurePointsChanged)
    // The live trace, the replay of a past outing and the history scrub. An index of -1 is none.
    Q_PROPERTY(bool traceLoading READ traceLoading NOTIFY traceLoadingChanged)
    Q_PROPERTY(int traceCount READ traceCount NOTIFY traceChanged)
    Q_PROPERTY(bool historyMode READ historyMode WRITE setHistoryMode NOTIFY historyModeChanged)
    Q_PROPERTY(int scrubIndex READ scrubIndexValue WRITE setScrubIndexValue NOTIFY scrubIndexChanged)
    Q_PROPERTY(bool replaying READ replaying NOTIFY replayChanged)
    Q_PROPERTY(QString replayTitle READ replayTitle NOTIFY replayChanged)
    Q_PROPERTY(int replayCount READ replayCount NOTIFY replayPointsChanged)
    Q_PROPERTY(int replayIndex READ replayIndex WRITE setReplayIndex NOTIFY replayIndexChanged)
    Q_PROPERTY(bool replayPlaying READ replayPlaying WRITE setReplayPlaying NOTIFY replayPlayingChanged)
    Q_PROPERTY(double replaySpeed READ replaySpeed WRITE setReplaySpeed NOTIFY replaySpeedChanged)
    Q_PROPERTY(QString replayError READ replayError NOTIFY replayErrorChanged)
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
    // The wind station sheet: the station shown (opaque, for StationSheetModel); null clears it.
    Q_PROPERTY(QVariant selectedStation READ selectedStationValue WRITE setSelectedStationValue NOTIFY selectedStationChanged)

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
        // The preferences (vector source, trace settings) and the active waypoint of the laylines.
        PreferencesStore *preferences = nullptr;
        NavDataStore *navData = nullptr;
        /** The man-overboard target, which the laylines head for ahead of the active waypoint. */
        MobTargetStore *mob = nullptr;
        // The trace and the replay.
        APIClient *api = nullptr;
        /** The storage root the trace keeps its cached copy under. */
        StorageRoot *storage = nullptr;
        /** Writes the trace's cached copy off the main thread; the model's own single thread when none is given. */
        QThreadPool *fileWork = nullptr;
        // The server's services and the chart terms.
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
    /** With PLK_REPORT_WINDOW set (start-up timing), says once on standard output when the styled page took the boat. */
    void reportBoatShown();
    /** With PLK_REPORT_WINDOW set, says on standard output when the first navigation map of the process has its style. */
    static void reportStyleLoaded();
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
    [[nodiscard]] double mapBearing() const { return m_mapBearing; }
    [[nodiscard]] const std::optional<NavWeatherBounds> &viewport() const { return m_viewport; }
    [[nodiscard]] const std::optional<JSONValue> &lastCamera() const { return m_lastCamera; }
    [[nodiscard]] bool weatherReady() const { return m_weatherReady; }
    [[nodiscard]] const std::optional<double> &weatherTime() const { return m_weatherTime; }
    /** What the map drew from the stored weather: its coverage of the view and why nothing; none while it draws the live weather. */
    [[nodiscard]] const std::optional<std::pair<QString, QString>> &storedWeather() const { return m_storedWeather; }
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

    // The readings placed on the map: one store for the model's life, loaded when created.
    [[nodiscard]] MapReadingsStore *readings() const { return m_readings; }
    // The weather. The catalogue of the page's models and the model shown for each field.
    static constexpr std::chrono::milliseconds kPlaybackInterval{900};
    static constexpr double kStationTimeout = 20;
    /** A model of the point's comparison with its series there. */
    struct ComparedSeries
    {
        NavWeatherModel model;
        NavWeatherPointSeries series;
    };
    /** Asks the page for its catalogue and keeps a sensible wind model chosen. */
    QCoro::Task<> loadCatalog();
    [[nodiscard]] const std::optional<NavWeatherCatalog> &catalog() const { return m_catalog; }
    [[nodiscard]] const std::optional<QString> &catalogError() const { return m_catalogError; }
    [[nodiscard]] QString catalogErrorText() const { return m_catalogError.value_or(QString()); }
    [[nodiscard]] bool servingOffline() const { return m_servingOffline; }
    [[nodiscard]] QString selectedModelId() const { return m_selectedModelId; }
    /** Every assignment stores the synced choice and re-fits the time index. */
    void setSelectedModelId(const QString &id);
    [[nodiscard]] QString selectedMarineModelId() const { return m_selectedMarineModelId; }
    void setSelectedMarineModelId(const QString &id);
    /** The models offering the field, minus those hidden in the settings, in catalogue order. */
    [[nodiscard]] std::vector<NavWeatherModel> modelChoices(NavWeatherField field) const;
    /** The model drawn for the field in the current view. */
    [[nodiscard]] std::optional<NavWeatherModel> modelFor(NavWeatherField field) const;
    [[nodiscard]] NavWeatherField primaryField() const;
    /** The forecast times of the primary field's model, epoch ms. */
    [[nodiscard]] std::vector<double> timeline() const;
    [[nodiscard]] std::optional<double> selectedTime() const;

    // The weather layer and its playback. Setters with an effect run it on every assignment.
    [[nodiscard]] bool showWeather() const { return m_showWeather; }
    void setShowWeather(bool show);
    [[nodiscard]] const std::vector<NavWeatherField> &weatherFields() const { return m_weatherFields; }
    void setWeatherFields(std::vector<NavWeatherField> fields);
    [[nodiscard]] QStringList weatherFieldIds() const;
    /** Unknown ids are left out. */
    void setWeatherFieldIds(const QStringList &ids);
    [[nodiscard]] NavWeatherVectorMode vectorMode() const { return m_vectorMode; }
    /** The mode a field is drawn in: its chosen style, else the map's single mode. */
    [[nodiscard]] NavWeatherVectorMode fieldMode(NavWeatherField field) const;
    void setVectorMode(NavWeatherVectorMode mode);
    [[nodiscard]] QString vectorModeId() const { return m_vectorMode.rawValue(); }
    void setVectorModeId(const QString &id);
    [[nodiscard]] int timeIndex() const { return m_timeIndex; }
    [[nodiscard]] const std::optional<double> &timelineInstant() const { return m_timelineInstant; }
    [[nodiscard]] QVariant timelineInstantValue() const;
    void setTimeIndex(int index);
    [[nodiscard]] bool playing() const { return m_playing; }
    void setPlaying(bool playing);
    /** Sends the layer when it changed since the last send (always when forced), then the symbols. */
    void applyWeather(bool force);
    Q_INVOKABLE void toggleField(const QString &field);
    void toggleField(NavWeatherField field);
    /** Moves the time by `delta` within the timeline, stopping playback. */
    Q_INVOKABLE void step(int delta);
    /** The forecast time nearest to now, stopping playback. */
    Q_INVOKABLE void jumpToNow();
    /** Requests the symbols' grids when fields, time, models or view changed. */
    void renderWeatherExtras();

    // The wind observation stations.
    [[nodiscard]] bool showObservations() const { return m_showObservations; }
    /** Every assignment stores the synced switch and refreshes the stations. */
    void setShowObservations(bool show);
    [[nodiscard]] const std::vector<NavWindStation> &stations() const { return m_stations; }
    [[nodiscard]] const std::vector<NavWindStationCatalog::Provider> &stationProviders() const { return m_stationProviders; }
    [[nodiscard]] const std::optional<NavWindStation> &selectedStation() const { return m_selectedStation; }
    void setSelectedStation(const std::optional<NavWindStation> &station);
    /** Asks for the stations of the view when the layer and the switch are on, else removes them. */
    void refreshObservations();
    void renderStations();
    /** The station's measurements over the last hours; none on failure or when a later ask superseded it. */
    QCoro::Task<std::optional<NavWindStationHistory>> stationHistory(NavWindStation station, int hours);

    // The point forecast and the comparison of models.
    [[nodiscard]] const std::optional<NavPoint> &pointQuery() const { return m_pointQuery; }
    [[nodiscard]] const std::optional<NavWeatherPointSeries> &pointSeries() const { return m_pointSeries; }
    [[nodiscard]] const std::optional<QString> &pointError() const { return m_pointError; }
    [[nodiscard]] QString pointErrorText() const { return m_pointError.value_or(QString()); }
    [[nodiscard]] const std::vector<ComparedSeries> &comparison() const { return m_comparison; }
    [[nodiscard]] bool comparisonLoading() const { return m_comparisonLoading; }
    void queryPoint(const NavPoint &point);
    Q_INVOKABLE void queryPoint(double lat, double lon) { queryPoint(NavPoint{lat, lon}); }
    /** Asks the forecast at the point again, for the model now shown. */
    void reloadPoint();
    Q_INVOKABLE void clearPoint();
    Q_INVOKABLE void loadComparison();
    // Map taps, the point menu and the chart inspector.
    void setContextPoint(const std::optional<NavContextPoint> &point);
    [[nodiscard]] QVariant contextPointValue() const;
    /** The point menu closed. */
    Q_INVOKABLE void clearContextPoint() { setContextPoint(std::nullopt); }
    [[nodiscard]] const std::vector<NavChartFeature> &chartFeatures() const { return m_chartFeatures; }
    [[nodiscard]] QList<NavChartFeatureRow> chartFeaturesList() const;
    void setChartFeatures(std::vector<NavChartFeature> features);
    /** The chart inspector closed. */
    Q_INVOKABLE void clearChartFeatures() { setChartFeatures({}); }

    // Motion vectors, boat wind and laylines, drawn as "nav-tools" and the "boatWind" command.
    /** The synced setting of the boat-wind display ("arrow", "bubble" or "off"). */
    static constexpr char16_t kBoatWindKey[] = u"pelorin-boat-wind-v1";
    /** Rebuilds and sends the vectors, the laylines and the boat wind; nothing before the page is ready. */
    Q_INVOKABLE void renderDynamic();
    [[nodiscard]] double vectorMinutes() const { return m_vectorMinutes; }
    /** Every assignment redraws. */
    void setVectorMinutes(double minutes);
    [[nodiscard]] bool showLaylines() const { return m_showLaylines; }
    /** Every assignment redraws. */
    void setShowLaylines(bool show);
    [[nodiscard]] QString boatWind() const { return m_boatWind; }
    /** Every assignment stores the synced setting and redraws. */
    void setBoatWind(const QString &mode);
    [[nodiscard]] std::optional<QString> laylinesStatus() const;
    [[nodiscard]] QString laylinesStatusText() const { return laylinesStatus().value_or(QString()); }
    /** Nautical miles from `from` past every corner of the visible map; 50 before the first camera report. */
    [[nodiscard]] double viewportRayNm(NavPoint from) const;
    /** A screen length in points in nautical miles at the map's scale; 0.2 before the first camera report. */
    [[nodiscard]] double pixelsToNm(double px) const;

    // The measuring tool, drawn as "nav-measure".
    /** The device setting of the measuring mode. */
    static constexpr char16_t kMeasureKindKey[] = u"pelorin-measurement-kind";
    [[nodiscard]] QString measureKind() const { return m_measureKind; }
    /** Every assignment stores the device setting and empties the points. */
    void setMeasureKind(const QString &kind);
    [[nodiscard]] QVariantList measurePointList() const;
    void setMeasurePointList(const QVariantList &points);
    /** Draws the legs and handles, or clears the overlay when the panel is closed and no point is left. */
    void renderMeasure();
    /** A measuring point's label: "A" … "Z", then "27", "28" … */
    Q_INVOKABLE static QString letter(int index);
    // The live trace: the recent history from the server (or its cached copy), extended
    // with the boat's own states, drawn as "nav-trace" cut at its holes.
    static constexpr char16_t kReplayFailedText[] = u"Impossible de charger cette sortie : %1";
    [[nodiscard]] const std::vector<NavTracePoint> &trace() const { return m_trace; }
    [[nodiscard]] int traceCount() const { return int(m_trace.size()); }
    [[nodiscard]] bool traceLoading() const { return m_traceLoading; }
    [[nodiscard]] const QString &traceSignature() const { return m_traceSignature; }
    /** Loads the recent track once; started by start(). */
    QCoro::Task<> loadTrace();
    /** Extends the track with the boat states recorded since its last point; not during a replay. */
    void appendLiveTrace();
    /** Draws the replay's points while a replay is set, else the track; unforced, only what changed. */
    void renderTrace(bool force);
    /** Sends the page only what the live points just added change of the drawn track; else draws it whole. */
    void renderTraceAddition();
    /** Draws the track again when the preferences change its colour or the style of its gaps. */
    void traceStyleChanged();

    // The replay of a past outing and the history scrub.
    [[nodiscard]] const std::optional<NavigationReplay::Request> &replay() const { return m_replay; }
    [[nodiscard]] bool replaying() const { return m_replay.has_value(); }
    [[nodiscard]] QString replayTitle() const { return m_replay ? m_replay->title : QString(); }
    [[nodiscard]] const std::vector<NavTracePoint> &replayPoints() const { return m_replayPoints; }
    [[nodiscard]] int replayCount() const { return int(m_replayPoints.size()); }
    [[nodiscard]] int replayIndex() const { return m_replayIndex; }
    /** Every assignment redraws around the shown point and, when following, centres on it. */
    void setReplayIndex(int index);
    [[nodiscard]] bool replayPlaying() const { return m_replayPlaying; }
    /** True (re)starts the playback from the shown point, false stops it. */
    void setReplayPlaying(bool playing);
    [[nodiscard]] double replaySpeed() const { return m_replaySpeed; }
    /** A playing replay goes on at the new speed; a speed that is not a positive number is refused. */
    void setReplaySpeed(double speed);
    /** The French text of a replay whose points could not be loaded; empty otherwise. */
    [[nodiscard]] const QString &replayError() const { return m_replayError; }
    [[nodiscard]] bool historyMode() const { return m_historyMode; }
    void setHistoryMode(bool historyMode);
    [[nodiscard]] const std::optional<int> &scrubIndex() const { return m_scrubIndex; }
    [[nodiscard]] int scrubIndexValue() const { return m_scrubIndex.value_or(-1); }
    /** Every assignment redraws around the shown point; an index stops following and centres on it. */
    void setScrubIndex(std::optional<int> index);
    void setScrubIndexValue(int index) { setScrubIndex(index < 0 ? std::nullopt : std::optional(index)); }
    /** Shows the outing of `request` (already shown: nothing changes) and loads its points. */
    void beginReplay(const NavigationReplay::Request &request);
    /** Leaves the replay, clears the request and returns to the live boat. */
    Q_INVOKABLE void endReplay();
    /** Shows the track's point nearest `minutesAgo` minutes back; none returns to live. */
    void jump(std::optional<int> minutesAgo);
    /** For QML: a number of minutes, or null or undefined for live. */
    Q_INVOKABLE void jumpBack(const QVariant &minutesAgo);
    /** Follows the boat again and centres on it. */
    Q_INVOKABLE void recenter();
    /** The time of a track or replay point (epoch milliseconds), 0 outside the points. */
    Q_INVOKABLE double traceTime(int index) const;
    Q_INVOKABLE double replayTime(int index) const;
    // The navigation screen's map insets.
    /** Sends the map the margins the screen's overlays cover, in points ("setPadding"). */
    Q_INVOKABLE void setPadding(double right, double bottom, double left, double top);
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
    // The Windy install sheet.
    /** Stores "do not ask again" when asked, closes the sheet and starts the Windy share. */
    Q_INVOKABLE void continueToWindy(bool dontAsk);
    // The boat card, the measurement card, the map point menu and the replay bar.
    /** Calls `slot` (in `context`) whenever one of `changes` is emitted. */
    QList<QMetaObject::Connection> watch(QObject *context, std::initializer_list<void (NavigationModel::*)()> changes,
                                         const std::function<void()> &slot) const;
    /** Calls `slot` (in `context`) whenever the displayed boat may have changed: live state, replay or scrub. */
    QList<QMetaObject::Connection> watchDisplayedBoat(QObject *context, const std::function<void()> &slot) const;
    [[nodiscard]] TelemetryStore &telemetryStore() const { return *m_telemetry; }
    /** The store of the active waypoint. */
    [[nodiscard]] NavDataStore &navDataStore() const;
    /**
     * The mark of the laylines: the man-overboard target while an alert lasts (named "MOB"),
     * else the active waypoint; none without either. `laylinesMarkChanged` tells when it may change.
     */
    [[nodiscard]] std::optional<SavedWaypoint> laylinesMark() const;
    /** The id `laylinesMark` gives the man-overboard target. */
    static constexpr char16_t kMobMarkId[] = u"mob";
    // The wind station sheet.
    [[nodiscard]] QVariant selectedStationValue() const;
    /** A station value selects it; anything else (null, undefined) clears the selection. */
    void setSelectedStationValue(const QVariant &station);

Q_SIGNALS:
    void engineChanged();
    void followChanged();
    void headingUpChanged();
    void showBoatCardChanged();
    void trendKpiChanged();
    void barEditingChanged();
    void mapSizeChanged();
    void mapBearingChanged();
    void viewportChanged();
    void isLiveChanged();
    void weatherReadyChanged();
    void weatherTimeChanged();
    void storedWeatherChanged();
    void contextPointChanged();
    void measurePointsChanged();
    void attachedChanged();
    void panelChanged();
    /** The viewport refresh after the camera settled, for the layers fitted to the view. */
    void viewportSettled();
    // The weather.
    void catalogChanged();
    void catalogErrorChanged();
    void servingOfflineChanged();
    void selectedModelIdChanged();
    void selectedMarineModelIdChanged();
    void showWeatherChanged();
    void weatherFieldsChanged();
    void vectorModeChanged();
    void timeIndexChanged();
    void playingChanged();
    void showObservationsChanged();
    void stationsChanged();
    void stationProvidersChanged();
    void selectedStationChanged();
    void pointQueryChanged();
    void pointSeriesChanged();
    void pointErrorChanged();
    void comparisonChanged();
    void comparisonLoadingChanged();
    // Map taps, the aids around the boat and the measuring tool.
    void chartFeaturesChanged();
    void vectorMinutesChanged();
    void showLaylinesChanged();
    void boatWindChanged();
    void laylinesStatusChanged();
    /** The man-overboard target or the active waypoint may have changed. */
    void laylinesMarkChanged();
    void measureKindChanged();
    void traceChanged();
    void traceLoadingChanged();
    void historyModeChanged();
    void timelineInstantChanged();
    void scrubIndexChanged();
    void replayChanged();
    void replayPointsChanged();
    void replayIndexChanged();
    void replayPlayingChanged();
    void replaySpeedChanged();
    void replayErrorChanged();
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
    /** Sends "setOverlay" arguments already written, unless they equal the last ones sent for `id`. */
    void sendOverlayText(const QString &id, QByteArray arguments);
    void sendClear(const QString &id);
    void send(const QString &command, JSONValue arguments);
    void forgetSent();
    void setMapSize(QSizeF size);
    void setViewport(const NavWeatherBounds &viewport);
    void setWeatherReady(bool ready);
    void setWeatherTime(const std::optional<double> &time);
    void noteLive(bool wasLive);
    // The weather.
    QCoro::Task<> runPlayback(CancelToken token);
    QCoro::Task<> runWeatherExtras(QString key, std::vector<std::pair<NavWeatherField, QString>> requests);
    QCoro::Task<> runStations(quint64 generation, NavWeatherBounds view);
    QCoro::Task<> runPoint(quint64 generation, JSONValue request);
    QCoro::Task<> runComparison(quint64 generation, NavPoint point, std::vector<NavWeatherModel> models);
    void timelineChanged();
    void readWeatherSettings();
    /** After a style reload: the layer and the symbols are sent anew. */
    void forgetWeatherSent();
    void weatherSettled();
    void setCatalogError(const std::optional<QString> &error);
    void setPointError(const std::optional<QString> &error);
    void setComparisonLoading(bool loading);
    [[nodiscard]] bool weatherOffline() const;
    // Map taps, the aids around the boat and the measuring tool.
    void initTools(const Services &services);
    void handleTap(const JSONValue &body);
    void noteLaylinesStatus();

    TelemetryStore *m_telemetry;
    BoatDataStore *m_boatData;
    NavigationReplay *m_replayRequests;
    Clock &m_clock;
    NetworkMonitor &m_network;
    QPointer<MapEngine> m_engine;
    std::optional<QUuid> m_listener;
    // the services page's news that the weather now comes from another source
    QPointer<MapEngine> m_servicesEngine;
    std::optional<QUuid> m_servicesListener;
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
    double m_mapBearing = 0;
    std::optional<NavWeatherBounds> m_viewport;
    std::optional<JSONValue> m_lastCamera;
    /** The margins last sent ("setPadding"), sent again to a page loaded afresh. */
    std::optional<JSONValue> m_padding;
    bool m_weatherReady = false;
    std::optional<double> m_weatherTime;
    std::optional<std::pair<QString, QString>> m_storedWeather;
    std::optional<NavContextPoint> m_contextPoint;
    NavMarineChartSettings m_chartSettings;
    bool m_marineChart = false;

    std::optional<NavPoint> m_displayed;
    // the boat as last sent to the page: a step too small to show is not sent
    std::optional<NavMapFrame::DrawnBoat> m_boatDrawn;
    // the boat's wind last sent off, and in which theme (dark or not); none when shown or not sent
    std::optional<bool> m_boatWindOffSent;
    bool m_didInitialCenter = false;
    bool m_pageStyled = false;   ///< the page posted its first "styleLoaded"
    bool m_boatReported = false; ///< reportBoatShown() has run its course
    std::optional<NavigationReplay::Request> m_replay;
    std::vector<NavTracePoint> m_replayPoints;
    int m_replayIndex = 0;
    std::vector<NavTracePoint> m_trace;
    /** Counts the track loads, so that one overtaken by another vessel's is dropped. */
    quint64 m_traceLoads = 0;
    std::optional<int> m_scrubIndex;
    std::vector<NavPoint> m_measurePoints;
    std::optional<RailPanel> m_panel;

    // The readings placed on the map.
    MapReadingsStore *m_readings = new MapReadingsStore(this);

    /** What the page holds of each overlay. */
    MapOverlayMemo m_sent;

    // The weather.
    std::optional<NavWeatherCatalog> m_catalog;
    std::optional<QString> m_catalogError;
    bool m_servingOffline = false;
    QString m_selectedModelId;
    QString m_selectedMarineModelId;
    bool m_showWeather = true;
    std::vector<NavWeatherField> m_weatherFields{NavWeatherField::Case::Wind};
    NavWeatherVectorMode m_vectorMode;
    int m_timeIndex = 0;
    std::optional<double> m_timelineInstant;
    void noteTimelineInstant();
    /** Takes the forecast layer's switch from the synced state when it differs. */
    void readSyncedWeatherLayer();
    /** Whether a timeline was fitted once: the first opens at the step nearest now. */
    bool m_timelineOpened = false;
    bool m_playing = false;
    CancelToken m_playTask;
    QString m_lastWeatherKey;
    QString m_lastExtraKey;
    bool m_showObservations = false;
    std::vector<NavWindStation> m_stations;
    std::vector<NavWindStationCatalog::Provider> m_stationProviders;
    std::optional<NavWindStation> m_selectedStation;
    /** Each request takes the next number; a reply is kept only while its number is the latest. */
    quint64 m_stationRequests = 0;
    quint64 m_historyRequests = 0;
    /** The station history on its way; cancelled when another is asked, the station changes or the model stops. */
    CancelToken m_historyTask;
    quint64 m_pointRequests = 0;
    quint64 m_comparisonRequests = 0;
    std::optional<NavPoint> m_pointQuery;
    std::optional<NavWeatherPointSeries> m_pointSeries;
    std::optional<QString> m_pointError;
    std::vector<ComparedSeries> m_comparison;
    bool m_comparisonLoading = false;
    // Map taps, the aids around the boat and the measuring tool.
    NavDataStore *m_navData = nullptr;
    MobTargetStore *m_mob = nullptr;
    std::vector<NavChartFeature> m_chartFeatures;
    double m_vectorMinutes = 0;
    bool m_showLaylines = false;
    QString m_boatWind;
    std::optional<QString> m_laylinesStatus;
    QString m_measureKind;
    // The live trace and the replay.
    QCoro::Task<> runReplayLoad(NavigationReplay::Request request);
    QCoro::Task<> runReplayLoop(CancelToken token);
    void startReplay();
    void setTrace(std::vector<NavTracePoint> trace);
    void setTraceLoading(bool loading);
    /** Another vessel (or the first, once a restored session has one): its track replaces the last. */
    void traceVesselChanged();
    void setReplayError(const QString &text);
    [[nodiscard]] APIClient &api() const;
    [[nodiscard]] PreferencesStore &preferences() const;
    [[nodiscard]] StorageRoot &storage() const;
    APIClient *m_api = nullptr;
    PreferencesStore *m_preferences = nullptr;
    StorageRoot *m_storage = nullptr;
    std::unique_ptr<QThreadPool> m_ownFileWork;
    QThreadPool *m_fileWork;
    bool m_traceLoading = false;
    QString m_traceSignature;
    /** The colour and gap style the track was last drawn with. */
    QString m_traceStyle;
    /** What the page's "nav-trace" holds of the live track; none when unknown or another drawing. */
    std::optional<NavTrace::Drawn> m_traceDrawn;
    bool m_historyMode = false;
    bool m_replayPlaying = false;
    double m_replaySpeed = 1;
    CancelToken m_replayTask;
    QString m_replayError;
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
