#pragma once

#include "Carnet/MomentEntry.h"
#include "Chat/MediaBubbleModel.h"

#include <QtCore/QObject>
#include <QtGui/QImage>
#include <QtQml/qqmlregistration.h>

class APIClient;
class MediaImageCache;

/**
 * What one moment card shows, derived from its entry: the header time, the pending marker,
 * the title and story, the position, and the media area (the published medium's bubble, the
 * waiting moment's thumbnail, or the placeholder). Main thread.
 */
class MomentCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the moments list and the map's moment layer.")
    Q_PROPERTY(QString entryId READ entryId NOTIFY entryChanged)
    Q_PROPERTY(bool isWaiting READ isWaiting NOTIFY entryChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY entryChanged)
    Q_PROPERTY(QString title READ title NOTIFY entryChanged)
    Q_PROPERTY(QString body READ body NOTIFY entryChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY entryChanged)
    Q_PROPERTY(QString mediaArea READ mediaAreaText NOTIFY entryChanged)
    Q_PROPERTY(QImage thumbnail READ thumbnail NOTIFY entryChanged)
    Q_PROPERTY(QString placeholderSymbol READ placeholderSymbol NOTIFY entryChanged)
    Q_PROPERTY(MediaBubbleModel *media READ media NOTIFY entryChanged)

public:
    static constexpr double kMediaWidth = 520;

    MomentCard(MomentEntry entry, APIClient &client, MediaImageCache &cache, QObject *parent = nullptr);

    [[nodiscard]] const MomentEntry &entry() const { return m_entry; }
    /** Another state of the same moment (or another moment): drawn anew. */
    void setEntry(MomentEntry entry);

    [[nodiscard]] QString entryId() const { return m_entry.id(); }
    [[nodiscard]] bool isWaiting() const { return m_entry.isWaiting(); }
    [[nodiscard]] QString timeText() const;
    [[nodiscard]] QString title() const { return m_entry.title(); }
    [[nodiscard]] QString body() const { return m_entry.body(); }
    [[nodiscard]] QString positionText() const;
    /** "bubble", "thumbnail", "placeholder" or "none". */
    [[nodiscard]] QString mediaAreaText() const;
    [[nodiscard]] QImage thumbnail() const;
    [[nodiscard]] QString placeholderSymbol() const;
    [[nodiscard]] MediaBubbleModel *media() const { return m_media; }

Q_SIGNALS:
    void entryChanged();

private:
    void rebuildMedia();

    MomentEntry m_entry;
    APIClient &m_client;
    MediaImageCache &m_cache;
    MediaBubbleModel *m_media = nullptr;
};
