// The demonstration log sent by a loopback gateway through the instrument link, its parser
// and store, the merged boat state and the KPI engine: the last second of the log, worked by
// hand, in the KPI tiles' texts.

#include "Core/NetworkMonitor.h"
#include "NMEA/Net/NMEAConnectionManager.h"
#include "NMEA/Parser/NMEA0183Parser.h"
#include "Kpis/KpiMath.h"
#include "Kpis/KpiTileModel.h"
#include "Kpis/KpiValues.h"

#include "KpiEngineFixture.h"
#include "NMEA/Net/NMEANetFixture.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

struct ReplayCase
{
    std::string name;
    const char16_t *id;
    const char16_t *text;
    std::optional<double> number;
    friend void PrintTo(const ReplayCase &c, std::ostream *os) { *os << c.name; }
};

class KpiReplayTest : public ::testing::Test, protected KpiEngineStores
{
protected:
    NetworkMonitor network;
    QSettings settings{folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    NMEAConnectionManager link{{local, time.clock(), network, client, settings}};
};

// The log's last second (09:03:59):
//   RMC/GGA 47°17.5182′N 002°32.9750′W, SOG 6.1, COG 244.1, 9 satellites, HDOP 0.9, 4.2 m
//   HDG 241.5 magnetic, variation 1.2 W: 240.3 true
//   MWV apparent 41.0° 14.9 kn; true 52.0° (relative) 10.8 kn: TWD 240.3 + 52 = 292.3
//   DPT 15.4 + 0.5 offset = 15.9 m; VHW 5.8 kn; MTW 17.1 °C; XDR 1.0142 bar, air 21.4 °C
TEST_F(KpiReplayTest, TheLogThroughTheLinkGivesTheHandWorkedKpis)
{
    QFile log(QStringLiteral(PLK_SOURCE_DIR "/resources/nmea/demo-feed.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList lines;
    while (!log.atEnd()) {
        const QString row = QString::fromLatin1(log.readLine()).trimmed();
        if (const qsizetype cut = row.indexOf(u';'); cut > 0)
            lines.append(row.mid(cut + 1));
    }
    ASSERT_GT(lines.size(), 3000);

    NMEANetTesting::LoopbackTCPGateway gateway;
    link.connectTo(NMEANetTesting::source(NMEATransport::TCP, gateway.port()));
    ASSERT_TRUE(gateway.waitForClients(1));
    gateway.send(NMEANetTesting::wire(lines));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return local.totalMessages() >= lines.size(); }));
    telemetry.refresh();

    const std::vector<ReplayCase> cases{
        {"Sog", u"sog", u"6,1", 6.1},
        {"Cog", u"cog", u"244", 244.1},
        // the "heading" row ("Cap magnétique") shows the compass, not the true heading
        {"HeadingIsMagnetic", u"heading", u"242", 241.5},
        {"Stw", u"stw", u"5,8", 5.8},
        {"Aws", u"aws", u"14,9", 14.9},
        {"AwaStarboard", u"awa", u"41", 41},
        {"Tws", u"tws", u"10,8", 10.8},
        {"TwdFromTheTrueHeading", u"twd", u"292", 292.3},
        {"TwaAgainstTheTrueHeading", u"twa", u"52", 52},
        // 6.1 · cos(244.1 − 292.3)
        {"VmgWind", u"vmg_wind", u"4,1", 4.0658481},
        // |(6.1 along 244.1) − (5.8 along 240.3)|
        {"CurrentSpeed", u"current_speed", u"0,5", 0.4955483},
        {"Depth", u"depth", u"15,9", 15.9},
        {"WaterTemp", u"water_temp", u"17,1", 17.1},
        {"AirTemp", u"air_temp", u"21,4", 21.4},
        {"Pressure", u"pressure", u"1014", 1014.2},
        {"Sats", u"sats", u"9", 9},
        {"Hdop", u"hdop", u"0,9", 0.9},
        // satellites (9 − 3) · 100 / 9 → 67, HDOP 0.9 → 100: 0.55 · 67 + 0.45 · 100
        {"GpsQuality", u"gps_quality", u"82", 81.85},
        {"Latitude", u"latitude", u"47°05,518 N", std::nullopt},
        {"Longitude", u"longitude", u"002°32,975 W", std::nullopt},
    };
    for (const ReplayCase &c : cases) {
        const KpiDisplay d = engine.display(QString::fromUtf16(c.id));
        EXPECT_EQ(d.value, QString::fromUtf16(c.text)) << c.name;
        ASSERT_EQ(d.number.has_value(), c.number.has_value()) << c.name;
        if (c.number) {
            EXPECT_NEAR(*d.number, *c.number, 1e-6) << c.name;
        }
    }
    EXPECT_EQ(engine.display(QStringLiteral("awa")).side, KpiDisplay::Side::starboard);
    link.disconnect();
}

// An hour of the demonstration replay as the boat data store records it, once a second: the
// four-minute log played fifteen times, each loop jumping the boat 0.43 NM back to its start.
// The day's distance is what was sailed, fifteen times one loop; counting every step, as a track
// summed leg by leg does, adds the fourteen jumps.
TEST(KpiReplayHourTest, TheDaysDistanceOverAnHourOfTheLoopingReplayIsWhatWasSailed)
{
    QFile log(QStringLiteral(PLK_SOURCE_DIR "/resources/nmea/demo-feed.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<std::pair<double, double>> loop; // one position a second
    while (!log.atEnd()) {
        const QString row = QString::fromLatin1(log.readLine()).trimmed();
        const QStringList f = row.mid(row.indexOf(u';') + 1).split(u',');
        if (f.size() < 7 || !f[0].endsWith(u"RMC"))
            continue;
        const auto lat = NMEA0183Parser::coordinate(f[3], f[4], NMEA0183Parser::Axis::Latitude);
        const auto lon = NMEA0183Parser::coordinate(f[5], f[6], NMEA0183Parser::Axis::Longitude);
        ASSERT_TRUE(lat && lon) << row.toStdString();
        loop.emplace_back(*lat, *lon);
    }
    ASSERT_EQ(loop.size(), 240u);

    double oneLoopNm = 0;
    for (size_t i = 1; i < loop.size(); ++i)
        oneLoopNm += *KpiMath::distanceNm(loop[i - 1].first, loop[i - 1].second, loop[i].first, loop[i].second);
    const double jumpNm =
        *KpiMath::distanceNm(loop.back().first, loop.back().second, loop.front().first, loop.front().second);
    EXPECT_NEAR(jumpNm, 0.43, 0.005);

    constexpr qint64 kStart = 1'718'442'000'000; // 2024-06-15T09:00:00Z
    std::vector<KpiSample> hour;
    for (int second = 0; second < 3600; ++second) {
        KpiSample sample;
        sample.t = kStart + qint64(second) * 1000;
        sample.lat = loop[size_t(second) % loop.size()].first;
        sample.lon = loop[size_t(second) % loop.size()].second;
        hour.push_back(sample);
    }
    double everyStepNm = 0;
    for (size_t i = 1; i < hour.size(); ++i)
        everyStepNm += *KpiMath::distanceNm(*hour[i - 1].lat, *hour[i - 1].lon, *hour[i].lat, *hour[i].lon);

    const std::optional<double> day = KpiValues::routeDistance(hour, std::nullopt);
    ASSERT_TRUE(day);
    EXPECT_NEAR(*day, 15 * oneLoopNm, 1e-9);
    EXPECT_NEAR(everyStepNm - *day, 14 * jumpNm, 1e-9);
    std::printf("an hour of the replay: day's distance %.2f NM, sailed %.2f NM, every step counted %.2f NM\n", *day,
                15 * oneLoopNm, everyStepNm);
}

// The replay through the program's own road, a second at a time: the last half-minute of the
// log, then the log starting again 0.43 NM back. The day's tile shows the minute sailed; the
// jump back to the start of the loop is no distance.
TEST_F(KpiReplayTest, TheDaysTileSkipsTheJumpWhereTheReplayLoops)
{
    using namespace std::chrono_literals;
    QFile log(QStringLiteral(PLK_SOURCE_DIR "/resources/nmea/demo-feed.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    QList<QByteArray> fixes;
    while (!log.atEnd()) {
        const QByteArray row = log.readLine().trimmed();
        if (const qsizetype cut = row.indexOf(';'); cut > 0 && row.mid(cut + 1).startsWith("$GPRMC"))
            fixes.append(row.mid(cut + 1));
    }
    ASSERT_EQ(fixes.size(), 240);
    QList<QByteArray> played = fixes.mid(210);
    played += fixes.mid(0, 30);

    KpiTileModel tile;
    tile.setEngine(&engine);
    tile.setKpiId(QStringLiteral("distance_window"));
    tile.componentComplete();
    std::vector<std::pair<double, double>> positions;
    for (const QByteArray &fix : played) {
        feed({fix.constData()});
        positions.emplace_back(*telemetry.boat().lat, *telemetry.boat().lon);
        time.advance(1s);
    }
    time.advance(KpiEngine::kNotifyInterval);
    TestAsync::spin();

    double sailed = 0;
    for (size_t i = 1; i < positions.size(); ++i) {
        if (i != 30) // the step from the log's last fix to its first
            sailed += *KpiMath::distanceNm(positions[i - 1].first, positions[i - 1].second, positions[i].first,
                                           positions[i].second);
    }
    // 59 seconds at about 6.2 kn
    EXPECT_NEAR(sailed, 0.10, 0.005);
    const double jump = *KpiMath::distanceNm(positions[29].first, positions[29].second, positions[30].first,
                                             positions[30].second);
    EXPECT_NEAR(jump, 0.43, 0.005);
    const KpiDisplay day = engine.display(QStringLiteral("distance_window"));
    ASSERT_TRUE(day.number);
    EXPECT_NEAR(*day.number, sailed, 1e-9);
    EXPECT_EQ(tile.valueText(), QStringLiteral("0,10"));
    EXPECT_EQ(tile.unit(), QStringLiteral("NM"));
}

} // namespace
