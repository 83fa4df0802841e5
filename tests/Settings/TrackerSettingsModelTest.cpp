// The tracker pane's model against the stand-in server: the configuration read with the
// tracker's state and the usage, only the edited keys applied, the SMS number's check, each
// failure with its own text, and a change of vessel that drops the draft of the vessel left.

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Settings/TrackerSettingsModel.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// A fresh server for each test means revision 0 and default values at the start. The account store
// and the API client are shared by the process, which is why the address is set before signing in
// and TearDown signs out.
class TrackerSettingsModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        TestAsync::await(auth().restore());
        ASSERT_TRUE(TestAsync::await(auth().login(server.demoEmail(), server.demoPassword())));
        ASSERT_GE(auth().user()->vessels.size(), 2u);
        model = std::make_unique<TrackerSettingsModel>(auth(), APIClient::shared());
    }
    void TearDown() override
    {
        // Released before the sign-out, so the model does not react to the account leaving while
        // the test is being taken down.
        model.reset();
        if (auth().hasUser())
            TestAsync::await(auth().logout());
    }
    static AuthStore &auth() { return AuthStore::shared(); }
    // Built from the vessel selected at the time of the call, so a fault for a vessel must be
    // added while that vessel is selected.
    [[nodiscard]] QString vesselPath(const QString &resource) const
    {
        return u"/api/v1/vessels/"_s + auth().selectedVessel()->id + resource;
    }
    // Tests read the configuration, the state and the usage right after this, so loading() has to
    // stay true until all three have answered.
    void loadAndSettle()
    {
        model->load();
        ASSERT_TRUE(TestAsync::spinUntil([this] { return !model->loading(); }));
    }
    void applyAndSettle()
    {
        model->apply();
        ASSERT_TRUE(TestAsync::spinUntil([this] { return !model->saving(); }));
    }
    // Asks the server directly, past the model, so the checks see what was really stored and not
    // what the pane believes.
    TrackerConfig stored() { return TestAsync::await(APIClient::shared().trackerConfig(auth().selectedVessel()->id)); }

    DevServer server;
    std::unique_ptr<TrackerSettingsModel> model;
};

} // namespace

TEST_F(TrackerSettingsModelTest, OnlyTheEditedKeysAreApplied)
{
    EXPECT_FALSE(model->sectionEnabled()) << "every control waits for the first read";
    loadAndSettle();
    EXPECT_TRUE(model->sectionEnabled());
    EXPECT_EQ(model->statusText(), u"En ligne"_s);
    EXPECT_EQ(model->revisionText(), u"révision 0"_s);
    EXPECT_EQ(model->numberText(u"sendIntervalSec"_s), u"30"_s);
    EXPECT_EQ(model->gnssMode(), 15);
    EXPECT_TRUE(model->recording());
    EXPECT_FALSE(model->canApply());

    model->setRecording(false);
    EXPECT_EQ(model->draft(), (JSONValue::Object{{u"recording"_s, JSONValue(false)}}));
    EXPECT_TRUE(model->canApply());
    // Called without the helper so that the state between sending and reply can be seen.
    // canApply() is false meanwhile, which keeps a second send from starting over the first.
    model->apply();
    EXPECT_EQ(model->applyText(), u"Envoi…"_s);
    EXPECT_FALSE(model->canApply());
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !model->saving(); }));
    EXPECT_TRUE(model->draft().empty());
    EXPECT_TRUE(model->appliedShown());
    EXPECT_EQ(model->revisionText(), u"révision 1"_s);
    EXPECT_EQ(stored().recording, false);
    EXPECT_EQ(stored().sendIntervalSec, 30.0) << "the keys left alone were not sent";

    model->setNumber(u"sendIntervalSec"_s, u"30"_s); // back to the stored value: still sent
    model->setNumber(u"sampleIntervalSec"_s, u"2,5"_s);
    // Held to the row's floor, so 100 is what gets sent, as the stored value shows below.
    model->setNumber(u"cacheMaxPoints"_s, u"50"_s);
    model->setGnssMode(9);
    // The first new edit takes the applied mark down, since the pane again holds something not
    // sent.
    EXPECT_FALSE(model->appliedShown());
    applyAndSettle();
    // Four keys go in one request, so the revision rises by one, from 1 to 2.
    EXPECT_EQ(model->revisionText(), u"révision 2"_s);
    const TrackerConfig after = stored();
    EXPECT_EQ(after.sampleIntervalSec, 2.5);
    EXPECT_EQ(after.cacheMaxPoints, 100.0);
    EXPECT_EQ(after.gnssMode, 9.0);
    EXPECT_EQ(model->numberText(u"sampleIntervalSec"_s), u"2,5"_s);
}

TEST_F(TrackerSettingsModelTest, TheSmsNumberGoesOnlyInInternationalFormOrEmpty)
{
    loadAndSettle();
    // The badly formed number is accepted as an edit but blocks applying, so the error can be
    // shown while the user is still typing.
    model->setSmsPhone(u"06 12 34 56 78"_s);
    EXPECT_FALSE(model->smsPhoneError().isEmpty());
    EXPECT_FALSE(model->canApply());
    model->setSmsPhone(u"+33612345678"_s);
    EXPECT_TRUE(model->smsPhoneError().isEmpty());
    applyAndSettle();
    EXPECT_EQ(stored().smsPhone, u"+33612345678"_s);
    model->setSmsPhone(QString());
    // Clearing the field leaves the key in the draft with an empty text. Were the key removed
    // instead, nothing would be sent and the stored number would stay in force.
    EXPECT_EQ(model->draft().at(u"smsPhone"_s), JSONValue(QString()));
    applyAndSettle();
    EXPECT_EQ(stored().smsPhone, std::nullopt) << "no phone may drive the tracker";
    EXPECT_EQ(model->smsPhone(), QString());
}

TEST_F(TrackerSettingsModelTest, EachFailureShowsItsOwnTextAndKeepsWhatWasThere)
{
    // Each fault answers one request. The three reads of the first load fail separately, and the
    // later ones go through without anything to undo.
    server.addFault(DevServerFault(vesselPath(u"/config"_s)).method(u"GET"_s).status(500));
    server.addFault(DevServerFault(vesselPath(u"/status"_s)).status(503));
    server.addFault(DevServerFault(vesselPath(u"/cellular-usage"_s)).status(500));
    model->setRecording(false); // an edit made while reading stays
    loadAndSettle();
    EXPECT_EQ(model->errorText(), u"Configuration du tracker indisponible."_s);
    EXPECT_TRUE(model->sectionEnabled());
    EXPECT_FALSE(model->canApply()) << "no configuration to apply onto";
    EXPECT_EQ(model->numberText(u"sendIntervalSec"_s), QString());
    EXPECT_EQ(model->statusText(), u"Hors ligne"_s);
    EXPECT_TRUE(model->usageUnavailable());

    // The usage can be read again alone; the configuration's error stays until the full load that
    // follows.
    model->refreshUsage();
    ASSERT_TRUE(TestAsync::spinUntil([this] { return model->hasUsage(); }));
    loadAndSettle();
    EXPECT_TRUE(model->errorText().isEmpty());
    // Neither the failed read nor the good one touches the draft, which still holds the recording
    // edit.
    EXPECT_EQ(model->draft().size(), 1u);

    // The server's own text, "Non.", is not shown. The pane keeps its fixed message for a failed
    // save.
    server.addFault(DevServerFault(vesselPath(u"/config"_s)).method(u"PUT"_s).status(400).body(u"{\"error\":\"Non.\"}"_s));
    applyAndSettle();
    EXPECT_EQ(model->errorText(), u"Échec de l’enregistrement."_s);
    EXPECT_EQ(model->draft().size(), 1u) << "applying again sends it again";
    server.addFault(DevServerFault(vesselPath(u"/cellular-usage"_s)).status(500));
    // hasUsage() is already true, so waiting on it would end at once. The signal shows that the
    // failed refresh has been answered, and the spy must exist before the request so as not to
    // miss it.
    QSignalSpy answered(model.get(), &TrackerSettingsModel::usageChanged);
    model->refreshUsage();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return answered.count() > 0; }));
    EXPECT_TRUE(model->hasUsage()) << "a later failure keeps the figures";
    applyAndSettle();
    EXPECT_TRUE(model->errorText().isEmpty());
    EXPECT_EQ(stored().recording, false);
}

TEST_F(TrackerSettingsModelTest, AChangeOfVesselDropsTheDraftOfTheVesselLeft)
{
    loadAndSettle();
    // Stored on the first vessel so that the two differ. Reading 30 after the change then proves
    // the figures come from the second vessel.
    model->setNumber(u"sendIntervalSec"_s, u"600"_s);
    model->setRecording(false);
    applyAndSettle();
    // Left unapplied on purpose: this is the draft that must not follow to the next vessel.
    model->setGnssMode(1);
    TestAsync::await(auth().selectVessel(auth().user()->vessels[1]));
    // Checked before waiting for the new vessel's reads, so the draft and the mark must go with
    // the change itself and not with the new configuration.
    EXPECT_TRUE(model->draft().empty());
    EXPECT_FALSE(model->appliedShown());
    // No load() is called: the model starts reading by itself. Waiting for both values only works
    // because the change also empties those of the vessel left.
    ASSERT_TRUE(TestAsync::spinUntil([this] { return model->config().has_value() && model->hasUsage(); }));
    EXPECT_EQ(model->numberText(u"sendIntervalSec"_s), u"30"_s);
    EXPECT_EQ(model->revisionText(), u"révision 0"_s);
    EXPECT_EQ(model->gnssMode(), 15);
}

TEST_F(TrackerSettingsModelTest, TheUsageShowsThreePeriodsAndFourteenDays)
{
    loadAndSettle();
    ASSERT_TRUE(model->hasUsage());
    const QList<TrackerUsagePeriod> periods = model->periods();
    ASSERT_EQ(periods.size(), 3);
    EXPECT_EQ(periods[0].title, u"Aujourd'hui"_s);
    EXPECT_EQ(periods[2].title, u"Mois en cours"_s);
    // The amounts come from the server, so only the layout is checked: sent bytes after the up
    // arrow, then two spaces and received bytes after the down arrow.
    const QString detail = periods[1].detail;
    EXPECT_TRUE(detail.startsWith(u"↑ "_s) && detail.contains(u"  ↓ "_s)) << qPrintable(detail);
    ASSERT_EQ(model->dayLabels().size(), 14);
    // the day as French writes it, day before month
    const QString last = *model->usage()->daily.back().day;
    // Rebuilds the label from the ISO date: for "2024-05-20", mid(8, 2) is "20" and mid(5, 2) is
    // "05", giving "20/05".
    EXPECT_EQ(model->dayLabels().last(), last.mid(8, 2) + u'/' + last.mid(5, 2)) << qPrintable(last);
    EXPECT_EQ(model->dayReceived().size(), 14);
    // The last bar must be the last day the server sent, which fails if the chart kept the first
    // fourteen days or reversed them.
    EXPECT_EQ(model->daySent().last().toDouble(), model->usage()->daily.back().txBytes);
}
