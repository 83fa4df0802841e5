#pragma once

#include "Core/CancelToken.h"
#include "Core/ChatMedia.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class APIClient;
class QAudioOutput;
class QMediaPlayer;

/**
 * The states of an inline voice note and what moves them. The button shows "pause" only
 * once the player reports that it plays, so a note that fails to load never shows "pause"
 * while silent; a failure shows "Lecture impossible" until the next click tries again.
 * Pure: any thread.
 */
namespace AudioPlaybackRules {
enum class State { Idle, Loading, Playing, Paused, Failed };
enum class Event {
    Click,   ///< the play and pause button
    Started, ///< the player reports that it plays
    Failure, ///< the download or the player failed
    Ended,   ///< the note played to its end (back at the start)
};
[[nodiscard]] State next(State state, Event event);
/** "arrow.clockwise" when failed, "pause.fill" while playing, else "play.fill". */
[[nodiscard]] QString symbol(State state);
/** "Lecture impossible" when failed, else the note's whole length. */
[[nodiscard]] QString caption(State state, std::optional<qint64> durationMs);
} // namespace AudioPlaybackRules

/** How the full-screen photo follows the pinch and the drag. Pure: any thread. */
namespace ImageViewerRules {
inline constexpr double kMaxZoom = 5;
inline constexpr double kSnapZoom = 1.05;
inline constexpr double kDismissDrag = 120;
/** The zoom of a pinch's magnification, within 1 and 5. */
[[nodiscard]] double pinchZoom(double magnification);
/** The zoom a pinch leaves: back to 1 below 1.05. */
[[nodiscard]] double settledZoom(double zoom);
enum class DragEnd { Dismiss, Recentre, Stay };
/** At zoom up to 1.05 a drag over 120 points down closes the viewer, any other comes back; zoomed, it stays. */
[[nodiscard]] DragEnd dragEnd(double zoom, double translationY);
} // namespace ImageViewerRules

/** The image viewer's rules for the view. */
class ImageViewerGestures : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static double pinchZoom(double magnification) { return ImageViewerRules::pinchZoom(magnification); }
    Q_INVOKABLE static double settledZoom(double zoom) { return ImageViewerRules::settledZoom(zoom); }
    /** 0: close the viewer, 1: back to the centre, 2: stay. */
    Q_INVOKABLE static int dragEnd(double zoom, double translationY)
    {
        return int(ImageViewerRules::dragEnd(zoom, translationY));
    }
};

/**
 * Server media fetched with the account's authenticated request into a private cache folder
 * (0700, files 0600), so players that cannot send the session cookie play a local file.
 * Main thread.
 */
namespace MediaFileCache {
/** The cache folder, created 0700 when missing. */
[[nodiscard]] QString folder();
/** The local file of `media` (fetched now unless already there); throws APIError or MediaError. */
[[nodiscard]] QCoro::Task<QString> fetch(APIClient &client, ChatMedia media, CancelToken cancel = {});
} // namespace MediaFileCache

/** One inline voice note: its button, caption and player. Main thread. */
class AudioBubbleModel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AudioBubbleModel)
    QML_UNCREATABLE("Made by the thread for each voice note.")
    Q_PROPERTY(QString symbol READ symbol NOTIFY stateChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY stateChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)

public:
    using State = AudioPlaybackRules::State;

    AudioBubbleModel(ChatMedia media, APIClient &client, QObject *parent = nullptr);
    ~AudioBubbleModel() override;

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] QString symbol() const { return AudioPlaybackRules::symbol(m_state); }
    [[nodiscard]] QString caption() const { return AudioPlaybackRules::caption(m_state, m_media.durationMs); }
    [[nodiscard]] bool isPlaying() const { return m_state == State::Playing; }
    [[nodiscard]] bool isLoading() const { return m_state == State::Loading; }
    [[nodiscard]] bool failed() const { return m_state == State::Failed; }
    /** Whether a player (and with it its end-of-note observer) is held. */
    [[nodiscard]] bool hasPlayer() const { return m_player != nullptr; }

    /** The play and pause button. */
    Q_INVOKABLE void toggle();

Q_SIGNALS:
    void stateChanged();

private:
    void apply(AudioPlaybackRules::Event event);
    QCoro::Task<> load();
    void play(const QString &file);
    void dropPlayer();

    ChatMedia m_media;
    APIClient &m_client;
    State m_state = State::Idle;
    CancelToken m_loading;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
};

/** The full-screen video: the file fetched into the private cache, then played. Main thread. */
class VideoViewerModel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(VideoViewerModel)
    QML_UNCREATABLE("Made by the media bubble.")
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY sourceChanged)

public:
    VideoViewerModel(ChatMedia media, APIClient &client, QObject *parent = nullptr);
    ~VideoViewerModel() override;
    [[nodiscard]] QUrl source() const { return m_source; }
    [[nodiscard]] bool failed() const { return m_failed; }
    /** Fetches the file once. */
    Q_INVOKABLE void prepare();

Q_SIGNALS:
    void sourceChanged();

private:
    QCoro::Task<> load();

    ChatMedia m_media;
    APIClient &m_client;
    CancelToken m_loading;
    bool m_started = false;
    bool m_failed = false;
    QUrl m_source;
};
