/*
 * Turns one moment entry into the texts, image and media model that a card displays. The getters
 * compute their result from the entry at each call, while the bubble model is kept and updated
 * when the entry changes. setEntry() emits entryChanged() last, when the entry and the bubble
 * already agree.
 */
#include "Carnet/MomentCard.h"

#include "Chat/MediaBubbleModel.h"
#include "Core/Fmt.h"

MomentCard::MomentCard(MomentEntry entry, APIClient &client, MediaImageCache &cache, QObject *parent)
    : QObject(parent)
    , m_entry(std::move(entry))
    , m_client(client)
    , m_cache(cache)
{
    rebuildMedia();
}

void MomentCard::setEntry(MomentEntry entry)
{
    // An equal entry emits nothing, so views are not refreshed when nothing has changed.
    if (entry == m_entry)
        return;
    m_entry = std::move(entry);
    rebuildMedia();
    Q_EMIT entryChanged();
}

void MomentCard::rebuildMedia()
{
    const auto *post = std::get_if<TrackPost>(&m_entry.payload);
    if (post && post->media) {
        // The existing bubble is reused, so media() keeps its pointer when one published medium
        // follows another; as a child of the card it is freed with it at the latest.
        if (m_media)
            m_media->setMedia(*post->media);
        else
            m_media = new MediaBubbleModel(*post->media, kMediaWidth, m_client, m_cache, this);
        return;
    }
    delete m_media;
    m_media = nullptr;
}

QString MomentCard::timeText() const
{
    return Fmt::hourMinute(m_entry.capturedAt());
}

QString MomentCard::positionText() const
{
    return Fmt::coordinate(m_entry.lat(), m_entry.lng());
}

QString MomentCard::mediaAreaText() const
{
    switch (CarnetList::mediaArea(m_entry)) {
    case CarnetList::MediaArea::Bubble:
        return QStringLiteral("bubble");
    case CarnetList::MediaArea::Thumbnail:
        return QStringLiteral("thumbnail");
    case CarnetList::MediaArea::Placeholder:
        return QStringLiteral("placeholder");
    case CarnetList::MediaArea::None:
        break;
    }
    return QStringLiteral("none");
}

QImage MomentCard::thumbnail() const
{
    const auto *waiting = std::get_if<PendingTrackPost>(&m_entry.payload);
    return waiting && waiting->thumbnail ? QImage::fromData(*waiting->thumbnail) : QImage();
}

QString MomentCard::placeholderSymbol() const
{
    const auto *waiting = std::get_if<PendingTrackPost>(&m_entry.payload);
    // A published moment passes no type and so gets "photo".
    return CarnetList::placeholderSymbol(waiting ? waiting->mediaMime : std::nullopt);
}
