#pragma once

#include "Core/CancelToken.h"
#include "Core/Clock.h"
#include "Core/JSONValue.h"
#include "Engine/GeoFeature.h"

#include <QCoro/QCoroTask>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class JSONWriter;

class QQmlEngine;
class QQmlWebChannel;
class QQuickItem;
class QWebEnginePage;
class QWebEngineUrlRequestInterceptor;
class MapEngineBridge;
class NetworkMonitor;

/**
 * A failed page call or service: the message is French and shown to the user as it stands;
 * the code is the page's machine-readable reason, when it gave one.
 */
class EngineError : public std::runtime_error
{
public:
    explicit EngineError(const QString &message, std::optional<QString> code = std::nullopt);
    [[nodiscard]] QString message() const { return QString::fromUtf8(what()); }
    [[nodiscard]] const std::optional<QString> &code() const { return m_code; }

private:
    std::optional<QString> m_code;
};

/** One message the page posted: its "type" and the whole object. */
struct EngineEvent
{
    QString type;
    JSONValue body;
};

/**
 * One map of the program: the map page in its own web view and the bridge that carries
 * calls, replies and events between them. The page posts "ready" once loaded; the engine
 * answers with "init" and is then ready. Calls made before wait, in order; every call has a
 * time limit and fails when the page reloads or its process ends, and waiting for a page that
 * does not get ready within the load limit fails too. Main thread only.
 *
 * Visible maps are created in QML (`MapEngine { name: "navigation" }`) and shown by
 * MapEngineView; the hidden engine services() has a page without a view.
 */
class MapEngine : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool isReady READ isReady NOTIFY isReadyChanged)
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    Q_PROPERTY(QQuickItem *webView READ webView NOTIFY webViewChanged)

public:
    /** Where the engine's web content lives. */
    enum class Surface {
        None, ///< no page: the bridge is installed with setPageCall() and setReady()
        Page, ///< a page without a view (the services engine)
        View, ///< a QML web view, shown by MapEngineView
    };

    /** The origin that serves the page: the page's URL, the URLs it may navigate to, and the
     *  interceptor that authorises its requests. */
    struct Origin
    {
        QUrl page;
        std::function<bool(const QUrl &)> isOwn;
        QWebEngineUrlRequestInterceptor *authorizer = nullptr;
    };

    struct Options
    {
        Clock *clock = nullptr;               ///< Clock::shared() when none
        std::optional<Origin> origin;         ///< the program's origin when none
        QQmlEngine *qmlEngine = nullptr;      ///< the QML engine of a View surface
        NetworkMonitor *network = nullptr;    ///< NetworkMonitor::shared() when none
        /** A Page surface starts loading once a view's map has its style, or after this long at
         *  the latest: a hidden page then leaves the cores to the shown one while both start. */
        std::optional<Clock::Duration> holdLoad;
    };

    /** What the chart store tells pages: a revision that moves with every change of the set. */
    struct Catalogue
    {
        int revision = 0;
        QStringList downloaded;
        QStringList acceptedTerms;
    };

    /** Carries one call to a page-less engine (Surface::None). */
    using PageCall = std::function<QCoro::Task<JSONValue>(QString function, JSONValue arguments)>;
    using Listener = std::function<void(const EngineEvent &)>;
    /**
     * A service the program answers itself: it gets the call's arguments and a token that is
     * cancelled once nobody waits for its answer any more (the caller gave up or the call limit
     * passed), and returns the reply envelope as the page would ({"ok": true, "value": …} or
     * {"ok": false, "error": …}).
     */
    using NativeService = std::function<QCoro::Task<JSONValue>(JSONValue arguments, CancelToken cancel)>;

    static constexpr std::chrono::seconds kLoadLimit{60};
    static constexpr std::chrono::seconds kCallLimit{120};
    static constexpr std::chrono::seconds kWatchInterval{2};
    /**
     * Reloads after the page's process ended, before the page gets ready again: the first at
     * once, the next ones after 2 s, then 4 s; a process that ends once more gives up with
     * kCrashingText as the engine's error. A page that posts "ready" meanwhile (the browser
     * carried its load on in a new process) cancels the reload due, and once greeted clears
     * that error.
     */
    static constexpr int kCrashReloads = 3;
    static constexpr std::chrono::seconds kCrashBackoff{2};
    static constexpr char16_t kCrashingText[] = u"La carte s’arrête à chaque chargement : elle n’est plus rechargée.";
    /**
     * A View engine whose view is not shown draws nothing (the browser stops a hidden page's
     * frames); hidden this long, it rests: its web view goes, and with it the page and its
     * renderer process; the engine is not ready and drops what is sent meanwhile (its screens
     * send their whole state again on "styleLoaded"), calls wait. Shown again (its last
     * container, place()), it makes a new web view there, whose page is greeted with "init" and
     * put back on the camera the old one last reported.
     */
    static constexpr std::chrono::seconds kRestAfter{20};

    /** For QML: a View engine that starts loading once its properties are set. */
    explicit MapEngine(QObject *parent = nullptr);
    /** An engine without a page; tests and the program's start install its bridge. */
    explicit MapEngine(QString name, QObject *parent = nullptr);
    /** An engine of the given surface, loading its page at once unless options.holdLoad (View
     *  needs options.qmlEngine). */
    MapEngine(QString name, Surface surface, Options options, QObject *parent = nullptr);
    ~MapEngine() override;

    /** The hidden engine named "services": created on first use, kept for the process. */
    [[nodiscard]] static MapEngine &services();
    /** The services engine when something has used it, else nullptr. */
    [[nodiscard]] static MapEngine *startedServices();
    /**
     * At sign-out: the page of `engine` forgets the account's offline data. Waits at most `limit`
     * for the page to be ready, so a page that never gets ready cannot hold the sign-out up;
     * nothing without an engine, or when the page is gone or fails to answer.
     */
    static QCoro::Task<> forgetOfflineData(QPointer<MapEngine> engine, Clock::Duration limit);
    /** The surface that services() gets; set before its first use (tests without web content: None). */
    static void setServicesSurface(Surface surface);
    /** The services page, when made, holds its load (Options::holdLoad) this long at most. */
    static void setServicesHold(std::optional<Clock::Duration> longest);
    /** Whether the engine holds its load still (Options::holdLoad). */
    [[nodiscard]] bool isHoldingLoad() const { return m_holdTimer != 0; }
    /** Where the chart state comes from; none gives an empty catalogue at revision 0. */
    static void setCatalogueSource(std::function<Catalogue()> source);
    /** The chart state pages are told now. */
    [[nodiscard]] static Catalogue catalogue();
    /** Opens the links the page activates; by default the system's handler. */
    static void setLinkOpener(std::function<void(const QUrl &)> opener);
    /**
     * Tells every page, and every page loaded later, whether the program is idle (its window
     * hidden, or without the focus for kIdleAfter) and in a low-power state: the weather's
     * particles rest meanwhile; the map still draws what changes.
     */
    static void setActivity(bool idle, bool lowPower);
    [[nodiscard]] static bool isIdle();
    /** The program's windows' state decides setActivity() from now on (the program calls it once). */
    static void followApplicationState(bool lowPower);
    static constexpr std::chrono::seconds kIdleAfter{60};
    /** The program's origin (the loopback server of the map page). */
    [[nodiscard]] static Origin defaultOrigin();

    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    /** The look the page draws its background in ("light", "dark", "nightRed"); empty leaves the page's own. */
    [[nodiscard]] QString theme() const { return m_theme; }
    /** Sent to the page with "configure", with the theme's palette, and kept for every later "init". */
    void setTheme(const QString &theme);
    /** The design system's palette of a theme named as the page takes it, as {"canvas": "#rrggbb", …}. */
    [[nodiscard]] static JSONValue pagePalette(const QString &theme);
    [[nodiscard]] bool isReady() const { return m_isReady; }
    /** True while a hidden view's page rests (kRestAfter). */
    [[nodiscard]] bool isResting() const { return m_resting; }
    [[nodiscard]] const std::optional<QString> &lastError() const { return m_lastError; }
    [[nodiscard]] QString lastErrorText() const { return m_lastError.value_or(QString()); }
    [[nodiscard]] Surface surface() const { return m_surface; }
    /** The web view of a View engine, else nullptr (a resting engine has none). */
    [[nodiscard]] QQuickItem *webView() const;
    /**
     * Shows the engine's web view in `container`, filling it (MapEngineView calls it); the
     * container last given is where a resting engine makes its view again once it is shown.
     */
    Q_INVOKABLE void place(QQuickItem *container);
    /** The page of a Page engine, else nullptr. */
    [[nodiscard]] QWebEnginePage *page() const;

    /** Returns once ready; throws EngineError when the page did not get ready within the load limit. */
    QCoro::Task<> ready();
    /** True once ready within `limit`; false when the limit or the load limit passed first. */
    QCoro::Task<bool> readyWithin(Clock::Duration limit);
    /** Waits for readiness, then calls the page; throws EngineError. */
    QCoro::Task<JSONValue> call(QString name, JSONValue arguments);
    /**
     * call() that ends at once with CancelledError when `cancel` is cancelled; the page's late
     * answer is then dropped. A name registered with registerNative() is answered by its native
     * service, under the same call limit, and never reaches the page.
     */
    QCoro::Task<JSONValue> call(QString name, JSONValue arguments, CancelToken cancel);
    /** Answers `name` in C++ from now on, in place of the page; an empty service gives the name back to the page. */
    void registerNative(const QString &name, NativeService service);
    /** The native service of `name`, or an empty one. */
    [[nodiscard]] NativeService native(const QString &name) const { return m_natives.value(name); }
    /** call() without waiting for its result, errors dropped; order of sends is kept. */
    void send(QString name, JSONValue arguments);
    /** send() of arguments already written as JSON text (an object, or "null"). */
    void sendData(QString name, QByteArray arguments);
    /** Calls the page at once, ready or not. */
    QCoro::Task<JSONValue> raw(QString name, JSONValue arguments);
    /**
     * Frames the map on a box the user asked to see: sends "fitBounds" with `arguments` and
     * tells the listeners "userMove" at once, as the page does for a move of the user's hand, so
     * a map that follows the boat stops following it and leaves the view framed.
     */
    void frameForUser(JSONValue arguments);

    /** A page service: the "value" of a successful reply envelope, else EngineError. */
    QCoro::Task<JSONValue> serviceValue(QString name, JSONValue arguments);
    /** A page service decoded by `decode` (a JSONValue to the result, throwing on a mismatch). */
    template <typename Decode>
    auto service(QString name, JSONValue arguments, Decode decode) -> QCoro::Task<decltype(decode(JSONValue()))>
    {
        co_return decode(co_await serviceValue(std::move(name), std::move(arguments)));
    }
    /** The envelope's reading, apart from the call: the value on success, else throws EngineError. */
    [[nodiscard]] static JSONValue serviceReply(const JSONValue &reply);

    /** Merged into the arguments of every later "init"; a key present takes the new value. */
    void configureOnLoad(const JSONValue::Object &arguments);
    QUuid listen(Listener listener);
    /** Tells the listeners `event` as the page's own events are told: a native service's news on its work. */
    void tell(const EngineEvent &event) { dispatch(event); }
    void unlisten(const std::optional<QUuid> &id);
    /** How many handlers are registered: a view that went must leave none behind. */
    [[nodiscard]] int listenerCount() const { return int(m_listeners.size()); }

    void setOverlay(const QString &id, int z, const std::vector<GeoFeature> &features);
    /**
     * The arguments of "setOverlay" as the page reads them, written straight to text:
     * {"data": the FeatureCollection, "id", "z"}; "null" when a number is not finite.
     */
    [[nodiscard]] static QByteArray overlayArguments(const QString &id, int z, const std::vector<GeoFeature> &features);
    /**
     * The same with many features of one kind (journal entries, a fleet's boats or its tracks)
     * written as the page's table of points or lines (GeoFeature::writeTable), which it reads
     * back as their FeatureCollection; other features as overlayArguments() writes them. With
     * GeoFeature::TableTexts::Shared, the texts many features repeat go once.
     */
    [[nodiscard]] static QByteArray tableOverlayArguments(const QString &id, int z, const std::vector<GeoFeature> &features,
                                                          GeoFeature::TableTexts texts = GeoFeature::TableTexts::Each);
    /** The same around a FeatureCollection that `writeData` writes, with `sizeHint` bytes set aside. */
    [[nodiscard]] static QByteArray overlayArguments(const QString &id, int z, qsizetype sizeHint,
                                                     const std::function<void(JSONWriter &)> &writeData);
    void clearOverlay(const QString &id);

    enum class Navigation { Load, OpenOutside, Ignore };
    /**
     * The navigation rule: only the origin loads in the map; a link the user followed elsewhere
     * opens outside for http, https and mailto; anything else is dropped.
     */
    [[nodiscard]] static Navigation navigationFor(const Origin &origin, const QUrl &url, bool linkActivated);
    /** Applies navigationFor(): true when the page may load `url`. */
    bool allowNavigation(const QUrl &url, bool linkActivated);

    // Page-less engines (Surface::None).
    void setReady(bool isReady);
    void setPageCall(PageCall call) { m_pageCall = std::move(call); }
    /** Takes `text` as a message the page posted ("ready" included). */
    void postFromPage(const QString &text) { receive(text); }

    // The web view's reports (the QML view calls them).
    Q_INVOKABLE bool decideNavigation(const QUrl &url, bool linkActivated, bool isMainFrame);
    Q_INVOKABLE void pageLoadStarted(const QUrl &url);
    Q_INVOKABLE void pageProcessEnded();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void nameChanged();
    void themeChanged();
    void isReadyChanged();
    void lastErrorChanged();
    void webViewChanged();

private:
    struct Waiter;
    struct PendingCall;
    class ReadyAwaiter;
    class ReplyAwaiter;
    friend class MapEngineBridge;

    void createSurface(QQmlEngine *qmlEngine);
    /** Makes the QML web view and fills m_host with it, when there is one. */
    void createView();
    [[nodiscard]] bool isShown() const;
    void viewShownChanged();
    void rest();
    void wake();
    /** The demo run's test overlay, on the maps made in QML. */
    void drawDemoOverlay();
    void startLoad();
    void releaseHold();
    void loadPage();
    void reloadPage();
    void armLoadLimit();
    void receive(const QString &text);
    void dispatch(const EngineEvent &event);
    /** Keeps the camera of a "camera" event for the page made after a rest. */
    void keepCamera(const JSONValue &event);
    void deliverReply(const QString &text);
    /** raw() of arguments written as JSON text; a page-less engine's call gets them read back. */
    QCoro::Task<JSONValue> rawData(QString name, QByteArray arguments);
    QCoro::Task<JSONValue> callData(QString name, QByteArray arguments);
    QCoro::Task<> initialize();
    void releaseWaiters(const std::optional<QString> &failure);
    void failPendingCalls(const QString &message);
    void setIsReady(bool isReady);
    void setLastError(const std::optional<QString> &error);
    static void startWatching();
    void watch(bool online, const Catalogue &catalogue);

    QString m_theme;
    QString m_name;
    Surface m_surface = Surface::None;
    Clock *m_clock;
    NetworkMonitor *m_network;
    Origin m_origin;
    bool m_isReady = false;
    bool m_loadFailed = false;
    std::optional<QString> m_lastError;
    std::deque<std::shared_ptr<Waiter>> m_readyWaiters;
    QHash<QUuid, Listener> m_listeners;
    JSONValue::Object m_initArguments;
    std::optional<bool> m_lastOnline;
    int m_lastChartRevision = 0;
    bool m_registered = false;
    Clock::TimerId m_loadTimer = 0;
    Clock::TimerId m_reloadTimer = 0;
    Clock::TimerId m_holdTimer = 0;
    Clock::TimerId m_restTimer = 0;
    bool m_resting = false;
    int m_crashStreak = 0; ///< page processes ended since the page was last ready
    quint64 m_nextCallId = 1;
    std::map<quint64, std::shared_ptr<PendingCall>> m_pending;
    PageCall m_pageCall;
    QHash<QString, NativeService> m_natives;
    MapEngineBridge *m_bridge = nullptr;
    QQmlWebChannel *m_channel = nullptr;
    QWebEnginePage *m_page = nullptr;
    QPointer<QQuickItem> m_view;
    QPointer<QQuickItem> m_host;       ///< the container last given to place()
    QPointer<QQmlEngine> m_qmlEngine;  ///< the QML engine the view is made in
    /** The last camera the page reported ({"center": {lat, lon}, zoom, bearing}), and whether
     *  the next page is put back on it. */
    std::optional<JSONValue> m_lastCamera;
    bool m_restoreCamera = false;
};
