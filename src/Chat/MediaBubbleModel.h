#pragma once

#include "Core/CancelToken.h"
#include "Core/ChatMedia.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtGui/QImage>
#include <QtQml/qqmlregistration.h>

class APIClient;
class MediaImageCache;

/**
 * The state behind one inline media preview: its frame from the declared size, and its
 * preview image loaded with the account's authenticated media request into the process-wide
 * cache. A voice note is left to the audio bubble. Main thread.
 */
class MediaBubbleModel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MediaBubbleModel)
    QML_UNCREATABLE("Made by the conversation for each medium.")
    Q_PROPERTY(bool isAudio READ isAudio NOTIFY mediaChanged)
    Q_PROPERTY(bool isVideo READ isVideo NOTIFY mediaChanged)
    Q_PROPERTY(double displayWidth READ displayWidth NOTIFY mediaChanged)
    Q_PROPERTY(double displayHeight READ displayHeight NOTIFY mediaChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY mediaChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY mediaChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(bool showsFullScreen READ showsFullScreen WRITE setShowsFullScreen NOTIFY showsFullScreenChanged)

public:
    MediaBubbleModel(ChatMedia media, double maxWidth, APIClient &client, MediaImageCache &cache,
                     QObject *parent = nullptr);
    ~MediaBubbleModel() override;

    [[nodiscard]] const ChatMedia &media() const { return m_media; }
    /** A new attachment: the running load is dropped and the new preview loaded. */
    void setMedia(ChatMedia media);

    [[nodiscard]] bool isAudio() const { return m_media.kind == u"audio"; }
    [[nodiscard]] bool isVideo() const { return m_media.isVideo(); }
    /** Width over height when both are at least 1, else 4/3. */
    [[nodiscard]] static double aspectRatio(const ChatMedia &media);
    /** The preview's height at `maxWidth`: the width over the ratio, rounded half away from zero. */
    [[nodiscard]] static double frameHeight(const ChatMedia &media, double maxWidth);
    [[nodiscard]] double displayWidth() const { return m_maxWidth; }
    [[nodiscard]] double displayHeight() const { return frameHeight(m_media, m_maxWidth); }
    /** "Vidéo" or "Photo". */
    [[nodiscard]] QString accessibleName() const;
    /** The video's length as the play badge shows it; empty without one. */
    [[nodiscard]] QString durationText() const;
    [[nodiscard]] const QImage &image() const { return m_image; }
    [[nodiscard]] bool hasImage() const { return !m_image.isNull(); }
    [[nodiscard]] QSize imageSize() const { return m_image.size(); }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool failed() const { return m_failed; }
    [[nodiscard]] bool showsFullScreen() const { return m_showsFullScreen; }
    void setShowsFullScreen(bool value);

    /** Shows the cached preview, or fetches it (audio has none). */
    QCoro::Task<> load();
    /** The bubble came on screen: load() without waiting for it. */
    Q_INVOKABLE void show() { load(); }
    /** "Recharger": clears the failure and loads again. */
    Q_INVOKABLE void retry();
    /** A click on the preview, whatever its state, opens the full-screen viewer. */
    Q_INVOKABLE void open() { setShowsFullScreen(true); }

Q_SIGNALS:
    void mediaChanged();
    void imageChanged();
    void isLoadingChanged();
    void failedChanged();
    void showsFullScreenChanged();

private:
    void setImage(QImage image);
    void setIsLoading(bool value);
    void setFailed(bool value);

    ChatMedia m_media;
    double m_maxWidth;
    APIClient &m_client;
    MediaImageCache &m_cache;
    CancelToken m_loading;
    QImage m_image;
    bool m_isLoading = false;
    bool m_failed = false;
    bool m_showsFullScreen = false;
};
