/*
 * Carries one picked medium from preparation to sending. prepare() turns the pick into m_prepared
 * or an error text, face() is derived from those two, and send() hands the caption and the medium
 * to the store. Sending state and progress are read from the store at each call instead of being
 * copied here, and the store's signals are passed on so that bindings read them again. Closing and
 * picking again are only requested by signal.
 */
#include "Chat/MediaComposerModel.h"

#include "Chat/ChatStore.h"
#include "Chat/MediaError.h"
#include "Chat/MediaPreparer.h"
#include "Core/APIError.h"
#include "Core/Fmt.h"
#include "Core/NetworkMonitor.h"

#include <QtCore/QPointer>

MediaComposerModel::MediaComposerModel(ChatStore &store, PickerResult pick, NetworkMonitor &network,
                                       QObject *parent)
    : QObject(parent), m_store(store), m_pick(std::move(pick)), m_network(network)
{
    connect(&m_store, &ChatStore::isSendingChanged, this, &MediaComposerModel::storeChanged);
    connect(&m_store, &ChatStore::mediaProgressChanged, this, &MediaComposerModel::storeChanged);
    connect(&m_network, &NetworkMonitor::isExpensiveChanged, this, &MediaComposerModel::networkChanged);
    connect(&m_network, &NetworkMonitor::isConstrainedChanged, this, &MediaComposerModel::networkChanged);
}

MediaComposerModel::~MediaComposerModel()
{
    m_preparing.cancel();
}

MediaComposerModel::Face MediaComposerModel::face() const
{
    // A prepared medium wins over an error, so a failed send keeps the preview on screen with its
    // error text; the failed face is left to a failed preparation.
    if (m_prepared)
        return Face::Preview;
    return m_error ? Face::Failed : Face::Preparing;
}

QString MediaComposerModel::title() const
{
    return m_prepared ? QStringLiteral("Envoyer") : QStringLiteral("Préparation…");
}

QString MediaComposerModel::kindLabel() const
{
    return m_prepared ? PLMediaKinds::label(m_prepared->kind) : QString();
}

QString MediaComposerModel::sizeText() const
{
    return m_prepared ? Fmt::bytes(m_prepared->totalBytes()) : QString();
}

QString MediaComposerModel::videoDurationText() const
{
    if (!m_prepared)
        return {};
    // A missing length counts as 0; 65,000 ms is passed on as 65 seconds.
    return Fmt::duration(double(m_prepared->durationMs.value_or(0)) / 1000.0);
}

void MediaComposerModel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    Q_EMIT changed();
}

bool MediaComposerModel::isSending() const
{
    return m_store.isSending();
}

bool MediaComposerModel::hasProgress() const
{
    return m_store.mediaProgress().has_value();
}

QString MediaComposerModel::progressLabel() const
{
    const auto progress = m_store.mediaProgress();
    return progress ? progress->label : QString();
}

QString MediaComposerModel::progressPercent() const
{
    // The fraction is scaled first: 0.42 is formatted from 42. Without progress the fraction is 0.
    return Fmt::percentScaled(progressFraction() * 100);
}

double MediaComposerModel::progressFraction() const
{
    const auto progress = m_store.mediaProgress();
    return progress ? progress->fraction() : 0;
}

bool MediaComposerModel::showsMeteredWarning() const
{
    return m_network.isExpensive() || m_network.isConstrained();
}

QCoro::Task<> MediaComposerModel::prepare()
{
    // The flag stays set after the first call, so showing the sheet again starts no second
    // preparation, even after a failure.
    if (m_prepareStarted)
        co_return;
    m_prepareStarted = true;
    const QPointer<MediaComposerModel> self(this);
    const CancelToken token = m_preparing;
    std::optional<ChatOutgoingMedia> media;
    std::optional<QString> failure;
    try {
        media = co_await MediaPreparer::prepare(m_pick, token);
    } catch (const MediaError &error) {
        failure = error.message();
    } catch (...) {
        failure = QStringLiteral("Ce média n'a pas pu être préparé.");
    }
    // Tested before any member is used: the sheet may have been destroyed, or the pick abandoned,
    // during the await.
    if (!self || token.isCancelled())
        co_return;
    if (media)
        setPrepared(std::move(media));
    else
        setError(failure);
}

QCoro::Task<> MediaComposerModel::send()
{
    if (!m_prepared || m_store.isSending())
        co_return;
    // Clears the text of an earlier attempt, so the same failure happening again is a change and
    // is signalled again.
    setError(std::nullopt);
    const QPointer<MediaComposerModel> self(this);
    const bool ok = co_await m_store.send(m_caption, *m_prepared);
    if (!self)
        co_return;
    if (ok)
        Q_EMIT closeRequested();
    else
        setError(m_store.error().value_or(QStringLiteral("L'envoi a échoué.")));
}

void MediaComposerModel::cancel()
{
    // Both stages are stopped, since the sheet can be closed while preparing as well as while
    // sending.
    m_preparing.cancel();
    m_store.cancelSending();
    Q_EMIT closeRequested();
}

void MediaComposerModel::cancelSending()
{
    m_store.cancelSending();
}

void MediaComposerModel::chooseAnother()
{
    // Cancelled before the state is emptied, so a preparation that ends late cannot put the
    // dropped medium back.
    m_preparing.cancel();
    m_caption.clear();
    setError(std::nullopt);
    // setPrepared() signals without comparing, which also announces the caption cleared above.
    setPrepared(std::nullopt);
    Q_EMIT chooseAnotherRequested();
}

void MediaComposerModel::setPrepared(std::optional<ChatOutgoingMedia> media)
{
    m_prepared = std::move(media);
    // Decoded once here, so the preview getters need no work; no medium or no preview data gives a
    // null image.
    m_previewImage = m_prepared && m_prepared->previewData ? QImage::fromData(*m_prepared->previewData) : QImage();
    Q_EMIT changed();
}

void MediaComposerModel::setError(std::optional<QString> text)
{
    if (text == m_error)
        return;
    m_error = std::move(text);
    Q_EMIT changed();
}
