// The journal list: which rows it holds, their ids and their stable order in time.

#include "Logbook/LogbookRows.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds an entry with only what the list needs. For a deleted one, the deletion time is one
// millisecond after the event and differs from it, so sorting by the wrong time would be possible
// to notice.
LogbookEntry rowsEntry(const QString &id, qint64 at, bool deleted = false)
{
    LogbookEntry entry;
    entry.id = id;
    entry.occurredAt = at;
    if (deleted)
        entry.deletedAt = at + 1;
    return entry;
}

// The slot and the sampling time are set separately because rows must be placed by the slot alone.
LogbookPeriodicPosition rowsPosition(qint64 slot, qint64 sampled)
{
    LogbookPeriodicPosition position;
    position.slotTs = slot;
    position.ts = sampled;
    return position;
}

// Capture and creation times are separate so that a post sent long after it was taken can be
// tested.
TrackPost rowsPost(const QString &id, qint64 captured, qint64 created)
{
    TrackPost post;
    post.id = id;
    post.capturedAt = captured;
    post.createdAt = created;
    return post;
}

// Reduces the rows to their ids, so that one comparison covers which rows are present, their kind
// and their order.
QStringList rowIds(const std::vector<LogbookRow> &rows)
{
    QStringList ids;
    for (const LogbookRow &row : rows)
        ids << row.id();
    return ids;
}

struct RowsCase
{
    std::string name;
    // The third switch lists the posts. Left as {}, the filters show positions and posts but hide
    // deleted entries.
    LogbookRowFilters filters;
    QStringList ids;
    friend void PrintTo(const RowsCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookRowsTest : public ::testing::TestWithParam<RowsCase>
{
};

TEST_P(LogbookRowsTest, MergesOldestFirstAndKeepsTheOrderOfEqualTimes)
{
    // "d" was written 2 minutes after the slot of the position sampled 4 minutes after it.
    const std::vector<LogbookEntry> entries = {rowsEntry(u"b"_s, 5000), rowsEntry(u"a"_s, 1000),
                                               rowsEntry(u"gone"_s, 2000, true), rowsEntry(u"c"_s, 5000),
                                               rowsEntry(u"d"_s, 5000 + 120'000)};
    // A position sampled 4 minutes after its slot stands at its slot; a moment at its capture.
    const std::vector<LogbookPeriodicPosition> periodic = {rowsPosition(5000, 5000 + 240'000), rowsPosition(0, 10)};
    // "p" was created an hour after its capture at 5000; placed by creation, it would come after
    // "d" at 125,000.
    const std::vector<TrackPost> posts = {rowsPost(u"p"_s, 5000, 5000 + 3'600'000), rowsPost(u"q"_s, 1500, 1500)};
    // Four rows share the time 5000. They come out as entries first, in the order given (b, then
    // c), then the position, then the post.
    EXPECT_EQ(rowIds(LogbookRows::merge(entries, periodic, posts, GetParam().filters)), GetParam().ids);
}

// In the full list the times run 0, 1000, 1500, 2000, four times 5000, then 125,000. The deleted
// entry stands at its occurredAt of 2000. Each other case is the same order with rows taken out,
// so filtering must not move what remains.
INSTANTIATE_TEST_SUITE_P(
    Filters, LogbookRowsTest,
    ::testing::Values(
        RowsCase{"Everything", {true, true, true},
                 {u"periodic-0"_s, u"entry-a"_s, u"post-q"_s, u"entry-gone"_s, u"entry-b"_s, u"entry-c"_s,
                  u"periodic-5000"_s, u"post-p"_s, u"entry-d"_s}},
        RowsCase{"Defaults", {},
                 {u"periodic-0"_s, u"entry-a"_s, u"post-q"_s, u"entry-b"_s, u"entry-c"_s, u"periodic-5000"_s,
                  u"post-p"_s, u"entry-d"_s}},
        RowsCase{"LiveEntriesOnly", {false, false, false}, {u"entry-a"_s, u"entry-b"_s, u"entry-c"_s, u"entry-d"_s}},
        RowsCase{"NoPositions", {false, false, true},
                 {u"entry-a"_s, u"post-q"_s, u"entry-b"_s, u"entry-c"_s, u"post-p"_s, u"entry-d"_s}}),
    [](const auto &info) { return info.param.name; });

TEST(LogbookRowsIdTest, NamesEachKindOfRecord)
{
    // The position was sampled at 0 but its slot is far later; were the sample used, it would come
    // first instead of last.
    const auto rows = LogbookRows::merge({rowsEntry(u"e-1"_s, 3)}, {rowsPosition(1'718'000'000'000, 0)},
                                         {rowsPost(u"m-1"_s, 2, 2)}, {});
    EXPECT_EQ(rowIds(rows), (QStringList{u"post-m-1"_s, u"entry-e-1"_s, u"periodic-1718000000000"_s}));
    EXPECT_EQ(rows[0].time(), 2);
    // The time of a position row is its slot, the same number that its id carries.
    EXPECT_EQ(rows[2].time(), 1'718'000'000'000);
}

TEST(LogbookRowsIdTest, WithoutAJournalOnlyEntriesAndMomentsRemain)
{
    LogbookEntry pending = rowsEntry(u"local"_s, 7);
    pending.pending = true;
    // The entry and the post both stand at 7, so the order comes from the kind of record: entry
    // first.
    const auto rows = LogbookRows::merge({pending}, {}, {rowsPost(u"m"_s, 7, 7)}, {});
    EXPECT_EQ(rowIds(rows), (QStringList{u"entry-local"_s, u"post-m"_s}));
    // std::get throws if the row holds another kind of record, so this also checks the type. The
    // pending mark must survive the merge for the list to show it.
    EXPECT_TRUE(std::get<LogbookEntry>(rows[0].record).pending);
}

struct RowsEntriesCase
{
    std::string name;
    qint64 occurredAt;
    QString id;
    // Whether the pending entry is expected in the result.
    bool listed;
    friend void PrintTo(const RowsEntriesCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookRowsEntriesTest : public ::testing::TestWithParam<RowsEntriesCase>
{
};

TEST_P(LogbookRowsEntriesTest, PendingEntriesOfTheWindowFollowTheJournals)
{
    // Deliberately not in order of time: the result must keep the journal's order, since sorting
    // is left to merge.
    const std::vector<LogbookEntry> journal = {rowsEntry(u"server"_s, 150), rowsEntry(u"older"_s, 120)};
    LogbookEntry pending = rowsEntry(GetParam().id, GetParam().occurredAt);
    pending.pending = true;
    // The window runs from 100 to 200. The second local entry, at 140, is inside it in every case
    // and shows that dropping the first does not affect those after it.
    const auto entries = LogbookRows::entries(journal, {pending, rowsEntry(u"other"_s, 140)}, 100, 200);
    QStringList ids;
    // The star marks pending entries, which tells the journal's "server" from a pending entry with
    // the same id.
    for (const LogbookEntry &entry : entries)
        ids << entry.id + (entry.pending ? u"*"_s : QString());
    QStringList expected{u"server"_s, u"older"_s};
    if (GetParam().listed)
        expected << GetParam().id + u"*"_s;
    expected << u"other"_s;
    EXPECT_EQ(ids, expected);
}

// Both ends belong to the window: 100 and 200 are listed, 99 and 201 are not. In the last case the
// time fits, but the journal already holds that id, so its own copy stays and the pending one is
// left out.
INSTANTIATE_TEST_SUITE_P(Window, LogbookRowsEntriesTest,
                         ::testing::Values(RowsEntriesCase{"Inside", 160, u"local"_s, true},
                                           RowsEntriesCase{"AtTheStart", 100, u"local"_s, true},
                                           RowsEntriesCase{"AtTheEnd", 200, u"local"_s, true},
                                           RowsEntriesCase{"Before", 99, u"local"_s, false},
                                           RowsEntriesCase{"After", 201, u"local"_s, false},
                                           RowsEntriesCase{"HeldByTheJournal", 160, u"server"_s, false}),
                         [](const auto &info) { return info.param.name; });

} // namespace
