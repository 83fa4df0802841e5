/*
 * Lets published and waiting moments be read in the same way and arranges them for the list. The
 * accessors take the field from whichever payload the entry holds. entries() merges and sorts both
 * sources, and days() splits such a list by calendar day, keeping the order it is given. The
 * remaining functions choose the French status text, the symbols and the media area; no state is
 * kept between calls.
 */
#include "Carnet/MomentEntry.h"

#include "Core/Fmt.h"

#include <QtCore/QDateTime>
#include <QtGui/QImage>

#include <algorithm>

QString MomentEntry::id() const
{
    // The lambda returns a copy, so the prefix never reaches the stored id: a published "42" gives
    // "p42", a waiting one "w42".
    return std::visit([](const auto &post) { return post.id; }, payload).prepend(isWaiting() ? u'w' : u'p');
}

qint64 MomentEntry::capturedAt() const
{
    return std::visit([](const auto &post) { return post.capturedAt; }, payload);
}

QString MomentEntry::title() const
{
    return std::visit([](const auto &post) { return post.title; }, payload);
}

QString MomentEntry::body() const
{
    return std::visit([](const auto &post) { return post.body; }, payload);
}

double MomentEntry::lat() const
{
    return std::visit([](const auto &post) { return post.lat; }, payload);
}

double MomentEntry::lng() const
{
    return std::visit([](const auto &post) { return post.lng; }, payload);
}

std::vector<MomentEntry> CarnetList::entries(const std::vector<TrackPost> &published,
                                             const std::vector<PendingTrackPost> &waiting)
{
    std::vector<MomentEntry> all;
    all.reserve(published.size() + waiting.size());
    for (const TrackPost &post : published)
        all.push_back(MomentEntry::published(post));
    for (const PendingTrackPost &post : waiting)
        all.push_back(MomentEntry::waiting(post));
    std::stable_sort(all.begin(), all.end(),
                     [](const MomentEntry &a, const MomentEntry &b) { return a.capturedAt() > b.capturedAt(); });
    return all;
}

std::vector<CarnetList::Day> CarnetList::days(const std::vector<MomentEntry> &entries)
{
    std::vector<Day> days;
    for (const MomentEntry &entry : entries) {
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(entry.capturedAt());
        // The day is cut in local time, so 23:59 and 00:01 fall in different groups although two
        // minutes apart. The key is the start of the day, which makes it equal for all entries of
        // one date.
        const QDateTime start = when.date().startOfDay();
        const QString key = QString::number(start.toSecsSinceEpoch());
        auto found = std::find_if(days.begin(), days.end(), [&](const Day &day) { return day.key == key; });
        if (found == days.end()) {
            days.push_back({key, Fmt::day(start), {}});
            // push_back() may reallocate and invalidate the iterator, so it is taken again from
            // the new last element.
            found = days.end() - 1;
        }
        found->entries.push_back(entry);
    }
    return days;
}

// Sending comes first, then being offline, then waiting for the track. With 3 moments and no
// network the result is "3 moments attendent le retour du réseau."; a count below 2 takes the
// singular wording.
QString CarnetList::waitingMessage(bool isSending, int count, bool isOnline, bool isWaitingForTrack)
{
    if (isSending)
        return QStringLiteral("Envoi en cours…");
    const QString head = count < 2 ? QStringLiteral("1 moment attend")
                                   : QString::number(count) + QStringLiteral(" moments attendent");
    QString reason;
    if (!isOnline)
        reason = QStringLiteral("le retour du réseau.");
    else if (isWaitingForTrack)
        reason = QStringLiteral("l'envoi de la trace, pour se poser au bon endroit.");
    else if (count < 2)
        reason = QStringLiteral("d'être envoyé.");
    else
        reason = QStringLiteral("d'être envoyés.");
    return head + u' ' + reason;
}

QString CarnetList::waitingSymbol(bool isSending)
{
    // "clock.badge" is not in the symbol table: the plain clock says the same.
    return isSending ? QStringLiteral("arrow.up.circle") : QStringLiteral("clock");
}

CarnetList::MediaArea CarnetList::mediaArea(const MomentEntry &entry)
{
    if (const auto *post = std::get_if<TrackPost>(&entry.payload))
        return post->media ? MediaArea::Bubble : MediaArea::None;
    const auto &waiting = std::get<PendingTrackPost>(entry.payload);
    // Bytes that do not decode as an image count as no thumbnail, and the card falls back to the
    // placeholder if there is a media file.
    if (waiting.thumbnail && !QImage::fromData(*waiting.thumbnail).isNull())
        return MediaArea::Thumbnail;
    return waiting.mediaFile ? MediaArea::Placeholder : MediaArea::None;
}

QString CarnetList::placeholderSymbol(const std::optional<QString> &mime)
{
    return mime && mime->startsWith(QStringLiteral("audio")) ? QStringLiteral("waveform") : QStringLiteral("photo");
}
