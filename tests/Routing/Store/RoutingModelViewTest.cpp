// The view file: what the screen held comes back at the next start, written once a second after
// a burst of changes, into the file of the account signed in when it was asked for.

#include "RoutingModelHarness.h"

#include "Routing/RoutingDeparture.h"
#include "Routing/Wire/RtISO8601.h"
#include "Core/AppConfig.h"
#include "Core/AtomicFile.h"
#include "Routing/Store/RoutingFiles.h"
#include "Routing/Store/RoutingViewFile.h"
#include "Shared/CacheFile.h"
#include "Support/DevServer.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The files live in memory. The files map holds the bytes by name, fileWrites counts the writes,
// writtenAt holds their times and setAside what was put away as unreadable. Time moves only when a
// test advances it.
class RoutingModelViewTest : public RoutingModelFixture
{
protected:
    /** Moves the wall clock to this local time of day, on 1 May 2026. */
    void wallClockAt(QTime localTime)
    {
        // The clock takes a step, not a date, so the distance from its present time is computed,
        // and it may be negative. Working in local time keeps the expected hours valid in any time
        // zone.
        const QDateTime target(QDate(2026, 5, 1), localTime, Qt::LocalTime);
        time.clock().stepWallClock(std::chrono::milliseconds(target.toMSecsSinceEpoch() - time.clock().epochMs()));
    }

    /** A new store, started on what the files hold now. */
    void restart()
    {
        // The new store is built before the assignment destroys the old one, and it knows nothing
        // until start has read the file. A second start on the same store would not read it again,
        // hence a new one.
        model = std::make_unique<RoutingModel>(services());
        TestAsync::await(model->start());
    }

    /** The members of the view file as the screen would find them on disk. */
    QJsonObject written(const QString &fileName)
    {
        // Missing or broken bytes give an empty object instead of an error. Tests that expect
        // false therefore read with toBool(true), so that an absent member fails them.
        return QJsonDocument::fromJson(files[fileName]).object();
    }

    static RoutingResult resultOf(int points)
    {
        RtOptimizedRoute route = serviceRoute(QStringLiteral("gfs-run-r1"), QStringLiteral("2026-05-02T08:00:00.000Z"));
        route.points.clear();
        for (int i = 0; i < points; ++i) {
            RtRoutePoint point;
            point.lat = 43.0 + i * 1e-4;
            point.lon = 5.0 + i * 1e-4;
            // The index is widened before the multiplication. As a plain int, i × 60,000 would
            // overflow from the 35,793rd point on.
            point.time = RtISO8601::string(qint64(1'777'622'400'000) + qint64(i) * 60'000);
            point.sogKn = 6.5;
            point.sail = QStringLiteral("Génois");
            route.points.push_back(point);
        }
        return serviceResult({route});
    }
};

// A save made before the file has been read would replace the user's last screen with the starting
// values, so persist must do nothing until start is over. Five seconds are well past the
// one-second delay.
TEST_F(RoutingModelViewTest, NothingIsSavedBeforeTheStoreHasStarted)
{
    model->persist();
    time.advance(5s);
    EXPECT_TRUE(fileWrites.empty());
}

TEST_F(RoutingModelViewTest, ABurstOfSavesWritesOnceASecondAfterTheLastWithItsState)
{
    TestAsync::await(model->start());
    const qint64 started = time.clock().monotonicMs();
    // The five saves fall at 0, 200, 400, 600 and 800 ms, and each one restarts the one-second
    // wait. The loop ends at 1000 ms, so 799 ms more reaches 1799 with nothing written, and the
    // next millisecond reaches 1800, one second after the last save.
    for (int i = 0; i < 5; ++i) {
        model->setDestination({43.0, 6.0 + i, QStringLiteral("Arrivée %1").arg(i)}, false);
        model->persist();
        time.advance(200ms);
    }
    time.advance(799ms);
    EXPECT_EQ(fileWrites[model->viewFile()], 0);
    time.advance(1ms);
    ASSERT_EQ(writtenAt[model->viewFile()], std::vector<qint64>{started + 1800});
    EXPECT_EQ(written(model->viewFile())[u"destination"].toObject()[u"name"].toString(), QStringLiteral("Arrivée 4"));
    // A timer left over from one of the earlier saves would write a second time within these ten
    // seconds.
    time.advance(10s);
    EXPECT_EQ(fileWrites[model->viewFile()], 1);
}

// A view file the disk refuses is said, in the disk's words when it is full, the old file kept;
// a store gone by the time its write ends is told nothing.
TEST_F(RoutingModelViewTest, AViewFileTheDiskRefusesIsSaid)
{
    TestAsync::await(model->start());
    for (const auto &[error, text] : {std::pair{AtomicFile::WriteError::DiskFull, AtomicFile::kDiskFullText},
                                      std::pair{AtomicFile::WriteError::Failed, RoutingFiles::kSaveFailedText}}) {
        viewWriteError = error;
        // Cleared on each round, so that the second refusal can't pass on the text left by the
        // first.
        model->status.set(QString());
        model->setDestination({43.0, 6.0, QStringLiteral("Porquerolles")}, false);
        model->persist();
        time.advance(RoutingModel::kPersistDelay);
        // The advance makes the write due. Its outcome comes back through the event loop, which
        // has to turn before the status can be read.
        TestAsync::spin();
        EXPECT_EQ(model->status.peek(), text);
    }
    // This time the store is destroyed while its save is pending. The write still takes place and
    // fails, and reporting that failure must not touch a store that no longer exists.
    model->persist();
    model.reset();
    time.advance(RoutingModel::kPersistDelay); // written all the same, and nobody to tell
    TestAsync::spin();
}

TEST_F(RoutingModelViewTest, EachAccountHasItsOwnFileAndAPendingWriteKeepsTheAccountItWasAskedFor)
{
    TestAsync::await(model->start());
    EXPECT_EQ(model->viewFile(), QStringLiteral("view-anonymous.json"));
    model->persist();
    time.advance(1s);
    // The bytes are kept to show that nothing done under an account changes the signed-out user's
    // file.
    const QByteArray anonymous = files[QStringLiteral("view-anonymous.json")];
    ASSERT_FALSE(anonymous.isEmpty());

    signedIn = true;
    userId = QStringLiteral("u1");
    // Hiding the weather marks the state saved under u1. If the file name were worked out when the
    // write falls due, the mark would end up in u2's file.
    model->showWeather.set(false);
    model->persist();
    // switched to another account before the write is due: the state asked under u1 goes to u1
    userId = QStringLiteral("u2");
    time.advance(1s);
    EXPECT_EQ(files[QStringLiteral("view-anonymous.json")], anonymous);
    EXPECT_FALSE(written(QStringLiteral("view-u1.json"))[u"showWeather"].toBool(true));
    // Asked with contains, because reading through files[...] would itself create the entry.
    EXPECT_FALSE(files.contains(QStringLiteral("view-u2.json")));

    // signed out during the write: the same
    userId = QStringLiteral("u1");
    model->sheetTab.set(RoutingSheetTab::routes);
    model->persist();
    signedIn = false;
    userId.reset();
    time.advance(1s);
    EXPECT_EQ(written(QStringLiteral("view-u1.json"))[u"sheetTab"].toString(), QStringLiteral("routes"));
    EXPECT_EQ(files[QStringLiteral("view-anonymous.json")], anonymous);
}

TEST_F(RoutingModelViewTest, TheAccountIdReachesTheFileNameOnlyAsASafeName)
{
    signedIn = true;
    // The id becomes part of a file name. With its slashes and dots left in, it would lead out of
    // the folder of the view files, so it has to go through CacheFile::safeName first.
    userId = QStringLiteral("../../.config/autostart/x");
    TestAsync::await(model->start());
    const QString name = model->viewFile();
    EXPECT_EQ(name, QStringLiteral("view-") + CacheFile::safeName(*userId) + QStringLiteral(".json"));
    EXPECT_FALSE(name.contains(u'/'));
    EXPECT_FALSE(name.contains(QStringLiteral("..")));
}

TEST_F(RoutingModelViewTest, EverythingSavedComesBackAtTheNextStart)
{
    TestAsync::await(model->start());
    const RoutingResult calculated = resultOf(50);
    model->originFollowsBoat.set(false);
    model->origin.set({43.1, 5.9, QStringLiteral("Toulon")});
    model->setDestination({43.0, 6.2, QStringLiteral("Porquerolles")}, false);
    // The request is built before the form gets its two passage points, so the two differ. Both
    // must come back as they were, neither filled in from the other.
    const RoutingRequest request = *model->buildRequest(std::nullopt);
    // The second point has neither kind nor radius. They must come back absent, not as an empty
    // text or a zero.
    model->waypoints.set({{43.05, 6.0, QStringLiteral("Passe"), QStringLiteral("soft"), 0.5}, {43.07, 6.1, QStringLiteral("Cap"), {}, {}}});
    // The departure is in the future because a past one would be moved at the restart. The 17
    // seconds and 250 ms show that nothing is rounded to the minute or to the second.
    const QDateTime departure = time.clock().now().addSecs(3 * 3600 + 17).addMSecs(250);
    model->departure.set(departure);
    model->result.set(calculated);
    model->currentRequest.set(request);
    model->selectedRouteId.set(QStringLiteral("gfs-run-r1"));
    model->sheetTab.set(RoutingSheetTab::analysis);
    // The switches, the tab and the form are all set to the opposite of what a file without them
    // gives, so a member that was not written, or not read, can't pass unnoticed.
    model->routingFormOpen.set(false);
    model->showWindVectors.set(false);
    model->showCurrentVectors.set(true);
    model->showWeather.set(false);
    model->routeNames.set({{QStringLiteral("gfs-run-r1"), QStringLiteral("Par l’extérieur")}});
    model->starredRouteIds.set({{QStringLiteral("gfs-run-r1"), QStringLiteral("sr-1")}});
    model->visibleSavedRouteIds.set({{QStringLiteral("sr-1"), true}, {QStringLiteral("sr-2"), false}});
    model->selectedComparisonIds.set({QStringLiteral("gfs-run-r1"), QStringLiteral("saved:sr-2:r9")});
    model->savedCamera.set(std::vector<double>{43.05, 6.05, 10.5});
    model->persist();
    time.advance(1s);

    // the departure counts seconds from 2001, with its fraction
    EXPECT_DOUBLE_EQ(written(model->viewFile())[u"departure"].toDouble(),
                     double(departure.toMSecsSinceEpoch() - 978'307'200'000) / 1000.0);

    restart();
    EXPECT_FALSE(model->originFollowsBoat.peek());
    EXPECT_EQ(model->origin.peek(), (RouteLocation{43.1, 5.9, QStringLiteral("Toulon")}));
    EXPECT_EQ(model->destination.peek(), (RouteLocation{43.0, 6.2, QStringLiteral("Porquerolles")}));
    EXPECT_EQ(model->waypoints.peek().size(), 2u);
    EXPECT_EQ(model->waypoints.peek()[0].radiusNm, 0.5);
    EXPECT_FALSE(model->waypoints.peek()[1].kind);
    EXPECT_EQ(model->departure.peek(), departure);
    EXPECT_EQ(model->result.peek(), calculated);
    EXPECT_EQ(model->currentRequest.peek(), request);
    EXPECT_EQ(model->selectedRouteId.peek(), QStringLiteral("gfs-run-r1"));
    EXPECT_EQ(model->sheetTab.peek(), RoutingSheetTab::analysis);
    EXPECT_FALSE(model->routingFormOpen.peek());
    EXPECT_FALSE(model->showWindVectors.peek());
    EXPECT_TRUE(model->showCurrentVectors.peek());
    EXPECT_FALSE(model->showWeather.peek());
    EXPECT_EQ(model->routeNames.peek().at(QStringLiteral("gfs-run-r1")), QStringLiteral("Par l’extérieur"));
    EXPECT_EQ(model->starredRouteIds.peek().at(QStringLiteral("gfs-run-r1")), QStringLiteral("sr-1"));
    EXPECT_EQ(model->visibleSavedRouteIds.peek(), (std::map<QString, bool>{{QStringLiteral("sr-1"), true}, {QStringLiteral("sr-2"), false}}));
    EXPECT_EQ(model->selectedComparisonIds.peek().size(), 2u);
    EXPECT_EQ(model->savedCamera.peek(), (std::vector<double>{43.05, 6.05, 10.5}));
    // a restore alone writes nothing
    time.advance(5s);
    // The only write is the one made before the restart. If restoring counted as a change, every
    // start would write the file again.
    EXPECT_EQ(fileWrites[model->viewFile()], 1);
}

TEST_F(RoutingModelViewTest, AScreenClosedWithinTheSecondIsStillSaved)
{
    TestAsync::await(model->start());
    model->showWeather.set(false);
    model->persist();
    // The store goes while its save is pending. The delayed write must carry what it needs by
    // itself, as there is no store left to ask for the state or the account when it runs.
    model.reset();
    time.advance(1s);
    EXPECT_FALSE(written(QStringLiteral("view-anonymous.json"))[u"showWeather"].toBool(true));
}

TEST_F(RoutingModelViewTest, AStateThatCannotBeWrittenLeavesThePreviousFileAndTheNextSaveTriesAgain)
{
    TestAsync::await(model->start());
    model->persist();
    time.advance(1s);
    const QByteArray before = files[model->viewFile()];
    // JSON has no way to write NaN, so this state can't be encoded. The write is given up before
    // it touches the file, and the failure must not block the next save, which has a valid camera.
    model->savedCamera.set(std::vector<double>{43.0, std::numeric_limits<double>::quiet_NaN(), 9});
    model->persist();
    time.advance(1s);
    EXPECT_EQ(files[model->viewFile()], before);
    model->savedCamera.set(std::vector<double>{43.0, 6.0, 9});
    model->persist();
    time.advance(1s);
    EXPECT_EQ(written(model->viewFile())[u"camera"].toArray().size(), 3);
}

TEST_F(RoutingModelViewTest, AnEmptyObjectRestoresTheDefaultsAndKeepsTheStart)
{
    const RouteLocation start{43.5, 7.0, QStringLiteral("Nice")};
    // The values are moved away from their defaults before the start. An absent member therefore
    // has to set its default actively, and leaving the field alone would fail. The start point is
    // the exception: without a saved one, the present one stays.
    model->origin.set(start);
    model->originFollowsBoat.set(false);
    model->showWeather.set(false);
    model->sheetTab.set(RoutingSheetTab::routes);
    model->routeNames.set({{QStringLiteral("x"), QStringLiteral("y")}});
    model->savedCamera.set(std::vector<double>{1, 2, 3});
    files[QStringLiteral("view-anonymous.json")] = "{}";
    TestAsync::await(model->start());
    EXPECT_EQ(model->origin.peek(), start);
    EXPECT_TRUE(model->originFollowsBoat.peek());
    EXPECT_FALSE(model->destination.peek());
    EXPECT_TRUE(model->waypoints.peek().empty());
    EXPECT_EQ(model->departure.peek(), RoutingDeparture::nextHour(time.clock()));
    EXPECT_FALSE(model->result.peek());
    EXPECT_FALSE(model->currentRequest.peek());
    EXPECT_FALSE(model->selectedRouteId.peek());
    EXPECT_EQ(model->sheetTab.peek(), RoutingSheetTab::forecast);
    EXPECT_TRUE(model->routingFormOpen.peek());
    EXPECT_TRUE(model->showWindVectors.peek());
    EXPECT_FALSE(model->showCurrentVectors.peek());
    EXPECT_TRUE(model->showWeather.peek());
    EXPECT_TRUE(model->routeNames.peek().empty());
    EXPECT_TRUE(model->starredRouteIds.peek().empty());
    EXPECT_TRUE(model->visibleSavedRouteIds.peek().empty());
    EXPECT_TRUE(model->selectedComparisonIds.peek().empty());
    EXPECT_FALSE(model->savedCamera.peek());
    // An empty object is a valid file with nothing in it, so it isn't put away as unreadable.
    EXPECT_TRUE(setAside.empty());
}

struct DepartureCase
{
    const char *name;
    QTime now;
    /** The saved departure, in minutes from now. */
    int savedInMinutes;
    /** The departure restored, as a local time of the same day. */
    QTime restored;
};

class RoutingModelViewDepartureTest : public RoutingModelViewTest, public ::testing::WithParamInterface<DepartureCase>
{
};

TEST_P(RoutingModelViewDepartureTest, OnlyAPastDepartureMovesToTheNextFullHour)
{
    // The clock is set first, since the saved departure is counted from it and start compares the
    // two.
    wallClockAt(GetParam().now);
    const QDateTime saved = time.clock().now().addSecs(GetParam().savedInMinutes * 60);
    // The file is written by hand, in seconds from 2001. Three decimals keep the milliseconds, and
    // the 'f' format avoids an exponent.
    files[QStringLiteral("view-anonymous.json")] =
        QByteArrayLiteral("{\"departure\":") + QByteArray::number(double(saved.toMSecsSinceEpoch() - 978'307'200'000) / 1000.0, 'f', 3) + '}';
    TestAsync::await(model->start());
    EXPECT_EQ(model->departure.peek(), QDateTime(QDate(2026, 5, 1), GetParam().restored, Qt::LocalTime));
}

// At 14:35, a departure saved for 14:45 is still ahead and stays, while one for 14:25 becomes
// 15:00. At exactly 14:00, one saved for 13:50 also becomes 15:00: the next hour is later than
// now, never now itself.
const DepartureCase kDepartureCases[] = {
    {"ten_minutes_ahead_is_kept", QTime(14, 35), 10, QTime(14, 45)},
    {"ten_minutes_past_becomes_the_next_hour", QTime(14, 35), -10, QTime(15, 0)},
    {"on_the_hour_exactly_the_next_one", QTime(14, 0), -10, QTime(15, 0)},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingModelViewDepartureTest, ::testing::ValuesIn(kDepartureCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingModelViewTest, WithoutAnArrivalTheSavedRequestGivesIt)
{
    // An arrival is needed only to build the request. It is then changed in the request and
    // removed from the model, so the one restored can only come from the saved request.
    setArrival();
    RoutingRequest request = *model->buildRequest(std::nullopt);
    request.destination = {42.9, 6.4, QStringLiteral("Port-Cros")};
    model->destination.set(std::nullopt);
    JSONWriter writer;
    writer.beginObject();
    writer.key(u"currentRequest");
    request.write(writer);
    writer.key(u"selectedRouteId");
    writer.string(u"gone-route");
    // This camera has two numbers where a complete one has three. Its length isn't checked when
    // the file is read, so it doesn't cause the file to be refused.
    writer.key(u"camera");
    writer.beginArray();
    writer.number(43.0);
    writer.number(6.0);
    writer.endArray();
    // A member the store doesn't know must be passed over. If it counted as an error, the file
    // would be set aside and the checks below would fail.
    writer.key(u"formatVersion");
    writer.integer(7);
    writer.endObject();
    files[QStringLiteral("view-anonymous.json")] = writer.take();
    TestAsync::await(model->start());
    EXPECT_EQ(model->destination.peek(), request.destination);
    EXPECT_EQ(model->currentRequest.peek(), request);
    // a selection no route answers to, and a camera the map will not use, come back as they were
    EXPECT_EQ(model->selectedRouteId.peek(), QStringLiteral("gone-route"));
    EXPECT_EQ(model->savedCamera.peek(), (std::vector<double>{43.0, 6.0}));
}

struct BadViewCase
{
    const char *name;
    // A function rather than the bytes themselves, so that the hundred-megabyte case is built when
    // its own test runs and not when the program loads its tables.
    QByteArray (*bytes)();
};

class RoutingModelBadViewTest : public RoutingModelViewTest, public ::testing::WithParamInterface<BadViewCase>
{
};

TEST_P(RoutingModelBadViewTest, AFileTakenWholeOrNotAtAllAndSetAsideBeforeAnyWrite)
{
    // False is the opposite of the default. A file read with success sets this switch even when it
    // doesn't mention it, so finding it still false shows that nothing was applied, not even the
    // defaults.
    model->showWeather.set(false);
    const QDateTime departure = model->departure.peek();
    const QByteArray bytes = GetParam().bytes();
    files[QStringLiteral("view-anonymous.json")] = bytes;
    TestAsync::await(model->start());
    EXPECT_FALSE(model->showWeather.peek());
    EXPECT_FALSE(model->destination.peek());
    EXPECT_EQ(model->departure.peek(), departure);
    EXPECT_EQ(model->sheetTab.peek(), RoutingSheetTab::forecast);
    ASSERT_TRUE(setAside.contains(QStringLiteral("view-anonymous.json")));
    // Comparing sizes is enough to recognise the file, and keeps a failure on the largest case
    // from printing its whole contents.
    EXPECT_EQ(setAside[QStringLiteral("view-anonymous.json")].size(), bytes.size());
    // the next save writes a new file and the unreadable one is still there to be looked at
    model->persist();
    time.advance(1s);
    EXPECT_TRUE(written(QStringLiteral("view-anonymous.json")).contains(u"origin"));
    EXPECT_EQ(setAside[QStringLiteral("view-anonymous.json")].size(), bytes.size());
}

// Adds a valid arrival after the faulty member. A reader that applied members as it met them, or
// skipped the bad one, would restore Porquerolles and be caught by the check on the destination.
QByteArray withArrival(const QByteArray &member)
{
    return QByteArrayLiteral("{") + member + QByteArrayLiteral(",\"destination\":{\"lat\":43,\"lon\":6,\"name\":\"Porquerolles\"}}");
}

// Cutting 20 bytes ends the first file in the middle of the key of the arrival's name. Several
// others are well-formed JSON with one member of the wrong type or value, which is enough to
// refuse the whole file. In the last one the padding is only spaces, which JSON allows, so size
// alone is the reason.
const BadViewCase kBadViewCases[] = {
    {"truncated", [] { return withArrival("\"showWeather\":true").chopped(20); }},
    {"empty", [] { return QByteArray(); }},
    {"not_an_object", [] { return QByteArrayLiteral("[{\"showWeather\":true}]"); }},
    {"a_tab_of_another_name_spoils_the_valid_keys", [] { return withArrival("\"sheetTab\":\"map\""); }},
    {"a_departure_of_another_version_as_text", [] { return withArrival("\"departure\":\"2026-05-01T10:00:00Z\""); }},
    {"a_start_without_its_name", [] { return withArrival("\"origin\":{\"lat\":43,\"lon\":5}"); }},
    {"a_switch_as_a_number", [] { return withArrival("\"showWeather\":1"); }},
    {"a_number_beyond_any_double", [] { return withArrival("\"camera\":[43,6,1e999]"); }},
    {"not_a_number", [] { return withArrival("\"camera\":[43,NaN,9]"); }},
    {"a_hundred_megabytes", [] { return withArrival("\"showWeather\":true" + QByteArray(100 * 1024 * 1024, ' ')); }},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingModelBadViewTest, ::testing::ValuesIn(kBadViewCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingModelViewTest, ADepartureNoDateCanHoldCountsAsAbsent)
{
    // The value is a proper number, unlike a departure given as text, which spoils the whole file.
    // Only the departure falls back to the next hour, and the other members are still restored.
    files[QStringLiteral("view-anonymous.json")] = QByteArrayLiteral("{\"departure\":1e300,\"showWeather\":false}");
    TestAsync::await(model->start());
    EXPECT_EQ(model->departure.peek(), RoutingDeparture::nextHour(time.clock()));
    EXPECT_FALSE(model->showWeather.peek());
}

TEST_F(RoutingModelViewTest, ASecondStartDoesNotReadTheFileAgain)
{
    TestAsync::await(model->start());
    // The file changes between the two starts. Reading it again would bring back the saved screen
    // over whatever the user had done since the first start.
    files[QStringLiteral("view-anonymous.json")] = QByteArrayLiteral("{\"showWeather\":false}");
    TestAsync::await(model->start());
    EXPECT_TRUE(model->showWeather.peek());
}

TEST_F(RoutingModelViewTest, AProgramKilledWhileItSavesLeavesTheOldFileOrTheNewNeverHalf)
{
    // A fixed seed gives the same four driver seeds on each run, so a failing trial can be
    // repeated.
    std::mt19937_64 seeds(20261219);
    for (int trial = 0; trial < 4; ++trial) {
        QTemporaryDir folder;
        QProcess driver;
        driver.start(QStringLiteral(PLK_ROUTING_VIEW_KILL_DRIVER_PATH), {folder.path(), QString::number(seeds())});
        ASSERT_TRUE(driver.waitForStarted());
        ASSERT_TRUE(driver.waitForFinished(20'000));
        // The driver has to die in the middle of its work. If it had ended normally there would
        // have been no interrupted save and the trial would prove nothing.
        ASSERT_EQ(driver.exitStatus(), QProcess::CrashExit) << driver.readAllStandardError().constData();
        // The driver prints a line when it asks for a save and another when one is done. Each line
        // overwrites the previous number, so the last of each kind remains, and -1 means there was
        // none.
        int asked = -1;
        int written = -1;
        for (const QByteArray &line : driver.readAllStandardOutput().split('\n')) {
            if (line.startsWith("asked "))
                asked = line.mid(6).toInt();
            if (line.startsWith("written "))
                written = line.mid(8).toInt();
        }
        const std::optional<QByteArray> left = AtomicFile::read(folder.filePath(QStringLiteral("view-anonymous.json")));
        // No file is acceptable only if the driver was killed before its first save was done. Once
        // one has been reported written, a file must be there.
        if (!left) {
            EXPECT_EQ(written, -1);
            continue;
        }
        // the file a restart finds reads whole, and holds a save at least as new as the last one done
        files[QStringLiteral("view-anonymous.json")] = *left;
        model = std::make_unique<RoutingModel>(services());
        TestAsync::await(model->start());
        EXPECT_TRUE(setAside.empty());
        // The driver numbers its saves under this name. If it last printed asked 7 and written 5,
        // the file may hold 5, 6 or 7: a save can be complete on disk before it is reported, but
        // an older one than 5 would mean a lost save.
        const int generation = model->routeNames.peek().at(QStringLiteral("generation")).toInt();
        EXPECT_GE(generation, written);
        EXPECT_LE(generation, asked);
        // The full count of points shows that the large part of the file is complete too, not only
        // its small members.
        EXPECT_EQ(model->result.peek()->routes.front().points.size(), 10'000u);
    }
}

/** Two accounts signed in and out on the stand-in server, the view files in a folder on disk. */
class RoutingModelViewServerTest : public RoutingModelViewTest
{
protected:
    RoutingModelViewServerTest()
    {
        // The address is set for the whole program, so it comes before any sign-in. The server
        // already has a demo account, and the second one is created here through its test hook.
        EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        (void)server.callTestHook(QStringLiteral("users"), {{QStringLiteral("email"), QStringLiteral("voisin@example.test")},
                                                           {QStringLiteral("password"), QStringLiteral("Brise-de-mer-1")},
                                                           {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Ar Men")}}});
    }

    /** The store as the program wires its files: read from the folder, written by the writer thread. */
    RoutingModel::Services onDisk()
    {
        // Starts from the harness services, so the clock and the signed-in account are still the
        // simulated ones. Only reading, setting aside and writing are replaced by real file
        // operations.
        RoutingModel::Services given = services();
        given.readRoutingFile = [this](const QString &name) { return AtomicFile::read(folder.filePath(name)); };
        given.setAsideRoutingFile = [this](const QString &name) {
            AtomicFile::rename(folder.filePath(name), folder.filePath(name + QStringLiteral(".unreadable")));
        };
        given.writeRoutingFile = [this](QString name, RoutingFiles::Encode encode) {
            return RoutingFiles::write(folder.filePath(name), std::move(encode));
        };
        return given;
    }

    /** The account the client signed in, as the store reads it; signed out when none. */
    void signedInAs(APIClient *client, const std::optional<PLUser> &user)
    {
        // Takes the state from the client and not from the caller's word, so a login that didn't
        // hold leaves the store signed out. A null client means signed out.
        signedIn = client && client->isAuthenticated();
        userId = user ? std::optional(user->id) : std::nullopt;
    }

    void restartOnDisk()
    {
        model = std::make_unique<RoutingModel>(onDisk());
        TestAsync::await(model->start());
    }

    /** Saves now and waits until the file is on disk. */
    void saved()
    {
        // Three steps are needed: persist starts the delay, the advance hands the write over, and
        // the wait lets the real writer thread finish. The simulated clock has no hold on that
        // thread, so without the wait the file could be read too early.
        model->persist();
        time.advance(RoutingModel::kPersistDelay);
        RoutingFiles::waitForWrites();
    }

    std::optional<QByteArray> onDiskFile(const QString &name) { return AtomicFile::read(folder.filePath(name)); }

    // Declared ahead of the two clients, so it is built before them and destroyed after them.
    DevServer server;
    QTemporaryDir folder;
    APIClient owner;
    APIClient neighbour;
};

TEST_F(RoutingModelViewServerTest, EachAccountFindsItsOwnScreenAcrossSignInSwitchAndSignOut)
{
    // signed out: the anonymous file
    restartOnDisk();
    model->destination.set(RouteLocation{43.0, 6.0, QStringLiteral("Porquerolles")});
    saved();
    const std::optional<QByteArray> anonymous = onDiskFile(QStringLiteral("view-anonymous.json"));
    ASSERT_TRUE(anonymous);

    // the owner signs in: a screen of its own, the anonymous file untouched
    const PLUser ownerUser = TestAsync::await(owner.login(server.demoEmail(), server.demoPassword()));
    signedInAs(&owner, ownerUser);
    restartOnDisk();
    // The owner has no file yet. The screen must start empty, not with the arrival left by the
    // signed-out user.
    EXPECT_FALSE(model->destination.peek());
    model->destination.set(RouteLocation{42.9, 6.4, QStringLiteral("Port-Cros")});
    model->sheetTab.set(RoutingSheetTab::routes);
    saved();
    const QString ownerFile = QStringLiteral("view-") + CacheFile::safeName(ownerUser.id) + QStringLiteral(".json");
    ASSERT_TRUE(onDiskFile(ownerFile));
    EXPECT_EQ(onDiskFile(QStringLiteral("view-anonymous.json")), anonymous);

    // the neighbour signs in on this computer while the owner's last change is still pending
    model->showWeather.set(false);
    model->persist();
    const PLUser neighbourUser = TestAsync::await(neighbour.login(QStringLiteral("voisin@example.test"), QStringLiteral("Brise-de-mer-1")));
    signedInAs(&neighbour, neighbourUser);
    // The owner's save falls due only now, with the neighbour signed in. It must go to the owner's
    // file, so the neighbour's must not exist yet.
    time.advance(RoutingModel::kPersistDelay);
    RoutingFiles::waitForWrites();
    const QString neighbourFile = QStringLiteral("view-") + CacheFile::safeName(neighbourUser.id) + QStringLiteral(".json");
    EXPECT_FALSE(onDiskFile(neighbourFile));
    restartOnDisk();
    EXPECT_FALSE(model->destination.peek());
    // The owner had just hidden the weather. Finding it shown here means that change didn't reach
    // the neighbour.
    EXPECT_TRUE(model->showWeather.peek());
    saved();
    EXPECT_TRUE(onDiskFile(neighbourFile));

    // back to the owner: its screen, with the change made just before the switch
    signedInAs(&owner, ownerUser);
    restartOnDisk();
    EXPECT_EQ(model->destination.peek()->name, QStringLiteral("Port-Cros"));
    EXPECT_EQ(model->sheetTab.peek(), RoutingSheetTab::routes);
    EXPECT_FALSE(model->showWeather.peek());

    // signed out again: the anonymous screen
    TestAsync::await(owner.logout());
    signedInAs(nullptr, std::nullopt);
    restartOnDisk();
    EXPECT_EQ(model->destination.peek()->name, QStringLiteral("Porquerolles"));
    // The file is renamed this way only when it can't be read, so its absence shows that the
    // owner's file was read without trouble each time.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(ownerFile + QStringLiteral(".unreadable"))));
}

// The text whose change saves the view file.
class PersistKeyTest : public RoutingModelFixture
{
protected:
    // Builds the key afresh from the present state on each call, so two calls around a change tell
    // whether that change would trigger a save.
    QString key() const { return RoutingViewFile::persistKey(*model); }
};

TEST_F(PersistKeyTest, ChangesWithWhatTheViewFileKeepsAndOnlyWithThat)
{
    using Change = std::function<void(RoutingModel &)>;
    struct Row
    {
        const char *what;
        Change change;
        bool changes;
    };
    // The rows run in order on one store and build on each other. "hide it" needs the routing
    // shown by the row before, and the row that changes only a name repeats the same position,
    // kind and radius. The camera is kept in the view file, yet moving it doesn't change the key,
    // so a camera move alone triggers no save.
    const Row rows[] = {
        {"rename", [](RoutingModel &m) { m.routeNames.set({{u"a"_s, u"Aller"_s}}); }, true},
        {"star", [](RoutingModel &m) { m.starredRouteIds.set({{u"a"_s, u"sr-1"_s}}); }, true},
        {"show a saved routing", [](RoutingModel &m) { m.visibleSavedRouteIds.set({{u"sr-1"_s, true}}); }, true},
        {"hide it", [](RoutingModel &m) { m.visibleSavedRouteIds.set({{u"sr-1"_s, false}}); }, true},
        {"compare", [](RoutingModel &m) { m.selectedComparisonIds.set({u"a"_s, u"b"_s}); }, true},
        {"select", [](RoutingModel &m) { m.selectedRouteId.set(u"a"_s); }, true},
        {"arrival", [](RoutingModel &m) { m.destination.set(RouteLocation{43.0, 6.0, u"P"_s}); }, true},
        {"start along a parallel", [](RoutingModel &m) { m.origin.set(RouteLocation{43.2941, 5.5, u"V"_s}); }, true},
        {"passage point", [](RoutingModel &m) { m.waypoints.set({RouteWaypoint{43.1, 5.6, u"Un"_s, u"soft"_s, 1.5}}); }, true},
        {"passage point's name only",
         [](RoutingModel &m) { m.waypoints.set({RouteWaypoint{43.1, 5.6, u"Autre nom"_s, u"soft"_s, 1.5}}); }, false},
        {"departure", [](RoutingModel &m) { m.departure.set(m.departure.peek().addSecs(60)); }, true},
        {"form", [](RoutingModel &m) { m.routingFormOpen.set(false); }, true},
        {"tab", [](RoutingModel &m) { m.sheetTab.set(RoutingSheetTab::routes); }, true},
        {"wind arrows", [](RoutingModel &m) { m.showWindVectors.set(false); }, true},
        {"weather", [](RoutingModel &m) { m.showWeather.set(false); }, true},
        {"pick mode", [](RoutingModel &m) { m.pickMode.set(RoutingPickMode::origin); }, false},
        {"camera", [](RoutingModel &m) { m.savedCamera.set(std::vector<double>{5.0, 43.0, 8.0}); }, false},
        {"status", [](RoutingModel &m) { m.setStatus(u"Bonjour"_s); }, false},
    };
    for (const Row &row : rows) {
        // Taken again for each row, so that a row is compared with the state the previous one left
        // and not with the first.
        const QString before = key();
        row.change(*model);
        EXPECT_EQ(key() != before, row.changes) << row.what;
    }
}

TEST_F(PersistKeyTest, EqualContentsInsertedInAnotherOrderGiveTheSameKey)
{
    RoutingModel other(services());
    // The departure is part of the key, so it is made equal and the names remain the only possible
    // difference.
    other.departure.set(model->departure.peek());
    // A std::map is walked in key order whatever the order of insertion, so both stores give a
    // before b. A key that followed insertion order would save again for contents that haven't
    // changed.
    std::map<QString, QString> first;
    first[u"b"_s] = u"Deux"_s;
    first[u"a"_s] = u"Un"_s;
    std::map<QString, QString> second;
    second[u"a"_s] = u"Un"_s;
    second[u"b"_s] = u"Deux"_s;
    model->routeNames.set(first);
    other.routeNames.set(second);
    EXPECT_EQ(RoutingViewFile::persistKey(*model), RoutingViewFile::persistKey(other));
}

} // namespace
