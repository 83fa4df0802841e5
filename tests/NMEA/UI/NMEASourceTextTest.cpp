// The texts of the NMEA screens: kinds in row order, rates, ages, the console's filter, the
// recommended source and the manual form's port and candidate.
#include "NMEA/Net/NMEANetFixture.h"
#include "NMEA/UI/NMEAConsoleModel.h"
#include "NMEA/UI/NMEAManualConfigModel.h"
#include "NMEA/UI/NMEAScannerModel.h"
#include "NMEA/UI/NMEASourceText.h"
#include "NMEA/UI/NMEASourceUse.h"
#include "NMEA/GPS/GPSSourceStore.h"
#include "NMEA/GPS/NMEASourcePreferences.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Kind = NMEADataKind;

// The order in which a row lists its kinds carries no meaning, because a std::set sorts them.
// GpsHeadingWind gives Heading first and still expects GPS at the head of the line.
struct KindsLineCase
{
    std::string name;
    std::set<Kind> kinds;
    QString line;
    // GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
    // failure message, instead of a dump of the struct's bytes.
    friend void PrintTo(const KindsLineCase &c, std::ostream *os) { *os << c.name; }
};

class KindsLineTest : public ::testing::TestWithParam<KindsLineCase>
{
};

TEST_P(KindsLineTest, OrdersByRawValueAndJoinsWithBullets)
{
    EXPECT_EQ(NMEASourceText::kindsLine(GetParam().kinds), GetParam().line);
}

// The expected order follows the kinds, not the French labels: "Route et vitesse" (CourseSpeed)
// stands before "Profondeur" (Depth) in the last row. CommasStayInOneItem shows why the separator
// is a bullet, since one label holds commas of its own. An empty set gives an empty line, without
// a placeholder.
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
    // No value means that no message has arrived yet, which reads differently from an age of zero.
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

// The wording changes at two seconds: 1.9 still reads "à l'instant", while 2.0 reads "il y a 2 s".
// A negative age, as from a clock set back, falls under the first wording too and shows no minus
// sign. Long ages stay in seconds, so 600.4 becomes 600 s and not ten minutes.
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
    // The second argument is a count of bytes divided by 1024, shown with one decimal and a French
    // comma: 1536 / 1024 = 1,5. A divisor of 1000 would also fail the next line, where 2048 must
    // give exactly 2,0.
    EXPECT_EQ(NMEASourceText::consoleRates(12, 1536), u"12 msg/s · 1,5 KB/s"_s);
    EXPECT_EQ(NMEASourceText::consoleRates(3, 2048), u"3 msg/s · 2,0 KB/s"_s);
    // The moment is built in UTC and the expected hour is the same 14, so the stamp has to be
    // written in UTC. Formatting in local time would pass or fail depending on the machine's time
    // zone. The time part has no colons, which some file systems refuse in names.
    EXPECT_EQ(NMEASourceText::fileStamp(QDateTime(QDate(2024, 6, 1), QTime(14, 25, 3), Qt::UTC).toMSecsSinceEpoch()),
              u"2024-06-01T142503"_s);
    EXPECT_EQ(NMEASourceText::makerLine(std::nullopt), QString());
    EXPECT_EQ(NMEASourceText::makerLine(u"Vesper"_s), u"Probablement Vesper"_s);

    // Each candidate differs in transport and host alone. The other fields keep their defaults, so
    // nothing but the transport and the place in the list can decide the recommendation below.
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
    // UDP alone yields no recommendation, rather than falling back to the first source in the
    // list.
    EXPECT_EQ(NMEASourceText::recommendedId({source(NMEATransport::UDP, u"192.168.1.10")}), std::nullopt);
}

TEST(NMEASourceTextTest, TheScannersTextsNameThisComputer)
{
    EXPECT_TRUE(NMEAScannerModel::nothingFoundText().contains(u"cet ordinateur"_s));
    EXPECT_FALSE(NMEAScannerModel::nothingFoundText().contains(u"iPhone"_s));
}

struct ConsoleFilterCase
{
    std::string name;
    QString filter;
    QString line;
    bool shown;
    friend void PrintTo(const ConsoleFilterCase &c, std::ostream *os) { *os << c.name; }
};

class ConsoleFilterTest : public ::testing::TestWithParam<ConsoleFilterCase>
{
};

TEST_P(ConsoleFilterTest, IsAPlainCaseInsensitiveSubstring)
{
    EXPECT_EQ(NMEAConsoleModel::matches(GetParam().line, GetParam().filter), GetParam().shown);
}

// One sentence starts with "!" and the other with "$", and "AI" occurs in the first but not in the
// second, so the same filter can be tried as a hit and as a miss.
const QString kConsoleAIS = u"!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24"_s;
const QString kConsoleRMC = u"$GPRMC,120000.00,A,4712.000,N,00300.000,W,5.5,180.0,010324,,,A*6C"_s;

// Spaces and tabs around the filter are dropped, so a filter of blanks alone shows every line and
// " gprmc " still matches. A line break is not dropped: "GP\n" matches nothing here, and trimming
// all white space would break that row. The asterisk is an ordinary character, so "GP*C" misses
// although the line holds both "GP" and "*6C".
INSTANTIATE_TEST_SUITE_P(Filters, ConsoleFilterTest,
                         ::testing::Values(ConsoleFilterCase{"Empty", u""_s, kConsoleRMC, true},
                                           ConsoleFilterCase{"OnlySpaces", u"   \t"_s, kConsoleRMC, true},
                                           ConsoleFilterCase{"LowerCaseAi", u"ai"_s, kConsoleAIS, true},
                                           ConsoleFilterCase{"BangAi", u"!AI"_s, kConsoleAIS, true},
                                           ConsoleFilterCase{"BangAiHidesRmc", u"!AI"_s, kConsoleRMC, false},
                                           ConsoleFilterCase{"LowerType", u" gprmc "_s, kConsoleRMC, true},
                                           ConsoleFilterCase{"NoWildcards", u"GP*C"_s, kConsoleRMC, false},
                                           ConsoleFilterCase{"LineBreakKept", u"GP\n"_s, kConsoleRMC, false}),
                         [](const auto &info) { return info.param.name; });

struct ManualFormCase
{
    std::string name;
    QString host;
    QString port;
    // This field and builtPort are set together or left empty together. The test reads builtHost
    // to learn whether the row expects a candidate.
    std::optional<QString> builtHost;
    std::optional<quint16> builtPort;
    friend void PrintTo(const ManualFormCase &c, std::ostream *os) { *os << c.name; }
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class ManualFormTest : public NMEANetTesting::NMEANetFixture, public ::testing::WithParamInterface<ManualFormCase>
{
};

TEST_P(ManualFormTest, BuildsTheCandidateFromTheTypedTexts)
{
    // The action for a saved source is left empty because this test reads the candidate and does
    // not save it.
    NMEAManualConfigModel form(manager, {});
    form.setTransportIndex(int(NMEATransport::TCP));
    form.setHost(GetParam().host);
    form.setPort(GetParam().port);
    const std::optional<NMEASourceCandidate> candidate = form.candidate();
    // This has to be an ASSERT: past it, a built candidate implies that the row holds a host and a
    // port, which are dereferenced below.
    ASSERT_EQ(candidate.has_value(), GetParam().builtHost.has_value());
    EXPECT_EQ(form.hasCandidate(), candidate.has_value());
    EXPECT_EQ(form.host(), GetParam().host) << "the typed text is never rewritten";
    if (!candidate)
        return;
    EXPECT_EQ(candidate->host, *GetParam().builtHost);
    EXPECT_EQ(candidate->port, *GetParam().builtPort);
    EXPECT_EQ(candidate->transport, NMEATransport::TCP);
    // A typed source carries no evidence from a scan, so its confidence is zero and its list of
    // kinds is empty.
    EXPECT_EQ(candidate->confidence, 0);
    EXPECT_TRUE(candidate->dataKinds.empty());
}

// The two fields follow different rules: the host is trimmed, while a space before the port makes
// it invalid. The port is read as a signed number that must fit 16 bits, hence "+2000" gives 2000
// and "-0" gives 0, but "-1" and 65536 (one above the largest port) give no candidate. Zero itself
// is accepted.
INSTANTIATE_TEST_SUITE_P(
    Fields, ManualFormTest,
    ::testing::Values(ManualFormCase{"Trimmed", u"  192.168.4.1\t"_s, u"10110"_s, u"192.168.4.1"_s, 10110},
                      ManualFormCase{"HostName", u"gateway.local"_s, u"2000"_s, u"gateway.local"_s, 2000},
                      ManualFormCase{"PlusSign", u"10.0.0.7"_s, u"+2000"_s, u"10.0.0.7"_s, 2000},
                      ManualFormCase{"Zero", u"10.0.0.7"_s, u"0"_s, u"10.0.0.7"_s, 0},
                      ManualFormCase{"MinusZero", u"10.0.0.7"_s, u"-0"_s, u"10.0.0.7"_s, 0},
                      ManualFormCase{"LeadingSpace", u"10.0.0.7"_s, u" 10110"_s, std::nullopt, std::nullopt},
                      ManualFormCase{"TooLarge", u"10.0.0.7"_s, u"65536"_s, std::nullopt, std::nullopt},
                      ManualFormCase{"Negative", u"10.0.0.7"_s, u"-1"_s, std::nullopt, std::nullopt},
                      ManualFormCase{"Letters", u"10.0.0.7"_s, u"20a0"_s, std::nullopt, std::nullopt},
                      ManualFormCase{"EmptyPort", u"10.0.0.7"_s, u""_s, std::nullopt, std::nullopt},
                      ManualFormCase{"BlankHost", u"   "_s, u"2000"_s, std::nullopt, std::nullopt}),
    [](const auto &info) { return info.param.name; });

class ManualResultTest : public NMEANetTesting::NMEANetFixture
{
};

TEST_F(ManualResultTest, ARefusedConnectionIsToldAsSuchWithTheAddress)
{
    NMEAManualConfigModel form(manager, {});
    form.setTransportIndex(int(NMEATransport::TCP));
    form.setHost(u"127.0.0.1"_s);
    const quint16 refused = NMEANetTesting::closedPort();
    form.setPort(QString::number(refused));
    form.test();
    // test() returns before the connection attempt has ended, so the results are read after this
    // wait. Both conditions are needed to tell a finished test from one not yet reported.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return form.hasResult() && !form.testing(); }));
    EXPECT_FALSE(form.resultOk());
    EXPECT_EQ(form.resultTitle(), u"Connexion refusée"_s);
    // The comparison is exact, down to the typographic apostrophe in "n’y", whereas the age texts
    // tested above use the straight one.
    EXPECT_EQ(form.resultFailure(),
              u"127.0.0.1:"_s + QString::number(refused) + u" refuse la connexion : rien n’y écoute sur ce port."_s);
    EXPECT_EQ(manager.state().kind(), NMEAConnectionState::Kind::Disconnected) << "the link was never touched";
}

class NMEASourceUseTest : public NMEANetTesting::NMEANetFixture
{
};

TEST_F(NMEASourceUseTest, TakingASourceIntoUseRemembersItMakesTheLinkThePositionSourceAndConnects)
{
    // The store gets an ini file in the fixture's folder, so the test does not write to the user's
    // own settings.
    GPSSourceStore positionSource(std::make_unique<QSettings>(dir.filePath(u"gps.ini"_s), QSettings::IniFormat));
    NMEASourceCandidate chosen = NMEANetTesting::source(NMEATransport::TCP, NMEANetTesting::closedPort());
    chosen.confidence = 120;
    NMEASourceUse::takeIntoUse(chosen, settings, positionSource, manager);
    // Both sides are the saved form of the source, since that is what the preferences give back,
    // not the whole candidate.
    EXPECT_EQ(NMEASourcePreferences::saved(settings), chosen.saved());
    EXPECT_EQ(positionSource.source(), GPSSourceStore::Source::Nmea);
    EXPECT_EQ(manager.current(), chosen);
    // The state is read before the event loop turns again. Once it does, the closed port's refusal
    // can move the link on from Connecting.
    EXPECT_EQ(manager.state().kind(), NMEAConnectionState::Kind::Connecting);
    manager.disconnect();
}

} // namespace
