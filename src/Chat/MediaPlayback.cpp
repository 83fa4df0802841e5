/*
 * Provides the playback of voice notes and videos and the zoom and drag rules of the image viewer.
 * Both playing models get a local file from MediaFileCache::fetch(), which downloads only when no
 * filled copy is on disk. AudioBubbleModel sends clicks and player signals through
 * AudioPlaybackRules::next(), and the resulting state decides whether to load, play or pause.
 * VideoViewerModel loads once and publishes either a file address or a failure.
 */
#include "Chat/MediaPlayback.h"

#include "Chat/MediaError.h"
#include "Core/APIClient.h"
#include "Core/Fmt.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtMultimedia/QAudioOutput>
#include <QtMultimedia/QMediaPlayer>

#include <algorithm>

using AudioPlaybackRules::Event;
using AudioPlaybackRules::State;

// A pure transition table: an event that does not fit the state returns it unchanged. A click
// while loading is ignored, and a Started that arrives while paused does not resume.
State AudioPlaybackRules::next(State state, Event event)
{
    switch (event) {
    case Event::Click:
        switch (state) {
        case State::Idle:
        case State::Failed: return State::Loading;
        case State::Loading: return State::Loading;
        case State::Playing: return State::Paused;
        case State::Paused: return State::Playing;
        }
        break;
    case Event::Started: return state == State::Loading ? State::Playing : state;
    // A click from Failed leads back to Loading, so a failure can be retried; in Idle a failure
    // has nothing to end.
    case Event::Failure: return state == State::Idle ? State::Idle : State::Failed;
    // The end counts as a pause, so the next click plays the loaded file again without a new
    // fetch.
    case Event::Ended: return state == State::Playing ? State::Paused : state;
    }
    return state;
}

QString AudioPlaybackRules::symbol(State state)
{
    switch (state) {
    case State::Failed: return QStringLiteral("arrow.clockwise");
    case State::Playing: return QStringLiteral("pause.fill");
    case State::Idle:
    case State::Loading:
    case State::Paused: return QStringLiteral("play.fill");
    }
    return QStringLiteral("play.fill");
}

QString AudioPlaybackRules::caption(State state, std::optional<qint64> durationMs)
{
    if (state == State::Failed)
        return QStringLiteral("Lecture impossible");
    return Fmt::duration(double(durationMs.value_or(0)) / 1000.0);
}

double ImageViewerRules::pinchZoom(double magnification)
{
    // A pinch below 1 is held at 1, so the image does not shrink under its resting size.
    return std::clamp(magnification, 1.0, kMaxZoom);
}

double ImageViewerRules::settledZoom(double zoom)
{
    return zoom < kSnapZoom ? 1.0 : zoom;
}

ImageViewerRules::DragEnd ImageViewerRules::dragEnd(double zoom, double translationY)
{
    // Above the snap zoom the image stays where it was dragged; otherwise the vertical distance
    // alone decides between closing and recentring.
    if (zoom > kSnapZoom)
        return DragEnd::Stay;
    return translationY > kDismissDrag ? DragEnd::Dismiss : DragEnd::Recentre;
}

QString MediaFileCache::folder()
{
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/chat-media");
    QDir().mkpath(path);
    // Applied at each call, so a folder that already existed is also limited to its owner.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

namespace {

// The extension follows the declared kind, not the bytes received.
QString cachedMediaExtension(const ChatMedia &media)
{
    if (media.kind == u"audio")
        return QStringLiteral(".m4a");
    if (media.isVideo())
        return QStringLiteral(".mp4");
    return QStringLiteral(".jpg");
}

} // namespace

// The medium and the token are taken by value, so they live in the coroutine and the caller may go
// away during the download.
QCoro::Task<QString> MediaFileCache::fetch(APIClient &client, ChatMedia media, CancelToken cancel)
{
    // The digest makes a file name of 64 hex digits whatever characters the address holds, and the
    // same address finds the same file again.
    const QByteArray name = QCryptographicHash::hash(media.url.toUtf8(), QCryptographicHash::Sha256).toHex();
    const QString path = folder() + u'/' + QString::fromLatin1(name) + cachedMediaExtension(media);
    // The size of a missing file is 0, so one test sends both a missing and an empty file to the
    // download.
    if (QFileInfo(path).size() > 0)
        co_return path;
    const APIClient::Reply reply = co_await client.fetchMedia(media.url, cancel);
    if (reply.status < 200 || reply.status > 299 || reply.body.isEmpty())
        throw APIError::server(reply.status, {});
    // The bytes go to a temporary file that takes the final name at commit(). An interrupted write
    // therefore leaves no partial file for the size test above to accept.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(reply.body) != reply.body.size() || !file.commit())
        throw MediaError::unreadable();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    co_return path;
}

AudioBubbleModel::AudioBubbleModel(ChatMedia media, APIClient &client, QObject *parent)
    : QObject(parent), m_media(std::move(media)), m_client(client)
{
}

AudioBubbleModel::~AudioBubbleModel()
{
    m_loading.cancel();
    dropPlayer();
}

void AudioBubbleModel::toggle()
{
    // The earlier state tells a click that starts loading from one made while loading, which would
    // otherwise start a second fetch.
    const State before = m_state;
    apply(Event::Click);
    if (m_state == State::Loading && before != State::Loading) {
        load();
    } else if (m_player && m_state == State::Paused) {
        m_player->pause();
    } else if (m_player && m_state == State::Playing) {
        m_player->play();
    }
}

void AudioBubbleModel::apply(Event event)
{
    const State after = AudioPlaybackRules::next(m_state, event);
    if (after == m_state)
        return;
    m_state = after;
    // Dropped before the signal, so listeners find the failed state without a player and a retry
    // builds a new one.
    if (m_state == State::Failed)
        dropPlayer();
    Q_EMIT stateChanged();
}

QCoro::Task<> AudioBubbleModel::load()
{
    m_loading.cancel();
    m_loading = CancelToken();
    const CancelToken token = m_loading;
    const QPointer<AudioBubbleModel> self(this);
    std::optional<QString> file;
    try {
        file = co_await MediaFileCache::fetch(m_client, m_media, token);
    } catch (...) {
    }
    // The bubble may have been destroyed, or this load replaced by a newer one, during the await.
    if (!self || token.isCancelled())
        co_return;
    if (!file) {
        apply(Event::Failure);
        co_return;
    }
    play(*file);
}

void AudioBubbleModel::play(const QString &file)
{
    dropPlayer();
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(this);
    m_player->setAudioOutput(m_output);
    // The observers live with the player: dropping it on a failure or with the bubble removes them.
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState playback) {
        if (playback == QMediaPlayer::PlayingState)
            apply(Event::Started);
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia) {
            apply(Event::Ended);
            // apply() has run the listeners of stateChanged, so the player is tested again. Going
            // back to 0 makes the next click play from the start.
            if (m_player)
                m_player->setPosition(0);
        } else if (status == QMediaPlayer::InvalidMedia) {
            apply(Event::Failure);
        }
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &) {
        // One bad file may be reported both here and as InvalidMedia; the second Failure finds the
        // state already Failed and changes nothing.
        if (error != QMediaPlayer::NoError)
            apply(Event::Failure);
    });
    // Set after the connections, so an error raised while the source is being set is heard.
    m_player->setSource(QUrl::fromLocalFile(file));
    m_player->play();
}

void AudioBubbleModel::dropPlayer()
{
    if (!m_player)
        return;
    // Disconnected first, so the state change caused by stop() does not come back into apply().
    // Deletion is deferred because this can run inside one of the player's own signals.
    m_player->disconnect(this);
    m_player->stop();
    m_player->deleteLater();
    m_output->deleteLater();
    m_player = nullptr;
    m_output = nullptr;
}

VideoViewerModel::VideoViewerModel(ChatMedia media, APIClient &client, QObject *parent)
    : QObject(parent), m_media(std::move(media)), m_client(client)
{
}

VideoViewerModel::~VideoViewerModel()
{
    m_loading.cancel();
}

void VideoViewerModel::prepare()
{
    if (m_started)
        return;
    m_started = true;
    load();
}

QCoro::Task<> VideoViewerModel::load()
{
    // The token is not renewed as in the audio bubble, since prepare() lets only one load start.
    const CancelToken token = m_loading;
    const QPointer<VideoViewerModel> self(this);
    std::optional<QString> file;
    try {
        file = co_await MediaFileCache::fetch(m_client, m_media, token);
    } catch (...) {
    }
    if (!self || token.isCancelled())
        co_return;
    if (file)
        m_source = QUrl::fromLocalFile(*file);
    else
        m_failed = true;
    // One signal serves both outcomes: a listener must read the failure as well as the source.
    Q_EMIT sourceChanged();
}
