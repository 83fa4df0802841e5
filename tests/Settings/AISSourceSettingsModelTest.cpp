// The AIS source pane's model against the stand-in server: the stored configuration in the
// fields, a save handing the server's source to the telemetry store, a prime with and without
// an AIS position, a prime that fails after the save was kept, the MMSI refused unless nine
// digits, and, end to end, a target of the replay feed relayed by the vessel becoming the
// vessel's position on the server once its MMSI is the boat's.

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Settings/AISSourceSettingsModel.h"
#include "Shared/TelemetryAPI.h"
#include "Shared/TelemetryStore.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

/** A target of the replay feed: its class A reports, oldest first. */
constexpr char kReplayTarget[] = "227006760";

// Returns the target's sentences in file order. What precedes the first semicolon of a line is cut
// off, and a line without one gives an empty sentence that fails the prefix test. The prefix also
// demands a message in a single part on channel A, so each returned line can be relayed on its
// own.
QStringList replayReports()
{
    // the reports of one MMSI: those whose payload starts with its type and repeat bits ("13HOI:")
    QFile feed(QStringLiteral(PLK_SOURCE_DIR "/resources/nmea/demo-feed.log"));
    // EXPECT and not ASSERT, since ASSERT needs a function that returns void. If the file does not
    // open the list stays empty, and the caller's size check stops the test.
    EXPECT_TRUE(feed.open(QIODevice::ReadOnly));
    QStringList lines;
    while (!feed.atEnd()) {
        const QString line = QString::fromUtf8(feed.readLine()).trimmed();
        const QString sentence = line.section(u';', 1);
        if (sentence.startsWith(u"!AIVDM,1,1,,A,13HOI:"_s))
            lines.append(sentence);
    }
    return lines;
}

// Gives each test its own DevServer, a signed-in demo account and a fresh model. AuthStore,
// APIClient and TelemetryStore are shared by the whole process, so SetUp points them at this
// server and TearDown puts the source back and signs out.
class AISSourceSettingsModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        TestAsync::await(auth().restore());
        ASSERT_TRUE(TestAsync::await(auth().login(server.demoEmail(), server.demoPassword())));
        // The change of vessel test selects vessels[1], so one vessel is not enough.
        ASSERT_GE(auth().user()->vessels.size(), 2u);
        // Starts from "auto" so that a source handed over by a save shows up as a different value.
        TelemetryStore::shared().setPositionSource(u"auto"_s);
        model = std::make_unique<AISSourceSettingsModel>(auth(), APIClient::shared(), TelemetryStore::shared());
    }
    void TearDown() override
    {
        // The model goes first, so it does not see the reset of the source or the logout.
        model.reset();
        TelemetryStore::shared().setPositionSource(u"auto"_s);
        // TearDown also runs when SetUp stopped at a failed assertion, possibly before any login.
        if (auth().hasUser())
            TestAsync::await(auth().logout());
    }
    static AuthStore &auth() { return AuthStore::shared(); }
    // Follows the vessel selected at the time of the call, so a path for another vessel has to be
    // built by hand.
    [[nodiscard]] QString path(const QString &resource) const
    {
        return u"/api/v1/vessels/"_s + auth().selectedVessel()->id + resource;
    }
    void loadAndSettle()
    {
        model->load();
        // The wait ends once loading() is false, so load() must raise it before it returns. A
        // failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(TestAsync::spinUntil([this] { return !model->loading(); }));
    }
    void saveAndSettle(bool prime)
    {
        model->save(prime);
        ASSERT_TRUE(TestAsync::spinUntil([this] { return !model->saving(); }));
    }
    void relay(const QStringList &lines)
    {
        // The device key may arrive after the login has ended. A timeout returns here, before the
        // next line would dereference an empty optional.
        ASSERT_TRUE(TestAsync::spinUntil([] { return auth().deviceKey().has_value(); }));
        TestAsync::await(APIClient::shared().shareAIS(auth().selectedVessel()->id, *auth().deviceKey(), lines));
    }

    // Declared before the model, so the server is destroyed after it.
    DevServer server;
    std::unique_ptr<AISSourceSettingsModel> model;
};

} // namespace

// Follows one configuration through three saves: a freshness raised from 30 to 60, an MMSI stored
// with a prime, then the MMSI cleared. Each step relies on what the previous save left on the
// server.
TEST_F(AISSourceSettingsModelTest, ASaveHandsTheServersSourceToTheTelemetry)
{
    EXPECT_FALSE(model->canSave()) << "nothing read yet";
    loadAndSettle();
    EXPECT_EQ(model->source(), u"tracker"_s) << "the server's \"auto\" shows as the tracker";
    EXPECT_EQ(model->fallbackAgeText(), u"300"_s);
    EXPECT_TRUE(model->canSave());
    EXPECT_FALSE(model->canPrime()) << "no MMSI to follow";
    // "pelyr" needs a stored MMSI and there is none yet, so the choice is ignored. The same call
    // succeeds further down, once the MMSI has been saved.
    model->setSource(u"pelyr"_s);
    EXPECT_EQ(model->source(), u"tracker"_s) << "a source the server cannot follow is not picked";

    model->setFallbackAge(u"30"_s);
    saveAndSettle(false);
    EXPECT_EQ(model->message(), u"Configuration AIS enregistrée."_s);
    EXPECT_EQ(model->fallbackAgeText(), u"60"_s) << "the field shows what the server kept";
    EXPECT_EQ(TelemetryStore::shared().positionSource(), u"tracker"_s);

    // The returned text is the filtered field, with its leading space; the stored value checked
    // below holds the digits alone.
    EXPECT_EQ(model->setMmsi(u"MMSI: 227006760"_s), u" 227006760"_s);
    EXPECT_FALSE(model->options()[2].toMap()[u"enabled"_s].toBool()) << "typed, not yet stored";
    saveAndSettle(true);
    EXPECT_EQ(model->message(), u"Connexion AIS amorcée. En attente d’une position…"_s);
    ASSERT_TRUE(model->config());
    EXPECT_EQ(model->config()->mmsi, u"227006760"_s);
    EXPECT_TRUE(model->options()[2].toMap()[u"enabled"_s].toBool());
    model->setSource(u"pelyr"_s);
    EXPECT_EQ(model->source(), u"pelyr"_s);
    model->setMmsi(QString());
    saveAndSettle(false);
    EXPECT_EQ(model->config()->mmsi, std::nullopt) << "an empty field clears the MMSI";
    EXPECT_EQ(TelemetryStore::shared().positionSource(), u"pelyr"_s);
}

TEST_F(AISSourceSettingsModelTest, AReplayTargetRelayedBecomesTheVesselsPosition)
{
    const QStringList reports = replayReports();
    // Two reports are needed so that the first and the last can be different ones.
    ASSERT_GE(reports.size(), 2);
    loadAndSettle();
    model->setMmsi(QString::fromLatin1(kReplayTarget));
    saveAndSettle(false);
    EXPECT_FALSE(model->aisAvailable());

    relay({reports.first()});
    // Availability comes from the server's answer, so the configuration is read again after the
    // relay. Only then can "ais" be picked.
    loadAndSettle();
    EXPECT_TRUE(model->aisAvailable());
    model->setSource(u"ais"_s);
    saveAndSettle(true);
    EXPECT_EQ(model->message(), u"Dernière position AIS récupérée ; le suivi live est maintenant actif."_s);
    EXPECT_EQ(TelemetryStore::shared().positionSource(), u"ais"_s);
    const QString vesselId = auth().selectedVessel()->id;
    const auto first = TestAsync::await(TelemetryAPI::latestPoint(APIClient::shared(), vesselId, u"ais"_s));
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->lat, 47.31, 1e-4);
    EXPECT_NEAR(first->lng, -2.6, 1e-4);

    // No save or prime comes between this relay and the read: the stored MMSI is enough for the
    // server to take the report.
    relay({reports.last()});
    const auto later = TestAsync::await(TelemetryAPI::latestPoint(APIClient::shared(), vesselId, u"ais"_s));
    ASSERT_TRUE(later);
    // The latitude has moved by 0.00234 degrees from the first report, about 23 times the
    // tolerance, so the old point would fail here.
    EXPECT_NEAR(later->lat, 47.30766, 1e-4) << "the newest report of the target";
    EXPECT_NEAR(later->lng, -2.60947, 1e-4);
}

// A save with a prime makes two requests. The first part lets the configuration through and fails
// the prime, which gives a warning and still hands the source over; the second fails the PUT
// itself, which gives an error and hands over nothing.
TEST_F(AISSourceSettingsModelTest, APrimeThatFailsAfterTheSaveStillHandsTheSourceOver)
{
    loadAndSettle();
    model->setMmsi(u"227006760"_s);
    server.addFault(DevServerFault(path(u"/position-config/prime"_s)).status(502).body(u"{\"error\":\"AIS injoignable.\"}"_s));
    saveAndSettle(true);
    EXPECT_TRUE(model->errorText().isEmpty());
    EXPECT_EQ(model->warning(), u"Configuration enregistrée, mais l’amorçage AIS a échoué : AIS injoignable."_s);
    ASSERT_TRUE(model->config());
    EXPECT_EQ(model->config()->mmsi, u"227006760"_s) << "what the server accepted is shown";
    EXPECT_EQ(TelemetryStore::shared().positionSource(), u"tracker"_s);

    server.addFault(DevServerFault(path(u"/position-config"_s)).method(u"PUT"_s).status(400)
                        .body(u"{\"error\":\"MMSI refusé.\"}"_s));
    // The first save left "tracker" here, so without this reset a wrong handover of the same value
    // would go unnoticed.
    TelemetryStore::shared().setPositionSource(u"auto"_s);
    saveAndSettle(false);
    EXPECT_EQ(model->errorText(), u"MMSI refusé."_s);
    EXPECT_TRUE(model->message().isEmpty());
    EXPECT_EQ(TelemetryStore::shared().positionSource(), u"auto"_s) << "a refused save hands nothing over";
}

TEST_F(AISSourceSettingsModelTest, AnMMSIOfOtherDigitsIsRefusedBeforeAnythingIsSent)
{
    loadAndSettle();
    // The replay target's nine digits in full-width form: the count is right, and only the kind of
    // digit is refused.
    model->setMmsi(u"２２７００６７６０"_s);
    EXPECT_EQ(model->mmsiError(), u"Le MMSI compte exactement 9 chiffres de 0 à 9."_s);
    EXPECT_FALSE(model->canSave());
    EXPECT_FALSE(model->canPrime());
    model->save(false);
    // Read straight after the call, without waiting, so a save that had started would still show.
    EXPECT_FALSE(model->saving());
}

TEST_F(AISSourceSettingsModelTest, AFailedReadAndAChangeOfVesselLeaveNothingToSave)
{
    server.addFault(DevServerFault(path(u"/position-config"_s)).method(u"GET"_s).status(500));
    loadAndSettle();
    EXPECT_EQ(model->errorText(), u"Réglage AIS indisponible pour le moment."_s);
    EXPECT_FALSE(model->canSave());
    // Nothing removes the fault, yet this read is meant to succeed: a fault answers one request.
    loadAndSettle();
    model->setMmsi(u"227006760"_s);
    saveAndSettle(true);
    ASSERT_TRUE(model->config());

    // The second vessel's read must fail too, otherwise its own configuration would fill the
    // fields and hide whether the old values were cleared.
    server.addFault(DevServerFault(u"/api/v1/vessels/"_s + auth().user()->vessels[1].id + u"/position-config"_s)
                        .method(u"GET"_s)
                        .status(500));
    // No load() is called here: the model has to notice the change of vessel itself.
    TestAsync::await(auth().selectVessel(auth().user()->vessels[1]));
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !model->loading(); }));
    EXPECT_EQ(model->mmsi(), QString()) << "the fields of the vessel left are gone";
    EXPECT_TRUE(model->message().isEmpty());
    EXPECT_FALSE(model->config());
    EXPECT_FALSE(model->canSave());
}
