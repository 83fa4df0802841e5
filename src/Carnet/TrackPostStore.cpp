/*
 * Holds the posted moments of one vessel at a time and keeps that list in step with the server.
 * load() and refresh() fetch it, remove() and insert() adjust it locally, and these changes pass
 * through setPosts() or adopt(), which signal only real changes. Each coroutine keeps a QPointer,
 * because the store may be destroyed while a request is awaited.
 */
#include "Carnet/TrackPostStore.h"

#include "Core/APIClient.h"
#include "Core/APIError.h"

#include <QtCore/QPointer>

#include <algorithm>

TrackPostStore::TrackPostStore(APIClient &client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

TrackPostStore &TrackPostStore::shared()
{
    static auto *instance = new TrackPostStore(APIClient::shared());
    return *instance;
}

std::vector<TrackPost> TrackPostStore::postsFor(const QString &vesselId) const
{
    // A vessel that is not loaded gives an empty list, never another vessel's posts.
    return m_loadedVesselId == vesselId ? m_posts : std::vector<TrackPost>{};
}

// The arguments are taken by value because the coroutine needs them after it has suspended, when a
// caller's string may be gone.
QCoro::Task<> TrackPostStore::load(QString vesselId, bool force)
{
    // An empty list is not treated as cached, so a vessel without posts is asked for again each
    // time.
    if (!force && m_loadedVesselId == vesselId && !m_posts.empty())
        co_return;
    setLoading(true);
    const QPointer<TrackPostStore> self(this);
    try {
        std::vector<TrackPost> posts = co_await m_client.trackPosts(vesselId);
        if (!self)
            co_return;
        adopt(vesselId, std::move(posts));
        setError(std::nullopt);
    } catch (...) {
        if (!self)
            co_return;
        setError(APIError::describe(std::current_exception()));
    }
    setLoading(false);
}

// Works quietly: no loading flag, and on failure the present list and error text stay as they are.
QCoro::Task<> TrackPostStore::refresh(QString vesselId)
{
    const QPointer<TrackPostStore> self(this);
    try {
        std::vector<TrackPost> posts = co_await m_client.trackPosts(vesselId);
        if (!self)
            co_return;
        adopt(vesselId, std::move(posts));
    } catch (...) {
    }
}

QCoro::Task<> TrackPostStore::remove(QString vesselId, QString postId)
{
    const QPointer<TrackPostStore> self(this);
    try {
        co_await m_client.deleteTrackPost(vesselId, postId);
        if (!self)
            co_return;
        // Another vessel may have been loaded during the request; its list must not be touched.
        if (m_loadedVesselId == vesselId) {
            std::vector<TrackPost> kept = m_posts;
            std::erase_if(kept, [&](const TrackPost &post) { return post.id == postId; });
            setPosts(std::move(kept));
        }
        setError(std::nullopt);
    } catch (...) {
        if (self)
            setError(APIError::describe(std::current_exception()));
    }
}

void TrackPostStore::insert(const QString &vesselId, const TrackPost &post)
{
    if (m_loadedVesselId != vesselId)
        return;
    std::vector<TrackPost> posts = m_posts;
    // Replaces a post with the same id instead of doubling it: inserting a new A into [A, B] gives
    // [B, A].
    std::erase_if(posts, [&](const TrackPost &known) { return known.id == post.id; });
    posts.push_back(post);
    setPosts(std::move(posts));
}

void TrackPostStore::clear()
{
    adopt(std::nullopt, {});
}

void TrackPostStore::adopt(std::optional<QString> vesselId, std::vector<TrackPost> posts)
{
    if (vesselId == m_loadedVesselId) {
        setPosts(std::move(posts));
        return;
    }
    m_loadedVesselId = std::move(vesselId);
    m_posts = std::move(posts);
    // Emitted even if both lists are equal, for instance empty, because postsFor() now answers for
    // a different vessel.
    Q_EMIT postsChanged();
}

void TrackPostStore::setPosts(std::vector<TrackPost> posts)
{
    if (posts == m_posts)
        return;
    m_posts = std::move(posts);
    Q_EMIT postsChanged();
}

void TrackPostStore::setLoading(bool value)
{
    if (value == m_isLoading)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void TrackPostStore::setError(std::optional<QString> text)
{
    if (text == m_error)
        return;
    m_error = std::move(text);
    Q_EMIT errorChanged();
}
