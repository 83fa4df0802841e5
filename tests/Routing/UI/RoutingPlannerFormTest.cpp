// The planner form over a real routing store: each edit writes one preset field into the
// store, clamped, and is saved; the summaries follow edits made anywhere, each raised only
// when it changes; the endpoints' actions, the departure and its next hour in virtual time;
// presets from elsewhere that the controls would never write are shown, not repaired.
#include "Routing/UI/RoutingPlannerForm.h"

#include "../Store/RoutingModelHarness.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Builds on the fixture's store, virtual clock and preferences, with the form attached to that
// store, so a test can act on either side and look at the other.
class PlannerFormTest : public RoutingModelFixture
{
protected:
    PlannerFormTest()
    {
        // The presets are loaded before the form is attached: a store that has not read them keeps
        // out-of-range values as given, and the clamping tests would fail.
        model->loadPresets();
        form.setModel(model.get());
    }

    [[nodiscard]] QVariant value(const QString &field) const { return form.values().value(field); }

    /** Moves the virtual clock forward to a local wall time of Paris. */
    void setNow(const QDateTime &local)
    {
        // Advances by the difference between the virtual time and the target, so the target must
        // not lie before the current virtual time. The assertion checks that the clock landed
        // exactly there.
        time.advance(std::chrono::milliseconds(Clock::shared().now().msecsTo(local)));
        ASSERT_EQ(Clock::shared().now(), local);
    }

    // Belongs to the derived class, so it is destroyed before the fixture's model that it points
    // to.
    RoutingPlannerForm form;
};

TEST_F(PlannerFormTest, ANumberIsClampedWrittenAndSaved)
{
    // Counted from here, because setting up may already have written preferences.
    const int writes = preferenceWrites;
    form.setNumber(u"tackPenaltyMinutes"_s, 75);
    EXPECT_EQ(model->settings().tackPenaltyMinutes, 60);
    EXPECT_EQ(value(u"tackPenaltyMinutes"_s).toDouble(), 60);
    EXPECT_EQ(preferenceWrites, writes + 1);
    // Reads the saved value back from the preferences, which shows that the clamped 60 was stored
    // and not the 75 that was asked for.
    EXPECT_EQ(RoutingUserPresets::sanitize(preferences.at(RoutingUserPresets::kPreferenceKey)).tackPenaltyMinutes, 60);

    form.setNumber(u"minTwa"_s, 95);
    form.setNumber(u"maxTwa"_s, 80);
    // 95 comes down to the upper limit of 90, and the 80 asked for as maximum goes up to 90. The
    // range shrinks to a single angle and never ends up reversed.
    EXPECT_EQ(model->settings().minTwa, 90);
    EXPECT_EQ(model->settings().maxTwa, 90);
    EXPECT_EQ(form.limitTexts().value(u"twaRange"_s).toString(), u"90° – 90°"_s);
    EXPECT_EQ(form.preferencesSummary(), u"TWA 90–90° · vent ≤ 35 kn · rafales ≤ 45 kn"_s);

    form.setNumber(u"engineStartSpeedKn"_s, 0.1);
    EXPECT_EQ(model->settings().engineStartSpeedKn, 0.5);
}

TEST_F(PlannerFormTest, NothingIsWrittenForNoNumberOrAnUnknownField)
{
    const RoutingUserPresets before = model->settings();
    const int writes = preferenceWrites;
    // Each call is refused for its own reason: two values that are not finite, a switch and the
    // interval passed as plain numbers, a switch this form does not write, an interval and a
    // propulsion that are not offered, and a limit passed as a percentage.
    form.setNumber(u"maxWind"_s, std::nan(""));
    form.setNumber(u"maxWind"_s, std::numeric_limits<double>::infinity());
    form.setNumber(u"allowEngine"_s, 1);
    form.setNumber(u"isochroneIntervalMinutes"_s, 5);
    form.setSwitch(u"customPolarEnabled"_s, true);
    form.setInterval(7);
    form.setPropulsion(u"oars"_s);
    form.setPercent(u"maxWind"_s, 0.5);
    EXPECT_EQ(model->settings(), before);
    EXPECT_EQ(preferenceWrites, writes);
}

TEST_F(PlannerFormTest, TheSlidersWriteOnTheirStepsAndTheSummaryShowsThePercentage)
{
    // Just off a step on purpose: it must be rounded to 0.55 before it is stored, or the exact
    // comparison below fails.
    form.setPercent(u"efficiency"_s, 0.5500000001);
    EXPECT_EQ(model->settings().efficiency, 0.55);
    EXPECT_EQ(form.advancedSummary(), u"Croiseur 40 pieds · polaire 55\u00A0% · Courant, Vagues"_s);
    // Below the lower end of this slider, so 0.5 is stored.
    form.setPercent(u"weatherEfficiency"_s, 0.2);
    EXPECT_EQ(model->settings().weatherEfficiency, 0.5);
}

TEST_F(PlannerFormTest, AnEditRaisesOnlyTheSummaryThatDependsOnIt)
{
    QSignalSpy weather(&form, &RoutingPlannerForm::weatherSummaryChanged);
    QSignalSpy advanced(&form, &RoutingPlannerForm::advancedSummaryChanged);
    QSignalSpy limits(&form, &RoutingPlannerForm::preferencesSummaryChanged);
    // The wave limit does not appear in the limits summary, the wind limit does. Both edits fall
    // in one turn, so that summary is raised once; the wave switch further down changes only the
    // advanced one.
    form.setNumber(u"maxWave"_s, 6);
    form.setNumber(u"maxWind"_s, 30);
    TestAsync::spin();
    EXPECT_EQ(weather.count(), 0);
    EXPECT_EQ(advanced.count(), 0);
    EXPECT_EQ(limits.count(), 1);
    form.setSwitch(u"useWaves"_s, false);
    TestAsync::spin();
    EXPECT_EQ(weather.count(), 0);
    EXPECT_EQ(advanced.count(), 1);
    EXPECT_EQ(limits.count(), 1);
}

TEST_F(PlannerFormTest, ChangesMadeElsewhereShowAtTheNextTurn)
{
    QSignalSpy advanced(&form, &RoutingPlannerForm::advancedSummaryChanged);
    RtBoatPolarMetadata boat;
    boat.id = u"cruiser_40ft"_s;
    boat.name = u"Croiseur 40 pieds"_s;
    // This and the presets below are set on the store, not through the form, which learns of them
    // when the event loop turns. Two changes in one turn raise the summary once.
    model->boats.set({boat});
    RoutingUserPresets presets = model->settings();
    presets.useCurrents = false;
    model->setSettings(presets);
    TestAsync::spin();
    EXPECT_EQ(form.advancedSummary(), u"Croiseur 40 pieds · polaire 80\u00A0% · Vagues"_s);
    EXPECT_EQ(advanced.count(), 1);
    EXPECT_EQ(form.boatTexts().value(u"boatName"_s).toString(), u"Croiseur 40 pieds"_s);
}

TEST_F(PlannerFormTest, TheBoatMenuTicksTheBoatPicked)
{
    RtBoatPolarMetadata first;
    first.id = u"cruiser_40ft"_s;
    first.name = u"Croiseur 40 pieds"_s;
    RtBoatPolarMetadata second;
    second.id = u"racer_30ft"_s;
    second.name = u"Racer 30 pieds"_s;
    model->boats.set({first, second});
    // Collects every ticked id and not just the first, so a tick left behind on the previous boat
    // would show up as a second entry.
    const auto ticked = [this] {
        QStringList ids;
        for (const RtBoatChoice &boat : form.boatTexts().value(u"boats"_s).value<QList<RtBoatChoice>>())
            if (boat.chosen)
                ids << boat.id;
        return ids;
    };
    form.pickBoat(u"racer_30ft"_s);
    TestAsync::spin();
    EXPECT_EQ(ticked(), QStringList{u"racer_30ft"_s});
    form.pickBoat(u"cruiser_40ft"_s);
    TestAsync::spin();
    EXPECT_EQ(ticked(), QStringList{u"cruiser_40ft"_s});
}

TEST_F(PlannerFormTest, ModelsAreAppendedLastAndTheLastOneStays)
{
    // ECMWF is the only model selected at this point, so toggling it must leave it in place.
    form.toggleModel(u"ecmwf_ifs"_s);
    EXPECT_EQ(model->settings().selectedWeatherModels, std::vector<QString>{u"ecmwf_ifs"_s});
    form.toggleModel(u"arome_hd"_s);
    // The order is that of selection: AROME HD comes second here although it heads the catalogue
    // rows below.
    EXPECT_EQ(model->settings().selectedWeatherModels, (std::vector<QString>{u"ecmwf_ifs"_s, u"arome_hd"_s}));
    EXPECT_EQ(form.weatherSummary(), u"ECMWF, AROME HD · 30 min · voile et moteur"_s);
    EXPECT_EQ(form.weatherTexts().value(u"count"_s).toString(), u"2 modèles sélectionnés"_s);
    // Now that another model is selected, the same toggle does remove ECMWF, and the count
    // switches to the singular text.
    form.toggleModel(u"ecmwf_ifs"_s);
    EXPECT_EQ(form.weatherTexts().value(u"count"_s).toString(), u"1 modèle sélectionné"_s);
    // rows in catalogue order, the selected one marked
    const QList<RtWeatherModelRow> rows = form.modelRows();
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows.front().id, u"arome_hd"_s);
    EXPECT_TRUE(rows.front().selected);
    EXPECT_EQ(rows.front().run, u"Vérification des mises à jour…"_s);
}

TEST_F(PlannerFormTest, PropulsionTakesTheEngineSwitchAndItsPanelAlong)
{
    // One call changes two presets: sailing alone also turns allowEngine off, and "engine_sail"
    // turns it on again.
    form.setPropulsion(u"sail"_s);
    EXPECT_FALSE(model->settings().allowEngine);
    EXPECT_FALSE(form.weatherTexts().value(u"engine"_s).toBool());
    EXPECT_EQ(form.weatherSummary(), u"ECMWF · 30 min · voile seule"_s);
    form.setPropulsion(u"engine_sail"_s);
    EXPECT_TRUE(model->settings().allowEngine);
    EXPECT_TRUE(form.weatherTexts().value(u"engine"_s).toBool());
    form.setInterval(90);
    EXPECT_EQ(model->settings().isochroneIntervalMinutes, 90);
    EXPECT_EQ(form.weatherTexts().value(u"step"_s).toString(), u"90 min"_s);
}

TEST_F(PlannerFormTest, PickingABoatRaisesTheSmallestAngle)
{
    RtBoatPolarMetadata close;
    close.id = u"close"_s;
    close.name = u"Près serré"_s;
    close.minUpwindTwaDeg = 48;
    // A copy of the first boat without its smallest angle but with a speed table. It separates two
    // effects: the angle stays at 48 because this boat asks for none, and the custom polar becomes
    // available because of the table.
    RtBoatPolarMetadata tabled = close;
    tabled.id = u"tabled"_s;
    tabled.minUpwindTwaDeg.reset();
    tabled.speeds = std::vector<std::vector<double>>{{5, 6}};
    model->boats.set({close, tabled});
    form.pickBoat(u"close"_s);
    EXPECT_EQ(model->settings().boat, u"close"_s);
    // Raised from the preset 45 to the 48 this boat needs.
    EXPECT_EQ(model->settings().minTwa, 48);
    EXPECT_FALSE(form.boatTexts().value(u"customPolarAvailable"_s).toBool());
    form.pickBoat(u"tabled"_s);
    EXPECT_EQ(model->settings().minTwa, 48);
    EXPECT_TRUE(form.boatTexts().value(u"customPolarAvailable"_s).toBool());
}

TEST_F(PlannerFormTest, TheStartOffersTheBoatOnlyWhenItIsKnownAndNotFollowed)
{
    // Three cases in turn: no known position, a position the start already follows, and a position
    // with the start set elsewhere. Only the last one offers the action.
    EXPECT_FALSE(form.canUseBoat());
    boat.lat = 43.1;
    boat.lon = 5.9;
    // The fixture's boat is plain data that notifies nobody, so the form has to be told to look
    // again.
    form.refresh();
    EXPECT_FALSE(form.canUseBoat()) << "the start already follows the boat";
    model->setOrigin({43.0, 5.0, u"Cassis"_s}, true);
    TestAsync::spin();
    EXPECT_TRUE(form.canUseBoat());
    EXPECT_EQ(form.originName(), u"Cassis"_s);
    form.useBoatAsOrigin();
    EXPECT_FALSE(form.canUseBoat());
    EXPECT_TRUE(model->originFollowsBoat.peek());
}

TEST_F(PlannerFormTest, SwapIsOfferedOnceAnArrivalIsSetAndEndsTheFollowing)
{
    EXPECT_FALSE(form.canSwap());
    // Without an arrival the swap must do nothing; otherwise the start would be moved into an
    // empty arrival.
    form.swapEndpoints();
    EXPECT_EQ(model->destination.peek(), std::nullopt);
    const int fits = model->fitToken.peek();
    model->setDestination({43.0, 6.2, u"Porquerolles"_s}, true);
    // With true as its second argument, setDestination() raises the token by one.
    EXPECT_EQ(model->fitToken.peek(), fits + 1);
    TestAsync::spin();
    EXPECT_TRUE(form.canSwap());
    const QString start = form.originName();
    form.swapEndpoints();
    EXPECT_EQ(form.originName(), u"Porquerolles"_s);
    EXPECT_EQ(form.destinationName(), start);
    // The start is now a fixed place, so it must not go on moving with the boat.
    EXPECT_FALSE(model->originFollowsBoat.peek());
}

TEST_F(PlannerFormTest, TheMapActionSetsItsEndAndDoesNotToggle)
{
    form.pickOnMap(u"origin"_s);
    // The same call again: a toggle would have cleared the mode here.
    form.pickOnMap(u"origin"_s);
    EXPECT_EQ(model->pickMode.peek(), RoutingPickMode::origin);
    EXPECT_EQ(form.pickMode(), u"origin"_s);
    form.pickOnMap(u"destination"_s);
    EXPECT_EQ(model->pickMode.peek(), RoutingPickMode::destination);
}

struct NextHourCase
{
    // Becomes part of the test's name, so it must be unique and hold only characters GoogleTest
    // accepts there.
    std::string name;
    QDateTime now;
    QDateTime expected;
    // Found by GoogleTest through argument-dependent lookup, so a failure shows the case's name
    // and not the raw bytes of the struct.
    friend void PrintTo(const NextHourCase &c, std::ostream *os) { *os << c.name; }
};

class PlannerNextHourTest : public PlannerFormTest, public ::testing::WithParamInterface<NextHourCase>
{
};

TEST_P(PlannerNextHourTest, SetsTheNextWholeHourOfTheClock)
{
    setNow(GetParam().now);
    form.departNextHour();
    EXPECT_EQ(model->departure.peek(), GetParam().expected);
    // The form gives the departure as milliseconds since the epoch in a double, which holds such
    // whole numbers exactly.
    EXPECT_EQ(form.departure(), double(GetParam().expected.toMSecsSinceEpoch()));
}

// Built in the local time zone of the process, so that zone must be Paris for the summer-time case
// to hold.
QDateTime paris(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Beyond the plain afternoon, the cases carry the hour into the next day, into the next month and
// over a gap in local time.
INSTANTIATE_TEST_SUITE_P(
    Clock, PlannerNextHourTest,
    ::testing::Values(NextHourCase{"afternoon", paris(2026, 6, 12, 14, 20), paris(2026, 6, 12, 15, 0)},
                      NextHourCase{"beforeMidnight", paris(2026, 6, 12, 23, 40), paris(2026, 6, 13, 0, 0)},
                      NextHourCase{"lastDayOfTheMonth", paris(2026, 1, 31, 23, 40), paris(2026, 2, 1, 0, 0)},
                      // 02:00 to 03:00 does not exist that night: 01:30 winter time is followed by 03:00 summer time
                      NextHourCase{"toSummerTime", paris(2026, 3, 29, 1, 30), paris(2026, 3, 29, 3, 0)}),
    [](const auto &info) { return info.param.name; });

TEST_F(PlannerFormTest, ADepartureBeforeNowIsRefused)
{
    setNow(paris(2026, 6, 12, 14, 20));
    form.departNextHour();
    const QDateTime set = model->departure.peek();
    // 14:00 lies before the virtual 14:20, so the 15:00 set above must stay, as it must for the
    // NaN that follows.
    form.setDeparture(double(paris(2026, 6, 12, 14, 0).toMSecsSinceEpoch()));
    form.setDeparture(std::nan(""));
    EXPECT_EQ(model->departure.peek(), set);
    form.setDeparture(double(paris(2026, 6, 13, 9, 30).toMSecsSinceEpoch()));
    // A later time is taken as given, half hour included; only departNextHour() rounds.
    EXPECT_EQ(model->departure.peek(), paris(2026, 6, 13, 9, 30));
}

TEST_F(PlannerFormTest, TheCompactFormClosesTheWeatherCardWhenTheCardsShow)
{
    form.settingsShown();
    EXPECT_TRUE(form.weatherOpen());
    // In the compact form settingsShown() closes the weather card only; the preferences card just
    // opened stays as it is.
    form.setCompact(true);
    form.setPreferencesOpen(true);
    form.settingsShown();
    EXPECT_FALSE(form.weatherOpen());
    EXPECT_TRUE(form.preferencesOpen());
    EXPECT_FALSE(form.advancedOpen());
}

TEST_F(PlannerFormTest, PresetsFromAnotherDeviceAreReadWithinTheStoresLimits)
{
    // Starts from the defaults as JSON, so the fields set below are the only unusual ones.
    JSONValue::Object odd = *RoutingUserPresets::defaults().json()->asObject();
    odd[u"isochroneIntervalMinutes"_s] = 7;
    odd[u"efficiency"_s] = 3;
    odd[u"minTwa"_s] = 120;
    odd[u"maxTwa"_s] = 100;
    odd[u"boat"_s] = u"not_offered"_s;
    // Fifty entries, of which 25 are the same known model and 25 are unknown. After reading, one
    // GFS is left.
    JSONValue::Array models;
    for (int i = 0; i < 50; ++i)
        models.emplace_back(i % 2 ? u"gfs"_s : u"model_%1"_s.arg(i));
    odd[u"selectedWeatherModels"_s] = JSONValue(std::move(models));
    preferences[RoutingUserPresets::kPreferenceKey] = JSONValue(std::move(odd));
    // The form lets go of the store first, because the assignment below destroys it.
    form.setModel(nullptr);
    model = std::make_unique<RoutingModel>(services());
    model->loadPresets();
    form.setModel(model.get());
    // The interval of 7 has fallen back to 30. In the checks below the efficiency of 3 has become
    // 100 % and the smallest angle of 120 has become 90, while the largest, 100, is within bounds
    // and stays.
    EXPECT_EQ(form.weatherSummary(), u"GFS · 30 min · voile et moteur"_s);
    EXPECT_EQ(form.advancedSummary(), u"not_offered · polaire 100\u00A0% · Courant, Vagues"_s);
    EXPECT_EQ(form.limitTexts().value(u"twaRange"_s).toString(), u"90° – 100°"_s);
    // The unknown boat keeps its id, which the advanced summary shows, but there is no name to
    // give.
    EXPECT_EQ(form.boatTexts().value(u"boatName"_s).toString(), QString());
    EXPECT_FALSE(form.boatTexts().value(u"customPolarAvailable"_s).toBool());
}

TEST_F(PlannerFormTest, PresetsTheControlsWouldNeverWriteAreShownAsTheyStand)
{
    // a store that has not read the account's presets keeps what it is given as it stands
    form.setModel(nullptr);
    model = std::make_unique<RoutingModel>(services());
    form.setModel(model.get());
    RoutingUserPresets odd = model->settings();
    odd.isochroneIntervalMinutes = 7;
    odd.efficiency = 3;
    odd.minTwa = 120;
    odd.maxTwa = 100;
    odd.boat = u"not_offered"_s;
    odd.selectedWeatherModels.clear();
    for (int i = 0; i < 50; ++i)
        odd.selectedWeatherModels.push_back(i % 2 ? u"gfs"_s : u"model_%1"_s.arg(i));
    model->setSettings(odd);
    TestAsync::spin();
    EXPECT_EQ(form.weatherTexts().value(u"step"_s).toString(), u"7 min"_s);
    EXPECT_EQ(form.weatherTexts().value(u"count"_s).toString(), u"50 modèles sélectionnés"_s);
    // The list ends with "model_48" and "gfs"; an id outside the catalogue is shown as
    // "Open-Meteo".
    EXPECT_TRUE(form.weatherSummary().endsWith(u"Open-Meteo, GFS · 7 min · voile et moteur"_s));
    EXPECT_EQ(form.advancedSummary(), u"not_offered · polaire 300\u00A0% · Courant, Vagues"_s);
    // The reversed range is shown in the order it is stored, neither swapped nor clamped.
    EXPECT_EQ(form.limitTexts().value(u"twaRange"_s).toString(), u"120° – 100°"_s);
    EXPECT_EQ(form.modelRows().size(), 7);

    // an edit of the form writes only values the store keeps
    form.setNumber(u"minTwa"_s, 150);
    // Clamped to the field's own limit of 90, not to the stored maximum of 100.
    EXPECT_EQ(model->settings().minTwa, 90);
    form.setPercent(u"efficiency"_s, 3);
    EXPECT_EQ(model->settings().efficiency, 1);
}

TEST_F(PlannerFormTest, ASettingChangedInTheFormSurvivesARestart)
{
    form.setNumber(u"maxWind"_s, 30);
    form.setSwitch(u"useCurrents"_s, false);
    form.setNumber(u"coastBuffer"_s, 1.5);
    form.setNumber(u"maxWave"_s, 2.5);
    form.setInterval(15);
    form.setPropulsion(u"sail"_s);
    form.toggleModel(u"icon"_s);
    form.setNumber(u"gybePenaltyMinutes"_s, 4);
    form.setNumber(u"tackPenaltyMinutes"_s, 3);
    form.setNumber(u"engineStartSpeedKn"_s, 3.5);
    form.setPercent(u"weatherEfficiency"_s, 0.9);
    form.setPercent(u"efficiency"_s, 0.7);
    const RoutingUserPresets edited = model->settings();

    // A new store over the same preferences stands for the restart: whatever it knows after
    // loadPresets() must have been saved by the edits above.
    form.setModel(nullptr);
    model = std::make_unique<RoutingModel>(services());
    model->loadPresets();
    EXPECT_EQ(model->settings(), edited);
    form.setModel(model.get());
    // Only the wind limit was edited here, so the angles and the gust limit show the values they
    // had before.
    EXPECT_EQ(form.preferencesSummary(), u"TWA 45–175° · vent ≤ 30 kn · rafales ≤ 45 kn"_s);
}

} // namespace
