/*
 * Feeds the charts from one coroutine: start() spawns loop(), which awaits tick() and then sleeps
 * a second. Tap and style events come in through handle(), and every route to the charts' content
 * ends in render(). Two pieces of state steer the work: m_vesselId, the vessel being followed, and
 * m_lastKey, the ids last drawn. Clearing m_lastKey is how other methods force a redraw, and it is
 * shared by all attached charts. The coroutines can outlive the layer, so they look at a QPointer
 * to it after a wait before they touch a member again.
 */
#include "Anchor/CommunicationLayer.h"

#include "Account/AuthStore.h"
#include "Anchor/MobJournal.h"
#include "Anchor/MobOverlay.h"
#include "Carnet/TrackPostOutbox.h"
#include "Carnet/TrackPostStore.h"
#include "Chat/ChatStore.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Engine/MapEngine.h"

#include <QtCore/QSettings>
#include <QtQml/QQmlEngine>

#include <algorithm>
#include <chrono>

CommunicationLayer::CommunicationLayer(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

CommunicationLayer::~CommunicationLayer()
{
    stopLoop();
}

CommunicationLayer &CommunicationLayer::shared()
{
    static CommunicationLayer *layer = [] {
        auto *created = new CommunicationLayer(Services{
            Clock::shared(), MobJournal::shared(), TrackPostStore::shared(),
            []() -> std::optional<QString> {
                // Read afresh at each call, so tick() can notice a change of vessel by comparing
                // the answer with m_vesselId.
                const auto &vessel = AuthStore::shared().selectedVessel();
                return vessel ? std::optional<QString>(vessel->id) : std::nullopt;
            },
            [](const QString &vesselId) { return &ChatStore::shared(ChatChannel::vessel(vesselId)); },
            [] { TrackPostOutbox::shared().flush(); }});
        // The account store keeps this callback, so it holds a weak pointer and does nothing once
        // the layer is gone.
        QPointer<CommunicationLayer> weak(created);
        AuthStore::shared().onReset([weak] {
            if (weak)
                weak->reset();
        });
        QObject::connect(&AuthStore::shared(), &AuthStore::selectedVesselChanged, created,
                         &CommunicationLayer::selectedVesselChanged);
        return created;
    }();
    return *layer;
}

CommunicationLayer *CommunicationLayer::create(QQmlEngine *, QJSEngine *)
{
    CommunicationLayer *instance = &shared();
    // Without this the QML engine would take the singleton as its own and delete it, while
    // shared() goes on handing it out.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

// MARK: State

void CommunicationLayer::setShowsPostsOnMap(bool shows)
{
    if (shows != m_showsPostsOnMap) {
        m_showsPostsOnMap = shows;
        Q_EMIT showsPostsOnMapChanged();
    }
    // Called even when the value is unchanged, since render() stops at an equal key. Hiding turns
    // a key such as "a,b|m" into "|m": the moments are cleared and the past points stay.
    render();
}

void CommunicationLayer::setDrawerOpen(bool open)
{
    if (open == m_drawerOpen)
        return;
    m_drawerOpen = open;
    Q_EMIT drawerOpenChanged();
}

QString CommunicationLayer::drawerTab() const
{
    const QString tab = QSettings().value(kTabKey).toString();
    return tab == QLatin1String("carnet") ? tab : QStringLiteral("chat");
}

void CommunicationLayer::setDrawerTab(const QString &tab)
{
    // What counts is the tab as read back, not the text stored: writing an unknown name while
    // "chat" is showing still reads as "chat", so no signal goes out.
    const QString before = drawerTab();
    QSettings().setValue(kTabKey, tab);
    if (drawerTab() != before)
        Q_EMIT drawerTabChanged();
}

void CommunicationLayer::setSelectedPost(std::optional<TrackPost> post)
{
    if (post == m_selectedPost)
        return;
    m_selectedPost = std::move(post);
    Q_EMIT selectedPostChanged();
}

void CommunicationLayer::setUnreadCount(int count)
{
    if (count == m_unreadCount)
        return;
    m_unreadCount = count;
    Q_EMIT unreadCountChanged();
}

// Null without a followed vessel or a chat service, so callers test it. It goes by m_vesselId, not
// by the account's current selection.
ChatStore *CommunicationLayer::chat() const
{
    return m_vesselId && m_services.chat ? m_services.chat(*m_vesselId) : nullptr;
}

// MARK: Charts

void CommunicationLayer::attach(MapEngine *engine)
{
    if (!engine)
        return;
    std::erase_if(m_engines, [engine](const Slot &slot) {
        if (slot.engine == engine)
            engine->unlisten(slot.listener); // one listener per chart: attaching again replaces it
        return !slot.engine || slot.engine == engine;
    });
    // The destructor does not unlisten from the charts, so the listener must cope with a layer
    // that is gone.
    const QPointer<CommunicationLayer> self(this);
    const QUuid listener = engine->listen([self](const EngineEvent &event) {
        if (self)
            self->handle(event);
    });
    m_engines.push_back({engine, listener});
    start();
    // The new chart has no overlays yet, but the key may already match the ids drawn elsewhere.
    // Emptying it makes render() send to every chart.
    m_lastKey.clear();
    render();
}

void CommunicationLayer::detach(MapEngine *engine)
{
    std::erase_if(m_engines, [engine](const Slot &slot) {
        // A slot whose chart was destroyed is dropped on the way, and another live chart keeps its
        // slot. With a null `engine` this does nothing but drop such dead slots.
        if (!slot.engine || slot.engine != engine)
            return !slot.engine;
        slot.engine->unlisten(slot.listener);
        slot.engine->clearOverlay(kPostsOverlay);
        slot.engine->clearOverlay(kPointsOverlay);
        return true;
    });
}

void CommunicationLayer::handle(const EngineEvent &event)
{
    // a page loaded afresh (the map rested while hidden, or its process ended) has lost them
    if (event.type == QLatin1String("styleLoaded")) {
        m_lastKey.clear();
        render();
        return;
    }
    if (event.type != QLatin1String("tap") || !event.body.asObject())
        return;
    const JSONValue *hits = event.body["hits"];
    if (!hits || !hits->asArray())
        return;
    // The first hit on the moments' overlay decides and the rest are ignored. A hit "post-17"
    // selects the moment with id "17"; if that moment is no longer in the store, the selection is
    // cleared.
    for (const JSONValue &hit : *hits->asArray()) {
        const JSONValue *overlay = hit.asObject() ? hit["overlay"] : nullptr;
        if (!overlay || overlay->asString() != std::optional<QString>(kPostsOverlay))
            continue;
        const JSONValue *id = hit["id"];
        if (!id || !id->asString())
            return;
        const std::vector<TrackPost> &posts = m_services.posts.posts();
        const auto found = std::find_if(posts.begin(), posts.end(), [&](const TrackPost &post) {
            return QStringLiteral("post-") + post.id == *id->asString();
        });
        setSelectedPost(found == posts.end() ? std::nullopt : std::optional<TrackPost>(*found));
        return;
    }
}

void CommunicationLayer::render()
{
    std::erase_if(m_engines, [](const Slot &slot) { return !slot.engine; });
    if (m_engines.empty())
        return;
    const std::vector<TrackPost> posts = m_showsPostsOnMap ? m_services.posts.posts() : std::vector<TrackPost>();
    const MobJournal &journal = m_services.journal;
    const std::optional<MobJournalEntry> active = journal.activeMob();
    std::vector<MobJournalEntry> points = journal.mobPoints();
    // The alert that stands is not a past point, so it is left out here even if the journal lists
    // it.
    if (active)
        std::erase_if(points, [&](const MobJournalEntry &entry) { return entry.id == active->id; });

    QStringList postIds, pointIds;
    for (const TrackPost &post : posts)
        postIds.append(post.id);
    for (const MobJournalEntry &entry : points)
        pointIds.append(entry.id);
    // Moments "a" and "b" with point "m" give "a,b|m". With nothing to show the key is "|", which
    // still differs from an emptied m_lastKey, so a forced redraw also clears leftover overlays.
    const QString key = postIds.join(QLatin1Char(',')) + QLatin1Char('|') + pointIds.join(QLatin1Char(','));
    if (key == m_lastKey)
        return;
    m_lastKey = key;

    std::vector<GeoFeature> postFeatures, pointFeatures;
    for (const TrackPost &post : posts)
        postFeatures.push_back(MobOverlay::postFeature(post));
    for (const MobJournalEntry &entry : points)
        pointFeatures.push_back(MobOverlay::pointFeature(entry));
    for (const Slot &slot : m_engines) {
        if (postFeatures.empty())
            slot.engine->clearOverlay(kPostsOverlay);
        else
            slot.engine->setOverlay(kPostsOverlay, MobOverlay::kPostsZ, postFeatures);
        if (pointFeatures.empty())
            slot.engine->clearOverlay(kPointsOverlay);
        else
            slot.engine->setOverlay(kPointsOverlay, MobOverlay::kPointsZ, pointFeatures);
    }
}

// MARK: Loop

void CommunicationLayer::start()
{
    m_services.journal.start();
    const std::optional<QString> vessel = m_services.selectedVesselId ? m_services.selectedVesselId() : std::nullopt;
    if (vessel != m_vesselId) {
        // chat() looks up m_vesselId, so the old store must be unwatched before the vessel is
        // replaced and the new one watched after.
        if (ChatStore *old = chat())
            old->unwatch();
        m_vesselId = vessel;
        m_lastPostsAt.reset(); // the next tick reloads the moments at once
        if (ChatStore *now = chat())
            now->watch();
    }
    // A loop already running is kept and simply goes on with the new vessel; a second one would
    // double every tick.
    if (!m_loop && m_vesselId) {
        m_loop = CancelToken();
        Async::spawn(loop(*m_loop));
    }
}

void CommunicationLayer::selectedVesselChanged()
{
    if (!m_engines.empty())
        start();
}

// Cancels before letting go of the token: dropping it alone would leave the loop running, and
// start() spawns a new loop only when m_loop is empty.
void CommunicationLayer::stopLoop()
{
    if (m_loop)
        m_loop->cancel();
    m_loop.reset();
}

// Takes the token by value, because stopLoop() may empty m_loop while this coroutine is suspended.
// The first tick comes before the first sleep, so a new vessel is served at once.
QCoro::Task<> CommunicationLayer::loop(CancelToken cancel)
{
    const QPointer<CommunicationLayer> self(this);
    Clock &clock = m_services.clock;
    while (self && !cancel.isCancelled()) {
        co_await tick();
        if (!self || cancel.isCancelled())
            co_return;
        co_await clock.sleep(std::chrono::seconds(1), cancel);
    }
}

QCoro::Task<> CommunicationLayer::tick()
{
    const QPointer<CommunicationLayer> self(this);
    const std::optional<QString> vessel = m_services.selectedVesselId ? m_services.selectedVesselId() : std::nullopt;
    // This runs inside the loop being stopped: once the step returns, loop() finds its token
    // cancelled and ends, while start() has spawned a new loop if there is a vessel.
    if (vessel != m_vesselId) {
        stopLoop();
        start();
        co_return;
    }
    if (!vessel)
        co_return;
    if (ChatStore *store = chat()) {
        // Marked before the count is taken, so the count reflects the reading. The cap then turns
        // 140 into 99 and leaves 7 as it is.
        if (m_drawerOpen)
            store->markRead();
        setUnreadCount(std::min(store->unreadCount(), kUnreadCap));
    }
    const qint64 now = m_services.clock.monotonicMs();
    if (!m_lastPostsAt || now - *m_lastPostsAt >= kPostsIntervalMs) {
        // Noted before the wait, so the interval runs from the start of a reload, whatever its
        // outcome. After one at 40000 ms, a tick at 54999 skips and one at 55000 reloads.
        m_lastPostsAt = now;
        co_await m_services.posts.refresh(*vessel);
        if (!self)
            co_return;
        if (m_services.flushOutbox)
            m_services.flushOutbox();
    }
    // Runs at every tick because nothing here listens to the journal's entries: this is how a new
    // or removed past point reaches the charts. Equal ids make it cheap.
    render();
}

// The loop stops first so that it takes no further step for the old account. Forgetting the vessel
// makes a later start() treat even the same one as new and reload its moments. The charts stay
// attached.
void CommunicationLayer::reset()
{
    stopLoop();
    m_vesselId.reset();
    setUnreadCount(0);
    m_services.posts.clear();
    // what the charts showed belonged to the account that left
    for (const Slot &slot : m_engines)
        if (slot.engine) {
            slot.engine->clearOverlay(kPostsOverlay);
            slot.engine->clearOverlay(kPointsOverlay);
        }
    m_lastKey.clear();
}
