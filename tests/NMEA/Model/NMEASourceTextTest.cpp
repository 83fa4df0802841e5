// The texts of the NMEA screens: kinds in row order, rates, ages, file stamps and the
// recommended source.
#include "NMEA/Model/NMEASourceText.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Kind = NMEADataKind;

struct KindsLineCase
{
    std::string name;
    std::set<Kind> kinds;
    QString line;
    friend void PrintTo(const KindsLineCase &c, std::ostream *os) { *os << c.name; }
};

class KindsLineTest : public ::testing::TestWithParam<KindsLineCase>
{
};

TEST_P(KindsLineTest, OrdersByRawValueAndJoinsWithBullets)
{
    EXPECT_EQ(NMEASourceText::kindsLine(GetParam().kinds), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KindsLineTest,
    ::testing::Values(KindsLineCase{"None", {}, u""_s},
                      KindsLineCase{"GpsHeadingWind", {Kind::Heading, Kind::GPS, Kind::Wind}, u"GPS • Cap • Vent"_s},
                      KindsLineCase{"AisFirst", {Kind::Wind, Kind::AIS}, u"AIS • Vent"_s},
                      KindsLineCase{"CommasStayInOneItem", {Kind::Attitude, Kind::CourseSpeed},
                                    u"Gîte, assiette, barre • Route et vitesse"_s},
                      KindsLineCase{"All",
                                    {Kind::GPS, Kind::CourseSpeed, Kind::Heading, Kind::Wind, Kind::Depth, Kind::Temperature,
                                     Kind::Environment, Kind::Attitude, Kind::Engine, Kind::Log, Kind::Route, Kind::AIS},
                                    u"AIS • Gîte, assiette, barre • Route et vitesse • Profondeur • Moteur et batterie • "
                                    u"Météo du bord • GPS • Cap • Loch • Waypoint du traceur • Température de l'eau • Vent"_s}),
    [](const auto &info) { return info.param.name; });

struct AgeCase
{
    std::string name;
    std::optional<double> age;
    QString text;
    friend void PrintTo(const AgeCase &c, std::ostream *os) { *os << c.name; }
};

class LastMessageTest : public ::testing::TestWithParam<AgeCase>
{
};

TEST_P(LastMessageTest, SaysTheAgeInWholeSeconds)
{
    EXPECT_EQ(NMEASourceText::lastMessage(GetParam().age), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Ages, LastMessageTest,
                         ::testing::Values(AgeCase{"Never", std::nullopt, u"En attente de données…"_s},
                                           AgeCase{"Negative", -3.0, u"Dernière trame : à l'instant"_s},
                                           AgeCase{"Zero", 0.0, u"Dernière trame : à l'instant"_s},
                                           AgeCase{"JustUnderTwo", 1.9, u"Dernière trame : à l'instant"_s},
                                           AgeCase{"Two", 2.0, u"Dernière trame : il y a 2 s"_s},
                                           AgeCase{"TenMinutes", 600.4, u"Dernière trame : il y a 600 s"_s}),
                         [](const auto &info) { return info.param.name; });

TEST(NMEASourceTextTest, RatesStampsAndTheRecommendedSource)
{
    EXPECT_EQ(NMEASourceText::consoleRates(0, 0), u"0 msg/s · 0,0 KB/s"_s);
    EXPECT_EQ(NMEASourceText::consoleRates(12, 1536), u"12 msg/s · 1,5 KB/s"_s);
    EXPECT_EQ(NMEASourceText::consoleRates(3, 2048), u"3 msg/s · 2,0 KB/s"_s);
    EXPECT_EQ(NMEASourceText::fileStamp(QDateTime(QDate(2024, 6, 1), QTime(14, 25, 3), Qt::UTC).toMSecsSinceEpoch()),
              u"2024-06-01T142503"_s);
    EXPECT_EQ(NMEASourceText::makerLine(std::nullopt), QString());
    EXPECT_EQ(NMEASourceText::makerLine(u"Vesper"_s), u"Probablement Vesper"_s);

    const auto source = [](NMEATransport transport, const char16_t *host) {
        NMEASourceCandidate candidate;
        candidate.transport = transport;
        candidate.host = QString::fromUtf16(host);
        candidate.port = 2000;
        return candidate;
    };
    EXPECT_EQ(NMEASourceText::recommendedId({source(NMEATransport::UDP, u"192.168.1.10"), source(NMEATransport::TCP, u"192.168.1.20"),
                                             source(NMEATransport::TCP, u"192.168.1.30")}),
              u"tcp://192.168.1.20:2000"_s);
    EXPECT_EQ(NMEASourceText::recommendedId({source(NMEATransport::UDP, u"192.168.1.10")}), std::nullopt);
}

} // namespace
