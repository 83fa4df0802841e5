// The chat views' pure rules: voice-note playback states, the photo viewer's gestures and the
// dates of bubbles and day headings.

#include "Chat/ChatDateFormat.h"
#include "Chat/MediaPlayback.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using PlaybackState = AudioPlaybackRules::State;
using PlaybackEvent = AudioPlaybackRules::Event;

// Checks the chat views' rules as plain functions, with no player, window or server: each test
// passes in a state or a value and compares the result. Tables drive the playback moves and the
// end of a drag, one row per rule or boundary, while captions, zoom limits and French dates are
// checked directly. The rows are independent, as the rules get everything they need through their
// arguments.
struct PlaybackCase
{
    const char *name;
    PlaybackState from;
    PlaybackEvent event;
    PlaybackState to;
    // The icon expected for the state arrived at, not the one left.
    const char *symbol;
};

class AudioPlaybackRulesTest : public ::testing::TestWithParam<PlaybackCase>
{
};

// The symbol is asked of the state that next() returned, so a wrong move usually shows up in both
// checks.
TEST_P(AudioPlaybackRulesTest, MovesAndShows)
{
    const PlaybackCase &c = GetParam();
    const PlaybackState to = AudioPlaybackRules::next(c.from, c.event);
    EXPECT_EQ(to, c.to);
    EXPECT_EQ(AudioPlaybackRules::symbol(to), QString::fromLatin1(c.symbol));
}

// A normal run reads Idle, Loading, Playing: the click shows "play.fill" until Started arrives,
// and only then "pause.fill". The "late" rows cover player events that arrive once the state has
// moved on; they must change nothing, or a failed note would appear to play.
INSTANTIATE_TEST_SUITE_P(
    Table, AudioPlaybackRulesTest,
    ::testing::Values(
        PlaybackCase{"first_click_loads_without_pause", PlaybackState::Idle, PlaybackEvent::Click, PlaybackState::Loading,
                     "play.fill"},
        PlaybackCase{"pause_only_once_playing", PlaybackState::Loading, PlaybackEvent::Started, PlaybackState::Playing,
                     "pause.fill"},
        PlaybackCase{"click_while_loading_waits", PlaybackState::Loading, PlaybackEvent::Click, PlaybackState::Loading,
                     "play.fill"},
        PlaybackCase{"load_failure_shows_failed", PlaybackState::Loading, PlaybackEvent::Failure,
                     PlaybackState::Failed, "arrow.clockwise"},
        PlaybackCase{"player_failure_while_playing", PlaybackState::Playing, PlaybackEvent::Failure,
                     PlaybackState::Failed, "arrow.clockwise"},
        PlaybackCase{"click_pauses", PlaybackState::Playing, PlaybackEvent::Click, PlaybackState::Paused, "play.fill"},
        PlaybackCase{"click_resumes", PlaybackState::Paused, PlaybackEvent::Click, PlaybackState::Playing, "pause.fill"},
        PlaybackCase{"end_of_note_back_to_play", PlaybackState::Playing, PlaybackEvent::Ended, PlaybackState::Paused,
                     "play.fill"},
        PlaybackCase{"click_after_failure_retries", PlaybackState::Failed, PlaybackEvent::Click,
                     PlaybackState::Loading, "play.fill"},
        PlaybackCase{"late_start_after_failure_ignored", PlaybackState::Failed, PlaybackEvent::Started,
                     PlaybackState::Failed, "arrow.clockwise"},
        PlaybackCase{"late_end_while_paused_ignored", PlaybackState::Paused, PlaybackEvent::Ended,
                     PlaybackState::Paused, "play.fill"}),
    [](const auto &info) { return std::string(info.param.name); });

// Lengths are in milliseconds: 75,000 is 60 s plus 15 s. An unknown length reads as zero, and a
// failure replaces the length even when it is known.
TEST(AudioPlaybackCaptionTest, ShowsTheLengthOrTheFailure)
{
    EXPECT_EQ(AudioPlaybackRules::caption(PlaybackState::Idle, std::nullopt), u"0 s"_s);
    EXPECT_EQ(AudioPlaybackRules::caption(PlaybackState::Playing, 75'000), u"1 min 15 s"_s);
    EXPECT_EQ(AudioPlaybackRules::caption(PlaybackState::Failed, 75'000), u"Lecture impossible"_s);
}

struct DragEndCase
{
    const char *name;
    double zoom;
    // Positive is downwards; only a downward drag can close the viewer.
    double translationY;
    ImageViewerRules::DragEnd end;
};

class ImageViewerDragTest : public ::testing::TestWithParam<DragEndCase>
{
};

TEST_P(ImageViewerDragTest, EndsAsTheZoomSays)
{
    EXPECT_EQ(ImageViewerRules::dragEnd(GetParam().zoom, GetParam().translationY), GetParam().end);
}

// At zoom 1 the limit is exclusive: 120 recentres and 121 closes. Direction counts as well as
// distance, so -300 recentres. At zoom 2 the same 200 that closes at 1.05 leaves the photo where
// it is.
INSTANTIATE_TEST_SUITE_P(
    Table, ImageViewerDragTest,
    ::testing::Values(DragEndCase{"down_121_closes", 1, 121, ImageViewerRules::DragEnd::Dismiss},
                      DragEndCase{"down_120_recentres", 1, 120, ImageViewerRules::DragEnd::Recentre},
                      DragEndCase{"up_300_recentres", 1, -300, ImageViewerRules::DragEnd::Recentre},
                      DragEndCase{"at_snap_zoom_still_closes", 1.05, 200, ImageViewerRules::DragEnd::Dismiss},
                      DragEndCase{"zoomed_stays", 2, 200, ImageViewerRules::DragEnd::Stay}),
    [](const auto &info) { return std::string(info.param.name); });

// Two separate steps: pinchZoom() clamps, so 7 gives 5 and 0.5 gives 1, while settledZoom() snaps
// small zooms back. The snap excludes its bound: 1.04 becomes 1 but 1.05 stays, although a drag at
// 1.05 can still close the viewer.
TEST(ImageViewerZoomTest, PinchIsHeldWithinOneAndFiveAndSnapsBelowOnePointOhFive)
{
    EXPECT_EQ(ImageViewerRules::pinchZoom(7), 5);
    EXPECT_EQ(ImageViewerRules::pinchZoom(0.5), 1);
    EXPECT_EQ(ImageViewerRules::settledZoom(1.04), 1);
    EXPECT_EQ(ImageViewerRules::settledZoom(1.05), 1.05);
}

TEST(ChatDateFormatTest, WritesTimesAndDayHeadingsInFrench)
{
    // 15 December 2025, 12:00 UTC, in Paris.
    EXPECT_EQ(ChatDateFormat::hour(1'765'800'000'000), u"13:00"_s);
    // Passed first as the day to label; the second argument of dayLabel() plays the part of today.
    const QDate monday(2025, 12, 15);
    EXPECT_EQ(ChatDateFormat::day(monday), u"lundi 15 décembre"_s);
    EXPECT_EQ(ChatDateFormat::dayLabel(monday, monday), u"Aujourd'hui"_s);
    EXPECT_EQ(ChatDateFormat::dayLabel(monday, monday.addDays(1)), u"Hier"_s);
    // From two days back the label falls to the full date, the same text as day().
    EXPECT_EQ(ChatDateFormat::dayLabel(monday, monday.addDays(2)), u"lundi 15 décembre"_s);
    // 23:59 and 00:01 of consecutive local days.
    const qint64 lateMs = QDateTime(monday, QTime(23, 59)).toMSecsSinceEpoch();
    // Two minutes apart, yet on two days: the split is at local midnight, not after 24 hours.
    EXPECT_NE(ChatDateFormat::dayOf(lateMs), ChatDateFormat::dayOf(lateMs + 2 * 60'000));
}

} // namespace
