#include "NMEA/Model/BoatField.h"
#include "NMEA/Model/NMEADataKind.h"
#include "NMEA/Model/NMEATransport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Qt::StringLiterals;

struct FieldCase
{
    std::string name;
    BoatField field;
    QString raw;
    NMEADataKind kind;
    double staleAfter;
    friend void PrintTo(const FieldCase &c, std::ostream *os) { *os << c.name; }
};

class BoatFieldTableTest : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(BoatFieldTableTest, HasItsRawValueKindAndStaleness)
{
    const FieldCase &c = GetParam();
    EXPECT_EQ(BoatFields::rawValue(c.field), c.raw);
    EXPECT_EQ(BoatFields::fromRaw(c.raw), c.field);
    EXPECT_EQ(BoatFields::kind(c.field), c.kind);
    EXPECT_EQ(BoatFields::staleAfter(c.field), c.staleAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BoatFieldTableTest,
    ::testing::Values(FieldCase{"Position", BoatField::Position, u"position"_s, NMEADataKind::GPS, 15},
                      FieldCase{"GPSQuality", BoatField::GPSQuality, u"gpsQuality"_s, NMEADataKind::GPS, 30},
                      FieldCase{"FixMode", BoatField::FixMode, u"fixMode"_s, NMEADataKind::GPS, 30},
                      FieldCase{"HeadingMagnetic", BoatField::HeadingMagnetic, u"headingMagnetic"_s, NMEADataKind::Heading, 15},
                      FieldCase{"HeadingTrue", BoatField::HeadingTrue, u"headingTrue"_s, NMEADataKind::Heading, 15},
                      FieldCase{"VariationIsSlowThoughAHeading", BoatField::Variation, u"variation"_s, NMEADataKind::Heading, 180},
                      FieldCase{"WaterTempIsTemperature", BoatField::WaterTemp, u"waterTemp"_s, NMEADataKind::Temperature, 180},
                      FieldCase{"AirTempIsEnvironment", BoatField::AirTemp, u"airTemp"_s, NMEADataKind::Environment, 180},
                      FieldCase{"DepthIsMedium", BoatField::Depth, u"depth"_s, NMEADataKind::Depth, 30},
                      FieldCase{"RPMIsFast", BoatField::RPM, u"rpm"_s, NMEADataKind::Engine, 15},
                      FieldCase{"BatteryIsSlow", BoatField::BatteryVolts, u"batteryVolts"_s, NMEADataKind::Engine, 180},
                      FieldCase{"CrossTrackIsRoute", BoatField::CrossTrack, u"crossTrack"_s, NMEADataKind::Route, 30},
                      FieldCase{"WaypointIsRoute", BoatField::Waypoint, u"waypoint"_s, NMEADataKind::Route, 30}),
    [](const auto &info) { return info.param.name; });

TEST(BoatFieldTest, ListsAllFieldsOnceInOrderWithThreeStalenessClasses)
{
    const auto &all = BoatFields::all();
    EXPECT_EQ(all.size(), 32u);
    EXPECT_EQ(all.front(), BoatField::Position);
    EXPECT_EQ(all.back(), BoatField::Waypoint);
    std::set<QString> raws;
    std::set<double> classes;
    for (const BoatField field : all) {
        raws.insert(BoatFields::rawValue(field));
        classes.insert(BoatFields::staleAfter(field));
        EXPECT_NE(BoatFields::kind(field), NMEADataKind::AIS);
    }
    EXPECT_EQ(raws.size(), 32u);
    EXPECT_EQ(classes, (std::set<double>{15, 30, 180}));
    EXPECT_EQ(BoatFields::fromRaw(u"HeadingMagnetic"), std::nullopt);
    EXPECT_EQ(BoatFields::fromRaw(u""), std::nullopt);
}

TEST(NMEADataKindTest, RawValuesAreCaseSensitiveAndLabelsFrench)
{
    EXPECT_EQ(NMEADataKinds::all().size(), 12u);
    EXPECT_EQ(NMEADataKinds::all().front(), NMEADataKind::GPS);
    EXPECT_EQ(NMEADataKinds::all().back(), NMEADataKind::AIS);
    EXPECT_EQ(NMEADataKinds::fromRaw(u"gps"), NMEADataKind::GPS);
    EXPECT_EQ(NMEADataKinds::fromRaw(u"GPS"), std::nullopt);
    EXPECT_EQ(NMEADataKinds::fromRaw(u"courseSpeed"), NMEADataKind::CourseSpeed);
    EXPECT_EQ(NMEADataKinds::label(NMEADataKind::GPS), u"GPS"_s);
    EXPECT_EQ(NMEADataKinds::label(NMEADataKind::CourseSpeed), u"Route et vitesse"_s);
    EXPECT_EQ(NMEADataKinds::label(NMEADataKind::Temperature), u"Température de l'eau"_s);
    EXPECT_EQ(NMEADataKinds::label(NMEADataKind::Attitude), u"Gîte, assiette, barre"_s);
    EXPECT_EQ(NMEADataKinds::label(NMEADataKind::Route), u"Waypoint du traceur"_s);
    for (const NMEADataKind kind : NMEADataKinds::all())
        EXPECT_EQ(NMEADataKinds::fromRaw(NMEADataKinds::rawValue(kind)), kind);
}

TEST(NMEADataKindTest, DecodesFromJSONRawValuesOnly)
{
    const auto kinds = JSONDecode::decode<std::vector<NMEADataKind>>(QByteArray(R"(["wind","depth"])"));
    EXPECT_EQ(std::set<NMEADataKind>(kinds.begin(), kinds.end()),
              (std::set<NMEADataKind>{NMEADataKind::Wind, NMEADataKind::Depth}));
    EXPECT_THROW((void)JSONDecode::decode<std::vector<NMEADataKind>>(QByteArray(R"(["wind","Depth"])")),
                 JSONDecodeError);
}

TEST(NMEATransportTest, RawValuesLabelsAndJSON)
{
    EXPECT_EQ(NMEATransports::all()[0], NMEATransport::UDP);
    EXPECT_EQ(NMEATransports::all()[1], NMEATransport::TCP);
    EXPECT_EQ(NMEATransports::rawValue(NMEATransport::UDP), u"udp"_s);
    EXPECT_EQ(NMEATransports::label(NMEATransport::TCP), u"TCP"_s);
    EXPECT_EQ(NMEATransports::fromRaw(u"TCP"), std::nullopt);
    EXPECT_EQ(JSONDecode::decode<NMEATransport>(QByteArray(R"("tcp")")), NMEATransport::TCP);
    EXPECT_THROW((void)JSONDecode::decode<NMEATransport>(QByteArray(R"("serial")")), JSONDecodeError);
}
