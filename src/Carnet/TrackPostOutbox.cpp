/*
 * Stores moments in a per-account queue on disk and posts them one after another. enqueue()
 * writes, flush() checks the conditions and starts the send() coroutine, and each result ends in
 * removeEntry() or settleFailure(). After each change to the queue, changed() copies its contents
 * into m_pending and m_refused, which the getters and the send loop read. The generation ticket
 * ties a run to the account it began with, so after each upload or post a run checks it before
 * touching shared state.
 */
#include "Carnet/TrackPostOutbox.h"

#include "Carnet/TrackPostStore.h"
#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AtomicFile.h"
#include "Core/Clock.h"
#include "Core/JSONEncode.h"
#include "Core/NetworkMonitor.h"
#include "Shared/CacheFile.h"
#include "Tracking/TrackingService.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <algorithm>

namespace {

/** Failures of the way to the server, which say nothing of the moment itself. */
bool outboxTransient(const APIError &error)
{
    // A 503 is transient, so the moment is not charged for it; a 404 is the server's answer to
    // this request and counts as a failure.
    return error.kind() == APIError::Kind::Offline || error.kind() == APIError::Kind::Transport
        || (error.kind() == APIError::Kind::Server && error.status() >= 500);
}

/** A medium the upload would refuse before sending, with the refusal's French text. */
struct CarnetUploadRefusal
{
    // Already worded for the user: settleFailure() shows it as it is.
    QString text;
};

} // namespace

TrackPostOutbox::TrackPostOutbox(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // m_user is still empty here, so the anonymous folder is opened. This also guarantees that
    // m_queue is set before any other method uses it.
    load();
}

TrackPostOutbox &TrackPostOutbox::shared()
{
    // Built on first use and never deleted, so its destructor does not run during program exit.
    static auto *instance = [] {
        auto *outbox = new TrackPostOutbox(Services{APIClient::shared(), Clock::shared(), NetworkMonitor::shared(),
                                                    TrackPostStore::shared(), CacheFile::dataFolder(QStringLiteral("carnet")),
                                                    [] { return TrackingService::shared().queuedCount(); }});
        // The count is read through a callback, which cannot announce a change; this connection
        // does so for isWaitingForTrack.
        QObject::connect(&TrackingService::shared(), &TrackingService::queuedCountChanged, outbox,
                         &TrackPostOutbox::trackQueueChanged);
        return outbox;
    }();
    return *instance;
}

void TrackPostOutbox::setUser(const std::optional<QString> &userId)
{
    // Setting the same account again must not stop its running send or reopen its queue.
    if (userId == m_user)
        return;
    // Comes before the rest, so that a suspended run finds its ticket outdated and leaves the new
    // account's state alone.
    m_generation.bump();
    // Must precede load(): both the queue's folder and directory(), which moveAside() uses, follow
    // from m_user.
    m_user = userId;
    setLastError(std::nullopt);
    setNotice(std::nullopt);
    // A run of the previous account ends at its next step; this account's may start afresh.
    m_flushing = false;
    // The outdated run returns without resetting this flag. Left true, it would make the next
    // send() return at its first check.
    setSending(false);
    load();
}

QString TrackPostOutbox::directory() const
{
    return m_services.folder + u'/' + CacheFile::safeName(m_user.value_or(kAnonymousScope));
}

QString TrackPostOutbox::queuePath() const
{
    return directory() + u'/' + kQueueFileName;
}

std::vector<DurableQueue<PendingTrackPost>::Refused> TrackPostOutbox::refusedFor(const QString &vesselId) const
{
    std::vector<DurableQueue<PendingTrackPost>::Refused> mine;
    // Copies, in queue order, so the caller's list stays valid when the queue changes.
    std::copy_if(m_refused.begin(), m_refused.end(), std::back_inserter(mine),
                 [&](const auto &refused) { return refused.item.vesselId == vesselId; });
    return mine;
}

std::vector<PendingTrackPost> TrackPostOutbox::pendingFor(const QString &vesselId) const
{
    std::vector<PendingTrackPost> mine;
    std::copy_if(m_pending.begin(), m_pending.end(), std::back_inserter(mine),
                 [&](const PendingTrackPost &post) { return post.vesselId == vesselId; });
    return mine;
}

bool TrackPostOutbox::isWaitingForTrack() const
{
    // A missing callback counts as no waiting positions. With 2 moments and 3 positions the answer
    // is true; with 2 moments and 0 positions it is false.
    return !m_pending.empty() && m_services.queuedPositions && m_services.queuedPositions() > 0;
}

void TrackPostOutbox::trackQueueChanged()
{
    // Only tells the bindings to read again; sending still takes a call to flush().
    Q_EMIT isWaitingForTrackChanged();
}

PendingTrackPost TrackPostOutbox::enqueue(const QString &vesselId, const QString &title, const QString &body,
                                          qint64 capturedAtMs, double lat, double lng,
                                          const std::optional<ChatOutgoingMedia> &media)
{
    PendingTrackPost post;
    // Created before anything is written, because it names the media file and later goes to the
    // server with every attempt.
    post.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    post.vesselId = vesselId;
    post.title = title;
    post.body = body;
    post.capturedAt = capturedAtMs;
    post.lat = lat;
    post.lng = lng;
    if (media) {
        const QString fileName = post.id + QStringLiteral(".bin");
        const QString path = directory() + u'/' + fileName;
        // The medium is written before the queue entry, so an entry never names a file that has
        // yet to be written. If writing fails, the media fields stay empty and send() posts the
        // text alone.
        const bool written =
            m_services.writeMedia ? m_services.writeMedia(path, media->data) : CacheFile::write(path, media->data);
        if (written) {
            post.mediaFile = fileName;
            post.mediaMime = media->mime;
            post.mediaWidth = media->width;
            post.mediaHeight = media->height;
            post.mediaDurationMs = media->durationMs;
            post.thumbnail = media->previewData;
        } else {
            setNotice(kMediaWriteText);
        }
    }
    m_queue->append(post);
    // Refreshes m_pending first, since isWaitingForTrack() reads it when the signal below arrives.
    changed();
    Q_EMIT isWaitingForTrackChanged();
    return post;
}

void TrackPostOutbox::flush()
{
    if (m_queue->hasUnsavedChanges()) {
        m_queue->save(); // what the disk refused before goes again first
        changed();
    }
    // The tracker's count is checked only at this start; once running, send() checks the network
    // again before each moment but not the positions.
    if (m_flushing || m_pending.empty() || !m_user || !m_services.network.isOnline()
        || (m_services.queuedPositions && m_services.queuedPositions() > 0))
        return;
    // Set before the spawn, so that a second flush() during the run stops at the check above.
    m_flushing = true;
    const QPointer<TrackPostOutbox> self(this);
    const Generation::Ticket ticket = m_generation.ticket();
    // The pointer and ticket are parameters, not captures: a coroutine copies its parameters into
    // its frame, whereas this temporary lambda and its captures are gone after the statement.
    Async::spawn([](QPointer<TrackPostOutbox> outbox, Generation::Ticket run) -> QCoro::Task<> {
        co_await outbox->send();
        // A run of an earlier account must not clear the flag that a newer run has set.
        if (outbox && outbox->m_generation.isCurrent(run))
            outbox->m_flushing = false;
    }(self, ticket));
}

QCoro::Task<> TrackPostOutbox::send()
{
    if (m_isSending)
        co_return;
    setSending(true);
    const QPointer<TrackPostOutbox> self(this);
    const Generation::Ticket ticket = m_generation.ticket();
    // Tests the pointer first, because m_generation belongs to the object and may be gone after a
    // suspension.
    const auto current = [&] { return self && self->m_generation.isCurrent(ticket); };
    APIClient &client = m_services.client;
    while (!m_pending.empty() && m_services.network.isOnline()) {
        // A copy, because enqueue() or discard() can replace m_pending while the upload is
        // awaited.
        const PendingTrackPost post = m_pending.front();
        std::exception_ptr failure;
        try {
            std::optional<QString> mediaId;
            if (post.mediaFile && post.mediaMime) {
                const auto data = CacheFile::read(directory() + u'/' + *post.mediaFile);
                // Counts as a failure of the moment, with the general text, since retrying cannot
                // be blamed on the network.
                if (!data)
                    throw std::runtime_error("the media file does not read");
                if (const auto refusal = APIClient::uploadRefusal(*data, *post.mediaMime))
                    throw CarnetUploadRefusal{*refusal};
                const ChatMedia media = co_await client.uploadMedia(post.vesselId, *data, *post.mediaMime, post.mediaWidth,
                                                                    post.mediaHeight, post.mediaDurationMs);
                if (!current())
                    co_return;
                mediaId = media.id;
            }
            const TrackPost created = co_await client.createTrackPost(post.vesselId, post.title, post.body, mediaId,
                                                                      post.lat, post.lng, post.capturedAt, true, post.id);
            // If the account changed meanwhile, the entry stays in the old account's queue and is
            // posted again later under the same id.
            if (!current())
                co_return;
            m_services.store.insert(post.vesselId, created);
            // Also refreshes m_pending, so the next turn of the loop finds the following moment at
            // the front.
            removeEntry(post.id, post.mediaFile);
            setLastError(std::nullopt);
            continue;
        } catch (...) {
            failure = std::current_exception();
        }
        // Checked before settling, so that a failure from an old account is not recorded in the
        // new account's queue.
        if (!current())
            co_return;
        settleFailure(post, failure);
        // One failure ends the run. The moment keeps its place for the next flush(), unless it has
        // just been set aside as refused.
        break;
    }
    setSending(false);
}

void TrackPostOutbox::settleFailure(const PendingTrackPost &post, std::exception_ptr error)
{
    std::optional<QString> text;
    try {
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        // A cancelled request says nothing about the moment, so it leaves no message and no count.
        if (apiError.kind() == APIError::Kind::Cancelled)
            return;
        if (apiError.kind() == APIError::Kind::Unauthorized) {
            setLastError(kSessionText);
            return;
        }
        text = apiError.errorDescription();
        if (outboxTransient(apiError)) {
            setLastError(text.value_or(kFailureText));
            return;
        }
    } catch (const CarnetUploadRefusal &refusal) {
        text = refusal.text;
    } catch (...) {
    }
    setLastError(text.value_or(kFailureText));
    // The user may have discarded the moment while it was being sent; then there is nothing left
    // to count.
    if (!m_queue->contains(post.id))
        return;
    PendingTrackPost counted = post;
    counted.failureCount = post.failureCount + 1;
    // With a limit of 5, a moment that had failed 4 times reaches 5 and is set aside; one that had
    // failed 3 times goes to 4 and stays queued.
    if (counted.failureCount >= kFailureLimit) {
        // Kept aside with its medium and shown: only the user abandons a moment.
        m_queue->update(counted);
        m_queue->markRefused(post.id, text.value_or(kFailureText));
    } else {
        m_queue->update(counted);
    }
    changed();
}

void TrackPostOutbox::discard(const PendingTrackPost &post)
{
    removeEntry(post.id, post.mediaFile);
}

void TrackPostOutbox::removeEntry(const QString &id, const std::optional<QString> &mediaFile)
{
    // The id may be among the waiting or the refused moments, so it is taken out of both.
    m_queue->remove(id);
    m_queue->dismissRefused(id);
    changed();
    // The files no longer name the medium before it goes: a crash in between leaves a stray
    // file, never a moment without its medium.
    if (mediaFile && !m_queue->hasUnsavedChanges())
        CacheFile::remove(directory() + u'/' + *mediaFile);
    Q_EMIT isWaitingForTrackChanged();
}

void TrackPostOutbox::load()
{
    DurableQueueOptions options = DurableQueueOptions::inAccountFolder(m_services.folder, m_user, QStringLiteral("outbox"),
                                                                       QStringLiteral("refused"));
    options.now = [&clock = m_services.clock] { return clock.epochMs(); };
    // Capturing this is sound because the queue belongs to this object through m_queue.
    options.moveAside = [this](const QString &path, qint64 ms) { return moveAside(path, ms); };
    m_queue = std::make_unique<DurableQueue<PendingTrackPost>>(std::move(options));
    changed();
}

bool TrackPostOutbox::moveAside(const QString &path, qint64 ms) const
{
    // For outbox.json and ms 1700000000000 the target is unreadable-1700000000000/outbox.json.
    // False means the queue file itself was not moved; a medium that fails to move does not change
    // the result.
    QDir folder(directory());
    const QString asideName = QStringLiteral("unreadable-") + QString::number(ms);
    if (!AtomicFile::makeFolder(folder.filePath(asideName))
        || !AtomicFile::rename(path, folder.filePath(asideName + u'/' + QFileInfo(path).fileName())))
        return false;
    // The media files of the unreadable queue go with it, so it can be recovered whole.
    for (const QString &media : folder.entryList({QStringLiteral("*.bin")}, QDir::Files))
        (void)AtomicFile::rename(folder.filePath(media), folder.filePath(asideName + u'/' + media));
    return true;
}

void TrackPostOutbox::changed()
{
    (void)m_queue->items(); // the files are read on first use: before their state is asked
    switch (m_queue->problem()) {
    case DurableQueueFile::Problem::Blocked:
    case DurableQueueFile::Problem::MovedAside:
        setNotice(kUnreadableText);
        break;
    case DurableQueueFile::Problem::WriteFailed:
        setNotice(kQueueWriteText);
        break;
    case DurableQueueFile::Problem::DiskFull:
        setNotice(AtomicFile::kDiskFullText);
        break;
    case DurableQueueFile::Problem::None:
        // Only the two write notices are withdrawn once saving works. The texts about an
        // unreadable file or a lost medium stay, because a later save does not undo those events.
        if (m_notice == kQueueWriteText || m_notice == AtomicFile::kDiskFullText)
            setNotice(std::nullopt);
        break;
    }
    const bool refusedChanged = m_queue->refused() != m_refused;
    m_refused = m_queue->refused();
    // The refused list has no signal of its own. It is announced here only if the waiting list is
    // unchanged; otherwise setPending() emits, so one update gives one signal.
    if (m_queue->items() == m_pending && refusedChanged)
        Q_EMIT pendingChanged();
    setPending(m_queue->items());
}

void TrackPostOutbox::setPending(std::vector<PendingTrackPost> pending)
{
    // Skipping equal values, as the setters below also do, spares the bindings needless updates.
    if (pending == m_pending)
        return;
    m_pending = std::move(pending);
    Q_EMIT pendingChanged();
}

void TrackPostOutbox::setSending(bool value)
{
    if (value == m_isSending)
        return;
    m_isSending = value;
    Q_EMIT isSendingChanged();
}

void TrackPostOutbox::setLastError(std::optional<QString> text)
{
    if (text == m_lastError)
        return;
    m_lastError = std::move(text);
    Q_EMIT lastErrorChanged();
}

void TrackPostOutbox::setNotice(std::optional<QString> text)
{
    if (text == m_notice)
        return;
    m_notice = std::move(text);
    Q_EMIT noticeChanged();
}
