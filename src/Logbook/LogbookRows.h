#pragma once

#include "Core/TrackPost.h"
#include "Logbook/LogbookJournal.h"

#include <QtCore/QString>

#include <variant>
#include <vector>

/** One row of an outing's journal list: an entry, a periodic position or a track moment. */
struct LogbookRow
{
    std::variant<LogbookEntry, LogbookPeriodicPosition, TrackPost> record;

    /** "entry-" and the entry's id, "periodic-" and the slot's time, "post-" and the moment's id. */
    [[nodiscard]] QString id() const;
    /** The time the row stands at: the entry's occurrence, the slot, the moment's capture. */
    [[nodiscard]] qint64 time() const;

    friend bool operator==(const LogbookRow &, const LogbookRow &) = default;
};

/** What the journal list shows besides the live entries. */
struct LogbookRowFilters
{
    bool deleted = false;
    bool periodic = true;
    bool posts = true;
};

/** The merged journal list. Pure: no state, any thread. */
namespace LogbookRows {

/**
 * The journal's entries in their order, then the pending entries timed within [start, end]
 * (bounds included) that the journal does not hold, in their order.
 */
[[nodiscard]] std::vector<LogbookEntry> entries(const std::vector<LogbookEntry> &journal,
                                                std::vector<LogbookEntry> pending, qint64 start, qint64 end);

/**
 * The entries (archived ones only when asked), then the periodic positions and the moments
 * when asked, oldest first; rows of one time keep that order (entries, positions, moments,
 * each as given).
 */
[[nodiscard]] std::vector<LogbookRow> merge(std::vector<LogbookEntry> entries,
                                            const std::vector<LogbookPeriodicPosition> &periodic,
                                            const std::vector<TrackPost> &posts, LogbookRowFilters filters);

} // namespace LogbookRows
