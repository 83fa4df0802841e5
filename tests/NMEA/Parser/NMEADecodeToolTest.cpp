// The decode tool end to end: NMEA and AIS lines on standard input, JSON lines out.
#include "Core/JSONValue.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct ToolRun
{
    // Stays -1 until the tool's own code is copied in, so a run never filled in can't pass for a
    // success.
    int exitCode = -1;
    std::vector<JSONValue> lines;
};

// Runs the built tool as a process of its own, hands it the whole input and parses each line it
// prints. Failures are recorded with EXPECT because gtest's ASSERT macros return without a value
// and can't be used in a function that returns one.
ToolRun decode(const QByteArray &input)
{
    QProcess tool;
    tool.start(QStringLiteral(PLK_BINARY_DIR "/bin/pelorinlink-nmea-decode"), {});
    EXPECT_TRUE(tool.waitForStarted());
    tool.write(input);
    // Ends the tool's standard input. Without it a tool that reads to the end would go on waiting,
    // and the wait below would run into its 30 seconds.
    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished(30'000));
    ToolRun run;
    run.exitCode = tool.exitCode();
    for (const QByteArray &line : tool.readAllStandardOutput().split('\n')) {
        // The output ends in a line feed, so split() gives an empty last piece.
        if (line.isEmpty())
            continue;
        // A line that isn't JSON fails the test but is left out of the run, so the checks that
        // follow still work on the good lines.
        const std::optional<JSONValue> value = JSONValue::from(line);
        EXPECT_TRUE(value) << line.toStdString();
        if (value)
            run.lines.push_back(*value);
    }
    return run;
}

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(PLK_SOURCE_DIR "/tests/data/nmea/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Gives the first match, or null. Each line must have a "kind", which is read unchecked, while the
// key may be missing. The pointer leads into run.lines, so the run must outlive it.
const JSONValue *find(const ToolRun &run, const QString &kind, const QString &key, const JSONValue &value)
{
    for (const JSONValue &line : run.lines) {
        if (*line[u"kind"] == JSONValue(kind) && line[key] && *line[key] == value)
            return &line;
    }
    return nullptr;
}

} // namespace

TEST(NMEADecodeToolTest, WritesAISMessagesAndBoatUpdates)
{
    const ToolRun run = decode(fixture("mixed.nmea"));
    EXPECT_EQ(run.exitCode, 0);

    const JSONValue *sog = find(run, u"boat"_s, u"field"_s, u"sog"_s);
    ASSERT_TRUE(sog);
    EXPECT_EQ(*(*sog)[u"value"], JSONValue(22.4));
    const JSONValue *depth = find(run, u"boat"_s, u"field"_s, u"depth"_s);
    ASSERT_TRUE(depth);
    EXPECT_NEAR(*(*depth)[u"value"]->asDouble(), 4.8, 1e-9);
    const JSONValue *awa = find(run, u"boat"_s, u"field"_s, u"apparentWindAngle"_s);
    ASSERT_TRUE(awa);
    EXPECT_EQ(*(*awa)[u"value"], JSONValue(-90.0));

    int ais = 0;
    for (const JSONValue &line : run.lines)
        ais += *line[u"kind"] == JSONValue(u"ais"_s) ? 1 : 0;
    EXPECT_EQ(ais, 9); // the two fragments of the static report make one message

    // find() stops at the first line with this MMSI, so the fixture's first message from that ship
    // must be the static report.
    const JSONValue *type5 = find(run, u"ais"_s, u"mmsi"_s, JSONValue(351759000));
    ASSERT_TRUE(type5);
    EXPECT_EQ(*(*type5)[u"type"], JSONValue(5));
    EXPECT_EQ(*(*type5)[u"name"], JSONValue(u"EVER DIADEM"_s));
    EXPECT_EQ(*(*type5)[u"lengthM"], JSONValue(295));
    EXPECT_EQ(*(*type5)[u"beamM"], JSONValue(32));

    const JSONValue *type1 = find(run, u"ais"_s, u"mmsi"_s, JSONValue(477553000));
    ASSERT_TRUE(type1);
    // A tolerance of 1e-5 degrees of latitude is about one metre.
    EXPECT_NEAR(*(*type1)[u"lat"]->asDouble(), 47.582833, 1e-5);
    EXPECT_EQ(*(*type1)[u"headingDeg"], JSONValue(181));
    EXPECT_EQ(*(*type1)[u"sogKn"], JSONValue(0));

    const JSONValue *own = find(run, u"ais"_s, u"own"_s, JSONValue(true));
    ASSERT_TRUE(own);
    EXPECT_TRUE(find(run, u"boat"_s, u"field"_s, u"ownMMSI"_s));
}

TEST(NMEADecodeToolTest, TheLinesAreOneSourceWhateverTheirTalkers)
{
    // A fix from one talker, then one from another talker of the same input: as in the
    // program, one connection is one source, so the second replaces the first at once instead
    // of waiting for another source's fix to go stale.
    const ToolRun run = decode("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,\n"
                               "$GNGGA,123520,4916.45,N,12311.12,W,1,08,0.9,545.4,M,46.9,M,,\n");
    EXPECT_EQ(run.exitCode, 0);
    const JSONValue *latitude = nullptr;
    // Keeps the last latitude, where find() would give the first. 4916.45 is 49 + 16.45 / 60 =
    // 49.2742 degrees.
    for (const JSONValue &line : run.lines)
        if (*line[u"kind"] == JSONValue(u"boat"_s) && *line[u"field"] == JSONValue(u"latitude"_s))
            latitude = &line;
    ASSERT_TRUE(latitude);
    EXPECT_NEAR(*(*latitude)[u"value"]->asDouble(), 49.2742, 1e-4) << "the newest line's position";
}

// The quality field says 1, a fix, but the count of satellites is 00, and that alone must keep the
// position out.
TEST(NMEADecodeToolTest, AGGAOfNoSatelliteIsNoFix)
{
    const ToolRun run = decode("$GPGGA,123519,4807.038,N,01131.000,E,1,00,0.9,545.4,M,46.9,M,,\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(find(run, u"boat"_s, u"field"_s, u"latitude"_s));
}

TEST(NMEADecodeToolTest, ReadsALastLineWithoutLineFeed)
{
    const ToolRun run = decode(fixture("no-final-newline.nmea"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(find(run, u"boat"_s, u"field"_s, u"headingTrue"_s));
}

TEST(NMEADecodeToolTest, ArbitraryBytesGiveNoOutput)
{
    QByteArray noise;
    // 7919 is odd, so every 256 steps go through all byte values once, zero bytes and line feeds
    // included. The noise is therefore cut into several lines before the malformed sentences
    // follow.
    for (int i = 0; i < 4096; ++i)
        noise.append(char((i * 7919) % 256));
    const ToolRun run = decode(noise + "\n$\n!\n$GP\n!AIVDM,9,9,,,,\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.lines.empty());
}

// Neither run writes to standard input or closes it, so the tool must act on its arguments before
// it waits for any lines.
TEST(NMEADecodeToolTest, HelpSaysHowToUseItAndAnUnknownArgumentIsRefused)
{
    QProcess help;
    help.start(QStringLiteral(PLK_BINARY_DIR "/bin/pelorinlink-nmea-decode"), {u"--help"_s});
    ASSERT_TRUE(help.waitForFinished(30'000));
    EXPECT_EQ(help.exitCode(), 0);
    const QByteArray text = help.readAllStandardOutput();
    EXPECT_TRUE(text.contains("standard input")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"kind\":\"ais\"")) << text.toStdString();

    QProcess wrong;
    wrong.start(QStringLiteral(PLK_BINARY_DIR "/bin/pelorinlink-nmea-decode"), {u"--frobnicate"_s});
    ASSERT_TRUE(wrong.waitForFinished(30'000));
    EXPECT_EQ(wrong.exitCode(), 2);
    // The complaint goes to standard error alone, so a reader of the JSON lines never meets it.
    EXPECT_TRUE(wrong.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(wrong.readAllStandardError().contains("--help"));
}

TEST(NMEADecodeToolTest, WritesTheFixTimeInUTCWithItsMilliseconds)
{
    const ToolRun run = decode("$GPRMC,123519.25,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W\n"
                               "$GPRMC,000000,A,4807.038,N,01131.000,E,022.4,084.4,010100,003.1,W\n");
    EXPECT_EQ(run.exitCode, 0);
    // Collects each time written, so the comparison checks the order too and that each sentence
    // gives one line. The fraction .25 becomes 250 ms, a whole second still shows .000, and the
    // two-digit years 94 and 00 become 1994 and 2000.
    std::vector<JSONValue> times;
    for (const JSONValue &line : run.lines)
        if (*line[u"kind"] == JSONValue(u"boat"_s) && *line[u"field"] == JSONValue(u"gpsTime"_s))
            times.push_back(*line[u"value"]);
    EXPECT_EQ(times, (std::vector<JSONValue>{JSONValue(u"1994-03-23T12:35:19.250Z"_s),
                                             JSONValue(u"2000-01-01T00:00:00.000Z"_s)}));
}
