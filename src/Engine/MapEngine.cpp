#include "Engine/MapEngine.h"

#include "Core/AppLocale.h"
#include "Core/ExternalLink.h"
#include "Core/JSONWriter.h"
#include "Core/NetworkMonitor.h"
#include "Design/PLPalette.h"
#include "Engine/MapEngineBridge.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>

#include <coroutine>

namespace {

const QString kEngineNotLoaded = QStringLiteral("La carte ne s’est pas chargée.");
const QString kEngineReloaded = QStringLiteral("La carte a été rechargée avant de répondre.");
const QString kEngineClosed = QStringLiteral("La carte a été fermée.");
const QString kEngineSilent = QStringLiteral("La carte ne répond pas.");
const QString kEngineNoBridge = QStringLiteral("La carte n’est pas prête.");
const QString kServiceFailed = QStringLiteral("Opération impossible.");

MapEngine::Surface gServicesSurface = MapEngine::Surface::Page;
std::optional<Clock::Duration> gServicesHold;
MapEngine *gServices = nullptr;
std::function<MapEngine::Catalogue()> gCatalogueSource;
std::function<void(const QUrl &)> gLinkOpener;
bool gWatching = false;
bool gIdle = false;
bool gLowPower = false;

/** Page engines holding their load until a view's page is ready; they leave it when they load. */
QSet<MapEngine *> &heldEngines()
{
    static QSet<MapEngine *> held;
    return held;
}

/** Engines that finished an "init" exchange, for the watcher; they leave it when destroyed. */
QSet<MapEngine *> &engineRegistry()
{
    static QSet<MapEngine *> registry;
    return registry;
}

MapEngine::Catalogue currentCatalogue()
{
    return gCatalogueSource ? gCatalogueSource() : MapEngine::Catalogue{};
}

JSONValue stringArray(const QStringList &list)
{
    JSONValue::Array array;
    array.reserve(size_t(list.size()));
    for (const QString &item : list)
        array.emplace_back(item);
    return JSONValue(std::move(array));
}

/**
 * The wait for one call's answer that its caller may give up: the work runs on by itself to its
 * end, and what it gives after the wait was given up is dropped.
 */
struct AbandonableWait
{
    std::coroutine_handle<> handle;
    std::optional<JSONValue> value;
    std::exception_ptr error;
    bool done = false;

    void finish()
    {
        done = true;
        if (handle)
            std::exchange(handle, nullptr).resume();
    }
};

class AbandonableAwaiter
{
public:
    explicit AbandonableAwaiter(std::shared_ptr<AbandonableWait> wait)
        : m_wait(std::move(wait))
    {
    }
    [[nodiscard]] bool await_ready() const { return m_wait->done; }
    void await_suspend(std::coroutine_handle<> handle) { m_wait->handle = handle; }
    JSONValue await_resume()
    {
        if (m_wait->error)
            std::rethrow_exception(m_wait->error);
        return std::move(*m_wait->value);
    }

private:
    std::shared_ptr<AbandonableWait> m_wait;
};

QCoro::Task<> runAbandonable(QCoro::Task<JSONValue> work, std::shared_ptr<AbandonableWait> wait)
{
    try {
        JSONValue value = co_await std::move(work);
        if (!wait->done) {
            wait->value = std::move(value);
            wait->finish();
        }
    } catch (...) {
        if (!wait->done) {
            wait->error = std::current_exception();
            wait->finish();
        }
    }
}

/** The answer of `work`, or CancelledError as soon as `cancel` is cancelled. */
QCoro::Task<JSONValue> unlessCancelled(QCoro::Task<JSONValue> work, CancelToken cancel)
{
    cancel.throwIfCancelled();
    auto wait = std::make_shared<AbandonableWait>();
    runAbandonable(std::move(work), wait);
    const CancelToken::Registration registration = cancel.onCancel([wait] {
        if (wait->done)
            return;
        wait->error = std::make_exception_ptr(CancelledError());
        wait->done = true;
        // resumed from the event loop, never inside whoever cancelled
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [wait] {
                if (wait->handle)
                    std::exchange(wait->handle, nullptr).resume();
            },
            Qt::QueuedConnection);
    });
    co_return co_await AbandonableAwaiter(wait);
}

} // namespace

EngineError::EngineError(const QString &message, std::optional<QString> code)
    : std::runtime_error(message.toStdString())
    , m_code(std::move(code))
{
}

/** A caller of ready() waiting for the current load; `failure` set when the load failed. */
struct MapEngine::Waiter
{
    std::coroutine_handle<> handle;
    std::optional<QString> failure;
    Clock::TimerId timer = 0;
    bool done = false;
};

/** A call sent to the page and not answered yet. */
struct MapEngine::PendingCall
{
    std::coroutine_handle<> handle;
    std::optional<JSONValue> value;
    std::optional<QString> failure;
    Clock::TimerId timer = 0;
};

class MapEngine::ReadyAwaiter
{
public:
    ReadyAwaiter(MapEngine *engine, std::optional<Clock::Duration> limit)
        : m_engine(engine)
        , m_limit(limit)
    {
    }
    [[nodiscard]] bool await_ready() const { return m_engine->m_isReady || m_engine->m_loadFailed; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        m_waiter = std::make_shared<Waiter>();
        m_waiter->handle = handle;
        m_engine->m_readyWaiters.push_back(m_waiter);
        if (!m_limit)
            return;
        const std::weak_ptr<Waiter> weak = m_waiter;
        MapEngine *engine = m_engine;
        m_waiter->timer = engine->m_clock->schedule(*m_limit, engine, [engine, weak] {
            const std::shared_ptr<Waiter> waiter = weak.lock();
            if (!waiter || waiter->done)
                return;
            std::erase(engine->m_readyWaiters, waiter);
            waiter->done = true;
            waiter->failure = kEngineNotLoaded;
            waiter->handle.resume();
        });
    }
    void await_resume() const
    {
        if (m_waiter && m_waiter->failure)
            throw EngineError(*m_waiter->failure);
        if (!m_waiter && !m_engine->m_isReady)
            throw EngineError(kEngineNotLoaded);
    }

private:
    MapEngine *m_engine;
    std::optional<Clock::Duration> m_limit;
    std::shared_ptr<Waiter> m_waiter;
};

class MapEngine::ReplyAwaiter
{
public:
    explicit ReplyAwaiter(std::shared_ptr<PendingCall> call)
        : m_call(std::move(call))
    {
    }
    [[nodiscard]] bool await_ready() const { return m_call->value || m_call->failure; }
    void await_suspend(std::coroutine_handle<> handle) { m_call->handle = handle; }
    JSONValue await_resume()
    {
        if (m_call->failure)
            throw EngineError(*m_call->failure);
        return std::move(*m_call->value);
    }

private:
    std::shared_ptr<PendingCall> m_call;
};

MapEngineBridge::MapEngineBridge(MapEngine *engine)
    : QObject(engine)
    , m_engine(engine)
{
}

void MapEngineBridge::post(const QString &message)
{
    if (m_engine)
        m_engine->receive(message);
}

void MapEngineBridge::reply(const QString &reply)
{
    if (m_engine)
        m_engine->deliverReply(reply);
}

MapEngine::MapEngine(QObject *parent)
    : QObject(parent)
    , m_surface(Surface::View)
    , m_clock(&Clock::shared())
    , m_network(&NetworkMonitor::shared())
{
}

MapEngine::MapEngine(QString name, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_clock(&Clock::shared())
    , m_network(&NetworkMonitor::shared())
{
}

MapEngine::MapEngine(QString name, Surface surface, Options options, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_surface(surface)
    , m_clock(options.clock ? options.clock : &Clock::shared())
    , m_network(options.network ? options.network : &NetworkMonitor::shared())
{
    if (surface == Surface::None)
        return;
    m_origin = options.origin ? std::move(*options.origin) : defaultOrigin();
    createSurface(options.qmlEngine);
    if (options.holdLoad && surface == Surface::Page) {
        heldEngines().insert(this);
        m_holdTimer = m_clock->schedule(*options.holdLoad, this, [this] {
            m_holdTimer = 0;
            releaseHold();
        });
        return;
    }
    startLoad();
}

void MapEngine::releaseHold()
{
    if (!heldEngines().remove(this))
        return;
    m_clock->cancel(m_holdTimer);
    m_holdTimer = 0;
    startLoad();
}

MapEngine::~MapEngine()
{
    engineRegistry().remove(this);
    heldEngines().remove(this);
    m_clock->cancel(m_holdTimer);
    if (gServices == this)
        gServices = nullptr;
    m_clock->cancel(m_loadTimer);
    m_clock->cancel(m_reloadTimer);
    m_clock->cancel(m_restTimer);
    failPendingCalls(kEngineClosed);
    releaseWaiters(kEngineClosed);
    delete m_view; // the view belongs to the engine wherever it is shown
}

void MapEngine::componentComplete()
{
    if (m_surface != Surface::View || m_view)
        return;
    m_origin = defaultOrigin();
    createSurface(qmlEngine(this));
    startLoad();
    // the demo's test overlay belongs to the navigation map: on the routing map it would lie over routes
    if (qEnvironmentVariableIntValue("PLK_DEMO_MAP_OVERLAY") == 1 && m_name == QLatin1String("navigation"))
        drawDemoOverlay();
}

void MapEngine::drawDemoOverlay()
{
    // off southern Brittany: a zone, a passage and a boat
    setOverlay(QStringLiteral("demo-zone"), 1,
               {GeoFeature::polygon({{47.2, -4.2}, {47.6, -3.4}, {46.9, -3.0}},
                                    {{QStringLiteral("color"), "#c2255c"}, {QStringLiteral("fillOpacity"), 0.3}})});
    setOverlay(QStringLiteral("demo-route"), 2,
               {GeoFeature::line({{47.7, -3.4}, {47.3, -3.6}, {46.7, -2.4}},
                                 {{QStringLiteral("color"), "#1864ab"}, {QStringLiteral("width"), 3}}),
                GeoFeature::point(47.7, -3.4, {{QStringLiteral("color"), "#1864ab"}, {QStringLiteral("radius"), 7}})});
}

MapEngine &MapEngine::services()
{
    if (!gServices) {
        // lives as long as the process
        Options options;
        options.holdLoad = gServicesHold;
        gServices = gServicesSurface == Surface::None
            ? new MapEngine(QStringLiteral("services"))
            : new MapEngine(QStringLiteral("services"), gServicesSurface, std::move(options));
    }
    return *gServices;
}

MapEngine *MapEngine::startedServices()
{
    return gServices;
}

QCoro::Task<> MapEngine::forgetOfflineData(QPointer<MapEngine> engine, Clock::Duration limit)
{
    if (!engine)
        co_return;
    if (!co_await engine->readyWithin(limit) || !engine)
        co_return;
    try {
        QCoro::Task<JSONValue> forgetting = engine->raw(QStringLiteral("offlineForget"), JSONValue(JSONValue::Object{}));
        co_await std::move(forgetting);
    } catch (const std::exception &) {
        // the page's answer changes nothing for the sign-out
    }
}

void MapEngine::setServicesSurface(Surface surface)
{
    gServicesSurface = surface;
}

void MapEngine::setServicesHold(std::optional<Clock::Duration> longest)
{
    gServicesHold = longest;
}

void MapEngine::setCatalogueSource(std::function<Catalogue()> source)
{
    gCatalogueSource = std::move(source);
}

MapEngine::Catalogue MapEngine::catalogue()
{
    return currentCatalogue();
}

void MapEngine::setLinkOpener(std::function<void(const QUrl &)> opener)
{
    gLinkOpener = std::move(opener);
}

void MapEngine::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void MapEngine::setTheme(const QString &theme)
{
    if (m_theme == theme)
        return;
    m_theme = theme;
    JSONValue::Object look{{QStringLiteral("theme"), theme}};
    if (!theme.isEmpty())
        look[QStringLiteral("palette")] = pagePalette(theme);
    configureOnLoad(look);
    send(QStringLiteral("configure"), JSONValue(std::move(look)));
    Q_EMIT themeChanged();
}

JSONValue MapEngine::pagePalette(const QString &theme)
{
    const PLPalette p = PLPalette::resolve(PLPalette::themeNamed(theme));
    const auto hex = [](const QColor &color) { return JSONValue(color.name(QColor::HexRgb)); };
    return JSONValue::object({{"canvas", hex(p.canvas)},
                              {"panel", hex(p.panel)},
                              {"panelAlt", hex(p.panelAlt)},
                              {"line", hex(p.line)},
                              {"lineStrong", hex(p.lineStrong)},
                              {"ink", hex(p.ink)},
                              {"inkMuted", hex(p.inkMuted)},
                              {"brand", hex(p.brand)},
                              {"onBrand", hex(p.onBrand)},
                              {"ok", hex(p.ok)},
                              {"warn", hex(p.warn)},
                              {"danger", hex(p.danger)},
                              {"cyan", hex(p.cyan)},
                              {"violet", hex(p.violet)}});
}

void MapEngine::setIsReady(bool isReady)
{
    if (m_isReady == isReady)
        return;
    m_isReady = isReady;
    Q_EMIT isReadyChanged();
}

void MapEngine::setLastError(const std::optional<QString> &error)
{
    if (m_lastError == error)
        return;
    m_lastError = error;
    Q_EMIT lastErrorChanged();
}

void MapEngine::setReady(bool isReady)
{
    setIsReady(isReady);
    if (isReady)
        releaseWaiters(std::nullopt);

}

void MapEngine::startLoad()
{
    m_crashStreak = 0;
    m_clock->cancel(m_reloadTimer);
    m_reloadTimer = 0;
    setIsReady(false);
    armLoadLimit();
    if (m_page || m_view)
        loadPage();
}

void MapEngine::armLoadLimit()
{
    m_loadFailed = false;
    m_clock->cancel(m_loadTimer);
    m_loadTimer = m_clock->schedule(kLoadLimit, this, [this] {
        m_loadTimer = 0;
        if (m_isReady)
            return;
        m_loadFailed = true;
        failPendingCalls(kEngineNotLoaded);
        releaseWaiters(kEngineNotLoaded);
    });
}

void MapEngine::releaseWaiters(const std::optional<QString> &failure)
{
    std::deque<std::shared_ptr<Waiter>> waiters;
    waiters.swap(m_readyWaiters);
    for (const std::shared_ptr<Waiter> &waiter : waiters) {
        m_clock->cancel(waiter->timer);
        waiter->failure = failure;
        waiter->done = true;
        waiter->handle.resume();
    }
}

void MapEngine::failPendingCalls(const QString &message)
{
    std::map<quint64, std::shared_ptr<PendingCall>> pending;
    pending.swap(m_pending);
    for (auto &[id, call] : pending) {
        m_clock->cancel(call->timer);
        call->failure = message;
        if (call->handle)
            call->handle.resume();
    }
}

QCoro::Task<> MapEngine::ready()
{
    co_await ReadyAwaiter(this, std::nullopt);
}

QCoro::Task<bool> MapEngine::readyWithin(Clock::Duration limit)
{
    try {
        co_await ReadyAwaiter(this, limit);
        co_return true;
    } catch (const EngineError &) {
        co_return false;
    }
}

QCoro::Task<JSONValue> MapEngine::call(QString name, JSONValue arguments)
{
    co_return co_await call(std::move(name), std::move(arguments), CancelToken());
}

QCoro::Task<JSONValue> MapEngine::call(QString name, JSONValue arguments, CancelToken cancel)
{
    cancel.throwIfCancelled();
    const auto native = m_natives.constFind(name);
    if (native == m_natives.cend()) {
        co_return co_await unlessCancelled(
            [](MapEngine *engine, QString command, JSONValue args) -> QCoro::Task<JSONValue> {
                co_await engine->ready();
                co_return co_await engine->raw(std::move(command), std::move(args));
            }(this, std::move(name), std::move(arguments)),
            cancel);
    }
    // The service's own token: cancelled with the caller's, or when the call limit passes.
    CancelToken work;
    auto silent = std::make_shared<bool>(false);
    const CancelToken::Registration forward = cancel.onCancel([work]() mutable { work.cancel(); });
    const Clock::TimerId limit = m_clock->schedule(kCallLimit, nullptr, [work, silent]() mutable {
        *silent = true;
        work.cancel();
    });
    const NativeService service = *native; // the service may be replaced while it runs
    try {
        JSONValue reply = co_await unlessCancelled(service(std::move(arguments), work), work);
        m_clock->cancel(limit);
        co_return reply;
    } catch (const CancelledError &) {
        m_clock->cancel(limit);
        if (*silent)
            throw EngineError(kEngineSilent);
        throw;
    }
}

void MapEngine::registerNative(const QString &name, NativeService service)
{
    if (service)
        m_natives.insert(name, std::move(service));
    else
        m_natives.remove(name);
}

void MapEngine::send(QString name, JSONValue arguments)
{
    if (m_resting)
        return; // the page that comes back is sent everything again
    [](MapEngine *engine, QString command, JSONValue args) -> QCoro::Task<> {
        try {
            co_await engine->call(std::move(command), std::move(args));
        } catch (const std::exception &) {
            // a command's failure matters to no one
        }
    }(this, std::move(name), std::move(arguments));
}

void MapEngine::sendData(QString name, QByteArray arguments)
{
    if (m_resting)
        return; // the page that comes back is sent everything again
    [](MapEngine *engine, QString command, QByteArray args) -> QCoro::Task<> {
        try {
            co_await engine->callData(std::move(command), std::move(args));
        } catch (const std::exception &) {
            // a command's failure matters to no one
        }
    }(this, std::move(name), std::move(arguments));
}

QCoro::Task<JSONValue> MapEngine::callData(QString name, QByteArray arguments)
{
    co_await ready();
    co_return co_await rawData(std::move(name), std::move(arguments));
}

QCoro::Task<JSONValue> MapEngine::raw(QString name, JSONValue arguments)
{
    if (m_surface == Surface::None) {
        if (!m_pageCall)
            throw EngineError(kEngineNoBridge);
        const PageCall pageCall = m_pageCall; // the bridge may be replaced while the call runs
        co_return co_await pageCall(std::move(name), std::move(arguments));
    }
    // a named value, not a temporary inside the co_await: GCC 12 destroys those twice
    QByteArray text = arguments.isNull() ? QByteArrayLiteral("{}") : arguments.data();
    co_return co_await rawData(std::move(name), std::move(text));
}

QCoro::Task<JSONValue> MapEngine::rawData(QString name, QByteArray text)
{
    if (m_surface == Surface::None) {
        if (!m_pageCall)
            throw EngineError(kEngineNoBridge);
        const PageCall pageCall = m_pageCall; // the bridge may be replaced while the call runs
        JSONValue arguments = JSONValue::from(text).value_or(JSONValue());
        co_return co_await pageCall(std::move(name), std::move(arguments));
    }
    const quint64 id = m_nextCallId++;
    auto pending = std::make_shared<PendingCall>();
    pending->timer = m_clock->schedule(kCallLimit, this, [this, id] {
        const auto found = m_pending.find(id);
        if (found == m_pending.end())
            return;
        const std::shared_ptr<PendingCall> call = found->second;
        m_pending.erase(found);
        call->failure = kEngineSilent;
        if (call->handle)
            call->handle.resume();
    });
    m_pending.emplace(id, pending);
    Q_EMIT m_bridge->callRequested(double(id), name, QString::fromUtf8(text));
    JSONValue value = co_await ReplyAwaiter(pending);
    // a boolean answer arrives as the number of the script's conversion, as it always has
    if (value.kind() == JSONValue::Kind::Bool)
        value = JSONValue(value.asBool() == true ? 1.0 : 0.0);
    co_return value;
}

void MapEngine::deliverReply(const QString &text)
{
    const std::optional<JSONValue> reply = JSONValue::from(text.toUtf8());
    if (!reply || !reply->asObject())
        return;
    const JSONValue *idValue = (*reply)["id"];
    const std::optional<double> id = idValue ? idValue->asDouble() : std::nullopt;
    if (!id || *id < 1)
        return;
    const auto found = m_pending.find(quint64(*id));
    if (found == m_pending.end())
        return; // late: the call already failed
    const std::shared_ptr<PendingCall> call = found->second;
    m_pending.erase(found);
    m_clock->cancel(call->timer);
    const JSONValue *ok = (*reply)["ok"];
    if (ok && ok->asBool() == true) {
        const JSONValue *value = (*reply)["value"];
        call->value = value ? *value : JSONValue(nullptr);
    } else {
        const JSONValue *error = (*reply)["error"];
        call->failure = error && error->asString() ? *error->asString() : kServiceFailed;
    }
    if (call->handle)
        call->handle.resume();
}

void MapEngine::receive(const QString &text)
{
    const std::optional<JSONValue> body = JSONValue::from(text.toUtf8());
    if (!body || !body->asObject())
        return;
    const JSONValue *type = (*body)["type"];
    if (!type || !type->asString())
        return;
    const EngineEvent event{*type->asString(), *body};
    if (event.type == QLatin1String("camera"))
        keepCamera(*body);
    if (event.type == QLatin1String("ready")) {
        // the page that will answer is a new one: what the old one owed is lost
        failPendingCalls(kEngineReloaded);
        // a page that came back by itself after its process ended needs no reload any more
        m_clock->cancel(m_reloadTimer);
        m_reloadTimer = 0;
        QMetaObject::invokeMethod(this, [this] { initialize(); }, Qt::QueuedConnection);
    }
    // a shown map has its style, its overlays follow at once: the hidden pages may load now
    if (m_view && event.type == QLatin1String("styleLoaded")) {
        for (MapEngine *held : heldEngines().values())
            held->releaseHold();
    }
    dispatch(event);
}

void MapEngine::keepCamera(const JSONValue &event)
{
    const JSONValue *lat = event["lat"];
    const JSONValue *lon = event["lon"];
    const JSONValue *zoom = event["zoom"];
    const JSONValue *bearing = event["bearing"];
    if (!lat || !lon || !zoom || !lat->asDouble() || !lon->asDouble() || !zoom->asDouble())
        return;
    m_lastCamera = JSONValue::object({{"center", JSONValue::object({{"lat", *lat->asDouble()}, {"lon", *lon->asDouble()}})},
                                      {"zoom", *zoom->asDouble()},
                                      {"bearing", bearing && bearing->asDouble() ? *bearing->asDouble() : 0.0}});
}

void MapEngine::dispatch(const EngineEvent &event)
{
    const QHash<QUuid, Listener> listeners = m_listeners; // handlers may change the set
    for (const Listener &listener : listeners)
        listener(event);
}

void MapEngine::frameForUser(JSONValue arguments)
{
    // Told before the page has the command: a follow step that comes meanwhile would pull the
    // camera back onto the boat behind the framing.
    dispatch(EngineEvent{QStringLiteral("userMove"), JSONValue::object({{"type", "userMove"}})});
    send(QStringLiteral("fitBounds"), std::move(arguments));
}

QCoro::Task<> MapEngine::initialize()
{
    JSONValue::Object arguments = m_initArguments;
    if (!arguments.contains(QStringLiteral("locale")))
        arguments[QStringLiteral("locale")] = AppLocales::code(AppLocales::current());
    const Catalogue catalogue = currentCatalogue();
    arguments[QStringLiteral("online")] = m_network->isOnline();
    // a page nobody sees (the services' one) answers without drawing a map
    arguments[QStringLiteral("view")] = m_view != nullptr;
    arguments[QStringLiteral("idle")] = gIdle;
    arguments[QStringLiteral("lowPower")] = gLowPower;
    arguments[QStringLiteral("downloaded")] = stringArray(catalogue.downloaded);
    arguments[QStringLiteral("acceptedTerms")] = stringArray(catalogue.acceptedTerms);
    QPointer<MapEngine> self(this);
    try {
        co_await raw(QStringLiteral("init"), JSONValue(std::move(arguments)));
    } catch (const EngineError &error) {
        if (!self)
            co_return;
        if (error.message() == kEngineReloaded || error.message() == kEngineClosed)
            co_return; // a newer page runs its own exchange
        setLastError(error.message());
    }
    if (!self)
        co_return;
    m_clock->cancel(m_loadTimer);
    m_loadTimer = 0;
    m_loadFailed = false;
    m_crashStreak = 0;
    if (m_lastError == QString::fromUtf16(kCrashingText))
        setLastError(std::nullopt); // given up on, the page came back all the same
    if (std::exchange(m_restoreCamera, false) && m_lastCamera) {
        // the page made after a rest starts where the last one was left, ahead of what the
        // screens send it
        [](MapEngine *engine, JSONValue camera) -> QCoro::Task<> {
            try {
                co_await engine->raw(QStringLiteral("camera"), std::move(camera));
            } catch (const EngineError &) {
                // a page that went meanwhile: the next one starts again from its screens
            }
        }(this, *m_lastCamera);
    }
    setIsReady(true);
    engineRegistry().insert(this);
    m_lastOnline = m_network->isOnline();
    m_lastChartRevision = currentCatalogue().revision;
    startWatching();
    releaseWaiters(std::nullopt);
}

void MapEngine::setActivity(bool idle, bool lowPower)
{
    if (gIdle == idle && gLowPower == lowPower)
        return;
    gIdle = idle;
    gLowPower = lowPower;
    const QList<MapEngine *> engines = engineRegistry().values();
    for (MapEngine *engine : engines)
        engine->send(QStringLiteral("configure"), JSONValue::object({{"idle", idle}, {"lowPower", lowPower}}));
}

bool MapEngine::isIdle()
{
    return gIdle;
}

void MapEngine::followApplicationState(bool lowPower)
{
    static bool following = false;
    if (following || !qGuiApp)
        return;
    following = true;
    setActivity(gIdle, lowPower);
    // Without the focus the program is idle after a while (a glance at another window is not);
    // hidden or suspended at once; active again at once.
    static Clock::TimerId pending = 0;
    const auto follow = [](Qt::ApplicationState state) {
        Clock &clock = Clock::shared();
        clock.cancel(pending);
        pending = 0;
        if (state == Qt::ApplicationActive) {
            setActivity(false, gLowPower);
        } else if (state == Qt::ApplicationInactive) {
            pending = clock.schedule(kIdleAfter, nullptr, [] {
                pending = 0;
                setActivity(true, gLowPower);
            });
        } else {
            setActivity(true, gLowPower);
        }
    };
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp, follow);
    follow(QGuiApplication::applicationState());
}

void MapEngine::startWatching()
{
    if (gWatching)
        return;
    gWatching = true;
    []() -> QCoro::Task<> {
        Clock &clock = Clock::shared();
        for (;;) {
            try {
                co_await clock.sleep(kWatchInterval);
            } catch (const std::exception &) {
                // the clock dropped its timers (a switch of time base): the next page to get
                // ready starts the loop again on the new base
                gWatching = false;
                co_return;
            }
            const Catalogue catalogue = currentCatalogue();
            const QList<MapEngine *> engines = engineRegistry().values();
            for (MapEngine *engine : engines) {
                if (engineRegistry().contains(engine))
                    engine->watch(engine->m_network->isOnline(), catalogue);
            }
        }
    }();
}

void MapEngine::watch(bool online, const Catalogue &catalogue)
{
    if (!m_isReady)
        return;
    if (m_lastChartRevision != catalogue.revision) {
        m_lastChartRevision = catalogue.revision;
        m_lastOnline = online;
        send(QStringLiteral("configure"), JSONValue::object({{"online", online},
                                                             {"downloaded", stringArray(catalogue.downloaded)},
                                                             {"acceptedTerms", stringArray(catalogue.acceptedTerms)}}));
        send(QStringLiteral("reloadCharts"), JSONValue(JSONValue::Object{}));
    } else if (m_lastOnline != online) {
        m_lastOnline = online;
        send(QStringLiteral("configure"), JSONValue::object({{"online", online}}));
    }
}

QCoro::Task<JSONValue> MapEngine::serviceValue(QString name, JSONValue arguments)
{
    const JSONValue reply = co_await call(std::move(name), std::move(arguments));
    co_return serviceReply(reply);
}

JSONValue MapEngine::serviceReply(const JSONValue &reply)
{
    const JSONValue *ok = reply["ok"];
    if (ok && ok->kind() == JSONValue::Kind::Bool && ok->asBool() == true) {
        const JSONValue *value = reply["value"];
        return value ? *value : JSONValue(nullptr);
    }
    const JSONValue *error = reply["error"];
    const JSONValue *code = reply["code"];
    throw EngineError(error && error->asString() ? *error->asString() : kServiceFailed,
                      code ? code->asString() : std::nullopt);
}

void MapEngine::configureOnLoad(const JSONValue::Object &arguments)
{
    for (const auto &[key, value] : arguments)
        m_initArguments[key] = value;
}

QUuid MapEngine::listen(Listener listener)
{
    const QUuid id = QUuid::createUuid();
    m_listeners.insert(id, std::move(listener));
    return id;
}

void MapEngine::unlisten(const std::optional<QUuid> &id)
{
    if (id)
        m_listeners.remove(*id);
}

void MapEngine::setOverlay(const QString &id, int z, const std::vector<GeoFeature> &features)
{
    sendData(QStringLiteral("setOverlay"), overlayArguments(id, z, features));
}

QByteArray MapEngine::overlayArguments(const QString &id, int z, const std::vector<GeoFeature> &features)
{
    return overlayArguments(id, z, GeoFeature::textSizeHint(features),
                            [&features](JSONWriter &writer) { GeoFeature::writeCollection(writer, features); });
}

QByteArray MapEngine::tableOverlayArguments(const QString &id, int z, const std::vector<GeoFeature> &features,
                                            GeoFeature::TableTexts texts)
{
    // the table drops each feature's keys and wrapping, and each position's brackets
    return overlayArguments(id, z, GeoFeature::textSizeHint(features) / 2, [&features, texts](JSONWriter &writer) {
        if (!GeoFeature::writeTable(writer, features, texts))
            GeoFeature::writeCollection(writer, features);
    });
}

QByteArray MapEngine::overlayArguments(const QString &id, int z, qsizetype sizeHint,
                                       const std::function<void(JSONWriter &)> &writeData)
{
    JSONWriter writer(sizeHint);
    writer.beginObject();
    writer.key(u"data");
    writeData(writer);
    writer.key(u"id");
    writer.string(id);
    writer.key(u"z");
    writer.number(z);
    writer.endObject();
    return writer.take();
}

void MapEngine::clearOverlay(const QString &id)
{
    send(QStringLiteral("clearOverlay"), JSONValue::object({{"id", id}}));
}

MapEngine::Navigation MapEngine::navigationFor(const Origin &origin, const QUrl &url, bool linkActivated)
{
    if (origin.isOwn && origin.isOwn(url))
        return Navigation::Load;
    return linkActivated && ExternalLink::isOpenable(url) ? Navigation::OpenOutside : Navigation::Ignore;
}

bool MapEngine::allowNavigation(const QUrl &url, bool linkActivated)
{
    switch (navigationFor(m_origin, url, linkActivated)) {
    case Navigation::Load:
        return true;
    case Navigation::OpenOutside:
        if (gLinkOpener)
            gLinkOpener(url);
        else
            ExternalLink::open(url);
        return false;
    case Navigation::Ignore:
        return false;
    }
    return false;
}

bool MapEngine::decideNavigation(const QUrl &url, bool linkActivated, bool /*isMainFrame*/)
{
    return allowNavigation(url, linkActivated);
}

void MapEngine::pageLoadStarted(const QUrl &url)
{
    if (m_resting)
        return; // what a resting page reports; it loads again once shown
    // a refused navigation starts too, and leaves the page as it was
    if (!m_origin.isOwn || !m_origin.isOwn(url))
        return;
    // the page that owed replies is gone; its successor posts "ready" again
    failPendingCalls(kEngineReloaded);
    if (m_isReady || m_loadFailed)
        setIsReady(false);
    armLoadLimit();
}

void MapEngine::pageProcessEnded()
{
    if (m_resting)
        return; // a resting page: it loads again once shown
    failPendingCalls(kEngineReloaded);
    setIsReady(false);
    m_clock->cancel(m_reloadTimer);
    m_reloadTimer = 0;
    if (++m_crashStreak > kCrashReloads) {
        // A page whose process dies at every load would be reloaded for ever: give up and say so.
        const QString text = QString::fromUtf16(kCrashingText);
        m_clock->cancel(m_loadTimer);
        m_loadTimer = 0;
        m_loadFailed = true;
        setLastError(text);
        releaseWaiters(text);
        return;
    }
    armLoadLimit();
    if (m_crashStreak == 1) {
        reloadPage(); // a single crash comes back at once
        return;
    }
    m_reloadTimer = m_clock->schedule(kCrashBackoff * (1 << (m_crashStreak - 2)), this, [this] {
        m_reloadTimer = 0;
        // calls made to the dead page since would wait for their limit: the reload ends them now
        failPendingCalls(kEngineReloaded);
        reloadPage();
    });
}

bool MapEngine::isShown() const
{
    // placed, the container says; a view never placed is shown where it was put by hand
    const QQuickItem *item = m_host ? m_host.data() : m_view.data();
    return item && item->isVisible() && item->window();
}

void MapEngine::viewShownChanged()
{
    if (m_surface != Surface::View)
        return;
    // the browser stops the frames of a view hidden or out of the window by itself
    if (isShown()) {
        m_clock->cancel(m_restTimer);
        m_restTimer = 0;
        if (m_resting)
            wake();
        return;
    }
    if (m_view && m_restTimer == 0 && !m_resting) {
        m_restTimer = m_clock->schedule(kRestAfter, this, [this] {
            m_restTimer = 0;
            rest();
        });
    }
}

void MapEngine::rest()
{
    if (!m_view || isShown() || m_resting)
        return;
    // The view goes, and its page and renderer process with it: a frozen page would still hold
    // its process and memory for as long as the program runs.
    m_resting = true;
    failPendingCalls(kEngineReloaded);
    m_clock->cancel(m_loadTimer);
    m_loadTimer = 0;
    m_clock->cancel(m_reloadTimer);
    m_reloadTimer = 0;
    m_loadFailed = false;
    engineRegistry().remove(this);
    setIsReady(false);
    QQuickItem *view = m_view;
    m_view = nullptr;
    disconnect(view, nullptr, this, nullptr);
    // at once, not later: a page still there would answer the bridge beside the next one
    delete view;
    m_restoreCamera = m_lastCamera.has_value();
    Q_EMIT webViewChanged();
}

void MapEngine::wake()
{
    m_resting = false;
    // The new page missed what was sent while the engine rested: its screens send it everything
    // on "styleLoaded". The load limit holds as for any load.
    createView();
    if (!m_view)
        return;
    startLoad();
}
