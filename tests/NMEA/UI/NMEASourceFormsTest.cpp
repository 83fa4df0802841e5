// The NMEA screens' models over a real link: the scanner's texts, the console's filter, the
// manual form's candidate and result, and taking a source into use.
#include "NMEA/Net/NMEANetFixture.h"
#include "NMEA/UI/NMEAConsoleModel.h"
#include "NMEA/UI/NMEAManualConfigModel.h"
#include "NMEA/UI/NMEAScannerModel.h"
#include "NMEA/UI/NMEASourceUse.h"
#include "NMEA/GPS/GPSSourceStore.h"
#include "NMEA/GPS/NMEASourcePreferences.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(NMEAScannerModelTest, TheTextsNameThisComputer)
{
    EXPECT_TRUE(NMEAScannerModel::nothingFoundText().contains(u"cet ordinateur"_s));
    EXPECT_FALSE(NMEAScannerModel::nothingFoundText().contains(u"iPhone"_s));
}

// A filter as typed, a line, and whether the console should show that line under it.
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

const QString kConsoleAIS = u"!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24"_s;
const QString kConsoleRMC = u"$GPRMC,120000.00,A,4712.000,N,00300.000,W,5.5,180.0,010324,,,A*6C"_s;

// Blanks around the filter are dropped, so " gprmc " finds the line and a filter of nothing but
// blanks shows it too. A line break is not dropped, and since no line contains one, "GP\n" finds
// nothing. The star in "GP*C" is an ordinary character.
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

// The typed texts and the host and port expected from them. Both expected values are empty when
// the form must offer no candidate.
struct ManualFormCase
{
    std::string name;
    QString host;
    QString port;
    std::optional<QString> builtHost;
    std::optional<quint16> builtPort;
    friend void PrintTo(const ManualFormCase &c, std::ostream *os) { *os << c.name; }
};

// The network fixture is a test class already, so the parameter comes in through
// `WithParamInterface`. `TestWithParam` would add a second `Test` base.
class ManualFormTest : public NMEANetTesting::NMEANetFixture, public ::testing::WithParamInterface<ManualFormCase>
{
};

TEST_P(ManualFormTest, BuildsTheCandidateFromTheTypedTexts)
{
    NMEAManualConfigModel form(manager, {});
    form.setTransportIndex(int(NMEATransport::TCP));
    form.setHost(GetParam().host);
    form.setPort(GetParam().port);
    const std::optional<NMEASourceCandidate> candidate = form.candidate();
    // Has to stop the test on a mismatch, as the comparisons below dereference both sides.
    ASSERT_EQ(candidate.has_value(), GetParam().builtHost.has_value());
    EXPECT_EQ(form.hasCandidate(), candidate.has_value());
    EXPECT_EQ(form.host(), GetParam().host) << "the typed text is never rewritten";
    // A case that expects no candidate ends here.
    if (!candidate)
        return;
    EXPECT_EQ(candidate->host, *GetParam().builtHost);
    EXPECT_EQ(candidate->port, *GetParam().builtPort);
    EXPECT_EQ(candidate->transport, NMEATransport::TCP);
    EXPECT_EQ(candidate->confidence, 0);
    EXPECT_TRUE(candidate->dataKinds.empty());
}

// The host is trimmed but the port is not, so " 10110" is refused. A port may carry a sign as long
// as the number fits 16 bits without one: "+2000" gives 2000 and "-0" gives 0, while "-1" and
// "65536" give nothing. A host of blanks alone counts as missing.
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
    // Nothing listens on this port, so the connection is refused at once by the local machine and
    // the test needs no outside network. The number differs from run to run, which is why the
    // expected text is put together from it.
    const quint16 refused = NMEANetTesting::closedPort();
    form.setPort(QString::number(refused));
    form.test();
    // Waits for the result and for the end of the test run, as having one does not say that the
    // other is there.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return form.hasResult() && !form.testing(); }));
    EXPECT_FALSE(form.resultOk());
    EXPECT_EQ(form.resultTitle(), u"Connexion refusée"_s);
    EXPECT_EQ(form.resultFailure(),
              u"127.0.0.1:"_s + QString::number(refused) + u" refuse la connexion : rien n’y écoute sur ce port."_s);
    // The form tries the address on a connection of its own. A test that used the manager's link
    // would cut off a source already in use.
    EXPECT_EQ(manager.state().kind(), NMEAConnectionState::Kind::Disconnected) << "the link was never touched";
}

class NMEASourceUseTest : public NMEANetTesting::NMEANetFixture
{
};

// One call has three effects: the source is saved in the settings, the position source switches to
// NMEA, and the manager starts to connect.
TEST_F(NMEASourceUseTest, TakingASourceIntoUseRemembersItMakesTheLinkThePositionSourceAndConnects)
{
    // The settings live in a file in the fixture's folder, so the user's own choice is neither
    // read nor changed.
    GPSSourceStore positionSource(std::make_unique<QSettings>(dir.filePath(u"gps.ini"_s), QSettings::IniFormat));
    // The port is closed, so the attempt can never succeed. The state is read before the event
    // loop has run again, which is why it is still connecting and not yet failed.
    NMEASourceCandidate chosen = NMEANetTesting::source(NMEATransport::TCP, NMEANetTesting::closedPort());
    chosen.confidence = 120;
    NMEASourceUse::takeIntoUse(chosen, settings, positionSource, manager);
    // What is remembered is the candidate's saved form, whereas the manager holds the candidate
    // itself.
    EXPECT_EQ(NMEASourcePreferences::saved(settings), chosen.saved());
    EXPECT_EQ(positionSource.source(), GPSSourceStore::Source::Nmea);
    EXPECT_EQ(manager.current(), chosen);
    EXPECT_EQ(manager.state().kind(), NMEAConnectionState::Kind::Connecting);
    // Ends the attempt while the objects of this test are still alive.
    manager.disconnect();
}

} // namespace
