// The sending side of the chat store: local entries, staged media uploads, the post,
// retries, cancellation, edits and deletions.

#include "Chat/ChatStore.h"

#include "Chat/MediaError.h"
#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AtomicFile.h"
#include "Core/Clock.h"
#include "Core/JSONEncode.h"
#include "Core/PoolWork.h"

#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <algorithm>
#include <variant>

namespace {

bool isChatBlank(QChar c)
{
    // QChar::isSpace covers the Unicode White_Space set, line breaks and no-break spaces included.
    return c.isSpace();
}

QString messagePath(const QString &vesselId, const QString &messageId)
{
    return QStringLiteral("vessels/") + APIClient::segment(vesselId) + QStringLiteral("/messages/")
        + APIClient::segment(messageId);
}

// The reason shown on an entry whose attempt failed with its token cancelled, in place of the
// caught error's own text.
const QString kInterruptedText = QStringLiteral("Envoi interrompu.");

/** The client key of a local entry: the UUID after "local-". */
QString chatClientKey(const QString &localId)
{
    // Cuts at the first hyphen, so the UUID keeps its own: "local-12ab-34cd" gives "12ab-34cd".
    // Without any hyphen indexOf returns -1 and the whole id is the key.
    return localId.mid(localId.indexOf(u'-') + 1);
}

/** How a queued message names its medium's files, from the entry's client key. */
ChatQueuedMedia chatQueuedMedia(const QString &localId, const ChatOutgoingMedia &media)
{
    const QString key = chatClientKey(localId);
    // File names come from the key alone, so the same entry names the same files in every run and
    // two entries do not share one.
    ChatQueuedMedia queued{media.kind, media.mime, media.width, media.height, media.durationMs,
                           key + QStringLiteral(".bin"), std::nullopt, std::nullopt, std::nullopt};
    if (media.poster) {
        queued.posterFile = key + QStringLiteral("-poster.bin");
        queued.posterWidth = media.poster->width;
        queued.posterHeight = media.poster->height;
    }
    return queued;
}

/** Writes the medium's files into `folder` (atomically, each); false when one could not be written. Any thread. */
bool chatWriteMedia(const QString &folder, const ChatQueuedMedia &queued, const ChatOutgoingMedia &media)
{
    if (!AtomicFile::write(folder + u'/' + queued.file, media.data))
        return false;
    // A medium without a poster succeeds here. The two writes are separate, so a false result can
    // leave the medium's own file on disk without its poster.
    return !queued.posterFile || !media.poster || AtomicFile::write(folder + u'/' + *queued.posterFile, media.poster->data);
}

/** The medium as it was queued, read back from `folder`; throws MediaError when a file is missing. Any thread. */
ChatOutgoingMedia chatReadMedia(const QString &folder, const ChatQueuedMedia &queued)
{
    const std::optional<QByteArray> data = AtomicFile::read(folder + u'/' + queued.file);
    // An empty file counts as unreadable too, so a retry fails with a reason instead of uploading
    // zero bytes.
    if (!data || data->isEmpty())
        throw MediaError::unreadable();
    ChatOutgoingMedia media{queued.kind, *data, queued.mime, queued.width, queued.height, queued.durationMs,
                            std::nullopt, std::nullopt};
    if (queued.posterFile) {
        const std::optional<QByteArray> poster = AtomicFile::read(folder + u'/' + *queued.posterFile);
        if (!poster || poster->isEmpty())
            throw MediaError::unreadable();
        media.poster = ChatOutgoingPoster{*poster, queued.posterWidth, queued.posterHeight};
    }
    // The preview a photo or a film showed when it was typed: the photo itself, the film's poster.
    if (media.kind == PLMediaKind::Image)
        media.previewData = media.data;
    else if (media.poster)
        media.previewData = media.poster->data;
    return media;
}

/** Removes the medium's files once nothing needs them. Any thread. */
void chatRemoveMedia(const QString &folder, const ChatQueuedMedia &queued)
{
    AtomicFile::remove(folder + u'/' + queued.file);
    if (queued.posterFile)
        AtomicFile::remove(folder + u'/' + *queued.posterFile);
}

} // namespace

namespace {

/** The first `limit` user-perceived characters, never cutting a surrogate pair apart. */
QString chatCutToLimit(QString text, int limit)
{
    // `cut` counts UTF-16 units while `count` counts steps; a surrogate pair is two units but one
    // step. With a limit of 3, "a", an emoji, "b", "c" moves the cut through 1, 3 and 4, which
    // keeps "a", the emoji and "b". Text shorter than the limit stops the loop at its end and is
    // returned whole.
    qsizetype cut = 0;
    for (int count = 0; count < limit && cut < text.size(); ++count)
        cut += (text.at(cut).isHighSurrogate() && cut + 1 < text.size()) ? 2 : 1;
    text.truncate(cut);
    return text;
}

} // namespace

QString ChatStore::cutToLimit(const QString &text)
{
    return chatCutToLimit(text, bodyCharacterLimit);
}

// Splits the text at runs of blanks and joins the pieces with one space, so leading, trailing and
// repeated blanks and line breaks go: "  a \n b " becomes "a b". Text made of blanks alone becomes
// empty, which send() relies on to refuse it. The limit applies after the joining, so dropped
// blanks do not count towards it.
QString ChatStore::clean(const QString &text)
{
    QStringList pieces;
    QString piece;
    for (const QChar c : text) {
        if (isChatBlank(c)) {
            // The exchange hands over the piece and leaves an empty one behind; the emptiness test
            // keeps a run of blanks from adding empty pieces, which the join would turn into
            // double spaces.
            if (!piece.isEmpty())
                pieces.append(std::exchange(piece, QString()));
        } else {
            piece.append(c);
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return chatCutToLimit(pieces.join(u' '), bodyCharacterLimit);
}

// Builds the entry shown before the server has answered. The same local id serves the entry and
// its message, and the medium sits in the draft, not in the message, so deliver() can send it
// again from there. Without a signed-in user the sender reads "Bord".
ChatEntry ChatStore::makeLocalEntry(const QString &id, const QString &text,
                                    const std::optional<ChatOutgoingMedia> &media) const
{
    const std::optional<PLUser> user = m_services.user ? m_services.user() : std::nullopt;
    ChatMessage message{id, user ? user->displayName : QStringLiteral("Bord"), QStringLiteral("onboard"), text,
                        m_services.clock.epochMs(), std::nullopt};
    ChatEntry entry{id, std::move(message), ChatDelivery::sending(), true, std::nullopt, ChatDraft{text, media, {}, {}},
                    false, std::nullopt};
    if (media)
        entry.localPreview = media->previewData;
    return entry;
}

// Shows the message at once, stores it in the outbox if there is one, then runs the first
// delivery. False means that nothing was sent, either because the input was refused or because the
// attempt failed; in the second case the failure is on the entry.
QCoro::Task<bool> ChatStore::send(QString body, std::optional<ChatOutgoingMedia> media)
{
    const QString text = clean(body);
    if (text.isEmpty() && !media)
        co_return false;
    // Refused before any entry is made, so the thread and the outbox stay as they were and the
    // channel's reason is the sole trace.
    if (media && !m_channel.acceptsMedia()) {
        setError(ChatChannel::mediaRefusal());
        co_return false;
    }
    const QString id = QStringLiteral("local-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::vector<ChatEntry> thread = m_messages;
    thread.push_back(makeLocalEntry(id, text, media));
    // Takes the entry's own creation time, which resumeQueued() gives back to the rebuilt entry so
    // that it sorts to the same place after a restart.
    ChatQueuedMessage queued{id, text, thread.back().message.createdAt};
    if (!media) {
        if (DurableQueue<ChatQueuedMessage> *queue = outbox())
            queue->append(queued); // on disk before it is sent
        showOutboxState();
    }
    setMessages(std::move(thread));
    sortMessages();
    if (media && outbox()) {
        // The medium reaches the disk, off this thread, before the queue names it; one that could
        // not be written is still named, so that a restart shows the message failed instead of losing it.
        const QPointer<ChatStore> self(this);
        // Copied before the wait: outbox() changes the member when another user signs in, and the
        // files must be compared with the folder they were really written to.
        const QString folder = m_outboxMediaFolder;
        queued.media = chatQueuedMedia(id, *media);
        QCoro::Task<bool> writing =
            PoolWork::run([folder, named = *queued.media, written = *media] { return chatWriteMedia(folder, named, written); });
        (void)co_await std::move(writing);
        if (!self)
            co_return false;
        // If the account changed during the write, outbox() now belongs to another user. The
        // folders then differ and the message is not queued, so it cannot be sent later under the
        // wrong account.
        if (DurableQueue<ChatQueuedMessage> *queue = outbox(); queue && m_outboxMediaFolder == folder)
            queue->append(queued);
        showOutboxState();
    }
    // The entry is looked up again by id, so one that left the thread during the write is not sent
    // and the result is false.
    co_return co_await deliver(id);
}

// Accepts failed entries only, so one still under way or already sent is left alone. The id stays
// the same, and with it the client key of the earlier attempt.
QCoro::Task<bool> ChatStore::retry(QString id)
{
    const ChatEntry *entry = find(id);
    if (!entry || !entry->delivery.failure())
        co_return false;
    co_return co_await deliver(id);
}

// Returns the signed-in user's queue for this channel, opening it on first use and again when the
// user id differs from the one it was opened for. It is null without an outbox folder or a user,
// so callers test it. A change of user destroys the former queue: ask again after a wait rather
// than keep the pointer.
DurableQueue<ChatQueuedMessage> *ChatStore::outbox()
{
    const std::optional<PLUser> user = m_services.user ? m_services.user() : std::nullopt;
    if (m_services.outboxFolder.isEmpty() || !user)
        return nullptr;
    if (!m_outbox || m_outboxUser != user->id) {
        const QString stem = QStringLiteral("chat-") + AtomicFile::safeName(m_channel.storageKey());
        m_outbox = std::make_unique<DurableQueue<ChatQueuedMessage>>(DurableQueueOptions::inAccountFolder(
            m_services.outboxFolder, user->id, stem, stem + QStringLiteral("-refused")));
        m_outboxUser = user->id;
        // Set together with the queue, so the media folder and the queue file belong to the same
        // account and channel.
        m_outboxMediaFolder =
            DurableQueueOptions::accountFolder(m_services.outboxFolder, user->id) + u'/' + stem + QStringLiteral("-media");
    }
    return m_outbox.get();
}

// Puts the messages left in the outbox back into the thread and sends them. Those already in the
// thread are skipped, so a second call does not duplicate them.
void ChatStore::resumeQueued()
{
    DurableQueue<ChatQueuedMessage> *queue = outbox();
    if (!queue)
        return;
    std::vector<QString> resumed;
    std::vector<ChatEntry> thread = m_messages;
    for (const ChatQueuedMessage &queued : queue->items()) {
        if (find(queued.id))
            continue;
        // Built without the medium even when the queue names one; deliver() finds the file names
        // in the queue and reads the bytes back then.
        ChatEntry entry = makeLocalEntry(queued.id, queued.body, std::nullopt);
        entry.message.createdAt = queued.createdAt;
        thread.push_back(std::move(entry));
        resumed.push_back(queued.id);
    }
    if (resumed.empty())
        return;
    // The entries must be in the thread before the deliveries start, as deliver() looks each one
    // up by id and gives up when it is not there.
    setMessages(std::move(thread));
    sortMessages();
    for (const QString &id : resumed) {
        // The store and the id are passed as parameters because a coroutine copies those into its
        // frame. Captures would live in the lambda object, which is gone once this statement ends,
        // while the delivery still runs.
        Async::spawn([](QPointer<ChatStore> self, QString entry) -> QCoro::Task<> {
            if (self)
                (void)co_await self->deliver(entry);
        }(this, id));
    }
}

void ChatStore::discard(const QString &id)
{
    // Runs before the entry leaves the thread, since the failure test needs to find it. An entry
    // being sent keeps its place in the queue, just as the erase below keeps it in the thread.
    if (DurableQueue<ChatQueuedMessage> *queue = outbox(); queue && find(id) && find(id)->delivery.failure())
        forgetQueued(*queue, id);
    std::vector<ChatEntry> thread = m_messages;
    std::erase_if(thread, [&](const ChatEntry &e) { return e.id == id && e.delivery.failure(); });
    setMessages(std::move(thread));
}

void ChatStore::forgetQueued(DurableQueue<ChatQueuedMessage> &queue, const QString &id)
{
    // Read before the removal, because the names of the medium's files are known only from the
    // queued message.
    const std::optional<ChatQueuedMessage> queued = queue.find(id);
    queue.remove(id);
    showOutboxState();
    // The medium's files go once the queue file no longer names them.
    if (queued && queued->media && !queue.hasUnsavedChanges())
        (void)PoolWork::start([folder = m_outboxMediaFolder, named = *queued->media] { chatRemoveMedia(folder, named); });
}

// Looks at the queue already open and does not open one, so asking for the state has no effect on
// the disk. No value means that nothing waits to be saved.
std::optional<QString> ChatStore::outboxProblem() const
{
    if (!m_outbox || !m_outbox->hasUnsavedChanges())
        return std::nullopt;
    return m_outbox->problem() == DurableQueueFile::Problem::DiskFull ? AtomicFile::kDiskFullText : kOutboxWriteText;
}

// Brings the error line in step with the outbox. It clears only the two texts it sets itself, so
// the reason of a failed delivery is not wiped by a successful save.
void ChatStore::showOutboxState()
{
    if (const std::optional<QString> problem = outboxProblem()) {
        setError(problem);
        // The token also marks a retry loop as running: repeated failures update the error but do
        // not start a second loop. It is stored before the loop starts.
        if (!m_saveRetry) {
            m_saveRetry = CancelToken();
            Async::spawn(saveLoop(*m_saveRetry));
        }
    } else if (m_error == kOutboxWriteText || m_error == AtomicFile::kDiskFullText) {
        setError(std::nullopt);
    }
}

// Tries to save the queue again after each interval until nothing is left unsaved or the token is
// cancelled. The store may be destroyed during a sleep, hence the check of `self` before any
// member is used.
QCoro::Task<> ChatStore::saveLoop(CancelToken token)
{
    const QPointer<ChatStore> self(this);
    Clock &clock = m_services.clock;
    while (self && !token.isCancelled()) {
        co_await clock.sleep(kSaveRetryInterval, token);
        if (!self || token.isCancelled())
            co_return;
        // save() runs only while changes are pending. If another write has saved them in the
        // meantime, the loop falls through and ends.
        if (m_outbox && m_outbox->hasUnsavedChanges() && !m_outbox->save()) {
            showOutboxState(); // a read-only folder may have become a full disk, or the reverse
            continue;
        }
        // Cleared before the state is shown, so that a problem still present there can start a new
        // loop; with the token in place it would be taken for one already running.
        m_saveRetry.reset();
        showOutboxState();
        co_return;
    }
}

// Cancels the latest started delivery that reports progress, which is one with a medium. With a
// text at order 4 and media at orders 3 and 2, the one at 3 is cancelled and the text goes on.
void ChatStore::cancelSending()
{
    Delivery *newest = nullptr;
    for (auto &[id, delivery] : m_deliveries) {
        if (delivery.progress && (!newest || delivery.order > newest->order))
            newest = &delivery;
    }
    if (newest)
        newest->token.cancel();
}

void ChatStore::cancelSending(const QString &id)
{
    const auto it = m_deliveries.find(id);
    if (it != m_deliveries.end())
        it->second.token.cancel();
}

void ChatStore::cancelDeliveries()
{
    // A cancelled delivery may resume and end before cancel() returns: the list is emptied first.
    std::map<QString, Delivery> running = std::exchange(m_deliveries, {});
    for (auto &[id, delivery] : running)
        delivery.token.cancel();
}

// Chooses by the same rule as cancelSending() without an id, so the progress shown and the upload
// that a cancel stops are the same one.
std::optional<ChatSendProgress> ChatStore::mediaProgress() const
{
    const Delivery *newest = nullptr;
    for (const auto &[id, delivery] : m_deliveries) {
        if (delivery.progress && (!newest || delivery.order > newest->order))
            newest = &delivery;
    }
    return newest ? newest->progress : std::nullopt;
}

std::optional<ChatSendProgress> ChatStore::progress(const QString &id) const
{
    const auto it = m_deliveries.find(id);
    return it == m_deliveries.end() ? std::nullopt : it->second.progress;
}

// Ignored once the delivery has ended, so a late report cannot bring back an entry in the list.
void ChatStore::setProgress(const QString &localId, std::optional<ChatSendProgress> progress)
{
    const auto it = m_deliveries.find(localId);
    if (it == m_deliveries.end() || it->second.progress == progress)
        return;
    // The signal speaks for the newest medium only, so the value is compared before and after:
    // with two uploads running, progress of the older one changes its own entry but emits nothing.
    const auto before = mediaProgress();
    it->second.progress = std::move(progress);
    if (mediaProgress() != before)
        Q_EMIT mediaProgressChanged();
}

// Takes one attempt off the list. The order tells attempts of the same id apart: if attempt 5 was
// let go by a reset and attempt 6 now holds the id, the end of 5 must not remove 6.
void ChatStore::endDelivery(const QString &localId, quint64 order)
{
    const auto it = m_deliveries.find(localId);
    if (it == m_deliveries.end() || it->second.order != order)
        return; // reset() already let it go, or a newer attempt of the entry owns the slot
    const auto before = mediaProgress();
    m_deliveries.erase(it);
    if (mediaProgress() != before)
        Q_EMIT mediaProgressChanged();
    if (m_deliveries.empty())
        Q_EMIT isSendingChanged();
}

// Runs one attempt for an entry in the thread: reads a queued medium back if needed, uploads it,
// posts the message, then adopts the server's copy or marks the entry failed. True means that the
// message was stored and the thread shows it.
QCoro::Task<bool> ChatStore::deliver(QString id)
{
    ChatEntry *entry = find(id);
    // An entry with a delivery already running is refused, so two quick retries post once. An
    // entry without a draft, such as one taken from the server, has nothing to send.
    if (!entry || !entry->draft || m_deliveries.contains(id))
        co_return false;
    // Worked on as a copy: the thread is replaced as a whole by other methods, so `entry` may
    // dangle after the first wait. Later steps find the entry again by id.
    ChatDraft draft = *entry->draft;
    entry->delivery = ChatDelivery::sending();
    Q_EMIT messagesChanged();
    setError(std::nullopt);

    const QPointer<ChatStore> self(this);
    // Tells after each wait whether the thread is still the one the attempt began in; a result
    // that comes back to a newer generation must not touch it.
    const Generation::Ticket ticket = m_generation.ticket();
    // Read before the insertion below, so that the signal is sent when sending begins and not for
    // each further message.
    const bool wasSending = isSending();
    const quint64 order = ++m_nextDeliveryOrder;
    const CancelToken token;
    m_deliveries[id] = Delivery{token, std::nullopt, order};
    if (!wasSending)
        Q_EMIT isSendingChanged();

    // A medium a previous run queued is read back from its files, off this thread.
    std::optional<ChatQueuedMedia> queuedMedia;
    // Applies when the draft carries no medium, as after a restart. A message typed in this run
    // still holds its bytes, and a plain text finds a queued message that names no medium.
    if (DurableQueue<ChatQueuedMessage> *queue = outbox(); queue && !draft.media) {
        if (const std::optional<ChatQueuedMessage> queued = queue->find(id))
            queuedMedia = queued->media;
    }
    const QString clientKey = chatClientKey(id);
    std::optional<ChatMessage> stored;
    std::exception_ptr failure;
    try {
        if (queuedMedia) {
            // A medium that cannot be read back throws here, and the attempt fails with its reason.
            QCoro::Task<ChatOutgoingMedia> reading =
                PoolWork::run([folder = m_outboxMediaFolder, queued = *queuedMedia] { return chatReadMedia(folder, queued); });
            ChatOutgoingMedia read = co_await std::move(reading);
            if (!self)
                co_return false; // closed meanwhile: the medium waits on disk for the next run
            draft.media = std::move(read);
            if (m_generation.isCurrent(ticket)) {
                if (ChatEntry *current = find(id)) {
                    // Keeps the bytes in the entry, so a retry in this run does not read the files
                    // again and the preview appears while the upload runs.
                    current->draft = draft;
                    current->localPreview = draft.media->previewData;
                    Q_EMIT messagesChanged();
                }
            }
        }
        // Skipped when an earlier attempt got the medium through and failed at the post; the retry
        // then goes straight to posting with the known id.
        if (draft.media && !draft.uploadedMediaId) {
            const Uploaded uploaded = co_await upload(id, *draft.media, draft.uploadedPosterId, token, clientKey);
            draft.uploadedMediaId = uploaded.media;
            draft.uploadedPosterId = uploaded.poster;
            if (self && m_generation.isCurrent(ticket)) {
                if (ChatEntry *current = find(id)) {
                    current->draft = draft; // a later attempt does not upload again
                    Q_EMIT messagesChanged();
                }
            }
        }
        // The entry's own id names every attempt: a retry after a lost reply is not stored twice.
        stored = co_await post(draft.body, draft.uploadedMediaId, token, clientKey);
    } catch (...) {
        // Held instead of handled here, so that success and failure pass the same checks below and
        // both reach endDelivery().
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    const bool current = m_generation.isCurrent(ticket);
    bool result = false;
    // The stored message is tested before the token, so a cancel that came too late to stop the
    // post still ends as sent. When the generation has changed, neither branch runs: the thread
    // and the queue are left alone.
    if (current && stored) {
        // Taken out of the queue only now that the server has answered; earlier, a crash in
        // between would lose the message. A failed attempt leaves it queued for resumeQueued().
        if (DurableQueue<ChatQueuedMessage> *queue = outbox())
            forgetQueued(*queue, id);
        adopt(*stored, id);
        result = true;
    } else if (current) {
        // A cancelled attempt shows its reason on the entry alone, as the user asked for it; other
        // failures also set the store's error.
        const QString reason = token.isCancelled() ? kInterruptedText : describe(failure);
        if (ChatEntry *failed = find(id)) {
            failed->delivery = ChatDelivery::failed(reason);
            failed->draft = draft;
            Q_EMIT messagesChanged();
        }
        if (!token.isCancelled())
            setError(reason);
    }
    // Runs for an outdated attempt too; the order keeps it from ending a newer one.
    endDelivery(id, order);
    co_return result;
}

// Sends the poster first, because the medium's upload carries the poster's id. Leaves by exception
// when the channel has no vessel, the token is cancelled, a call fails or the store is gone;
// deliver() catches them all.
QCoro::Task<ChatStore::Uploaded> ChatStore::upload(QString localId, ChatOutgoingMedia media,
                                                   std::optional<QString> existingPoster, CancelToken token,
                                                   QString clientKey)
{
    const std::optional<QString> vesselId = m_channel.vesselId();
    if (!vesselId)
        throw APIError::transport(ChatChannel::mediaRefusal());
    const QPointer<ChatStore> self(this);
    APIClient &client = m_services.client;
    const qint64 total = media.totalBytes();
    std::optional<QString> posterId = existingPoster;
    qint64 posterBytes = 0;
    if (media.poster) {
        // Counted even when the poster is already uploaded, so the medium's step starts from the
        // same point: with a poster of 20 000 bytes, progress resumes at 20 000 of the total.
        posterBytes = media.poster->data.size();
        if (!existingPoster) {
            setProgress(localId, ChatSendProgress{QStringLiteral("Envoi de la vignette"), 0, total});
            token.throwIfCancelled();
            // The suffixes give poster and medium different keys under the message's own, while
            // each keeps its key from one attempt to the next.
            const ChatMedia poster =
                co_await client.uploadMedia(*vesselId, media.poster->data, QStringLiteral("image/jpeg"),
                                            media.poster->width, media.poster->height, std::nullopt, std::nullopt, token,
                                            clientKey + QStringLiteral("-poster"));
            posterId = poster.id;
        }
    }
    // The wait above may have outlived the store, and setProgress() uses its members. Throwing
    // unwinds to deliver(), which tests `self` before anything else.
    if (!self)
        throw CancelledError();
    token.throwIfCancelled();
    setProgress(localId, ChatSendProgress{QStringLiteral("Envoi — ") + PLMediaKinds::label(media.kind).toLower(),
                                          posterBytes, total});
    const ChatMedia uploaded = co_await client.uploadMedia(*vesselId, media.data, media.mime, media.width, media.height,
                                                           media.durationMs, posterId, token,
                                                           clientKey + QStringLiteral("-media"));
    if (!self)
        throw CancelledError();
    setProgress(localId, ChatSendProgress{QStringLiteral("Publication du message"), total, total});
    co_return Uploaded{uploaded.id, posterId};
}

QCoro::Task<ChatMessage> ChatStore::post(QString body, std::optional<QString> mediaId, CancelToken token,
                                         QString clientId)
{
    // Stops a cancel that arrived between the upload and the post, before the message becomes
    // visible to others.
    token.throwIfCancelled();
    APIClient &client = m_services.client;
    if (const std::optional<QString> vesselId = m_channel.vesselId())
        co_return co_await client.sendMessage(*vesselId, body, mediaId, token, clientId);
    co_return co_await client.sendRegattaMessage(m_channel.id, body, token);
}

// Replaces the local entry with the server's message, which has another id and no draft, so it can
// no longer be retried.
void ChatStore::adopt(const ChatMessage &message, const QString &localId)
{
    std::vector<ChatEntry> thread = m_messages;
    std::erase_if(thread, [&](const ChatEntry &e) { return e.id == localId; });
    // Polling may have brought the same message in while the post was awaiting its reply. In that
    // case the local entry goes and nothing is added, so the message does not show twice.
    const bool known = std::any_of(thread.begin(), thread.end(), [&](const ChatEntry &e) { return e.id == message.id; });
    if (!known)
        thread.push_back({message.id, message, ChatDelivery::sent(), true, std::nullopt, std::nullopt,
                          m_channel.vesselId().has_value(), std::nullopt});
    setMessages(std::move(thread));
    sortMessages();
    if (m_isVisible)
        markRead();
}

// Changes a message on the server and merges its reply into the thread; on failure the old text
// stays. Channels without a vessel are refused.
QCoro::Task<bool> ChatStore::edit(QString id, QString body)
{
    const std::optional<QString> vesselId = m_channel.vesselId();
    if (!vesselId)
        co_return false;
    const ChatEntry *entry = find(id);
    if (!entry)
        co_return false;
    // Only the ends are trimmed, so line breaks inside an edited text survive, unlike in clean().
    // An empty result is accepted for a message with a medium, whose text is then removed.
    const QString text = chatCutToLimit(body.trimmed(), bodyCharacterLimit);
    if (text.isEmpty() && !entry->message.media)
        co_return false;
    const QPointer<ChatStore> self(this);
    const Generation::Ticket ticket = m_generation.ticket();
    try {
        const JSONValue json = JSONEncode::object({{"body", text}});
        const OnboardMessageEnvelope reply = co_await m_services.client.post<OnboardMessageEnvelope>(
            messagePath(*vesselId, id), json, QByteArray("PUT"), APIClient::Query(), kRequestTimeout);
        // After a reset the reply belongs to a thread no longer shown: nothing is merged and the
        // result is false, although the server made the change.
        if (!self || !m_generation.isCurrent(ticket))
            co_return false;
        mergeOnboard({reply.message});
        setError(std::nullopt);
        co_return true;
    } catch (...) {
        if (self && m_generation.isCurrent(ticket))
            setError(describe(std::current_exception()));
    }
    co_return false;
}

// The entry leaves the thread only after the server has accepted the deletion, so a failure has
// nothing to put back.
QCoro::Task<bool> ChatStore::remove(QString id)
{
    const std::optional<QString> vesselId = m_channel.vesselId();
    if (!vesselId)
        co_return false;
    const QPointer<ChatStore> self(this);
    const Generation::Ticket ticket = m_generation.ticket();
    try {
        co_await m_services.client.call(QByteArray("DELETE"), messagePath(*vesselId, id), std::nullopt,
                                        APIClient::Query(), APIClient::Headers(), kRequestTimeout);
        if (!self || !m_generation.isCurrent(ticket))
            co_return false;
        // Copied after the wait, not before, so messages that arrived during the call are kept.
        std::vector<ChatEntry> thread = m_messages;
        std::erase_if(thread, [&](const ChatEntry &e) { return e.id == id; });
        setMessages(std::move(thread));
        setError(std::nullopt);
        co_return true;
    } catch (...) {
        if (self && m_generation.isCurrent(ticket))
            setError(describe(std::current_exception()));
    }
    co_return false;
}
