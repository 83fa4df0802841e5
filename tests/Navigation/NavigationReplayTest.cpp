/*
 * Checks the request that a NavigationReplay holds between open() and close(): its fields, its
 * fresh id and how often requestChanged is emitted.
 */
#include "Navigation/NavigationReplay.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

TEST(NavigationReplayTest, OpenOrdersTheInstantsAndKeepsTheOuting)
{
    NavigationReplay replay;
    EXPECT_FALSE(replay.request());
    // The instants come in the wrong order, 2000 before 1000, and are stored as start 1000 and end
    // 2000.
    replay.open(2000, 1000, u"Sortie du matin"_s, u"2026-06-01"_s);
    ASSERT_TRUE(replay.request());
    EXPECT_EQ(replay.request()->start, 1000);
    EXPECT_EQ(replay.request()->end, 2000);
    EXPECT_EQ(replay.request()->title, u"Sortie du matin"_s);
    EXPECT_EQ(replay.request()->day, u"2026-06-01"_s);
    EXPECT_FALSE(replay.request()->id.isNull());

    replay.open(1000, 1000, u"Tour de Groix"_s, std::nullopt);
    EXPECT_EQ(replay.request()->end, 1000);
    EXPECT_FALSE(replay.request()->day) << "a named navigation has no day";
}

TEST(NavigationReplayTest, EveryOpenIsANewRequestAndEqualWritesAreSilent)
{
    NavigationReplay replay;
    QSignalSpy changes(&replay, &NavigationReplay::requestChanged);
    replay.close();
    EXPECT_EQ(changes.count(), 0) << "closing with nothing stored";

    replay.open(1000, 2000, u"Sortie"_s, std::nullopt);
    const NavigationReplay::Request first = *replay.request();
    replay.open(1000, 2000, u"Sortie"_s, std::nullopt);
    EXPECT_EQ(changes.count(), 2);
    // Both calls gave the same instants, title and day, so it is the new id that makes the
    // requests differ.
    EXPECT_NE(*replay.request(), first) << "the same outing twice gives two requests";

    replay.setRequest(*replay.request());
    EXPECT_EQ(changes.count(), 2) << "an equal value notifies nobody";
    // The first request has another id than the stored one, so writing it back is a change and the
    // count goes from 2 to 3.
    replay.setRequest(first);
    EXPECT_EQ(changes.count(), 3);

    replay.close();
    EXPECT_FALSE(replay.request());
    EXPECT_EQ(changes.count(), 4);
    replay.close();
    EXPECT_EQ(changes.count(), 4);
}

} // namespace
