// The per-field source arbitration, step by step in virtual time.
#include "NMEA/Parser/NMEAArbitration.h"

#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using TestAsync::VirtualTime;

namespace {

// One value offered by a source. atMs counts from the start of the case, not from the offer
// before, so a case must list its offers in time order.
struct Offer
{
    int atMs;
    BoatField field;
    int priority;
    QString talker;
    bool accepted;
};

struct ArbitrationCase
{
    // gtest makes this part of the test's name, so it may hold only letters, digits and
    // underscores, and must be unique within the table.
    std::string name;
    std::vector<Offer> offers;
    friend void PrintTo(const ArbitrationCase &c, std::ostream *os) { *os << c.name; }
};

class NMEAArbitrationTest : public ::testing::TestWithParam<ArbitrationCase>
{
};

const QString GP = u"GP"_s;
const QString GN = u"GN"_s;
const QString II = u"II"_s;

} // namespace

TEST_P(NMEAArbitrationTest, AcceptsOrRefusesEachOffer)
{
    VirtualTime time;
    BoatDataStore store;
    int elapsed = 0;
    for (const Offer &offer : GetParam().offers) {
        // The clock moves by the difference to the last offer: offers at 0, 4900 and 5000 ms
        // advance it by 0, 4900 and 100 ms.
        time.advance(std::chrono::milliseconds(offer.atMs - elapsed));
        elapsed = offer.atMs;
        const NMEAInstant now = NMEAInstant::now(time.clock());
        // Read before accept(), which may replace what the store holds for the field.
        const std::optional<BoatFieldMeta> before = store.meta(offer.field);
        EXPECT_EQ(NMEAArbitration::accept(store, offer.field, offer.priority, offer.talker, u"XXX"_s, now),
                  offer.accepted)
            << "offer at " << offer.atMs << " ms";
        if (offer.accepted) {
            // The test writes no value to the store, so both the holder and the update time of its
            // kind must come from accept() itself.
            EXPECT_EQ(store.meta(offer.field), (BoatFieldMeta{now, offer.priority, offer.talker, u"XXX"_s}));
            EXPECT_EQ(store.updatedAt(BoatFields::kind(offer.field)), now);
        } else {
            EXPECT_EQ(store.meta(offer.field), before); // a refusal leaves the holder as it was
        }
    }
}

// The limits are inclusive: a lower priority is refused at 4999 ms and accepted at 5000, an equal
// one from another talker refused at 2900 and accepted at 3000. Both count from the holder's last
// accepted offer. If a refusal restarted the wait, the offer at 3000 in
// ARefusalDoesNotRefreshTheHolder would come only 1000 ms after the one at 2000 and be refused.
INSTANTIATE_TEST_SUITE_P(
    Steps, NMEAArbitrationTest,
    ::testing::Values(
        ArbitrationCase{"FirstSourceIsAccepted", {{0, BoatField::Depth, 0, II, true}}},
        ArbitrationCase{"LowerPriorityWaitsForTheHoldToEnd",
                        {{0, BoatField::Position, 3, GP, true},
                         {4900, BoatField::Position, 2, GP, false},
                         {5000, BoatField::Position, 2, GP, true},
                         {5001, BoatField::Position, 3, GN, true}}},
        ArbitrationCase{"HigherPriorityTakesOverAtOnce",
                        {{0, BoatField::Depth, 1, II, true}, {100, BoatField::Depth, 3, GN, true},
                         {200, BoatField::Depth, 1, II, false}}},
        ArbitrationCase{"EqualPriorityFromAnotherTalkerWaitsThreeSeconds",
                        {{0, BoatField::SOG, 3, GP, true},
                         {2900, BoatField::SOG, 3, GN, false},
                         {3000, BoatField::SOG, 3, GN, true}}},
        ArbitrationCase{"EqualPriorityFromTheSameTalkerAlwaysWins",
                        {{0, BoatField::SOG, 3, GP, true}, {10, BoatField::SOG, 3, GP, true},
                         {20, BoatField::SOG, 3, GP, true}}},
        ArbitrationCase{"ARefusalDoesNotRefreshTheHolder",
                        {{0, BoatField::Position, 3, GP, true},
                         {1000, BoatField::Position, 3, GN, false},
                         {2000, BoatField::Position, 3, GN, false},
                         {3000, BoatField::Position, 3, GN, true}}},
        ArbitrationCase{"SlowFieldsAreHeldFiveSecondsToo",
                        {{0, BoatField::Variation, 3, II, true},
                         {4999, BoatField::Variation, 1, GP, false},
                         {5000, BoatField::Variation, 1, GP, true}}},
        ArbitrationCase{"FieldsAreArbitratedApart",
                        {{0, BoatField::AWA, 3, II, true}, {10, BoatField::AWS, 1, GP, true}}}),
    [](const auto &info) { return info.param.name; });

// The same rule seen through the parser: the talker is SD both times, so it is the sentence type
// that ranks DPT above DBT.
TEST(NMEAArbitrationSentenceTest, DepthFromDPTHoldsAgainstDBTOfTheSameTalker)
{
    VirtualTime time;
    BoatDataStore store;
    const auto parseAt = [&](const char *sentence) {
        return NMEA0183Parser::parse(QString::fromLatin1(sentence), store, NMEAInstant::now(time.clock()));
    };
    EXPECT_TRUE(parseAt("$SDDPT,5.2,0.0"));
    time.advance(4900ms);
    EXPECT_TRUE(parseAt("$SDDBT,32.8,f,10.0,M,5.4,F")); // handled, but its depth is refused
    EXPECT_DOUBLE_EQ(*store.depth(), 5.2);
    time.advance(100ms);
    // 4900 + 100 = 5000 ms after the DPT, the hold is over and the same sentence now sets the
    // depth.
    EXPECT_TRUE(parseAt("$SDDBT,32.8,f,10.0,M,5.4,F"));
    EXPECT_DOUBLE_EQ(*store.depth(), 10.0);
}

// The GGA has a quality of 1 but empty satellite count and HDOP fields. The GPS kind is stamped
// all the same, while the empty fields stay unset instead of becoming 0.
TEST(NMEAArbitrationSentenceTest, AcceptanceStampsTheKindEvenWhenNothingIsWritten)
{
    VirtualTime time;
    BoatDataStore store;
    const NMEAInstant now = NMEAInstant::now(time.clock());
    EXPECT_TRUE(NMEA0183Parser::parse(u"$GPGGA,123519,4807.038,N,01131.000,E,1,,,,M,,M,,"_s, store, now));
    EXPECT_EQ(store.meta(BoatField::GPSQuality)->sentence, u"GGA"_s);
    EXPECT_EQ(store.updatedAt(NMEADataKind::GPS), now);
    EXPECT_FALSE(store.satelliteCount());
    EXPECT_FALSE(store.hdop());
}
