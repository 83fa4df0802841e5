/*
 * Drives one conversation view over a channel's store: intent comes in through invokable methods,
 * is checked against the store and the thread, and goes on to the store, which owns the messages.
 * Store signals are relayed as this object's own change signals, so the bound properties are read
 * again. setStore() is the pivot: it drops the thread built on the old store, builds a new one and
 * carries the started state over. Recording and picking feed the same store, and their failures go
 * to a local error that the banner shows after the store's own.
 */
#include "Chat/ChatConversationModel.h"

#include "Chat/ChatStore.h"
#include "Chat/ChatThreadModel.h"
#include "Chat/MediaComposerModel.h"
#include "Chat/MediaImageCache.h"
#include "Chat/ShareLinkSheetModel.h"
#include "Chat/VoiceRecorder.h"
#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Core/NetworkMonitor.h"

#include <QtCore/QPointer>

namespace {

ChatConversationModel::Services programConversationServices()
{
    return {APIClient::shared(),
            MediaImageCache::shared(),
            Clock::shared(),
            NetworkMonitor::shared(),
            [] { return std::make_unique<MicrophoneInput>(); },
            MediaPickers::fileDialogs(),
            [](QObject *parent) { return new ShareLinkSheetModel(parent); }};
}

} // namespace

ChatConversationModel::ChatConversationModel(QObject *parent)
    : ChatConversationModel(programConversationServices(), parent)
{
}

// The services are kept as references, so they must outlive this object. The recorder and the
// pickers are made once here and survive a change of store; the thread is made per store in
// setStore().
ChatConversationModel::ChatConversationModel(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    m_recorder = std::make_unique<VoiceRecorder>(m_services.voiceInput(), m_services.clock);
    for (auto signal : {&VoiceRecorder::isRecordingChanged, &VoiceRecorder::durationChanged,
                        &VoiceRecorder::levelChanged})
        connect(m_recorder.get(), signal, this, &ChatConversationModel::recorderChanged);
    // A picked item clears the previous local error before its sheet opens; a failed pick replaces
    // that error instead.
    m_pickers = new MediaPickers(
        [this](PickerResult pick) {
            setOwnError(std::nullopt);
            openMediaComposer(std::move(pick));
        },
        [this](const QString &failure) { setOwnError(failure); }, m_services.dialog, this);
    // Only a set source is remembered. When the pickers go back to no source, the last one stays
    // known, which the "choose another" path of the media composer relies on.
    connect(m_pickers, &MediaPickers::sourceChanged, this, [this] {
        if (m_pickers->source())
            m_lastSource = m_pickers->source();
    });
}

ChatConversationModel::~ChatConversationModel()
{
    // The store is not owned here and can outlive this view, so a start made here is ended here.
    // The guarded pointer reads as null if the store went first.
    if (m_store && m_started)
        m_store->stop();
    if (m_recorder->isRecording())
        m_recorder->cancel();
}

void ChatConversationModel::setStore(ChatStore *store)
{
    // Setting the same store again changes nothing: the thread is kept and no signal goes out.
    if (store == m_store)
        return;
    // Read before m_started is cleared below, so that a view already on screen starts the new
    // store without another call to start().
    const bool wasStarted = m_started;
    if (m_store) {
        if (m_started)
            m_store->stop();
        // Cuts every connection from the old store to this object; without it, a store that lives
        // on would keep signalling changes for a channel no longer shown.
        m_store->disconnect(this);
    }
    m_started = false;
    // The thread was built on the old store, so it goes before m_store changes.
    m_thread.reset();
    m_store = store;
    if (m_store) {
        m_thread = std::make_unique<ChatThreadModel>(*m_store, m_services.client, m_services.cache,
                                                     m_services.clock);
        for (auto signal : {&ChatStore::hasLoadedChanged, &ChatStore::errorChanged, &ChatStore::isSendingChanged,
                            &ChatStore::mediaProgressChanged})
            connect(m_store, signal, this, &ChatConversationModel::stateChanged);
        // canSend depends on isSending but is announced by draftChanged, so the send button needs
        // this second connection to follow the end of a sending.
        connect(m_store, &ChatStore::isSendingChanged, this, &ChatConversationModel::draftChanged);
    }
    // Every property that reads the store hangs on one of these three signals, and all of them go
    // out only once the store and the thread match.
    Q_EMIT storeChanged();
    Q_EMIT stateChanged();
    Q_EMIT draftChanged();
    if (m_store && wasStarted)
        start();
}

QString ChatConversationModel::vesselId() const
{
    return m_store ? m_store->channel().vesselId().value_or(QString()) : QString();
}

// A store without a vessel reads as an empty id, so setting an empty id while a regatta channel is
// shown leaves that channel in place. An empty id removes the store only when a vessel's channel
// is shown.
void ChatConversationModel::setVesselId(const QString &id)
{
    if (id == vesselId())
        return;
    setStore(id.isEmpty() ? nullptr : &ChatStore::shared(ChatChannel::vessel(id)));
}

void ChatConversationModel::setSubject(const QString &subject)
{
    if (subject == m_subject)
        return;
    m_subject = subject;
    Q_EMIT subjectChanged();
}

bool ChatConversationModel::hasLoaded() const
{
    return m_store && m_store->hasLoaded();
}

bool ChatConversationModel::acceptsMedia() const
{
    return m_store && m_store->channel().acceptsMedia();
}

bool ChatConversationModel::hasVessel() const
{
    return m_store && m_store->channel().vesselId().has_value();
}

QString ChatConversationModel::emptyTitle() const
{
    return acceptsMedia() ? QStringLiteral("Aucun message") : QStringLiteral("Aucun message de régate");
}

QString ChatConversationModel::emptyMessage() const
{
    return acceptsMedia()
        ? QStringLiteral("La terre répond depuis le lien de partage : envoyez-le à vos proches, ils verront la "
                         "carte en direct et pourront écrire ici.")
        : QStringLiteral("Les messages sont visibles par tous les bateaux de la régate.");
}

// The store's error hides the local one without erasing it: once the store's is gone, a local
// error still set shows again.
QString ChatConversationModel::bannerText() const
{
    if (m_store && m_store->error())
        return *m_store->error();
    return m_ownError.value_or(QString());
}

bool ChatConversationModel::isSending() const
{
    return m_store && m_store->isSending();
}

QString ChatConversationModel::progressLabel() const
{
    const auto progress = m_store ? m_store->mediaProgress() : std::nullopt;
    return progress ? progress->label : QString();
}

// The draft never exceeds the store's limit. Text typed past it is cut, and the field is told even
// when the kept text is the same, or it would go on showing the excess.
void ChatConversationModel::setDraft(const QString &draft)
{
    const QString cut = ChatStore::cutToLimit(draft);
    if (cut == m_draft) {
        // The field still shows what was typed past the limit: tell it the kept text.
        if (cut != draft)
            Q_EMIT draftChanged();
        return;
    }
    m_draft = cut;
    Q_EMIT draftChanged();
}

bool ChatConversationModel::canSend() const
{
    // The cleaned draft is tested, so a draft that cleaning leaves empty cannot be sent.
    return m_store && !ChatStore::clean(m_draft).isEmpty() && !m_store->isSending();
}

bool ChatConversationModel::isRecording() const
{
    return m_recorder->isRecording();
}

QString ChatConversationModel::recordingTime() const
{
    return Fmt::duration(m_recorder->duration());
}

double ChatConversationModel::levelOpacity() const
{
    // Maps the level to an opacity that never vanishes in silence: level 0 gives 0.45, 0.5 gives
    // 0.725 and 1 gives 1.0.
    return 0.45 + 0.55 * m_recorder->level();
}

void ChatConversationModel::setEditDraft(const QString &text)
{
    const QString cut = ChatStore::cutToLimit(text);
    // Returns only when nothing changed and nothing was cut; a cut text signals even if the kept
    // part is the same, so that the field drops the excess.
    if (cut == m_editDraft && cut == text)
        return;
    m_editDraft = cut;
    Q_EMIT editChanged();
}

bool ChatConversationModel::canSaveEdit() const
{
    if (!m_editingId || !m_thread)
        return false;
    const ChatEntry *entry = m_thread->entry(*m_editingId);
    if (!entry)
        return false;
    // Blank text is accepted for a message with media, since the media still makes a message; a
    // text-only one needs some text.
    return !m_editDraft.trimmed().isEmpty() || entry->message.media.has_value();
}

QString ChatConversationModel::deleteTitle() const
{
    if (!m_confirmDelete || !m_thread)
        return {};
    const ChatEntry *entry = m_thread->entry(*m_confirmDelete);
    // The sender is named only for someone else's message. A message that has left the thread gets
    // the plain question too.
    if (!entry || entry->own)
        return QStringLiteral("Supprimer ce message ?");
    return QStringLiteral("Supprimer le message de ") + entry->message.senderName + QChar(0x00A0) + u'?';
}

void ChatConversationModel::start()
{
    if (!m_store)
        return;
    m_started = true;
    m_store->start();
    // Runs after the store has started, so the thread is rebuilt from the store as it then stands.
    m_thread->reload();
}

void ChatConversationModel::stop()
{
    if (!m_store || !m_started)
        return;
    m_started = false;
    m_store->stop();
}

void ChatConversationModel::submit()
{
    if (!canSend())
        return;
    // The text is copied and the field emptied before the store gets it, so the view shows an
    // empty composer by the time sending begins.
    const QString text = m_draft;
    m_draft.clear();
    Q_EMIT draftChanged();
    m_store->send(text);
}

void ChatConversationModel::tapMicrophone()
{
    if (!m_store)
        return;
    if (!acceptsMedia()) {
        runMediaNotice();
        return;
    }
    // A refused or missing microphone says so in the banner instead of doing nothing.
    setOwnError(std::nullopt);
    if (!m_recorder->start())
        setOwnError(m_recorder->error());
}

QCoro::Task<> ChatConversationModel::finishVoice()
{
    if (!m_recorder->isRecording())
        co_return;
    // The view can be closed while the take is being finished. The guarded pointer turns null
    // then, and no member may be touched after the wait until it has been checked.
    const QPointer<ChatConversationModel> self(this);
    const std::optional<ChatOutgoingMedia> media = co_await m_recorder->finish();
    if (!self || !m_store)
        co_return;
    if (media)
        m_store->send(QString(), *media);
    else
        setOwnError(m_recorder->error());
}

void ChatConversationModel::cancelVoice()
{
    m_recorder->cancel();
}

void ChatConversationModel::pick(const QString &source)
{
    if (!acceptsMedia()) {
        runMediaNotice();
        return;
    }
    m_pickers->setSourceText(source);
}

// Each call starts its own timer, but the first to end resets the count to zero and hides the
// notice. With taps at 0 s and 3 s, it goes at 5 s, and the timer ending at 8 s finds zero and
// does nothing.
void ChatConversationModel::runMediaNotice()
{
    ++m_noticeTimers;
    if (m_noticeTimers == 1)
        Q_EMIT mediaNoticeChanged();
    // The notice goes when the first running timer ends.
    m_services.clock.schedule(kMediaNoticeTime, this, [this] {
        if (m_noticeTimers == 0)
            return;
        m_noticeTimers = 0;
        Q_EMIT mediaNoticeChanged();
    });
}

void ChatConversationModel::clearError()
{
    // Both errors go together; clearing just one could bring the other up in the banner.
    setOwnError(std::nullopt);
    if (m_store)
        m_store->clearError();
}

void ChatConversationModel::cancelSending()
{
    if (m_store)
        m_store->cancelSending();
}

void ChatConversationModel::beginEdit(const QString &entryId)
{
    const ChatEntry *entry = m_thread ? m_thread->entry(entryId) : nullptr;
    // The right to edit is asked again here, since the thread may have changed since the view drew
    // its button.
    if (!entry || !ChatThreadModel::canEdit(*entry, *m_store))
        return;
    m_editDraft = entry->body();
    m_editingId = entryId;
    Q_EMIT editChanged();
}

void ChatConversationModel::cancelEdit()
{
    if (!m_editingId)
        return;
    m_editingId.reset();
    Q_EMIT editChanged();
}

QCoro::Task<> ChatConversationModel::saveEdit()
{
    if (!canSaveEdit())
        co_return;
    // The id is copied because the edit may be cancelled, or another begun, during the wait. The
    // sheet closes only if the store accepted the text and this same message is still being
    // edited; a failure keeps the sheet and its text.
    const QString id = *m_editingId;
    const QPointer<ChatConversationModel> self(this);
    const bool ok = co_await m_store->edit(id, m_editDraft);
    if (self && ok && m_editingId == id) {
        m_editingId.reset();
        Q_EMIT editChanged();
    }
}

void ChatConversationModel::requestDelete(const QString &entryId)
{
    const ChatEntry *entry = m_thread ? m_thread->entry(entryId) : nullptr;
    if (!entry || !ChatThreadModel::canDelete(*entry, *m_store))
        return;
    m_confirmDelete = entryId;
    Q_EMIT deleteChanged();
}

// Takes the id by value, so it stays valid after the dialog's own state is reset and across the
// wait. The entry and the right to delete are looked up afresh, as either may have changed while
// the dialog was open.
QCoro::Task<> ChatConversationModel::confirmDelete(QString entryId)
{
    cancelDelete();
    const ChatEntry *entry = m_thread ? m_thread->entry(entryId) : nullptr;
    if (!entry || !ChatThreadModel::canDelete(*entry, *m_store))
        co_return;
    co_await m_store->remove(entryId);
}

void ChatConversationModel::cancelDelete()
{
    if (!m_confirmDelete)
        return;
    m_confirmDelete.reset();
    Q_EMIT deleteChanged();
}

void ChatConversationModel::retry(const QString &entryId)
{
    if (m_store)
        m_store->retry(entryId);
}

void ChatConversationModel::discard(const QString &entryId)
{
    if (m_store)
        m_store->discard(entryId);
}

void ChatConversationModel::openShare()
{
    // One sheet at a time, and only for a vessel's channel. The model is filled before
    // shareChanged, so the view never binds to an empty one; a later change of subject does not
    // reach an open sheet.
    if (!hasVessel() || m_shareModel)
        return;
    m_shareModel = m_services.shareModel(this);
    m_shareModel->setVesselIdValue(vesselId());
    m_shareModel->setVesselNameValue(m_subject);
    Q_EMIT shareChanged();
}

void ChatConversationModel::closeShare()
{
    if (!m_shareModel)
        return;
    // Deletion waits for the event loop, because the call may come from the sheet's own handlers;
    // the pointer is cleared at once so that the view lets go of it.
    m_shareModel->deleteLater();
    m_shareModel = nullptr;
    Q_EMIT shareChanged();
}

void ChatConversationModel::openMediaComposer(PickerResult pick)
{
    if (!m_store)
        return;
    closeMediaComposer();
    m_mediaComposer = new MediaComposerModel(*m_store, std::move(pick), m_services.network, this);
    // Queued, so the composer is closed after the code that emitted the signal has returned, not
    // in the middle of it.
    connect(m_mediaComposer, &MediaComposerModel::closeRequested, this, &ChatConversationModel::closeMediaComposer,
            Qt::QueuedConnection);
    connect(m_mediaComposer, &MediaComposerModel::chooseAnotherRequested, this, [this] {
        // Back to the choice: the sheet goes and the picker it came from opens again.
        closeMediaComposer();
        if (m_lastSource)
            m_pickers->setSource(m_lastSource);
    }, Qt::QueuedConnection);
    Q_EMIT mediaComposerChanged();
}

void ChatConversationModel::closeMediaComposer()
{
    if (!m_mediaComposer)
        return;
    m_mediaComposer->deleteLater();
    m_mediaComposer = nullptr;
    Q_EMIT mediaComposerChanged();
}

void ChatConversationModel::setOwnError(std::optional<QString> text)
{
    if (text == m_ownError)
        return;
    m_ownError = std::move(text);
    Q_EMIT stateChanged();
}
