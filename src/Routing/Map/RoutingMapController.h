#pragma once

#include "Core/JSONValue.h"
#include "Engine/MapEngine.h"
#include "Engine/MapOverlayMemo.h"
#include "Routing/Store/RtObservation.h"
#include "Shared/RouteWaypoint.h"
#include "Shared/SavedWaypoint.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class RoutingModel;

/** A library waypoint the user clicked on the routing map. */
struct RoutingLibraryHit
{
    SavedWaypoint waypoint;
    [[nodiscard]] const QString &id() const { return waypoint.id; }
};

/** A position the user long-pressed on the routing map, offered as a pivot point. */
struct RoutingPivotHit
{
    double lat = 0;
    double lon = 0;
    /** "43.0,5.25". */
    [[nodiscard]] QString id() const;
};

/**
 * The routing screen's map: keeps the page's routing overlays, camera fits and weather layer in
 * step with the routing store, and turns the page's taps, long presses, drags and camera moves
 * into store changes or offers for the screen's dialogs.
 *
 * Once the page is ready it restores the remembered camera and runs six renders, each in an
 * RtObserver of its own: it records the store values the render read and runs it again once,
 * on a later turn, after the first of them changed. A render sends an overlay only when its
 * bytes differ from what the page holds (MapOverlayMemo); a page that reloads or restyles
 * gets every overlay again. While a calculation runs, the search animation draws a frame every
 * 0.45 s on the clock. Main thread only.
 */
class RoutingMapController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isDark READ isDark WRITE setDark NOTIFY isDarkChanged)
    Q_PROPERTY(QString weatherMessage READ weatherMessage NOTIFY weatherChanged)
    Q_PROPERTY(QString weatherModelName READ weatherModelName NOTIFY weatherChanged)
    Q_PROPERTY(QVariant weatherRunAt READ weatherRunAtValue NOTIFY weatherChanged)
    Q_PROPERTY(QVariant weatherFrameTime READ weatherFrameTimeValue NOTIFY weatherChanged)
    Q_PROPERTY(bool weatherDisplayed READ weatherDisplayed NOTIFY weatherChanged)

public:
    /** The six renders, in the order they first run (the weather's once the catalogue answered). */
    enum class Render { Static, Endpoints, Playback, Fit, Search, Weather };

    struct Services
    {
        Clock &clock;
        /** The page's weather catalogue; none when it could not be had. */
        std::function<QCoro::Task<std::optional<JSONValue>>()> weatherCatalog;
        /** Restarts the playback when the selected route changed; run before each marker. */
        std::function<void()> syncPlayback;
        /** Moves the playback to the selected route's point nearest this ISO time. */
        std::function<void(const QString &time)> seek;
        /** Schedules the save of the store's view file (the camera among it). */
        std::function<void()> persist;
        /** Moves passage point `index`; none: the form's point is replaced. */
        std::function<void(int index, const RouteWaypoint &moved)> movePassagePoint;

        /** Over the program's clock and routing services, the hooks over `model`'s own operations. */
        [[nodiscard]] static Services program(RoutingModel &model);
    };

    RoutingMapController(MapEngine &engine, RoutingModel &model, Services services, QObject *parent = nullptr);
    ~RoutingMapController() override;

    /** Listens to the page and renders once it is ready; only the first call acts. */
    void start();

    [[nodiscard]] bool isDark() const { return m_dark.peek(); }
    void setDark(bool dark);
    /** What the screen's panels hide of the map, in points; taken at the next fit. */
    void setInsets(double bottom, double left, double right);
    [[nodiscard]] double bottomInset() const { return m_bottomInset; }
    [[nodiscard]] double leftInset() const { return m_leftInset; }

    [[nodiscard]] const std::optional<RoutingLibraryHit> &libraryHit() const { return m_libraryHit; }
    void setLibraryHit(std::optional<RoutingLibraryHit> hit);
    [[nodiscard]] const std::optional<RoutingPivotHit> &pivotHit() const { return m_pivotHit; }
    void setPivotHit(std::optional<RoutingPivotHit> hit);

    [[nodiscard]] const QString &weatherMessage() const { return m_weatherMessage; }
    [[nodiscard]] const QString &weatherModelName() const { return m_weatherModelName; }
    [[nodiscard]] const std::optional<double> &weatherRunAt() const { return m_weatherRunAt; }
    [[nodiscard]] const std::optional<double> &weatherFrameTime() const { return m_weatherFrameTime; }
    [[nodiscard]] bool weatherDisplayed() const { return m_weatherDisplayed; }
    [[nodiscard]] QVariant weatherRunAtValue() const;
    [[nodiscard]] QVariant weatherFrameTimeValue() const;

    /** How many times a render ran. */
    [[nodiscard]] int runs(Render render) const;
    /** Whether the search animation's next frame is due. */
    [[nodiscard]] bool isSearching() const { return m_searchTimer != 0; }

Q_SIGNALS:
    void isDarkChanged();
    void weatherChanged();
    void libraryHitChanged();
    void pivotHitChanged();

private:
    struct Search
    {
        double fromLat = 0;
        double fromLon = 0;
        double toLat = 0;
        double toLon = 0;
        qint64 startedMs = 0;
        QString color;
    };

    void pageReady();
    void rerender();
    void startRender(Render render);
    void fetchCatalog();
    void handle(const EngineEvent &event);
    void setOverlay(const QString &id, int z, const std::vector<GeoFeature> &features);
    void renderStatic();
    void renderEndpoints();
    void renderPlayback();
    void renderFit();
    void renderSearch();
    void renderWeather();
    void searchFrame(const Search &search);
    void stopSearch();
    void writeWeather(const QString &name, std::optional<double> runAt, std::optional<double> frame, bool displayed,
                      const QString &message);

    MapEngine &m_engine;
    RoutingModel &m_model;
    Services m_services;
    RtObservable<bool> m_dark{false};
    std::optional<RoutingLibraryHit> m_libraryHit;
    std::optional<RoutingPivotHit> m_pivotHit;
    QString m_weatherMessage;
    QString m_weatherModelName;
    std::optional<double> m_weatherRunAt;
    std::optional<double> m_weatherFrameTime;
    bool m_weatherDisplayed = false;

    std::optional<QUuid> m_listener;
    bool m_started = false;
    bool m_rendering = false;
    bool m_catalogAsked = false;
    std::optional<JSONValue> m_catalog;
    std::array<std::unique_ptr<RtObserver>, 6> m_renders;
    MapOverlayMemo m_sent;
    quint64 m_searchTimer = 0;
    int m_lastFitToken = -1;
    double m_bottomInset = 0;
    double m_leftInset = 0;
    double m_rightInset = 0;
};
