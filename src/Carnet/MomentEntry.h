#pragma once

#include "Carnet/PendingTrackPost.h"
#include "Core/TrackPost.h"

#include <QtCore/QString>

#include <optional>
#include <variant>
#include <vector>

/** One moment as the moments list shows it: published (the server's) or waiting in the outbox. */
struct MomentEntry
{
    std::variant<TrackPost, PendingTrackPost> payload;

    [[nodiscard]] static MomentEntry published(TrackPost post) { return {std::move(post)}; }
    [[nodiscard]] static MomentEntry waiting(PendingTrackPost post) { return {std::move(post)}; }

    [[nodiscard]] bool isWaiting() const { return std::holds_alternative<PendingTrackPost>(payload); }
    /** "p" or "w" followed by the moment's own id: a published and a waiting moment never share it. */
    [[nodiscard]] QString id() const;
    [[nodiscard]] qint64 capturedAt() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString body() const;
    [[nodiscard]] double lat() const;
    [[nodiscard]] double lng() const;

    friend bool operator==(const MomentEntry &, const MomentEntry &) = default;
};

/** How the moments list is built from the store and the outbox. Pure. */
namespace CarnetList {

/** One calendar day of the list, newest moment first. */
struct Day
{
    /** The local start of the day in whole seconds since 1970, in decimal. */
    QString key;
    QString label;
    std::vector<MomentEntry> entries;
};

/** Published then waiting, sorted newest first (stable: published first in the same millisecond). */
[[nodiscard]] std::vector<MomentEntry> entries(const std::vector<TrackPost> &published,
                                               const std::vector<PendingTrackPost> &waiting);
/** The entries grouped by local day, in order of first appearance. */
[[nodiscard]] std::vector<Day> days(const std::vector<MomentEntry> &entries);
/** "Envoi en cours…", or how many moments wait and what for. */
[[nodiscard]] QString waitingMessage(bool isSending, int count, bool isOnline, bool isWaitingForTrack);
[[nodiscard]] QString waitingSymbol(bool isSending);

/** The media area of a card. */
enum class MediaArea { None, Bubble, Thumbnail, Placeholder };
[[nodiscard]] MediaArea mediaArea(const MomentEntry &entry);
/** "waveform" for a type beginning with "audio" (case-sensitive), else "photo". */
[[nodiscard]] QString placeholderSymbol(const std::optional<QString> &mime);

} // namespace CarnetList
