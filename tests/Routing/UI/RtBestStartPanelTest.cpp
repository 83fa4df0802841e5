// The best start card's controller over a real routing store and a scripted services engine
// (its "bestStart" answered on the virtual clock): seeding the window from the form, what the
// search sends and shows on success, failure and time-out, the card going mid-search, and the
// departures applied to the store.
#include "Routing/UI/RtBestStartPanel.h"

#include "../Store/RoutingModelHarness.h"

#include "Engine/MapEngine.h"
#include "Routing/Wire/RoutingWire.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Service/RoutingService.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The panel takes and returns times as doubles holding epoch milliseconds. The tests cast them to
// `qint64` before comparing, which is exact because a double holds whole numbers of this size
// without loss.
constexpr qint64 kPanelHourMs = 3'600'000;

/** The member at `path` of a JSON tree; JSON null when missing. */
JSONValue member(const JSONValue &tree, std::initializer_list<const char *> path)
{
    // Walks by pointer and stops at the first key that is absent, so a path can be asked for
    // without checking its parents first. A stored JSON null and a missing member give the same
    // answer.
    const JSONValue *at = &tree;
    for (const char *key : path) {
        at = (*at)[QLatin1StringView(key)];
        if (!at)
            return {};
    }
    return *at;
}

// Each test scripts the service through `reply_` and `delay`, starts a search, then moves the
// virtual clock to let the answer arrive. `asked` and `stopped` record what reached the service.
class BestStartPanelTest : public RoutingModelFixture
{
protected:
    BestStartPanelTest()
    {
        engine.setReady(true);
        // The reply is copied before the sleep, so the answer is fixed when the call arrives:
        // changing `reply_` during a search affects only the next one. After the sleep the
        // coroutine reads only its own local copy, not the fixture.
        engine.registerNative(u"bestStart"_s, [this](JSONValue arguments, CancelToken cancel) -> QCoro::Task<JSONValue> {
            asked.push_back(arguments);
            // Counts the cancellations that reach a running call; the time limit test and the test
            // of the card going read this count.
            const CancelToken::Registration registration = cancel.onCancel([this] { ++stopped; });
            const JSONValue reply = reply_;
            co_await Clock::shared().sleep(delay, cancel);
            co_return reply;
        });
        // Two hours ahead of the clock, so that opening the card takes this time as it is instead
        // of raising it to the present.
        model->departure.set(QDateTime::fromMSecsSinceEpoch(time.clock().epochMs() + 2 * kPanelHourMs, QTimeZone::utc()));
        panel = std::make_unique<RtBestStartPanel>();
        panel->setModel(model.get());
    }
    ~BestStartPanelTest() override
    {
        // The panel goes first, while the model it was given and the handler still exist. The
        // handler is then removed because it captures this fixture, and the engine is reached
        // through a static accessor and outlives it.
        panel.reset();
        engine.registerNative(u"bestStart"_s, {});
    }

    static RtBestStartCandidate routed(qint64 departureMs, double hours, double knots)
    {
        RtBestStartCandidate c;
        c.departure = RtISO8601::string(departureMs);
        c.status = u"ok"_s;
        // The arrival is derived from the departure, so the two agree with the duration: 3 hours
        // put it 10,800,000 ms later.
        c.arrival = RtISO8601::string(departureMs + qint64(hours * double(kPanelHourMs)));
        c.durationH = hours;
        c.distanceNm = 20;
        c.maxTwsKn = knots;
        c.incomplete = false;
        return c;
    }
    /** An answer for the panel's window: one candidate an hour, the second one best. */
    void answerWith(int candidates, std::optional<qint64> bestIndex = 1)
    {
        // The departures start at the panel's current window, so call this after opening the card
        // and setting the window. Durations cycle through 3, 4, 5 and 6 hours. The default best
        // index 1 thus takes 4 hours while the first row takes 3, which shows that the panel
        // follows the index it is given and does not pick the shortest itself.
        RtBestStartResult result;
        for (int i = 0; i < candidates; ++i)
            result.candidates.push_back(routed(qint64(panel->windowStart()) + i * kPanelHourMs, 3 + i % 4, 12.6));
        result.bestIndex = bestIndex;
        result.scanMs = 4200;
        reply_ = JSONValue::object({{"ok", true}, {"value", RoutingWire::tree(result)}});
    }
    void failWith(const char *code, const char *message)
    {
        // The failing form of the reply has `code` and `error` in place of `value`. The message is
        // read as UTF-8 so that accented French text survives; it comes out as the error's
        // technical message.
        reply_ = JSONValue::object({{"ok", false}, {"code", QString::fromLatin1(code)}, {"error", QString::fromUtf8(message)}});
    }
    void openCard()
    {
        // `toggle()` would close a card that is already open. Opening also seeds the window from
        // the form's departure.
        if (!panel->isOpen())
            panel->toggle();
    }

    // The same engine object is reached by every test of this fixture, which is why the handler is
    // registered and removed around each one.
    MapEngine &engine = MapEngine::services();
    JSONValue reply_ = JSONValue::object({{"ok", true}, {"value", JSONValue()}});
    std::chrono::milliseconds delay = 10s;
    std::vector<JSONValue> asked;
    int stopped = 0;
    std::unique_ptr<RtBestStartPanel> panel;
};

TEST_F(BestStartPanelTest, TheFirstOpeningTakesTheFormsDepartureUntilThereIsAResult)
{
    const qint64 departure = model->departure.get().toMSecsSinceEpoch();
    panel->toggle();
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(qint64(panel->windowStart()), departure);
    // The defaults are a 12 hour window and an arrival limit 24 hours after the start. With hourly
    // steps and both ends included, 12 hours give 13 departures.
    EXPECT_EQ(qint64(panel->windowEnd()), departure + 12 * kPanelHourMs);
    EXPECT_EQ(qint64(panel->arriveBy()), departure + 24 * kPanelHourMs);
    EXPECT_EQ(panel->candidateCount(), 13);
    EXPECT_EQ(panel->searchLabel(), u"Chercher parmi 13 départs"_s);

    // no result yet: closing and reopening takes the form's departure again, a failure too
    const qint64 later = departure + 5 * kPanelHourMs;
    model->departure.set(QDateTime::fromMSecsSinceEpoch(later, QTimeZone::utc()));
    // Two toggles close the card and open it again; it is the opening that seeds the window.
    panel->toggle();
    panel->toggle();
    EXPECT_EQ(qint64(panel->windowStart()), later);
    // A search without a destination stops before it reaches the service, so the scripted failure
    // needs an arrival to be seen.
    setArrival();
    failWith("SERVICE_UNAVAILABLE", "Service indisponible.");
    panel->search();
    time.advance(delay);
    ASSERT_FALSE(panel->hasResult());
    model->departure.set(QDateTime::fromMSecsSinceEpoch(departure, QTimeZone::utc()));
    panel->toggle();
    panel->toggle();
    EXPECT_EQ(qint64(panel->windowStart()), departure);

    // with a result the searched window stays
    answerWith(13);
    panel->search();
    time.advance(delay);
    ASSERT_TRUE(panel->hasResult());
    model->departure.set(QDateTime::fromMSecsSinceEpoch(later, QTimeZone::utc()));
    panel->toggle();
    panel->toggle();
    // The form now says `later`, yet the window still matches the departures listed in the result.
    EXPECT_EQ(qint64(panel->windowStart()), departure);
}

TEST_F(BestStartPanelTest, NoTimeOfTheWindowBeforeNow)
{
    const qint64 now = time.clock().epochMs();
    model->departure.set(QDateTime::fromMSecsSinceEpoch(now - 3 * kPanelHourMs, QTimeZone::utc()));
    panel->toggle();
    EXPECT_EQ(qint64(panel->windowStart()), now);
    // A start one minute in the past is raised to now, not refused.
    panel->setWindowStart(double(now - 60'000));
    EXPECT_EQ(qint64(panel->windowStart()), now);
    // An end before the start is ignored instead of raised, so the seeded end of now + 12 h
    // remains.
    panel->setWindowEnd(double(now - 60'000));
    EXPECT_EQ(qint64(panel->windowEnd()), now + 12 * kPanelHourMs);
    panel->setWindowStart(double(now + kPanelHourMs));
    EXPECT_EQ(qint64(panel->windowStart()), now + kPanelHourMs);
    // The start is at now + 1 h by this point, so an arrival limit of now is raised to that start.
    panel->setArriveBy(double(now));
    EXPECT_EQ(qint64(panel->arriveBy()), now + kPanelHourMs);

    // left open an hour, the search starts from now
    setArrival();
    answerWith(2);
    // The start was one hour ahead, so two hours later it lies one hour in the past. The query
    // must then carry the current time.
    time.advance(2h);
    panel->search();
    // The clock has not moved since `search()`: the call reaches the service at once and only its
    // answer is delayed.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(member(asked[0], {"query", "window", "start"}).asString(), RtISO8601::string(time.clock().epochMs()));
}

TEST_F(BestStartPanelTest, AnEndBeforeTheStartIsRefusedAndAStartPastTheEndCarriesIt)
{
    openCard();
    const qint64 start = qint64(panel->windowStart());
    panel->setWindowEnd(double(start + 6 * kPanelHourMs));
    panel->setWindowStart(double(start + 3 * kPanelHourMs));
    // The start is at +3 h and the end at +6 h, so an end at +2 h falls before the start and
    // leaves the window as it was.
    panel->setWindowEnd(double(start + 2 * kPanelHourMs));
    EXPECT_EQ(qint64(panel->windowEnd()), start + 6 * kPanelHourMs) << "an end before the start is refused";
    EXPECT_GT(panel->candidateCount(), 0);

    // the start moved past the end: the window keeps its three hours
    panel->setWindowStart(double(start + 10 * kPanelHourMs));
    // The length before the move was 6 - 3 = 3 hours, so a start at +10 h carries the end to +13
    // h. The departures at +10, +11, +12 and +13 h make the four candidates.
    EXPECT_EQ(qint64(panel->windowEnd()), start + 13 * kPanelHourMs);
    EXPECT_TRUE(panel->windowValid());
    EXPECT_EQ(panel->candidateCount(), 4);
    EXPECT_GE(qint64(panel->arriveBy()), start + 10 * kPanelHourMs);
}

// One window length with its expected verdict. `name` becomes part of the test's name, so it may
// hold only letters and digits.
struct ValidityCase
{
    const char *name;
    qint64 lengthMs;
    bool valid;
};

// The base fixture is already a test class, so the parameter comes in through the interface alone.
class BestStartValidityTest : public BestStartPanelTest, public ::testing::WithParamInterface<ValidityCase>
{
};

TEST_P(BestStartValidityTest, AnInvalidWindowCountsNothingAndCannotBeSearched)
{
    openCard();
    // With an arrival set, the window is the one thing left that can forbid the search.
    setArrival();
    // An end equal to the start is accepted by the setter, unlike an earlier one, and then makes
    // the window invalid. Were it refused, the seeded 12 hours would stay and the zero length case
    // would count as valid.
    panel->setWindowEnd(panel->windowStart() + double(GetParam().lengthMs));
    EXPECT_EQ(panel->windowValid(), GetParam().valid);
    EXPECT_EQ(panel->canSearch(), GetParam().valid);
    if (!GetParam().valid) {
        EXPECT_EQ(panel->candidateCount(), 0);
        panel->search();
        EXPECT_TRUE(asked.empty());
    }
}

// The 48 hour limit is inclusive: exactly 48 hours pass and one second more fails.
INSTANTIATE_TEST_SUITE_P(Lengths, BestStartValidityTest,
                         ::testing::Values(ValidityCase{"fortyEightHours", 48 * kPanelHourMs, true},
                                           ValidityCase{"fortyEightHoursAndASecond", 48 * kPanelHourMs + 1000, false},
                                           ValidityCase{"noLength", 0, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(BestStartPanelTest, ASearchSendsTheFormsRequestAndShowsTheAnswer)
{
    openCard();
    setArrival();
    // Steps of 120 minutes over the default 12 hours give 12 / 2 + 1 = 7 departures. The refused
    // 45 leaves the 120 in place.
    panel->setStepMinutes(120);
    panel->setStepMinutes(45); // not an offered step
    answerWith(7);
    std::vector<QString> subtitles;
    QObject::connect(panel.get(), &RtBestStartPanel::resultChanged, [&] { subtitles.push_back(panel->subtitle()); });
    panel->search();
    EXPECT_TRUE(panel->isLoading());
    EXPECT_FALSE(panel->canSearch());
    EXPECT_EQ(panel->searchLabel(), u"Routage de 7 départs…"_s);
    ASSERT_EQ(asked.size(), 1u);
    const JSONValue query = member(asked[0], {"query"});
    EXPECT_EQ(member(query, {"window", "start"}).asString(), RtISO8601::string(qint64(panel->windowStart())));
    EXPECT_TRUE(member(query, {"window", "end"}).asString().value_or(QString()).endsWith(u".000Z"_s));
    EXPECT_EQ(member(query, {"window", "stepMinutes"}).asDouble(), 120);
    EXPECT_EQ(member(query, {"objective"}).asString(), u"shortest"_s);
    // The lookup gives a pointer, so this checks that the key is absent altogether, not that it
    // holds null.
    EXPECT_FALSE(query[u"arriveBy"]);
    // The search must send the same request the store would build for a calculation from the form.
    EXPECT_EQ(RoutingWire::tree(*model->buildRequest(std::nullopt)), member(asked[0], {"request"}));

    time.advance(delay);
    EXPECT_FALSE(panel->isLoading());
    ASSERT_TRUE(panel->hasResult());
    EXPECT_EQ(panel->rows()->rowCount(), 7);
    EXPECT_TRUE(panel->rows()->index(1).data(RtBestStartRows::BestRole).toBool());
    EXPECT_FALSE(panel->rows()->index(0).data(RtBestStartRows::BestRole).toBool());
    // Row 1 lasts 3 + 1 % 4 = 4 hours. Its wind of 12.6 kn is shown as 12, cut and not rounded.
    EXPECT_EQ(panel->rows()->index(1).data(RtBestStartRows::StatusRole).toString(), u"4 h 00 · 12 kn"_s);
    EXPECT_TRUE(panel->bestCard()[u"shown"_s].toBool());
    // The scan time of 4200 ms is shown as whole seconds.
    EXPECT_EQ(panel->summary().front(), u"Voile + moteur · Modèle météo · 7/7 départs routés en 4 s."_s);
    EXPECT_FALSE(panel->error());
    ASSERT_EQ(subtitles.size(), 2u); // cleared when the search starts, then the recommendation
    EXPECT_EQ(subtitles[0], u"Balayer une fenêtre et laisser la météo choisir l’heure"_s);
    EXPECT_TRUE(subtitles[1].startsWith(u"Recommandé : "_s));
}

TEST_F(BestStartPanelTest, ArriveBySendsItsTimeOnlyWhileChosen)
{
    openCard();
    setArrival();
    answerWith(2);
    panel->setObjective(u"arrive_by"_s);
    // An unknown objective is ignored and the previous choice stays.
    panel->setObjective(u"latest"_s);
    EXPECT_EQ(panel->objective(), u"arrive_by"_s);
    EXPECT_EQ(panel->query().arriveBy, RtISO8601::string(qint64(panel->arriveBy())));
    panel->setObjective(u"shortest"_s);
    EXPECT_EQ(panel->query().arriveBy, std::nullopt);
    EXPECT_EQ(panel->query().objective, RtBestStartObjective::shortest);
}

TEST_F(BestStartPanelTest, NoArrivalIsAnErrorThatKeepsTheResult)
{
    openCard();
    panel->search();
    // The missing arrival is found by the panel itself, so the service is not asked.
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(panel->error());
    EXPECT_EQ(panel->error()->technicalMessage, u"Choisissez un point d’arrivée avant de chercher le meilleur départ."_s);

    setArrival();
    answerWith(3);
    panel->search();
    time.advance(delay);
    ASSERT_TRUE(panel->hasResult());
    EXPECT_FALSE(panel->error());
    // Taking the destination away after a successful search shows that the error and the earlier
    // result can stand side by side.
    model->destination.set(std::nullopt);
    panel->search();
    EXPECT_TRUE(panel->error());
    EXPECT_TRUE(panel->hasResult());
    EXPECT_FALSE(panel->isLoading());
}

TEST_F(BestStartPanelTest, AFailureAndTheTimeLimitAreShownAndTheSearchCanStartAgain)
{
    openCard();
    setArrival();
    failWith("SERVICE_UNAVAILABLE", "Service indisponible.");
    panel->search();
    time.advance(delay);
    EXPECT_FALSE(panel->isLoading());
    EXPECT_FALSE(panel->hasResult());
    EXPECT_TRUE(panel->error());
    EXPECT_EQ(panel->error()->technicalMessage, u"Service indisponible."_s);
    EXPECT_TRUE(panel->canSearch());

    // a service that never answers: the limit ends the search and stops the work
    delay = 24h;
    answerWith(3);
    panel->search();
    // One millisecond short of the limit the search still runs, and the error of the first search
    // is already gone. The next millisecond ends it.
    time.advance(RoutingService::kTimeLimit - 1ms);
    EXPECT_TRUE(panel->isLoading());
    EXPECT_FALSE(panel->error());
    time.advance(1ms);
    EXPECT_FALSE(panel->isLoading());
    EXPECT_EQ(panel->error()->title, u"La connexion avec le serveur a été interrompue"_s);
    // The first search had finished with its failure, so the single cancellation comes from the
    // time limit.
    EXPECT_EQ(stopped, 1);
    EXPECT_TRUE(panel->canSearch());
}

TEST_F(BestStartPanelTest, TheCardGoingCancelsItsSearch)
{
    openCard();
    setArrival();
    answerWith(3);
    panel->search();
    // Halfway through the 10 second delay, so the service call is still asleep when the panel is
    // destroyed.
    time.advance(5s);
    panel.reset();
    // Lets the event loop run, so that work queued by the destruction is done before the count is
    // read.
    TestAsync::spin();
    EXPECT_EQ(stopped, 1);
    time.advance(RoutingService::kTimeLimit); // nothing is left to answer into
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(BestStartPanelTest, TheStoresCalculationDisablesTheSearchAndTheBestButton)
{
    openCard();
    setArrival();
    answerWith(4);
    panel->search();
    time.advance(delay);
    ASSERT_TRUE(panel->hasResult());

    // Keeps the store calculating for 30 virtual seconds, long enough to check the panel while it
    // waits.
    replies[u"ecmwf_ifs"_s] = ScriptedRouteReply(30s, serviceResult({serviceRoute(u"r1"_s, u"2026-05-01T12:00:00.000Z"_s)}));
    int storeFlags = 0;
    QObject::connect(panel.get(), &RtBestStartPanel::storeLoadingChanged, [&] { ++storeFlags; });
    // Row 2 departs two hours after the start of the window. Applying it sets the form's departure
    // and starts a calculation.
    panel->apply(2);
    TestAsync::spin();
    EXPECT_TRUE(model->isLoading());
    EXPECT_EQ(model->departure.get().toMSecsSinceEpoch(), qint64(panel->windowStart()) + 2 * kPanelHourMs);
    EXPECT_TRUE(panel->isStoreLoading());
    EXPECT_FALSE(panel->canSearch());
    EXPECT_GE(storeFlags, 1);
    // Taken while the calculation runs, so a further one started by the blocked button would show
    // as a higher count.
    const size_t calculations = calls.size();
    panel->applyBest(); // the card's button waits for the calculation
    TestAsync::spin();
    EXPECT_EQ(calls.size(), calculations);
    EXPECT_EQ(model->departure.get().toMSecsSinceEpoch(), qint64(panel->windowStart()) + 2 * kPanelHourMs);
    time.advance(30s);
    EXPECT_FALSE(model->isLoading());
    EXPECT_TRUE(panel->canSearch());
    EXPECT_TRUE(panel->hasResult()); // the answer stays on screen

    panel->applyBest();
    TestAsync::spin();
    // Once the store is free, the best row, index 1, moves the departure to one hour after the
    // start and adds exactly one calculation.
    EXPECT_EQ(model->departure.get().toMSecsSinceEpoch(), qint64(panel->windowStart()) + kPanelHourMs);
    EXPECT_EQ(calls.size(), calculations + 1);
}

TEST_F(BestStartPanelTest, RowsThatCannotBeUsedApplyNothing)
{
    openCard();
    setArrival();
    RtBestStartResult result;
    result.candidates = {routed(qint64(panel->windowStart()), 3, 10), routed(qint64(panel->windowStart()) + kPanelHourMs, 3, 10)};
    // Each entry is unusable in its own way: row 0 was skipped, row 1 has a departure that is not
    // a date, and the best index 5 lies beyond the two candidates.
    result.candidates[0].status = u"skipped"_s;
    result.candidates[1].departure = u"bientôt"_s;
    result.bestIndex = 5;
    reply_ = JSONValue::object({{"ok", true}, {"value", RoutingWire::tree(result)}});
    panel->search();
    time.advance(delay);
    ASSERT_TRUE(panel->hasResult());
    EXPECT_FALSE(panel->bestCard()[u"shown"_s].toBool());
    EXPECT_EQ(panel->rows()->index(1).data(RtBestStartRows::TimeRole).toString(), u"—"_s);
    const QDateTime before = model->departure.get();
    // Besides the two unusable rows, -1 and 2 lie just outside the list on either side.
    for (const int row : {-1, 0, 1, 2})
        panel->apply(row);
    panel->applyBest();
    TestAsync::spin();
    EXPECT_EQ(model->departure.get(), before);
    EXPECT_TRUE(calls.empty());
}

TEST_F(BestStartPanelTest, TenThousandCandidatesAreListed)
{
    openCard();
    setArrival();
    // The answer holds far more departures than the window asks for, and the panel lists what it
    // receives. Indices start at zero, so the best one, 9,999, is the last row.
    answerWith(10'000, 9'999);
    panel->search();
    time.advance(delay);
    ASSERT_TRUE(panel->hasResult());
    EXPECT_EQ(panel->rows()->rowCount(), 10'000);
    EXPECT_TRUE(panel->rows()->index(9'999).data(RtBestStartRows::BestRole).toBool());
}

} // namespace
