// The AIS decoder: framing, fragment assembly in virtual time, every message type, and the
// not-available values.
#include "NMEA/Parser/AISParser.h"

#include "NMEA/Parser/AISPayload.h"
#include "NMEA/Store/BoatDataStore.h"
#include "NMEATestSentences.h"
#include "Support/TestAsync.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using NMEATestSentences::withChecksum;
using TestAsync::VirtualTime;

namespace {

// Feeds AIS sentences to an AISParser and reads the effect back from a BoatDataStore, both built
// anew inside each parser test so that no fragment or target leaks between tests. A true result
// from parse means that a message was completed and used; false covers a refused frame, a fragment
// still waiting for its partner and an unsupported type alike, so the tests tell these apart
// through pendingCount, the targets and the AIS time. The payload tests below them call the bit
// readers directly. Most tests pass this one fixed instant, so nothing expires in them; those
// about ageing take theirs from a virtual clock.
const NMEAInstant kNow{1'700'000'000'000, 50'000};

// Reference messages: a class A report and a two-part static report as commonly published,
// and messages of the other types built bit by bit from their layouts.
const QString kType1 = u"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C"_s;
const QString kType5Part1 = u"!AIVDM,2,1,1,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0*1C"_s;
const QString kType5Part2 = u"!AIVDM,2,2,1,A,88888888880,2*25"_s;
const QString kType2 = u"!AIVDM,1,1,,A,23HOI:0w1sOcIa0K2F<:THLt0000,0*7F"_s;
// Carries the reserved "not available" value in its fields. The expectations for it are that the
// optionals stay empty, not that they hold numbers such as 102.3 or 511.
const QString kType3Unavailable = u"!AIVDM,1,1,,A,33HOI:OP?w<tSF0l4Q@>4?vt0000,0*16"_s;
const QString kType1Rot127 = u"!AIVDM,1,1,,A,13HOI:QOwvOsK20LqGH>3s>t0000,0*3C"_s;
// The only reference sentence with the VDO formatter, which speaks of the own vessel; the others
// are VDM, from other vessels.
const QString kOwnType1 = u"!AIVDO,1,1,,A,13IL0wh00j04Tv0Igth0I0Dt0000,0*3B"_s;
const QString kType18 = u"!AIVDM,1,1,,B,B3HVQ000@GtAu`6jp21hkwg00000,0*00"_s;
const QString kType19 = u"!AIVDM,1,1,,A,C3HVQ0@0AWswah6m:Q0p@eg0P:M08bB6F00000000000B0P21100,0*1F"_s;
const QString kType19Short = u"!AIVDM,1,1,,A,C3HVQ0h0AWswah6m:Q0p@eg00000,0*68"_s;
const QString kType24A = u"!AIVDM,1,1,,A,H3HVQ0PhT8E9@4hT40000000000,2*74"_s;
const QString kType24B = u"!AIVDM,1,1,,A,H3HVQ0TT13=00006Aijkl01@2220,0*2D"_s;
const QString kType4 = u"!AIVDM,1,1,,A,402:nf0000000000000000000000,0*22"_s;

// Takes an optional so that a missing value fails the check instead of being dereferenced.
// ASSERT_TRUE returns from this helper only: the calling test goes on with its next check after a
// failure here.
void expectNear(std::optional<double> actual, double expected, double tolerance = 1e-6)
{
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(*actual, expected, tolerance);
}

/** `sentence` with field `index` (0 is the address) replaced and its checksum made again. */
QString withField(const QString &sentence, int index, const QString &value)
{
    // The leader and everything from `*` on are cut off first, so the address becomes field 0 and
    // the old checksum does not cling to the last field. In kType5Part1 this gives 0 `AIVDM`, 1
    // the count, 2 the number, 3 the sequence id, 4 the channel, 5 the payload and 6 the fill
    // bits.
    QStringList fields = sentence.mid(1, sentence.indexOf(u'*') - 1).split(u',');
    fields[index] = value;
    return withChecksum(fields.join(u','), u'!');
}

/** A class A position report (type 1) of `mmsi`, built from its layout, at the given position. */
QString classAReport(int mmsi, double longitude, double latitude)
{
    // One element per bit, most significant first, in the order of the layout. The calls below
    // must keep their order and widths, because a field's place comes only from the widths before
    // it.
    std::vector<bool> bits;
    // Appends the low `width` bits of `value`. The shift and mask keep the two's complement
    // pattern of a negative number, so a western longitude or southern latitude needs no special
    // handling.
    const auto put = [&](qint64 value, int width) {
        for (int bit = width - 1; bit >= 0; --bit)
            bits.push_back(((value >> bit) & 1) != 0);
    };
    put(1, 6);   // type
    put(0, 2);   // repeat indicator
    put(mmsi, 30);
    put(0, 4);   // navigation status
    put(0, 8);   // not turning
    put(65, 10); // 6.5 kn
    put(0, 1);
    // Positions travel in 1/10 000 of a minute, thus 600 000 units per degree: -4.5° becomes -2
    // 700 000. Even the out-of-range 181° gives 108 600 000, below the signed 28-bit limit of 134
    // 217 727, so it reaches the parser unwrapped.
    put(qint64(std::llround(longitude * 600'000)), 28);
    // One bit narrower than the longitude: 91° gives 54 600 000, still under the signed 27-bit
    // limit of 67 108 863.
    put(qint64(std::llround(latitude * 600'000)), 27);
    put(900, 12); // 90.0°
    put(90, 9);
    // The fields above take 137 bits, so 31 zeros fill the report up to 168. As 168 is 28 times 6,
    // the loop below never reads past the end and the sentence can declare 0 fill bits.
    put(0, 168 - qint64(bits.size()));
    QString payload;
    for (size_t i = 0; i < bits.size(); i += 6) {
        int v = 0;
        for (size_t j = 0; j < 6; ++j)
            v = v * 2 + (bits[i + j] ? 1 : 0);
        // Armours a six-bit value as a printable character. The range has a gap: 39 gives `W`
        // (87), but 40 jumps to the backquote (96), and 63 gives `w` (119).
        payload += QChar(v < 40 ? v + 48 : v + 56);
    }
    return withChecksum(u"AIVDM,1,1,,A,"_s + payload + u",0"_s, u'!');
}

// One row of the message type table. The sentences are parsed in order, so a message in several
// parts lists its parts as they would arrive.
struct TypeCase
{
    std::string name;
    std::vector<QString> sentences;
    int mmsi;
    // Checks the decoded fields of this type; the test itself has already looked up the target and
    // checked lastSeen.
    std::function<void(const AISTargetInfo &)> check;
    // GoogleTest finds this friend by argument-dependent lookup and prints the row's name in
    // failure messages, in place of a dump of its bytes.
    friend void PrintTo(const TypeCase &c, std::ostream *os) { *os << c.name; }
};

class AISMessageTypeTest : public ::testing::TestWithParam<TypeCase>
{
};

} // namespace

TEST_P(AISMessageTypeTest, DecodesIntoATarget)
{
    BoatDataStore store;
    AISParser parser;
    // Only the result of the last sentence counts: the first part of a type 5 message returns
    // false, as it merely waits for the second.
    bool last = false;
    for (const QString &sentence : GetParam().sentences)
        last = parser.parse(sentence, store, kNow);
    EXPECT_TRUE(last);
    // A fatal check, because `at` below would throw on a missing target and hide the real failure.
    ASSERT_EQ(store.aisTargets().count(GetParam().mmsi), 1u);
    const AISTargetInfo &target = store.aisTargets().at(GetParam().mmsi);
    EXPECT_EQ(target.lastSeen, kNow);
    GetParam().check(target);
    // A completed message must leave its assembly entry, and a message in a single sentence must
    // not leave one behind.
    EXPECT_EQ(parser.pendingCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Types, AISMessageTypeTest,
    ::testing::Values(
        TypeCase{"Type1", {kType1}, 477553000,
                 [](const AISTargetInfo &t) {
                     // The status is compared as a plain code; 0 is a real status in the Type2
                     // row, so "absent" has to be an empty optional, as in the Type18 row.
                     EXPECT_EQ(t.navStatus, 5);
                     EXPECT_FALSE(t.rateOfTurn); // indicator 0: not turning
                     expectNear(t.sog, 0);
                     expectNear(t.longitude, -122.345833, 1e-5);
                     expectNear(t.latitude, 47.582833, 1e-5);
                     expectNear(t.cog, 51);
                     expectNear(t.heading, 181);
                     // Position reports stamp this time, whereas the static report in the Type5
                     // row leaves it empty.
                     EXPECT_EQ(t.lastPositionAt, kNow);
                     EXPECT_FALSE(t.isClassB);
                 }},
        TypeCase{"Type2", {kType2}, 227006760,
                 [](const AISTargetInfo &t) {
                     EXPECT_EQ(t.navStatus, 0);
                     // The indicator grows with the square root of the turn rate, so decoding
                     // squares it and puts the sign back: for -4, (4 / 4.733)² is about 0.714,
                     // giving -0.714° per minute. Squaring without restoring the sign would turn
                     // port into starboard.
                     expectNear(t.rateOfTurn, -(4 / 4.733) * (4 / 4.733));
                     expectNear(t.sog, 12.3);
                     expectNear(t.longitude, -4.5);
                     expectNear(t.latitude, 47.25);
                     expectNear(t.cog, 270.5);
                     expectNear(t.heading, 270);
                 }},
        TypeCase{"Type3NotAvailableValues", {kType3Unavailable}, 227006761,
                 [](const AISTargetInfo &t) {
                     EXPECT_EQ(t.navStatus, 15);
                     EXPECT_FALSE(t.rateOfTurn); // -128
                     EXPECT_FALSE(t.sog);        // 1023
                     EXPECT_FALSE(t.latitude);   // 91° / 181°
                     EXPECT_FALSE(t.longitude);
                     EXPECT_FALSE(t.cog);     // 3600
                     EXPECT_FALSE(t.heading); // 511
                     // Set although neither coordinate is known: it tells when a position report
                     // last came in, not when a usable position did.
                     EXPECT_EQ(t.lastPositionAt, kNow);
                 }},
        TypeCase{"Type1LimitValues", {kType1Rot127}, 227006762,
                 [](const AISTargetInfo &t) {
                     // Indicator 127 goes through the same formula as the others: (127 / 4.733)²
                     // is about 720. The wider tolerance absorbs the rounding of the 4.733
                     // constant.
                     expectNear(t.rateOfTurn, 720.0, 0.1);
                     // Largest real speed: raw 1022 in tenths of a knot, one below the 1023 that
                     // means not available. The course of 359.9 and the heading of 359 sit in the
                     // same way at the top of their ranges.
                     expectNear(t.sog, 102.2);
                     expectNear(t.cog, 359.9);
                     expectNear(t.heading, 359);
                 }},
        TypeCase{"Type5", {kType5Part1, kType5Part2}, 351759000,
                 [](const AISTargetInfo &t) {
                     EXPECT_EQ(t.callsign, u"3FOF8"_s);
                     EXPECT_EQ(t.name, u"EVER DIADEM"_s);
                     EXPECT_EQ(t.shipType, 70);
                     expectNear(t.lengthM, 295);
                     expectNear(t.beamM, 32);
                     EXPECT_EQ(t.destination, u"NEW YORK"_s);
                     // A static report tells who the ship is, not where, so a target known from it
                     // alone has no position time.
                     EXPECT_FALSE(t.lastPositionAt);
                 }},
        TypeCase{"Type18", {kType18}, 227123456,
                 [](const AISTargetInfo &t) {
                     EXPECT_TRUE(t.isClassB);
                     expectNear(t.sog, 6.5);
                     expectNear(t.longitude, -3.25);
                     expectNear(t.latitude, 47.5);
                     expectNear(t.cog, 180.4);
                     EXPECT_FALSE(t.heading);
                     // Class B reports hold no navigation status, and the field must stay empty
                     // instead of reading as 0, which is a valid status.
                     EXPECT_FALSE(t.navStatus);
                     EXPECT_EQ(t.lastPositionAt, kNow);
                 }},
        TypeCase{"Type19", {kType19}, 227123457,
                 [](const AISTargetInfo &t) {
                     EXPECT_TRUE(t.isClassB);
                     expectNear(t.sog, 7.0);
                     expectNear(t.cog, 90);
                     expectNear(t.heading, 91);
                     EXPECT_EQ(t.name, u"PEN DUICK"_s);
                     EXPECT_EQ(t.shipType, 36);
                     expectNear(t.lengthM, 12);
                     expectNear(t.beamM, 4);
                 }},
        TypeCase{"Type19ShortIsAClassBReport", {kType19Short}, 227123459,
                 [](const AISTargetInfo &t) {
                     EXPECT_TRUE(t.isClassB);
                     expectNear(t.sog, 7.0);
                     // A type 19 cut short is still used for its position part, as sog shows,
                     // while the static part is left out.
                     EXPECT_FALSE(t.name);
                 }},
        TypeCase{"Type24PartsAAndB", {kType24A, kType24B}, 227123458,
                 [](const AISTargetInfo &t) {
                     EXPECT_TRUE(t.isClassB);
                     // The name comes from part A, the ship type, callsign and size from part B.
                     // Both parts are whole messages in sentences of their own, so the store joins
                     // them by MMSI and the fragment assembly plays no part.
                     EXPECT_EQ(t.name, u"LIBERTALIA"_s);
                     EXPECT_EQ(t.shipType, 36);
                     EXPECT_EQ(t.callsign, u"FQ1234"_s);
                     expectNear(t.lengthM, 12);
                     expectNear(t.beamM, 4);
                 }}),
    [](const auto &info) { return info.param.name; });

// One row of the refused frames. The sentence is parsed while another message is half assembled.
struct FrameCase
{
    std::string name;
    QString sentence;
    friend void PrintTo(const FrameCase &c, std::ostream *os) { *os << c.name; }
};

class AISRejectedFrameTest : public ::testing::TestWithParam<FrameCase>
{
};

// parse returns false for refused and for waiting sentences alike, so the result alone proves
// nothing here. The checks on the store and on the pending count show that the frame had no
// effect.
TEST_P(AISRejectedFrameTest, LeavesStoreAndPendingUntouched)
{
    BoatDataStore store;
    AISParser parser;
    EXPECT_FALSE(parser.parse(kType5Part1, store, kNow)); // one message under assembly
    // Connected after the first fragment, so the count covers the refused frame alone.
    QSignalSpy targets(&store, &BoatDataStore::aisTargetsChanged);
    EXPECT_FALSE(parser.parse(GetParam().sentence, store, kNow));
    EXPECT_EQ(targets.count(), 0);
    EXPECT_TRUE(store.aisTargets().empty());
    EXPECT_FALSE(store.ownMMSI());
    // Also shows that the waiting first fragment did not stamp the AIS time.
    EXPECT_FALSE(store.updatedAt(NMEADataKind::AIS));
    // Still exactly the entry made above: the refused frame neither opened one of its own nor
    // disturbed the message under assembly.
    EXPECT_EQ(parser.pendingCount(), 1);
}

// The first row alone has a wrong checksum (5D for 5C). The others leave the checksum out, which
// the parser accepts, so each is refused for the reason in its name and not for a stale checksum.
// The count rows bound the accepted range: 0 and 10 are both refused, as is a number of 0 or one
// above the count.
INSTANTIATE_TEST_SUITE_P(
    Sentences, AISRejectedFrameTest,
    ::testing::Values(FrameCase{"WrongChecksum", u"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5D"_s},
                      FrameCase{"DollarLeader", u"$AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"_s},
                      FrameCase{"OtherSentence", u"!AIABM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"_s},
                      FrameCase{"FourCharacterAddress", u"!AVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"_s},
                      FrameCase{"SixFields", u"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH"_s},
                      FrameCase{"CountZero", u"!AIVDM,0,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"_s},
                      FrameCase{"CountTen", u"!AIVDM,10,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"_s},
                      FrameCase{"NumberZero", u"!AIVDM,2,0,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"_s},
                      FrameCase{"NumberAboveCount", u"!AIVDM,2,3,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"_s},
                      FrameCase{"CountNotANumber", u"!AIVDM,x,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"_s},
                      FrameCase{"CountHex", u"!AIVDM,0x1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"_s},
                      FrameCase{"ShortPayload", u"!AIVDM,1,1,,B,177KQJ,0"_s},
                      FrameCase{"OnlyBadCharacters", u"!AIVDM,1,1,,B,xyz{|}~ !\"#,0"_s},
                      FrameCase{"MMSIZero", u"!AIVDM,1,1,,B,1000000000G?tO`K>RA1wUbN0TKH,0"_s},
                      FrameCase{"ClassATooShort", u"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1w,0"_s},
                      FrameCase{"Empty", QString()}),
    [](const auto &info) { return info.param.name; });

TEST(AISParserTest, ChecksumIsOptionalAndTagBlocksAreIgnored)
{
    BoatDataStore store;
    AISParser parser;
    // The spaces, the tag block between the backslashes and the line end all have to be stripped.
    // The `*1B` closes the tag block, and must not be taken for the checksum of the sentence
    // behind it.
    EXPECT_TRUE(parser.parse(u"  \\s:r1,c:1700000000*1B\\!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0\r\n"_s, store, kNow));
    EXPECT_EQ(store.aisTargets().count(477553000), 1u);
}

TEST(AISParserTest, OwnVesselSentenceTeachesTheOwnMMSIOnly)
{
    BoatDataStore store;
    AISParser parser;
    // Turns the own report into one from another vessel by swapping the six characters `!AIVDO`.
    // The checksum has to go too, since it was made over VDO and would no longer match.
    const QString ownAsOther = u"!AIVDM"_s + kOwnType1.mid(6, kOwnType1.indexOf(u'*') - 6); // no checksum
    EXPECT_TRUE(parser.parse(ownAsOther, store, kNow));
    ASSERT_EQ(store.aisTargets().size(), 1u);
    const int mmsi = store.aisTargets().begin()->first;
    EXPECT_TRUE(parser.parse(kOwnType1, store, kNow));
    EXPECT_EQ(store.ownMMSI(), mmsi);
    // Learning the own MMSI also removes the target that the first sentence had created under it.
    EXPECT_TRUE(store.aisTargets().empty());
    EXPECT_EQ(store.updatedAt(NMEADataKind::AIS), kNow);
    // True here means that the message was decoded, not that a target exists afterwards.
    EXPECT_TRUE(parser.parse(ownAsOther, store, kNow)); // merged, but the store keeps its own vessel out
    EXPECT_TRUE(store.aisTargets().empty());
}

TEST(AISParserTest, OwnVesselSentenceNotifiesTheTargetsWithoutATargetToDrop)
{
    BoatDataStore store;
    AISParser parser;
    QSignalSpy targets(&store, &BoatDataStore::aisTargetsChanged);
    EXPECT_TRUE(parser.parse(kOwnType1, store, kNow));
    EXPECT_TRUE(store.ownMMSI());
    // Listeners hear of the new own MMSI through this signal, so it must fire even if the list of
    // targets is unchanged.
    EXPECT_EQ(targets.count(), 1);
}

// The frame is valid but its type is not decoded, so parse returns false and yet the AIS time
// moves on. That differs from a refused frame, which leaves the time alone.
TEST(AISParserTest, UnsupportedTypeOnlyRefreshesTheAISTime)
{
    BoatDataStore store;
    AISParser parser;
    EXPECT_FALSE(parser.parse(kType4, store, kNow));
    EXPECT_TRUE(store.aisTargets().empty());
    EXPECT_EQ(store.updatedAt(NMEADataKind::AIS), kNow);
}

TEST(AISParserTest, UnavailablePositionKeepsThePreviousOne)
{
    BoatDataStore store;
    AISParser parser;
    EXPECT_TRUE(parser.parse(kType2, store, kNow));
    const NMEAInstant later{kNow.epochMs + 1000, kNow.monotonicMs + 1000};
    // Comes from the same vessel, one second later, with no position in it. An unavailable value
    // must not overwrite a known one, so the latitude stays at 47.25 while lastPositionAt moves
    // on.
    EXPECT_TRUE(parser.parse(u"!AIVDM,1,1,,A,33HOI:?P?w<tSF0l4Q@>4?vt0000,0*66"_s, store, later));
    EXPECT_EQ(store.aisTargets().at(227006760).lastPositionAt, later);
    expectNear(store.aisTargets().at(227006760).latitude, 47.25);
}

struct OutOfRangeCase
{
    std::string name;
    double longitude;
    double latitude;
    friend void PrintTo(const OutOfRangeCase &c, std::ostream *os) { *os << c.name; }
};

class AISOutOfRangePositionTest : public ::testing::TestWithParam<OutOfRangeCase>
{
};

// A first report puts the target at -4.5, 47.25, and a second has one coordinate out of range.
// Both coordinates must stay as they were: taking the valid half, such as latitude 48 beside
// longitude 181, would move the vessel to a place it never reported.
TEST_P(AISOutOfRangePositionTest, KeepsNeitherCoordinate)
{
    BoatDataStore store;
    AISParser parser;
    const int mmsi = 227006770;
    EXPECT_TRUE(parser.parse(classAReport(mmsi, -4.5, 47.25), store, kNow));
    const NMEAInstant later{kNow.epochMs + 1000, kNow.monotonicMs + 1000};
    EXPECT_TRUE(parser.parse(classAReport(mmsi, GetParam().longitude, GetParam().latitude), store, later));
    const AISTargetInfo &target = store.aisTargets().at(mmsi);
    expectNear(target.longitude, -4.5);
    expectNear(target.latitude, 47.25);
    EXPECT_EQ(target.lastPositionAt, later);
    expectNear(target.sog, 6.5); // the rest of the report is still used
}

INSTANTIATE_TEST_SUITE_P(Positions, AISOutOfRangePositionTest,
                         ::testing::Values(OutOfRangeCase{"Longitude181WithAValidLatitude", 181, 48.0},
                                           OutOfRangeCase{"LongitudeMinus181WithAValidLatitude", -181, 48.0},
                                           OutOfRangeCase{"Latitude91WithAValidLongitude", -3.5, 91}),
                         [](const auto &info) { return info.param.name; });

TEST(AISParserTest, ShortStaticReportStillMergesTheBaseRecord)
{
    BoatDataStore store;
    AISParser parser;
    // 70 characters of the first part: 420 bits, minus fill bits 1 = 419.
    const QString body = u"AIVDM,1,1,,A,"_s + kType5Part1.section(u',', 5, 5).left(70) + u",1"_s;
    // A type 5 message too short for its fields is not refused: it returns true and creates the
    // target, but the texts stay empty. The header says 1 of 1, so the payload is decoded at once
    // instead of waiting for a second part.
    EXPECT_TRUE(parser.parse(withChecksum(body, u'!'), store, kNow));
    const AISTargetInfo &t = store.aisTargets().at(351759000);
    EXPECT_FALSE(t.name);
    EXPECT_FALSE(t.callsign);
}

// AIS sentences are counted with the others, each fragment once, under the talker that sent
// them (the link's emitters read "AI" beside GP and II); a refused frame counts for nothing.
TEST(AISParserTest, EveryWellFramedSentenceIsCountedUnderItsTalker)
{
    BoatDataStore store;
    AISParser parser;
    EXPECT_TRUE(parser.parse(kType1, store, kNow));
    EXPECT_FALSE(parser.parse(kType5Part1, store, kNow));
    EXPECT_TRUE(parser.parse(kType5Part2, store, kNow));
    EXPECT_FALSE(parser.parse(u"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5D"_s, store, kNow));
    EXPECT_FALSE(parser.parse(u"!AIABM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"_s, store, kNow));
    // One from the single report and two from the fragments of type 5; the sentence with the wrong
    // checksum adds nothing.
    EXPECT_EQ(store.sentenceCounts().value(u"VDM"_s), 3);
    EXPECT_EQ(store.sentenceCounts().value(u"ABM"_s), 0);
    EXPECT_EQ(store.talkers(), QSet<QString>{u"AI"_s});
}

TEST(AISParserTest, FragmentsAssembleInOrderAndAbandonedOnesExpire)
{
    VirtualTime time;
    BoatDataStore store;
    AISParser parser;
    // Stamps every sentence with the virtual clock at the moment of the call, so advancing the
    // clock is all it takes to age the fragments held by the parser.
    const auto parseNow = [&](const QString &sentence) {
        return parser.parse(sentence, store, NMEAInstant::now(time.clock()));
    };
    // Fragment 2 first: kept, then replaced by a fragment 1 that restarts the message.
    EXPECT_FALSE(parseNow(kType5Part2));
    // Still false although both parts have now been seen: a first fragment drops what was held
    // under its key, so the second has to come again.
    EXPECT_FALSE(parseNow(kType5Part1));
    EXPECT_EQ(parser.pendingCount(), 1);
    EXPECT_TRUE(parseNow(kType5Part2));
    EXPECT_EQ(parser.pendingCount(), 0);
    EXPECT_EQ(store.aisTargets().at(351759000).name, u"EVER DIADEM"_s);

    // Ten seconds later the first fragment is gone: the second starts an entry of its own.
    EXPECT_FALSE(parseNow(kType5Part1));
    time.advance(10s);
    // Exactly ten seconds is already too old. The pending count of 1 that follows is this
    // fragment's new entry, not the expired one.
    EXPECT_FALSE(parseNow(kType5Part2));
    EXPECT_EQ(parser.pendingCount(), 1);
    parser.reset();
    EXPECT_EQ(parser.pendingCount(), 0);
}

struct InterleavedCase
{
    std::string name;
    int field; // the field that tells the two messages apart
    QString first;
    QString second;
    friend void PrintTo(const InterleavedCase &c, std::ostream *os) { *os << c.name; }
};

class AISInterleavedTest : public ::testing::TestWithParam<InterleavedCase>
{
};

// Both messages carry the same payload and differ in a single part of the key. If that part were
// ignored, the second first fragment would restart the first message, and the pending count would
// be 1 instead of 2.
TEST_P(AISInterleavedTest, MessagesAssembleApart)
{
    BoatDataStore store;
    AISParser parser;
    const InterleavedCase &c = GetParam();
    const auto as = [&](const QString &sentence, const QString &value) { return withField(sentence, c.field, value); };
    EXPECT_FALSE(parser.parse(as(kType5Part1, c.first), store, kNow));
    EXPECT_FALSE(parser.parse(as(kType5Part1, c.second), store, kNow));
    EXPECT_EQ(parser.pendingCount(), 2);
    EXPECT_TRUE(parser.parse(as(kType5Part2, c.first), store, kNow));
    EXPECT_EQ(parser.pendingCount(), 1);
    EXPECT_TRUE(parser.parse(as(kType5Part2, c.second), store, kNow));
    EXPECT_EQ(parser.pendingCount(), 0);
    EXPECT_EQ(store.aisTargets().at(351759000).destination, u"NEW YORK"_s);
}

// Each row keeps the other three parts of the key equal.
INSTANTIATE_TEST_SUITE_P(Keys, AISInterleavedTest,
                         ::testing::Values(InterleavedCase{"SequenceIds", 3, u"3"_s, u"4"_s},
                                           InterleavedCase{"SameSequenceOnTwoChannels", 4, u"A"_s, u"B"_s},
                                           InterleavedCase{"SameSequenceFromTwoTalkers", 0, u"AIVDM"_s, u"ABVDM"_s}),
                         [](const auto &info) { return info.param.name; });

TEST(AISParserTest, AFloodOfFirstFragmentsDropsTheOldestFirst)
{
    BoatDataStore store;
    AISParser parser;
    const auto firstOf = [](int sequence) { return withField(kType5Part1, 3, QString::number(sequence)); };
    const auto secondOf = [](int sequence) { return withField(kType5Part2, 3, QString::number(sequence)); };
    // The `<=` sends one first fragment more than the parser may hold. All carry the same instant,
    // so the choice of the oldest has to follow from the order of arrival, not from the time
    // stamps.
    for (int sequence = 0; sequence <= AISParser::kMaxPending; ++sequence)
        EXPECT_FALSE(parser.parse(firstOf(sequence), store, kNow));
    EXPECT_EQ(parser.pendingCount(), AISParser::kMaxPending);
    // The next oldest is still held and completes.
    EXPECT_TRUE(parser.parse(secondOf(1), store, kNow));
    EXPECT_EQ(store.aisTargets().at(351759000).name, u"EVER DIADEM"_s);
    EXPECT_EQ(parser.pendingCount(), AISParser::kMaxPending - 1);
    // Message 0 went to make room: its second fragment finds nothing and waits on its own.
    EXPECT_FALSE(parser.parse(secondOf(0), store, kNow));
    EXPECT_EQ(parser.pendingCount(), AISParser::kMaxPending);
}

// Message 1 starts at 0 s, message 2 at 5 s, and message 1 starts over at 6 s. At 10 s the first
// start of message 1 would have expired, so the pending count of 2 proves that its age is taken
// from the restart.
TEST(AISParserTest, ARestartedMessageAgesFromItsNewStart)
{
    VirtualTime time;
    BoatDataStore store;
    AISParser parser;
    const auto parseNow = [&](const QString &sentence) {
        return parser.parse(sentence, store, NMEAInstant::now(time.clock()));
    };
    const QString otherFirst = withField(kType5Part1, 3, u"2"_s);
    EXPECT_FALSE(parseNow(kType5Part1));
    time.advance(5s);
    EXPECT_FALSE(parseNow(otherFirst));
    time.advance(1s);
    EXPECT_FALSE(parseNow(kType5Part1)); // starts message 1 over, now the newest
    time.advance(4s);                    // message 2 is 5 s old, message 1 4 s
    EXPECT_FALSE(parseNow(u"!AIVDM,1,1,,A,402:nf0000000000000000000000,0"_s)); // prunes, decodes nothing
    EXPECT_EQ(parser.pendingCount(), 2);
    time.advance(5s); // message 2 is 10 s old, message 1 9 s
    // At 15 s message 1 completes and message 2, now ten seconds old, is pruned by the same call;
    // hence the count of 0.
    EXPECT_TRUE(parseNow(kType5Part2));
    EXPECT_EQ(parser.pendingCount(), 0);
}

TEST(AISPayloadTest, DebitizeSkipsBadCharactersAndAppliesFillBits)
{
    // 28 characters of six bits make 168, less 2 fill bits.
    EXPECT_EQ(AISPayload::debitize(QString(28, u'0'), 2).size(), 166);
    EXPECT_EQ(AISPayload::debitize(u"0", 7).size(), 6); // more fill than bits: ignored
    // The space, the `x` and the accented letter lie outside the armour. Only `0` and `w` count,
    // giving 12 bits.
    EXPECT_EQ(AISPayload::debitize(u"0 x\u00e9w", 0).size(), 12);
    EXPECT_EQ(AISPayload::readUInt(AISPayload::debitize(u"w", 0), 0, 6), 63u);
    // Missing bits count as zeros on the right, so the six ones stay at the top of the 30-bit
    // field.
    EXPECT_EQ(AISPayload::readUInt(AISPayload::debitize(u"w", 0), 0, 30), 63u << 24); // zero-filled past the end
    // The same six ones, read as two's complement.
    EXPECT_EQ(AISPayload::readInt(AISPayload::debitize(u"w", 0), 0, 6), -1);
}

TEST(AISPayloadTest, EveryArmourCharacterGivesItsSixBits)
{
    // "0" to "W" are 0 to 39, "`" to "w" 40 to 63; a character outside the armour between them
    // adds nothing, and the fill bits come off the end of the whole payload.
    QString payload;
    for (int v = 0; v < 64; ++v) {
        payload.append(QChar(char16_t(v < 40 ? v + 48 : v + 56)));
        // Puts a foreign character after values 0, 9, 18 and so on up to 63. The last one ends the
        // payload, so the fill bits must come off the decoded bits and not off the final character
        // of the text.
        if (v % 9 == 0)
            payload.append(u'\u00e9');
    }
    const AISBits bits = AISPayload::debitize(payload, 4);
    ASSERT_EQ(bits.size(), 64 * 6 - 4);
    // Stops before 63, whose character has lost four of its six bits to the fill.
    for (int v = 0; v < 63; ++v)
        EXPECT_EQ(AISPayload::readUInt(bits, v * 6, 6), quint64(v)) << v;
    EXPECT_EQ(AISPayload::readUInt(bits, 63 * 6, 6), 0b110000u) << "the last two bits, then zeros past the end";
    // A full 64-bit read must equal its two 32-bit halves joined, so no high bit is lost on the
    // way.
    EXPECT_EQ(AISPayload::readUInt(bits, 60, 64), AISPayload::readUInt(bits, 60, 32) << 32 | AISPayload::readUInt(bits, 92, 32));
}

TEST(AISPayloadTest, ReadStringCutsAtTheFirstAtSignAndTrims)
{
    // "SAILBOAT" then a space then eleven "@" (value 0).
    AISBits bits;
    for (const char c : std::string("SAILBOAT ")) {
        // Six-bit text maps `@` to `_` onto 0 to 31 and leaves space to `?` at 32 to 63: `S` (83)
        // becomes 19, the space stays 32.
        const int v = c >= 64 ? c - 64 : c;
        for (int bit = 5; bit >= 0; --bit)
            bits.append(quint8((v >> bit) & 1));
    }
    // Zero bits are `@` characters, so 66 of them pad the field to 20 characters.
    bits.resize(bits.size() + 11 * 6, 0);
    EXPECT_EQ(AISPayload::readString(bits, 0, 20), u"SAILBOAT"_s);
    // Starts behind the space, where there are only `@`: readText reports an empty text as no
    // value, while readString gives an empty string.
    EXPECT_FALSE(AISPayload::readText(bits, 9 * 6, 11));
    EXPECT_EQ(AISPayload::readString(bits, 0, 3), u"SAI"_s);
    EXPECT_EQ(AISPayload::readString(bits, bits.size() - 5, 3), QString()); // no whole character left
}
