// Where the composer places a moment and what it says about it; the composer model's limits
// and saving into the outbox.

#include "CarnetServer.h"

#include "Carnet/MomentPosition.h"
#include "Carnet/TrackPostComposerModel.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using MomentPosition::Coordinate;

// The sample times below are offsets from this fixed instant, so the cases do not depend on the
// day they run.
constexpr qint64 kPositionNow = 1'780'000'000'000;

// Latitude and longitude are separately optional, so a sample with only half a position can be
// built.
BoatSample positionSample(qint64 atMs, std::optional<double> lat, std::optional<double> lon)
{
    BoatSample sample;
    sample.date = QDateTime::fromMSecsSinceEpoch(atMs);
    sample.state.lat = lat;
    sample.state.lon = lon;
    return sample;
}

struct TraceCase
{
    std::string name;
    std::deque<BoatSample> samples;
    std::optional<Coordinate> expected;
    // GoogleTest prints the case name in a failure in place of the raw bytes of the struct.
    friend void PrintTo(const TraceCase &c, std::ostream *os) { *os << c.name; }
};

class NearestTraceTest : public ::testing::TestWithParam<TraceCase>
{
};

TEST_P(NearestTraceTest, FindsTheSampleNearestInTimeWithinAnHour)
{
    EXPECT_EQ(MomentPosition::nearestTracePoint(GetParam().samples, kPositionNow), GetParam().expected);
}

// The limit is inclusive and applies on both sides of the instant: 3,600,000 ms before is
// accepted, 3,601,000 ms after is not. In the tie both samples are 10 s away and the first is
// kept. The sample at the exact instant lacks a latitude, so the one 60 s away is used. In the
// last case the distances are 60, 5 and 30 s, so taking either the first or the last sample would
// fail.
INSTANTIATE_TEST_SUITE_P(
    Samples, NearestTraceTest,
    ::testing::Values(
        TraceCase{"none", {}, std::nullopt},
        TraceCase{"exactlyAnHour", {positionSample(kPositionNow - 3'600'000, 47, -3)}, Coordinate{47, -3}},
        TraceCase{"justOverAnHour", {positionSample(kPositionNow + 3'601'000, 47, -3)}, std::nullopt},
        TraceCase{"tieKeepsTheEarlier",
                  {positionSample(kPositionNow - 10'000, 47, -3), positionSample(kPositionNow + 10'000, 48, -4)},
                  Coordinate{47, -3}},
        TraceCase{"samplesWithoutPositionIgnored",
                  {positionSample(kPositionNow - 60'000, 47, -3), positionSample(kPositionNow, std::nullopt, -4)},
                  Coordinate{47, -3}},
        TraceCase{"nearestWins",
                  {positionSample(kPositionNow - 60'000, 47, -3), positionSample(kPositionNow - 5'000, 46, -2),
                   positionSample(kPositionNow + 30'000, 45, -1)},
                  Coordinate{46, -2}}),
    [](const auto &info) { return info.param.name; });

// Fills in the sources from the lowest rank up: the last argument is used when nothing else is
// known, then the third, then the boat's state, and the first argument wins over them all.
TEST(MomentPositionTest, ResolvesTheFirstPositionKnown)
{
    BoatState boat;
    EXPECT_EQ(MomentPosition::resolve(std::nullopt, boat, std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(MomentPosition::resolve(std::nullopt, boat, std::nullopt, Coordinate{3, 3}), (Coordinate{3, 3}));
    EXPECT_EQ(MomentPosition::resolve(std::nullopt, boat, Coordinate{2, 2}, Coordinate{3, 3}), (Coordinate{2, 2}));
    boat.lat = 1;
    EXPECT_EQ(MomentPosition::resolve(std::nullopt, boat, Coordinate{2, 2}, Coordinate{3, 3}), (Coordinate{2, 2}))
        << "a boat state without longitude has no position";
    boat.lon = 1;
    EXPECT_EQ(MomentPosition::resolve(std::nullopt, boat, Coordinate{2, 2}, Coordinate{3, 3}), (Coordinate{1, 1}));
    // Zero latitude and longitude are a real position: a source counts as missing when its
    // optional is empty, not when its values are zero.
    EXPECT_EQ(MomentPosition::resolve(Coordinate{0, 0}, boat, Coordinate{2, 2}, Coordinate{3, 3}), (Coordinate{0, 0}));
}

TEST(MomentPositionTest, SummarySaysWhenAndWhere)
{
    // Built in local time, so the hour expected in the text is the same in whatever time zone the
    // test runs.
    const qint64 now = QDateTime(QDate(2026, 7, 14), QTime(18, 30)).toMSecsSinceEpoch();
    const qint64 earlier = QDateTime(QDate(2026, 7, 14), QTime(14, 5)).toMSecsSinceEpoch();
    // Both flags are set here, and the trace wording wins over the current position.
    EXPECT_EQ(MomentPosition::summary(earlier, now, true, true), u"Pris aujourd'hui à 14:05 · au point de trace le plus proche"_s);
    EXPECT_EQ(MomentPosition::summary(earlier, now, false, true), u"Pris aujourd'hui à 14:05 · position actuelle"_s);
    EXPECT_EQ(MomentPosition::summary(earlier, now, false, false), u"Pris aujourd'hui à 14:05 · position inconnue"_s);
    const qint64 yesterday = QDateTime(QDate(2026, 7, 13), QTime(9, 0)).toMSecsSinceEpoch();
    // Only the beginning is compared: the previous day must be given as a date and no longer as
    // "aujourd'hui".
    EXPECT_TRUE(MomentPosition::summary(yesterday, now, false, true).startsWith(u"Pris 13 juil"_s));
}

TEST(MomentPositionTest, SavingNeedsSomethingToSayAPositionAndNothingUnderWay)
{
    // Blank text counts as nothing to say, even with a position known. The next cases show that a
    // medium alone is enough, that a title without a position is not, and that either of the last
    // two flags blocks saving.
    EXPECT_FALSE(MomentPosition::canSave(u"   "_s, u"\n"_s, false, true, false, false));
    EXPECT_TRUE(MomentPosition::canSave({}, {}, true, true, false, false));
    EXPECT_FALSE(MomentPosition::canSave(u"Titre"_s, {}, false, false, false, false));
    EXPECT_FALSE(MomentPosition::canSave(u"Titre"_s, {}, false, true, true, false));
    EXPECT_FALSE(MomentPosition::canSave(u"Titre"_s, {}, false, true, false, true));
    EXPECT_EQ(MomentPosition::limited(QString(101, u'a'), 100), QString(100, u'a'));
    // Each flag is one visible character made of four UTF-16 units, so the string has five
    // characters but a size of 11. A limit of 4 keeps the three letters and one whole flag, 7
    // units; cutting by units would split the first flag.
    const QString flags = QString(3, u'x') + u"🇫🇷🇫🇷"_s;
    EXPECT_EQ(MomentPosition::limited(flags, 4), QString(3, u'x') + u"🇫🇷"_s) << "characters as the user sees them";
}

TEST(TrackPostComposerModelTest, SaveQueuesTheTrimmedMomentAtTheResolvedPositionWithoutCallingTheServer)
{
    CarnetServer s;
    auto outbox = s.makeOutbox();
    s.setOnline(false);
    // Captured by reference below, so the test can supply a position after the composer exists.
    std::optional<Coordinate> current;
    TrackPostComposerModel composer({*outbox, s.network, s.time.clock(), [](qint64) { return std::optional<Coordinate>(); },
                                     [&current] { return current; }},
                                    new VoiceRecorder());
    composer.setVesselId(s.vessel());
    composer.setTitle(u"  Arrivée \n"_s);
    composer.setNote(QString(6000, u'n'));
    // The field is cut as it is set, from 6000 characters to 5000, so saving has no overlong note
    // to deal with.
    EXPECT_EQ(composer.note().size(), 5000);
    EXPECT_FALSE(composer.canSave()) << "no position";
    EXPECT_TRUE(composer.summary().endsWith(u" · position inconnue"_s));
    current = Coordinate{47.25, -3.5};
    // The source is a plain function and cannot announce that its answer changed, so the composer
    // has to be told.
    composer.positionSourcesChanged();
    EXPECT_TRUE(composer.canSave());
    composer.attach(carnetPhoto());
    ASSERT_TRUE(composer.save());
    ASSERT_EQ(outbox->count(), 1);
    const PendingTrackPost &queued = outbox->pending().front();
    EXPECT_EQ(queued.title, u"Arrivée"_s);
    EXPECT_EQ(composer.title(), u"  Arrivée \n"_s) << "the field keeps what was typed";
    EXPECT_EQ(queued.lat, 47.25);
    // Exact equality is possible because the clock is virtual: no real time passes between saving
    // and this check.
    EXPECT_EQ(queued.capturedAt, s.time.clock().epochMs());
    EXPECT_EQ(queued.mediaMime, u"image/jpeg"_s);
    EXPECT_FALSE(outbox->isFlushing()) << "offline: nothing is sent";
}

} // namespace
