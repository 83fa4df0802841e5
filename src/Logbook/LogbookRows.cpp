/*
 * Builds the journal list in two steps that share no state: entries() completes the journal with
 * the pending entries it lacks, and merge() weaves entries, periodic positions and track moments
 * into one list ordered by time. merge() sorts light pairs of time and place instead of whole
 * rows, then turns each place back into its source record.
 */
#include "Logbook/LogbookRows.h"

#include <QtCore/QSet>

#include <algorithm>

QString LogbookRow::id() const
{
    if (const auto *entry = std::get_if<LogbookEntry>(&record))
        return QStringLiteral("entry-") + entry->id;
    if (const auto *position = std::get_if<LogbookPeriodicPosition>(&record))
        return QStringLiteral("periodic-") + QString::number(position->slotTs);
    // The variant has three alternatives and two are ruled out above, so this get cannot throw.
    return QStringLiteral("post-") + std::get<TrackPost>(record).id;
}

qint64 LogbookRow::time() const
{
    if (const auto *entry = std::get_if<LogbookEntry>(&record))
        return entry->occurredAt;
    if (const auto *position = std::get_if<LogbookPeriodicPosition>(&record))
        return position->slotTs;
    return std::get<TrackPost>(record).capturedAt;
}

std::vector<LogbookRow> LogbookRows::merge(std::vector<LogbookEntry> entries,
                                           const std::vector<LogbookPeriodicPosition> &periodic,
                                           const std::vector<TrackPost> &posts, LogbookRowFilters filters)
{
    // (time, place) of every row kept, the place numbering entries, then positions, then
    // moments: sorting these pairs orders by time and keeps the place order for equal times.
    std::vector<std::pair<qint64, size_t>> order;
    order.reserve(entries.size() + periodic.size() + posts.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (filters.deleted || !entries[i].deletedAt)
            order.emplace_back(entries[i].occurredAt, i);
    }
    // The bases count the full vectors, even when a filter drops rows, so that a place can be
    // traced back to its source. With 3 entries and 2 positions the bases are 3 and 5: place 4 is
    // periodic[1] and place 5 is posts[0].
    const size_t periodicBase = entries.size();
    if (filters.periodic) {
        for (size_t i = 0; i < periodic.size(); ++i)
            order.emplace_back(periodic[i].slotTs, periodicBase + i);
    }
    const size_t postBase = periodicBase + periodic.size();
    if (filters.posts) {
        for (size_t i = 0; i < posts.size(); ++i)
            order.emplace_back(posts[i].capturedAt, postBase + i);
    }
    // std::sort is not stable, but no two places are equal, so no two pairs are either and the
    // result is fully determined.
    std::sort(order.begin(), order.end());
    std::vector<LogbookRow> rows;
    rows.reserve(order.size());
    for (const auto &[time, place] : order) {
        // Each place occurs at most once, so an entry can be moved out of the by-value vector.
        if (place < periodicBase)
            rows.push_back({std::move(entries[place])});
        else if (place < postBase)
            rows.push_back({periodic[place - periodicBase]});
        else
            rows.push_back({posts[place - postBase]});
    }
    return rows;
}

std::vector<LogbookEntry> LogbookRows::entries(const std::vector<LogbookEntry> &journal,
                                               std::vector<LogbookEntry> pending, qint64 start, qint64 end)
{
    std::vector<LogbookEntry> list;
    list.reserve(journal.size() + pending.size());
    list.insert(list.end(), journal.begin(), journal.end());
    if (pending.empty())
        return list;
    QSet<QString> known;
    known.reserve(qsizetype(journal.size()));
    // Deleted journal entries count as known too: a pending entry with the same id stays hidden
    // behind them.
    for (const LogbookEntry &entry : journal)
        known.insert(entry.id);
    for (LogbookEntry &entry : pending) {
        if (entry.occurredAt >= start && entry.occurredAt <= end && !known.contains(entry.id))
            list.push_back(std::move(entry));
    }
    return list;
}
