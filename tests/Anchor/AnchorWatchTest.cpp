/*
 * Runs a complete AnchorWatch against a test server, with a controlled clock, a simulated boat and
 * recorders for sounds and notifications. A test places the boat, arms the watch, steps time
 * second by second and then compares the watch's state with what was sounded and posted. The boat
 * has to be placed before arming, because a watch is refused without a fresh reading. Cutting the
 * proxy puts the watch offline, and making another watch over the same folder plays a restart, so
 * state on disk, local fixes and server replies are tested together.
 */
#include "AnchorFixture.h"

#include "Anchor/AnchorAPI.h"
#include "Anchor/AnchorAlarmModel.h"
#include "Anchor/AnchorText.h"
#include "Shared/CacheFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtTest/QSignalSpy>

namespace {

using AnchorWatchTest = AnchorFixture;

// Faults are bound to this path, so it has to be the very one the watch polls or they would never
// be met.
QString anchorPath(const QString &vesselId)
{
    return QStringLiteral("/api/v1/vessels/") + vesselId + QStringLiteral("/anchor");
}

TEST_F(AnchorWatchTest, ArmedWatchRaisesTheOutsideAlarmFromLocalFixesAndNotifiesOnce)
{
    auto watch = makeWatch();
    placeBoat(kFixtureAnchor, 0, 5);
    arm(*watch, kFixtureAnchor, 20);
    step(*watch, 2);
    EXPECT_TRUE(watch->isActive());
    EXPECT_EQ(watch->statusTextValue(), QStringLiteral("Dans le cercle · 5 / 20 m"));
    EXPECT_FALSE(sounds.sounding);

    placeBoat(kFixtureAnchor, 0, 30);
    // Each step of one second gives the watch one reading, so the number of steps is the number of
    // fixes outside.
    step(*watch, 1);
    EXPECT_FALSE(watch->evaluation()->alarm) << "one fix outside is not yet confirmed";
    placeBoat(kFixtureAnchor, 0, 31);
    step(*watch, 1);
    ASSERT_TRUE(watch->evaluation()->alarm);
    EXPECT_EQ(watch->evaluation()->alarm->kind, AnchorAlarmKind::Outside);
    EXPECT_EQ(watch->statusTextValue(), QStringLiteral("31 / 20 m · Sortie du cercle de mouillage"));
    EXPECT_EQ(sounds.sounding, AnchorSiren::Level::Alarm);
    EXPECT_EQ(notifications.posted,
              QStringList{QStringLiteral("Alarme de mouillage · Sortie du cercle de mouillage | Bateau à 31 m de l’ancre")});
    EXPECT_EQ(notifications.criticals, QList<bool>{true});
    EXPECT_TRUE(watch->showsAlarmOverlay());

    // Twelve seconds are more than the 10 s between polls, so a server reply passes through as
    // well and must not renew the alarm. Other tests step 12 for the same reason.
    step(*watch, 12);
    EXPECT_EQ(notifications.posted.size(), 1) << "the same alarm is notified once";
    EXPECT_EQ(sounds.plays, QStringList{QStringLiteral("alarm")}) << "the siren loops, it is not restarted";

    // Silencing and minimising are independent: the first stops the sound and leaves the overlay,
    // the second hides the overlay. Neither ends the alarm.
    watch->silence();
    EXPECT_FALSE(sounds.sounding);
    EXPECT_TRUE(watch->statusTextValue().endsWith(QStringLiteral(" · son coupé")));
    watch->minimizeAlarm();
    EXPECT_FALSE(watch->showsAlarmOverlay());

    // Raising takes two fixes, but a single one well inside the circle ends the alarm.
    placeBoat(kFixtureAnchor, 0, 5);
    step(*watch, 1);
    EXPECT_FALSE(watch->evaluation()->alarm);
    EXPECT_FALSE(notifications.shown) << "the end of the alarm withdraws its notification";
}


TEST_F(AnchorWatchTest, AnAlarmNobodyCanHearSaysSoOnScreenAndInANotificationEvenWhileActive)
{
    const QString title = QStringLiteral("Alarme de mouillage · Sortie du cercle de mouillage | ");
    const QString plain = title + QStringLiteral("Bateau à 31 m de l’ancre");
    const QString unheard = plain + QStringLiteral(". Son indisponible sur cet ordinateur : surveillez l’écran.");
    appActive = true;
    sounds.setNoOutput(true);
    auto watch = makeWatch();
    // Declared after the watch it refers to, so it is destroyed before it.
    AnchorAlarmModel alarm(*watch);
    placeBoat(kFixtureAnchor, 0, 5);
    arm(*watch, kFixtureAnchor, 20);
    step(*watch, 2);
    EXPECT_FALSE(watch->soundUnavailable()) << "nothing to sound inside the circle";
    EXPECT_EQ(alarm.soundText(), QString());

    // Attached before the alarm is raised, so the count covers the moment the missing output
    // begins to matter.
    QSignalSpy unavailable(watch.get(), &AnchorWatch::soundUnavailableChanged);
    placeBoat(kFixtureAnchor, 0, 30);
    step(*watch, 1);
    placeBoat(kFixtureAnchor, 0, 31);
    step(*watch, 1);
    ASSERT_TRUE(watch->evaluation()->alarm);
    EXPECT_EQ(sounds.sounding, AnchorSiren::Level::Alarm) << "the siren is never held back";
    EXPECT_TRUE(watch->soundUnavailable());
    EXPECT_EQ(unavailable.count(), 1);
    EXPECT_EQ(alarm.soundText(), QStringLiteral("Son indisponible"));
    EXPECT_FALSE(alarm.offersSilence()) << "no sound to silence";
    EXPECT_EQ(watch->statusTextValue(), QStringLiteral("31 / 20 m · Sortie du cercle de mouillage · son indisponible"));
    EXPECT_EQ(notifications.posted, QStringList{unheard}) << "posted although the program is in front";
    EXPECT_EQ(notifications.criticals, QList<bool>{true});
    step(*watch, 3);
    EXPECT_EQ(notifications.posted.size(), 1) << "once";

    // No step follows: the watch has to react to the change of output itself, not at its next
    // tick.
    sounds.setNoOutput(false);
    EXPECT_FALSE(watch->soundUnavailable()) << "headphones plugged in";
    EXPECT_EQ(alarm.soundText(), QString());
    EXPECT_TRUE(alarm.offersSilence());
    EXPECT_EQ(notifications.posted.last(), plain) << "the same key, no longer saying it cannot be heard";
    sounds.setNoOutput(true);
    EXPECT_TRUE(watch->soundUnavailable());
    EXPECT_EQ(notifications.posted.last(), unheard);
    // Unheard, plain, unheard again: the text is posted anew whenever it changes, while the siren
    // keeps its single start.
    EXPECT_EQ(notifications.posted.size(), 3);
    EXPECT_EQ(sounds.plays, QStringList{QStringLiteral("alarm")}) << "the siren loops on, never restarted";

    // There is still no output here, yet a silenced alarm is reported as muted and no longer as
    // unavailable.
    watch->silence();
    EXPECT_FALSE(watch->soundUnavailable()) << "silenced: nothing should be heard";
    EXPECT_TRUE(watch->statusTextValue().endsWith(QStringLiteral(" · son coupé")));
    placeBoat(kFixtureAnchor, 0, 5);
    step(*watch, 1);
    EXPECT_FALSE(notifications.shown);
}
// A vessel id becomes part of a file name. Used as it stands, "../../evil" would lead two folders
// up, so the path must stay directly in the cache folder, while a plain id such as 42 is kept
// readable.
TEST_F(AnchorWatchTest, CacheIsPrivateUnderItsFolderWithASafeName)
{
    const QString folderPath = folder.filePath(QStringLiteral("anchor"));
    AnchorView view;
    view.vesselName = QStringLiteral("Aile");
    AnchorWatch::saveCache(folderPath, view, QStringLiteral("../../evil"));
    const QString path = AnchorWatch::cachePath(folderPath, QStringLiteral("../../evil"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folderPath).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("view-")));
    ASSERT_TRUE(QFile::exists(path));
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                        | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The file tells where the boat lies, so neither group nor others may have any right to it.
    EXPECT_FALSE(QFile::permissions(path) & others);
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOwner);
    EXPECT_EQ(AnchorWatch::loadCache(folderPath, QStringLiteral("../../evil")), view);
    EXPECT_EQ(AnchorWatch::cachePath(folderPath, QStringLiteral("42")), folderPath + QStringLiteral("/view-42.json"));

    // Saving a view whose watch has an end time deletes the file instead of writing it; otherwise
    // a restart would show a finished watch.
    AnchorWatchInfo ended;
    ended.endedAt = 5;
    view.watch = ended;
    AnchorWatch::saveCache(folderPath, view, QStringLiteral("../../evil"));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(AnchorWatchTest, UndecodableViewKeepsTheWatchTheSirenAndTheCache)
{
    auto watch = makeWatch();
    placeBoat(kFixtureAnchor, 0, 40);
    arm(*watch, kFixtureAnchor, 20);
    step(*watch, 3);
    ASSERT_EQ(sounds.sounding, AnchorSiren::Level::Alarm);
    const QString cache = AnchorWatch::cachePath(folder.filePath(QStringLiteral("anchor")), *selected);
    // Checked before the faults start, so that finding the file at the end proves it was kept.
    ASSERT_TRUE(QFile::exists(cache));

    // The reply is valid JSON with status 200 but fields of the wrong type, so it fails in
    // decoding and not in transport. That is why an error text is expected here, while a lost
    // network gives none.
    server.addFault(DevServerFault(anchorPath(*selected))
        .method(QStringLiteral("GET"))
        .status(200)
        .body(QStringLiteral(R"({"serverTime":"soon","watch":{"kind":"x"}})"))
        .count(5));
    // Long enough for two polls at the usual pace; five faulty replies are held ready, more than
    // those need.
    step(*watch, 25);
    EXPECT_TRUE(watch->isActive());
    EXPECT_TRUE(watch->watch());
    EXPECT_EQ(sounds.sounding, AnchorSiren::Level::Alarm);
    EXPECT_TRUE(QFile::exists(cache));
    EXPECT_FALSE(watch->errorText().isEmpty()) << "the sync failure is reported";
}

TEST_F(AnchorWatchTest, AWaitingPollNeverHoldsUpTheTick)
{
    auto watch = makeWatch();
    placeBoat(kFixtureAnchor, 0, 5);
    arm(*watch, kFixtureAnchor, 20);
    step(*watch, 10);
    server.addFault(DevServerFault(anchorPath(*selected)).method(QStringLiteral("GET")).delayMs(60'000).count(1));
    // The next poll comes 10 s after the last one ended, and when that was depends on whether
    // its reply was read before or after the clock had moved on: wait for it rather than
    // guess the second.
    for (int i = 0; i <= 10 && !watch->isPolling(); ++i)
        time.advance(std::chrono::seconds(1));
    ASSERT_TRUE(watch->isPolling());
    placeBoat(kFixtureAnchor, 0, 35);
    // The boat is moved after each tick, so the three ticks read 35, 36 and 37 m. The second
    // already raises the alarm while the request is still open, which shows that evaluation does
    // not wait for the server.
    for (int i = 0; i < 3; ++i) {
        time.advance(std::chrono::seconds(1));
        TestAsync::spin();
        placeBoat(kFixtureAnchor, 0, 36 + i);
    }
    EXPECT_TRUE(watch->isPolling()) << "the poll still waits for the server";
    ASSERT_TRUE(watch->evaluation() && watch->evaluation()->alarm);
    EXPECT_EQ(sounds.sounding, AnchorSiren::Level::Alarm);
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 70'000}});
    // The server's clock has just been moved 70 s, past the 60 s it holds the reply. The test then
    // waits for the poll to end rather than finish with a request under way.
    time.advance(std::chrono::seconds(20));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->isPolling(); }));
}

// Each row: the server's clock ahead of this computer's (ms, negative when behind).
struct AnchorSkewCase
{
    std::string name;
    qint64 serverAheadMs;
    friend void PrintTo(const AnchorSkewCase &c, std::ostream *os) { *os << c.name; }
};

// Built from the fixture and WithParamInterface, because TestWithParam would bring in
// ::testing::Test a second time.
class AnchorSkewTest : public AnchorFixture, public ::testing::WithParamInterface<AnchorSkewCase>
{
};

TEST_P(AnchorSkewTest, LocalFixesCountWhateverTheServerClock)
{
    auto watch = makeWatch();
    // Computed anew at each call, so the server's clock keeps a constant offset from this
    // computer's while time advances.
    const auto serverNow = [&] { return Clock::shared().epochMs() + GetParam().serverAheadMs; };
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), serverNow()}});
    placeBoat(kFixtureAnchor, 0, 5);
    watch->start();
    watch->placeAnchor(kFixtureAnchor);
    watch->arm();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->busy(); }));
    ASSERT_TRUE(watch->watch());
    // The only point the server gets from a tracker. For the 15 minutes below, longer than the 10
    // that lose a position, only the boat's own readings can keep the watch supplied.
    uploadPoints({QJsonObject{{QStringLiteral("ts"), serverNow()}, {QStringLiteral("lat"), kFixtureAnchor.lat},
                              {QStringLiteral("lng"), kFixtureAnchor.lng}}});
    for (int minute = 0; minute < 15; ++minute) {
        for (int s = 0; s < 60; ++s) {
            // Placed again each second so that the reading carries the current time; one left in
            // place would grow old.
            placeBoat(kFixtureAnchor, 0, 5);
            time.advance(std::chrono::seconds(1));
            if (s % 10 == 0)
                (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), serverNow()}});
            ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->isPolling(); }));
        }
    }
    ASSERT_TRUE(watch->evaluation());
    EXPECT_FALSE(watch->evaluation()->alarm) << "fresh local fixes: the position is not lost";
    // the server's clock moves in steps of 10 s here, and the skew is measured against it
    EXPECT_NEAR(*watch->evaluation()->lastFixTs, double(serverNow()), 15'000);
    // The age is that of this computer's reading. Mixing the two clocks would make it an hour off,
    // not under 2 s.
    ASSERT_TRUE(watch->positionAgeMs());
    EXPECT_LT(*watch->positionAgeMs(), 2000);
    EXPECT_EQ(AnchorText::age(*watch->positionAgeMs()).endsWith(QStringLiteral(" s")), true);
}

// One hour is six times the delay that loses the position, so a fix compared with the wrong clock
// would show at once as lost or as lying in the future.
INSTANTIATE_TEST_SUITE_P(Rows, AnchorSkewTest,
                         ::testing::Values(AnchorSkewCase{"ServerHourAhead", 3'600'000},
                                           AnchorSkewCase{"ServerHourBehind", -3'600'000}),
                         [](const auto &info) { return info.param.name; });

// Each row: how far this computer's wall clock jumps, and whether the server answers meanwhile.
struct AnchorClockStepCase
{
    std::string name;
    qint64 stepMs;
    bool online;
    friend void PrintTo(const AnchorClockStepCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorClockStepTest : public AnchorFixture, public ::testing::WithParamInterface<AnchorClockStepCase>
{
};

TEST_P(AnchorClockStepTest, AStepOfTheWallClockNeitherDelaysNorSilencesTheWatch)
{
    auto watch = makeWatch();
    placeBoat(kFixtureAnchor, 0, 5);
    arm(*watch, kFixtureAnchor, 20);
    // Cut only after arming, so both kinds of row start from a watch the server knows.
    proxy.setUp(GetParam().online);
    // Leaves 45 s of fixes dated before the jump. After a step back, new fixes carry earlier wall
    // times than these; ordered by those times they would be taken for old ones and skipped.
    step(*watch, 45);
    stepWallClock(GetParam().stepMs);

    placeBoat(kFixtureAnchor, 0, 40);
    step(*watch, 2);
    ASSERT_TRUE(watch->evaluation() && watch->evaluation()->alarm) << "the second fix outside raises the alarm";
    EXPECT_EQ(watch->evaluation()->alarm->kind, AnchorAlarmKind::Outside);
    EXPECT_EQ(sounds.sounding, AnchorSiren::Level::Alarm);
    watch->silence();
    // 299 s lie within the five minutes and the two further seconds pass 300, so both sides of the
    // limit are checked.
    step(*watch, 299);
    EXPECT_FALSE(sounds.sounding) << "five minutes of silence";
    step(*watch, 2);
    EXPECT_EQ(sounds.sounding, AnchorSiren::Level::Alarm) << "and not a minute more";

    placeBoat(kFixtureAnchor, 0, 5);
    step(*watch, 2);
    ASSERT_FALSE(watch->evaluation()->alarm);
    // A copy that keeps its date: the watch goes on reading it, but it is the same old fix each
    // time.
    const BoatState frozen = boat;
    boatSource = [frozen] { return frozen; };
    // 595 s stay short of the ten minutes, and the 10 s that follow exceed them. The tolerance of
    // 2 s on the age covers the steps already made since the reading was taken.
    step(*watch, 595);
    EXPECT_FALSE(watch->evaluation()->alarm);
    ASSERT_TRUE(watch->positionAgeMs());
    EXPECT_NEAR(*watch->positionAgeMs(), 595'000, 2'000) << "the fix's age is its true age";
    step(*watch, 10);
    ASSERT_TRUE(watch->evaluation()->alarm) << "a frozen fix loses the position after ten minutes";
    EXPECT_EQ(watch->evaluation()->alarm->kind, AnchorAlarmKind::GpsLost);
}

INSTANTIATE_TEST_SUITE_P(Rows, AnchorClockStepTest,
                         ::testing::Values(AnchorClockStepCase{"BackTenMinutesOnline", -600'000, true},
                                           AnchorClockStepCase{"BackTenMinutesOffline", -600'000, false},
                                           AnchorClockStepCase{"BackOneHourOnline", -3'600'000, true},
                                           AnchorClockStepCase{"BackOneHourOffline", -3'600'000, false},
                                           AnchorClockStepCase{"AheadTenMinutesOnline", 600'000, true},
                                           AnchorClockStepCase{"AheadOneHourOffline", 3'600'000, false}),
                         [](const auto &info) { return info.param.name; });

/** The boat `metres` from the anchor, dated whenever the watch reads it. */
std::function<BoatState()> anchorBoatAt(double metres)
{
    // Takes the distance by value, as the function is kept and called long after anchorBoatAt has
    // returned. The date is set at each call, so each tick gets a new fix; a frozen BoatState does
    // the opposite.
    return [metres] {
        const AnchorPoint p = AnchorWatchRules::destinationPoint(kFixtureAnchor, 0, metres);
        BoatState state;
        state.lat = p.lat;
        state.lon = p.lng;
        state.date = Clock::shared().now();
        return state;
    };
}

// Times in the order the watch holds them, so two watches can be compared by their lists.
std::vector<double> anchorFixTimes(const AnchorWatch &watch)
{
    std::vector<double> times;
    for (const AnchorFix &fix : watch.localFixes())
        times.push_back(fix.ts);
    return times;
}

TEST_F(AnchorWatchTest, AnAlarmKeepsOneIdentityThroughHoursOfflineUntilTheBoatIsBackInside)
{
    auto watch = makeWatch();
    placeBoat(kFixtureAnchor, 0, 5);
    arm(*watch, kFixtureAnchor, 20);
    // Lets a poll complete before the network goes, so the watch goes offline with a view from the
    // server.
    step(*watch, 12);
    proxy.setUp(false);
    QStringList keys;
    int overlayShown = 0;
    // Owns the connections below. It is declared after `keys` and `overlayShown`, so it is
    // destroyed first and no signal can reach a lambda whose variables are gone.
    QObject context;
    QObject::connect(watch.get(), &AnchorWatch::evaluationChanged, &context, [&] {
        // Collects each distinct key. An alarm that ended and began again would leave a second
        // one, even if that happened between two checks of the loop.
        if (const auto key = watch->alarmKey(); key && !keys.contains(*key))
            keys << *key;
    });
    boatSource = anchorBoatAt(40);
    step(*watch, 3);
    ASSERT_EQ(keys.size(), 1);
    watch->minimizeAlarm();
    // Connected after minimising, so it counts only the times the overlay comes back.
    QObject::connect(watch.get(), &AnchorWatch::showsAlarmOverlayChanged, &context, [&] {
        if (watch->showsAlarmOverlay())
            ++overlayShown;
    });
    // Six hours in 2,160 rounds of 10 s. The alarm is asserted in each round, so a short gap would
    // be found too.
    for (int t = 0; t < 6 * 3600; t += 10) {
        time.advance(std::chrono::seconds(10));
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->isPolling(); }));
        ASSERT_TRUE(watch->evaluation() && watch->evaluation()->alarm) << "t=" << t;
    }
    EXPECT_EQ(keys.size(), 1) << keys.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(notifications.posted.size(), 1);
    EXPECT_EQ(sounds.plays, QStringList{QStringLiteral("alarm")});
    EXPECT_EQ(overlayShown, 0) << "the minimised alarm stays minimised";
    EXPECT_EQ(watch->localFixes().size(), AnchorWatch::kLocalFixLimit);
    {
        // hours with a full list: the file gains the new fixes only, stays bounded, and a
        // restart reads back the list as it stands
        const auto saved = CacheFile::read(AnchorWatch::fixesPath(folder.filePath(QStringLiteral("anchor")), *selected));
        ASSERT_TRUE(saved);
        // One line is one fix. New fixes are appended, so the file may hold more than the list
        // does, but never more than twice its limit.
        EXPECT_LE(saved->count('\n'), qsizetype(2 * AnchorWatch::kLocalFixLimit));
        auto restarted = makeWatch();
        restarted->start();
        // as last saved: the list then, up to the fixes taken since
        const std::vector<double> held = anchorFixTimes(*watch);
        const std::vector<double> read = anchorFixTimes(*restarted);
        ASSERT_EQ(read.size(), AnchorWatch::kLocalFixLimit);
        // The running watch has taken fixes since the last save, so the newest one read back is
        // looked up in its list to line the two up.
        const auto last = std::find(held.begin(), held.end(), read.back());
        ASSERT_NE(last, held.end());
        EXPECT_LT(held.end() - last, 20) << "saved every 10 s";
        // The full list drops its oldest fix for each new one. If the running watch is 5 fixes
        // ahead, the list read back begins 5 fixes earlier, and its part from index 5 on must
        // equal the running list up to `last`.
        EXPECT_TRUE(std::equal(held.begin(), last + 1, read.end() - (last + 1 - held.begin())));
    }

    // Hysteresis, with the numbers of this circle: 19 of 20 m is back inside but not far enough,
    // even over five fixes.
    boatSource = anchorBoatAt(19);
    step(*watch, 5);
    EXPECT_TRUE(watch->evaluation()->alarm) << "at 95 % of the radius the alarm holds";
    boatSource = anchorBoatAt(17);
    step(*watch, 1);
    EXPECT_FALSE(watch->evaluation()->alarm) << "at 85 % it ends";
    proxy.setUp(true);
    // The first server view after hours offline must neither revive the ended alarm nor give it a
    // new key.
    step(*watch, 12);
    EXPECT_FALSE(watch->isOffline());
    EXPECT_FALSE(watch->evaluation()->alarm);
    EXPECT_EQ(keys.size(), 1);
}

TEST_F(AnchorWatchTest, AServerThatDisagreesNeverMakesTheAlarmFlicker)
{
    auto watch = makeWatch();
    placeBoat(kFixtureAnchor, 0, 5);
    arm(*watch, kFixtureAnchor, 20);
    step(*watch, 12);
    QStringList keys;
    QObject context;
    QObject::connect(watch.get(), &AnchorWatch::evaluationChanged, &context, [&] {
        if (const auto key = watch->alarmKey(); key && !keys.contains(*key))
            keys << *key;
    });
    // On the other side of the anchor from the boat's own readings and well inside, so the two
    // sources contradict each other.
    const AnchorPoint inside = AnchorWatchRules::destinationPoint(kFixtureAnchor, 180, 5);
    // the tracker's clock runs 20 s ahead: its fixes come dated after the boat's own
    const auto trackerReports = [&] {
        uploadPoints({QJsonObject{{QStringLiteral("ts"), Clock::shared().epochMs() + 20'000},
                                  {QStringLiteral("lat"), inside.lat},
                                  {QStringLiteral("lng"), inside.lng}}});
    };
    boatSource = anchorBoatAt(40); // this computer's receiver: out of the circle
    int withAlarm = 0;
    for (int t = 0; t < 180; ++t) {
        if (t % 3 == 0)
            trackerReports(); // the server's tracker: 5 m from the anchor
        step(*watch, 1);
        withAlarm += watch->evaluation()->alarm ? 1 : 0;
    }
    // Of 180 seconds only the first lacks the alarm, because one fix outside is not enough. Any
    // second in which the later dated tracker points won would lower the count.
    EXPECT_EQ(withAlarm, 179) << "raised at the second fix outside and held";
    EXPECT_EQ(keys.size(), 1) << keys.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(notifications.posted.size(), 1);
    EXPECT_EQ(sounds.plays, QStringList{QStringLiteral("alarm")});

    // This computer's receiver falls silent: the tracker's fixes carry the watch on.
    const BoatState frozen = boatSource();
    boatSource = [frozen] { return frozen; };
    // 120 s outlast the time for which the boat's own fixes take precedence, yet are far less than
    // the ten minutes that lose a position. The tracker's points then decide and end the alarm.
    for (int t = 0; t < 120; ++t) {
        if (t % 3 == 0)
            trackerReports();
        step(*watch, 1);
    }
    ASSERT_TRUE(watch->evaluation());
    EXPECT_FALSE(watch->evaluation()->alarm) << "no position lost, and the boat is inside by the fixes there are";
}

TEST_F(AnchorWatchTest, AWatchIsArmedOnlyOnAFreshBoatReading)
{
    auto watch = makeWatch();
    placeBoat(kFixtureAnchor, 0, 5);
    boat.date = Clock::shared().now().addSecs(-600); // a saved source left frozen ten minutes ago
    watch->start();
    watch->placeAnchor(kFixtureAnchor);
    watch->arm();
    // Checked without waiting: the refusal comes from arm itself, before any request.
    EXPECT_FALSE(watch->busy()) << "nothing is sent";
    EXPECT_EQ(watch->errorText(), QStringLiteral("Pas de position récente du bateau : la veille ne peut pas être armée."));
    const BoatState frozen = boat;
    boatSource = [frozen] { return frozen; };
    // Ticks and a poll go by, but neither may clear the message while its cause remains.
    step(*watch, 12);
    EXPECT_FALSE(watch->watch());
    EXPECT_FALSE(watch->errorText().isEmpty()) << "the reading is still old";
    // Hands the reading back to `boat`, which is changed directly from here on.
    boatSource = nullptr;

    boat = BoatState();
    watch->arm();
    EXPECT_FALSE(watch->busy()) << "no position at all: refused too";

    placeBoat(kFixtureAnchor, 0, 5);
    step(*watch, 1);
    // The message goes at the next tick with a fresh reading, without a new attempt to arm.
    EXPECT_TRUE(watch->errorText().isEmpty()) << "a fresh reading came: nothing stands in the way any more";
    watch->arm();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->busy(); }));
    EXPECT_TRUE(watch->watch()) << watch->errorText().toStdString();
    EXPECT_TRUE(watch->errorText().isEmpty());
}

TEST_F(AnchorWatchTest, FarFutureAndBrokenBoatFixesNeverBlockTrueOnes)
{
    auto watch = makeWatch();
    placeBoat(kFixtureAnchor, 0, 5);
    arm(*watch, kFixtureAnchor, 20);
    // Taken as the newest fix, this date would make each true one for thirty years look older and
    // be skipped.
    boat.date = Clock::shared().now().addYears(30);
    step(*watch, 2);
    // The opposite case: the time is right but the latitude is not a number.
    boat.lat = std::numeric_limits<double>::quiet_NaN();
    boat.date = Clock::shared().now();
    step(*watch, 2);
    for (int i = 0; i < 3; ++i) {
        placeBoat(kFixtureAnchor, 0, 30);
        step(*watch, 1);
    }
    ASSERT_TRUE(watch->evaluation()->alarm);
    EXPECT_EQ(watch->evaluation()->alarm->kind, AnchorAlarmKind::Outside);
}

TEST_F(AnchorWatchTest, OutOfRangeSettingsAreNormalisedNotFatal)
{
    auto watch = makeWatch();
    placeBoat(kFixtureAnchor, 0, 5);
    watch->start();
    watch->placeAnchor(kFixtureAnchor);
    // Changed before arming, so the started watch has to carry them. Expected are 1e9 cut to 50,
    // -4 raised to 1, a wind limit of 0.2 turned off and the word for ten, which is not a number,
    // replaced by the default of 10.
    watch->changeSettings({{QStringLiteral("radiusM"), 1e9}});
    watch->changeSettings({{QStringLiteral("confirmFixes"), -4}});
    watch->changeSettings({{QStringLiteral("windAlarmKn"), 0.2}});
    watch->changeSettings({{QStringLiteral("gpsLostMin"), QStringLiteral("dix")}});
    watch->arm();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->busy(); }));
    ASSERT_TRUE(watch->watch());
    const AnchorRules rules = watch->watch()->settings.rules();
    EXPECT_EQ(rules.radiusM, 50);
    EXPECT_EQ(rules.confirmFixes, 1);
    EXPECT_FALSE(rules.windAlarmKn);
    EXPECT_EQ(rules.gpsLostMin, 10);
    // The last argument is a wind speed of 0, the reading that would set off a limit rounded to 0.
    placeBoat(kFixtureAnchor, 0, 5, 0);
    step(*watch, 3);
    EXPECT_FALSE(watch->evaluation()->alarm) << "calm air under a limit that rounds to 0 raises nothing";
}

TEST_F(AnchorWatchTest, HugeServerTrackAndUnknownAlarmKindsKeepTheWatchRunning)
{
    auto armed = makeWatch();
    placeBoat(kFixtureAnchor, 0, 5);
    arm(*armed, kFixtureAnchor, 20);
    // Kept as a number because the watch is destroyed on the next line and the points have to fall
    // after its start.
    const qint64 start = qint64(armed->watch()->startedAt);
    armed.reset(); // the program is closed while the tracker uploads
    for (int batch = 0; batch < 10; ++batch) { // in batches, as a tracker sends them
        QJsonArray points;
        for (int i = batch * 10'000; i < (batch + 1) * 10'000; ++i)
            points.append(QJsonObject{{QStringLiteral("ts"), start + 1 + i * 10},
                                      {QStringLiteral("lat"), kFixtureAnchor.lat},
                                      {QStringLiteral("lng"), kFixtureAnchor.lng}});
        uploadPoints(points);
    }
    // 100,000 points 10 ms apart span just under 1,000 s, so after 1,001 s none of them lies in
    // the future.
    time.advance(std::chrono::seconds(1001));
    syncServerClock();
    auto watch = makeWatch();
    watch->start();
    step(*watch, 2);
    // the server sends the newest 20,000 of the watch's 100,000 points
    ASSERT_EQ(watch->view()->track.size(), 20'000U);
    EXPECT_TRUE(watch->isActive());
    EXPECT_FALSE(watch->evaluation()->alarm);

    // Everything needed is there except a known alarm kind, so a single word makes the whole reply
    // unusable. The watch must then report an error and go on with what it has.
    server.addFault(DevServerFault(anchorPath(*selected))
        .method(QStringLiteral("GET"))
        .status(200)
        .body(QString::fromUtf8(
                         QByteArray(R"({"serverTime":1,"vesselName":"A","online":true,"track":[],"events":[],)"
                                    R"("watch":{"id":"w","code":"C","anchor":{"lat":1,"lng":1},"startedAt":1,)"
                                    R"("settings":{"radiusM":20,"confirmFixes":2,"gpsLostMin":10,"logStepMin":30},)"
                                    R"("evaluation":{"alarm":{"kind":"meteor","since":1}}}})"))));
    placeBoat(kFixtureAnchor, 0, 5);
    step(*watch, 11);
    EXPECT_TRUE(watch->isActive());
    EXPECT_FALSE(watch->errorText().isEmpty());
}

TEST_F(AnchorWatchTest, LostNetworkShowsOfflineAndTheWatchGoesOn)
{
    auto watch = makeWatch();
    placeBoat(kFixtureAnchor, 0, 5);
    arm(*watch, kFixtureAnchor, 20);
    step(*watch, 2);
    proxy.setUp(false);
    step(*watch, 12);
    EXPECT_TRUE(watch->isOffline());
    // Being offline is a state of its own and not an error, so no message appears.
    EXPECT_TRUE(watch->errorText().isEmpty());
    placeBoat(kFixtureAnchor, 0, 30);
    // Two local fixes raise the alarm with no help from the server.
    step(*watch, 2);
    ASSERT_TRUE(watch->evaluation()->alarm);
    proxy.setUp(true);
    step(*watch, 12);
    EXPECT_FALSE(watch->isOffline());
}

TEST_F(AnchorWatchTest, VesselChangeResetsAndShowsTheCachedViewFirst)
{
    auto watch = makeWatch();
    placeBoat(kFixtureAnchor, 0, 5);
    arm(*watch, kFixtureAnchor, 20);
    watch->silence();
    const QString first = *selected;
    selected = user.vessels.at(1).id;
    step(*watch, 1);
    EXPECT_EQ(watch->vesselId(), selected);
    // Zero means not silenced: a silence asked for on one boat must not mute the next one chosen.
    EXPECT_EQ(watch->silencedUntil(), 0);
    EXPECT_FALSE(watch->watch());
    selected = first;
    // A bare tick, with no waiting for replies, so the watch seen on the next line can only come
    // from the saved view.
    watch->tick();
    ASSERT_TRUE(watch->watch()) << "the cached view shows before the first poll";
    EXPECT_TRUE(watch->isActive());
}

TEST_F(AnchorWatchTest, EndRemovesTheCacheAndClosesThePanel)
{
    auto watch = makeWatch();
    placeBoat(kFixtureAnchor, 0, 5);
    arm(*watch, kFixtureAnchor, 20);
    watch->setPanelOpen(true);
    const QString cache = AnchorWatch::cachePath(folder.filePath(QStringLiteral("anchor")), *selected);
    ASSERT_TRUE(QFile::exists(cache));
    watch->end();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->busy(); }));
    EXPECT_FALSE(watch->watch());
    EXPECT_FALSE(watch->isActive());
    EXPECT_FALSE(watch->panelOpen());
    EXPECT_FALSE(QFile::exists(cache));
    // The draft is back to its defaults, so the next watch does not start from the old anchor.
    EXPECT_EQ(watch->draft(), AnchorDraft());
}

TEST_F(AnchorWatchTest, AReadingThatStoppedIsShownOldEvenAfterTheClockSteppedBack)
{
    auto watch = makeWatch();
    placeBoat(kFixtureAnchor, 0, 5);
    arm(*watch, kFixtureAnchor, 20);
    step(*watch, 2);
    EXPECT_FALSE(watch->statusTextValue().contains(QStringLiteral("position d’il y a")));
    const BoatState frozen = boat;
    boatSource = [frozen] { return frozen; };
    // Taken as wall time minus the date of the reading, the age would now be negative and the
    // stale position would pass for a new one.
    stepWallClock(-3'600'000);
    step(*watch, 45);
    // Matches only the first digit, as the age may be a second or two above 45.
    EXPECT_TRUE(watch->statusTextValue().contains(QStringLiteral(" · position d’il y a 4")))
        << watch->statusTextValue().toStdString();
}

TEST_F(AnchorWatchTest, ArmingAndEndingWithoutANetworkActAtOnceAndReachTheServerAcrossARestart)
{
    auto watch = makeWatch();
    watch->start();
    placeBoat(kFixtureAnchor, 0, 5);
    proxy.setUp(false);
    watch->placeAnchor(kFixtureAnchor);
    watch->arm();
    // Asserted right after arm and before any wait, so the watch must have been created on board
    // rather than by a reply.
    ASSERT_TRUE(watch->watch()) << watch->errorText().toStdString();
    EXPECT_TRUE(watch->isActive());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->busy(); }));
    EXPECT_TRUE(watch->watch());
    // The request has failed by now, but the start is kept for later and therefore not reported as
    // an error.
    EXPECT_TRUE(watch->errorText().isEmpty()) << watch->errorText().toStdString();
    step(*watch, 3);

    // restarted offline, the boat goes out: the watch armed on board sounds
    watch = makeWatch();
    // The assignment builds the new watch before it destroys the old one, so start is called only
    // once a single watch is left.
    watch->start();
    ASSERT_TRUE(watch->watch()) << "armed across a restart before the server knew of it";
    placeBoat(kFixtureAnchor, 0, 40);
    step(*watch, 3);
    ASSERT_TRUE(watch->evaluation() && watch->evaluation()->alarm);
    ASSERT_EQ(sounds.sounding, AnchorSiren::Level::Alarm);
    // Kept from before the server knew of the watch. The id must end up as the server's, and the
    // key must not change with it, or the same alarm would sound and be posted again.
    const auto key = watch->alarmKey();

    // the server comes back: the start reaches it and the alarm stays the same one
    proxy.setUp(true);
    step(*watch, 12);
    const auto held = serverWatch();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->anchor, kFixtureAnchor);
    ASSERT_TRUE(watch->watch());
    EXPECT_EQ(watch->watch()->id, held->id);
    // Empty means the start was delivered and will not be sent a second time.
    EXPECT_TRUE(watch->waitingCommands().empty());
    EXPECT_EQ(watch->alarmKey(), key);
    EXPECT_EQ(sounds.plays, QStringList{QStringLiteral("alarm")});
    EXPECT_EQ(notifications.posted.size(), 1);

    // ended offline: the siren stops at once, and the end survives a restart
    proxy.setUp(false);
    step(*watch, 2);
    // As with arming, the effect is checked before any wait: the siren stops without the server's
    // consent.
    watch->end();
    EXPECT_FALSE(watch->watch());
    EXPECT_FALSE(watch->isActive());
    EXPECT_FALSE(sounds.sounding);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->busy(); }));
    step(*watch, 2);
    EXPECT_FALSE(watch->watch()) << "no poll of the server brings back what was ended on board";
    // The end has not reached the server, which still holds the watch, so the restarted program
    // must remember the end by itself.
    watch = makeWatch();
    watch->start();
    step(*watch, 2);
    EXPECT_FALSE(watch->watch());
    EXPECT_FALSE(sounds.sounding);
    proxy.setUp(true);
    step(*watch, 12);
    EXPECT_FALSE(serverWatch()) << "the end reached the server";
    EXPECT_TRUE(watch->waitingCommands().empty());
    EXPECT_FALSE(watch->watch());
}

} // namespace

namespace {

TEST_F(AnchorWatchTest, FixesFileKeepsEveryUnacknowledgedFixAcrossAppendsPrunesAndATornLine)
{
    auto watch = makeWatch();
    placeBoat(kFixtureAnchor, 0, 5);
    arm(*watch, kFixtureAnchor, 20);
    proxy.setUp(false); // nothing is acknowledged: the fixes pile up and are appended
    step(*watch, 65);
    ASSERT_GE(watch->localFixes().size(), 30U);
    const QString path = AnchorWatch::fixesPath(folder.filePath(QStringLiteral("anchor")), *selected);
    const auto saved = CacheFile::read(path);
    ASSERT_TRUE(saved);
    const qsizetype kept = qsizetype(watch->localFixes().size());
    EXPECT_LE(saved->count('\n'), kept);
    // The file may lack the fixes of the last few seconds, but no more than one saving interval of
    // them.
    EXPECT_GT(saved->count('\n'), kept - 10) << "saved every 10 s";
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    {
        // killed in the middle of an append: the line cut short is left out
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        // An unfinished line without a newline. Its time lies far ahead, so it would stand out if
        // it were read as a fix.
        file.write("[1e15,47.8,");
    }
    auto restarted = makeWatch();
    restarted->start();
    std::vector<double> expected = anchorFixTimes(*watch);
    // Cut to the lines saved, since the fixes taken after the last save exist only in memory.
    expected.resize(saved->count('\n'));
    EXPECT_EQ(anchorFixTimes(*restarted), expected);
    // Ends the first watch before time moves on, so that two do not write the same file.
    watch.reset();

    // the network is back: the server takes the fixes it got from the tracker, and the file
    // is written anew with what is left
    proxy.setUp(true);
    QJsonArray points;
    // A point of the server's dated 5 s ago stands for its having everything up to then.
    const qint64 ackUpTo = Clock::shared().epochMs() - 5'000;
    points.append(QJsonObject{{QStringLiteral("ts"), ackUpTo},
                              {QStringLiteral("lat"), kFixtureAnchor.lat},
                              {QStringLiteral("lng"), kFixtureAnchor.lng}});
    uploadPoints(points);
    step(*restarted, 12);
    ASSERT_FALSE(restarted->isOffline());
    // the boat's own fixes of the last 30 s the server has are kept: they decide over its last rows
    ASSERT_FALSE(restarted->localFixes().empty());
    // Adding the skew brings a local time to the server's. The oldest fix held is before the
    // acknowledged moment, so acknowledged fixes are not dropped at once.
    EXPECT_LT(restarted->localFixes().front().ts + restarted->skew(), double(ackUpTo));
    // The other bound: nothing is kept from more than kLocalCoverMs before that moment, so the
    // list cannot grow with fixes the server already has.
    for (const AnchorFix &fix : restarted->localFixes())
        EXPECT_GT(fix.ts + restarted->skew(), double(ackUpTo - AnchorWatch::kLocalCoverMs));
    // Another 10 s make sure the shortened list has been saved.
    step(*restarted, 10);
    const auto rewritten = CacheFile::read(path);
    ASSERT_TRUE(rewritten);
    std::vector<double> held = anchorFixTimes(*restarted);
    ASSERT_LE(rewritten->count('\n'), qsizetype(held.size()));
    // The file may again be a few fixes behind, so only the part it covers is compared with what a
    // further restart reads.
    held.resize(rewritten->count('\n'));
    auto again = makeWatch();
    again->start();
    EXPECT_EQ(anchorFixTimes(*again), held) << "the file holds the list as saved, nothing acknowledged";
}

} // namespace
