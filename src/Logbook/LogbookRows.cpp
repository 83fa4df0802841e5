#include "Logbook/LogbookRows.h"

#include <QtCore/QSet>

#include <algorithm>

QString LogbookRow::id() const
{
    if (const auto *entry = std::get_if<LogbookEntry>(&record))
        return QStringLiteral("entry-") + entry->id;
    if (const auto *position = std::get_if<LogbookPeriodicPosition>(&record))
        return QStringLiteral("periodic-") + QString::number(position->slotTs);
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
    std::vector<LogbookRow> rows;
    rows.reserve(entries.size() + (filters.periodic ? periodic.size() : 0) + (filters.posts ? posts.size() : 0));
    for (LogbookEntry &entry : entries) {
        if (filters.deleted || !entry.deletedAt)
            rows.push_back({std::move(entry)});
    }
    if (filters.periodic) {
        for (const LogbookPeriodicPosition &position : periodic)
            rows.push_back({position});
    }
    if (filters.posts) {
        for (const TrackPost &post : posts)
            rows.push_back({post});
    }
    // Sorted through (time, place) keys, so that rows are moved once and equal times keep their place.
    std::vector<std::pair<qint64, size_t>> order;
    order.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        order.emplace_back(rows[i].time(), i);
    std::sort(order.begin(), order.end());
    std::vector<LogbookRow> sorted;
    sorted.reserve(rows.size());
    for (const auto &[time, place] : order)
        sorted.push_back(std::move(rows[place]));
    return sorted;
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
    for (const LogbookEntry &entry : journal)
        known.insert(entry.id);
    for (LogbookEntry &entry : pending) {
        if (entry.occurredAt >= start && entry.occurredAt <= end && !known.contains(entry.id))
            list.push_back(std::move(entry));
    }
    return list;
}
