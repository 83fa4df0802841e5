/*
 * Shows one vessel's published moments as points on a map engine and follows the selected one.
 * draw() runs after a change of posts, engine, vessel or map style; it replaces the overlay and
 * brings the selection in line with the store. Changes of selection go through select(), which
 * keeps m_selected, the detail card and the open confirmation consistent. A loop refreshes the
 * store while there are both an engine and a vessel.
 */
#include "Carnet/CarnetMapModel.h"

#include "Carnet/MomentCard.h"
#include "Carnet/TrackPostOutbox.h"
#include "Carnet/TrackPostStore.h"
#include "Chat/MediaImageCache.h"
#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Engine/MapEngine.h"

#include <chrono>

CarnetMapModel::CarnetMapModel(QObject *parent)
    : CarnetMapModel(Services{TrackPostStore::shared(), TrackPostOutbox::shared(), Clock::shared(), APIClient::shared(),
                              MediaImageCache::shared()},
                     parent)
{
}

CarnetMapModel::CarnetMapModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    connect(&m_services.store, &TrackPostStore::postsChanged, this, &CarnetMapModel::draw);
}

CarnetMapModel::~CarnetMapModel()
{
    m_refresh.cancel();
    if (m_engine)
        m_engine->unlisten(m_listener);
}

void CarnetMapModel::setEngine(MapEngine *engine)
{
    if (m_engine == engine)
        return;
    // The listener belongs to the old engine, so it is removed before m_engine changes.
    if (m_engine)
        m_engine->unlisten(m_listener);
    m_listener.reset();
    m_engine = engine;
    if (engine) {
        QPointer<CarnetMapModel> self(this);
        m_listener = engine->listen([self](const EngineEvent &event) {
            if (self)
                self->handle(event);
        });
        draw();
    }
    // With no engine this only stops the running loop.
    startRefreshing();
    Q_EMIT engineChanged();
}

void CarnetMapModel::setVesselId(const QString &vesselId)
{
    if (vesselId == m_vesselId)
        return;
    m_vesselId = vesselId;
    // The selection belongs to the previous vessel, so it goes before the new posts are drawn.
    select(std::nullopt);
    draw();
    startRefreshing();
    Q_EMIT vesselIdChanged();
}

// Posts with a NaN or infinite coordinate are left out, so the result may be shorter than the
// input. The id set here is the one handle() looks for in a tap.
std::vector<GeoFeature> CarnetMapModel::features(const std::vector<TrackPost> &posts)
{
    std::vector<GeoFeature> features;
    features.reserve(posts.size());
    for (const TrackPost &post : posts) {
        if (!std::isfinite(post.lat) || !std::isfinite(post.lng))
            continue;
        features.push_back(GeoFeature::point(post.lat, post.lng,
                                             {{QStringLiteral("id"), post.id},
                                              {QStringLiteral("color"), QStringLiteral("#E8833A")},
                                              {QStringLiteral("radius"), post.media ? 8 : 6}}));
    }
    return features;
}

void CarnetMapModel::handle(const EngineEvent &event)
{
    if (event.type == QLatin1String("ready") || event.type == QLatin1String("styleLoaded")) {
        draw();
        return;
    }
    if (event.type != QLatin1String("tap"))
        return;
    const JSONValue *hits = event.body["hits"];
    if (!hits || !hits->asArray())
        return;
    // The first hit on this overlay whose id is still in the store wins; when none matches, the
    // selection stays as it was.
    for (const JSONValue &hit : *hits->asArray()) {
        const JSONValue *overlay = hit["overlay"];
        const JSONValue *id = hit["id"];
        if (!overlay || !overlay->asString() || *overlay->asString() != kOverlayId || !id || !id->asString())
            continue;
        for (const TrackPost &post : m_services.store.postsFor(m_vesselId)) {
            if (post.id == *id->asString()) {
                select(post);
                return;
            }
        }
    }
}

QString CarnetMapModel::selectedTitle() const
{
    return m_selected ? Fmt::dateTime(m_selected->capturedAt) : QString();
}

void CarnetMapModel::showPost(const QString &postId)
{
    const std::vector<TrackPost> posts = m_services.store.postsFor(m_vesselId);
    const auto post = std::find_if(posts.begin(), posts.end(), [&](const TrackPost &p) { return p.id == postId; });
    // Unlike a tap, an unknown id clears the selection.
    select(post == posts.end() ? std::nullopt : std::optional<TrackPost>(*post));
}

void CarnetMapModel::closeDetail()
{
    select(std::nullopt);
}

void CarnetMapModel::requestDelete()
{
    if (!m_selected || m_confirmsDelete)
        return;
    m_confirmsDelete = true;
    Q_EMIT confirmationChanged();
}

void CarnetMapModel::confirmDelete()
{
    // Dismissing leaves m_selected in place, so this also works after the dialog has closed. The
    // detail closes without waiting for the server, while the point stays until draw() gets a list
    // without it.
    dismissConfirmation();
    if (!m_selected)
        return;
    Async::spawn(m_services.store.remove(m_vesselId, m_selected->id));
    select(std::nullopt);
}

void CarnetMapModel::dismissConfirmation()
{
    if (!m_confirmsDelete)
        return;
    m_confirmsDelete = false;
    Q_EMIT confirmationChanged();
}

void CarnetMapModel::draw()
{
    if (!m_engine)
        return;
    const std::vector<TrackPost> posts = m_services.store.postsFor(m_vesselId);
    if (posts.empty())
        m_engine->clearOverlay(kOverlayId);
    else
        m_engine->setOverlay(kOverlayId, kOverlayZ, features(posts));
    // The selected post is matched by id: if it has left the list it is deselected, and if its
    // content changed the card gets the new version.
    if (m_selected) {
        const auto still = std::find_if(posts.begin(), posts.end(), [&](const TrackPost &p) { return p.id == m_selected->id; });
        if (still == posts.end())
            select(std::nullopt);
        else if (*still != *m_selected)
            select(*still);
    }
}

void CarnetMapModel::select(std::optional<TrackPost> post)
{
    if (post == m_selected)
        return;
    m_selected = std::move(post);
    if (m_selected) {
        if (m_card)
            m_card->setEntry(MomentEntry::published(*m_selected));
        else
            m_card = new MomentCard(MomentEntry::published(*m_selected), m_services.client, m_services.cache, this);
    } else if (m_card) {
        m_card->deleteLater();
        m_card = nullptr;
    }
    // A confirmation cannot stay open without its moment.
    if (!m_selected && m_confirmsDelete) {
        m_confirmsDelete = false;
        Q_EMIT confirmationChanged();
    }
    Q_EMIT selectionChanged();
}

void CarnetMapModel::startRefreshing()
{
    m_refresh.cancel();
    // Each loop has its own token, so cancelling the old loop does not stop the new one.
    m_refresh = CancelToken();
    if (!m_engine || m_vesselId.isEmpty())
        return;
    Async::spawn(refreshLoop(m_refresh));
}

QCoro::Task<> CarnetMapModel::refreshLoop(CancelToken cancel)
{
    // Taken before the first wait, as the model may be destroyed while the loop is suspended.
    const QPointer<CarnetMapModel> self(this);
    const QString vesselId = m_vesselId;
    TrackPostStore &store = m_services.store;
    TrackPostOutbox &outbox = m_services.outbox;
    Clock &clock = m_services.clock;
    for (;;) {
        // The first refresh comes at once and the pause starts after it ends, so a loop does not
        // overlap its own requests. If the loop is cancelled meanwhile, no flush follows.
        co_await store.refresh(vesselId);
        if (!self || cancel.isCancelled())
            co_return;
        outbox.flush();
        co_await clock.sleep(std::chrono::milliseconds(kRefreshIntervalMs), cancel);
    }
}
