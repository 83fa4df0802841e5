// What the best start card makes of its window and of a sweep's answer: the window's checks,
// the count of departures (the router's own), each row's status, bar and colour, the
// recommended card and the summary, with answers a service should not send.
#include "Routing/UI/RtBestStartTexts.h"

#include "Routing/Router/RouterWeather.h"
#include "Routing/Router/WeatherRouter.h"
#include "Routing/Wire/RtISO8601.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>

#include <atomic>
#include <memory>
#include <limits>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// The text is parsed and dereferenced while the program starts, so it has to stay a time that
// epochMs can read. The evening is chosen so that windows from here cross the end of summer time
// in Paris, at 01:00 UTC on the 25th, seven hours in.
const qint64 kTextsStartMs = *RtISO8601::epochMs(u"2026-10-24T18:00:00.000Z"_s);
constexpr qint64 kTextsMinuteMs = 60'000;
constexpr qint64 kTextsHourMs = 3'600'000;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A window is given by its length and not by two dates, so an end equal to the start (0) or before
// it (negative) is as easy to write as a real one.
struct WindowCase
{
    // Also becomes the suffix of the test's name in googletest, so it holds letters only and must
    // not occur twice in the suite.
    const char *name;
    qint64 lengthMs;
    int stepMinutes;
    bool valid;
    // Departures expected, 0 for a window that is not valid. Every two hours over 48 h gives 2880
    // / 120 = 24 steps and so 25 departures; half an hour with a step of 60 gives 0 whole steps
    // and the start alone, 1.
    int count;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// WindowCase; without it a failing case is printed as raw bytes.
void PrintTo(const WindowCase &c, std::ostream *os)
{
    *os << c.name;
}

class BestStartWindowTest : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(BestStartWindowTest, ValidityAndCount)
{
    const WindowCase &c = GetParam();
    EXPECT_EQ(RtBestStartTexts::windowValid(kTextsStartMs, kTextsStartMs + c.lengthMs), c.valid);
    // Asked even when the window is refused: the count has to come back as 0 by itself, without
    // the caller checking windowValid first.
    EXPECT_EQ(RtBestStartTexts::candidateCount(kTextsStartMs, kTextsStartMs + c.lengthMs, c.stepMinutes), c.count);
}

// The count is what the router routes: every step from the start, the end included, at most
// its cap. The last night of summer time (25 October 2026 in Paris) changes nothing in UTC.
INSTANTIATE_TEST_SUITE_P(
    Windows, BestStartWindowTest,
    ::testing::Values(WindowCase{"twelveHoursHourly", 12 * kTextsHourMs, 60, true, 13},
                      WindowCase{"twelveHoursEveryThree", 12 * kTextsHourMs, 180, true, 5},
                      WindowCase{"acrossWinterTime", 24 * kTextsHourMs, 60, true, 25},
                      WindowCase{"fortyEightHoursCapped", 48 * kTextsHourMs, 60, true, int(RtBestStartSweep::kMaxDepartures)},
                      WindowCase{"fortyEightHoursEveryTwo", 48 * kTextsHourMs, 120, true, 25},
                      WindowCase{"fortyEightHoursAndASecond", 48 * kTextsHourMs + 1000, 60, false, 0},
                      WindowCase{"halfAnHour", 30 * kTextsMinuteMs, 60, true, 1},
                      WindowCase{"oneMinute", kTextsMinuteMs, 60, true, 1},
                      WindowCase{"oneMillisecond", 1, 60, true, 1},
                      WindowCase{"endAtTheStart", 0, 60, false, 0},
                      WindowCase{"endBeforeTheStart", -kTextsHourMs, 60, false, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Ties candidateCount to the sweep itself, so a change of the step, the end or the cap on one side
// alone fails here. Three steps over 2880 window lengths make 8640 sweeps, which is only practical
// because none of them computes a route.
TEST(BestStartCountTest, TheButtonCountsWhatTheRouterRoutes)
{
    // A sweep stopped before its first route still lists every departure it would route.
    const RouterAnalyticWeather calm([](double, double, qint64) { return RouterWeatherSample::wind(10, 270, 12); });
    RoutingRequest request;
    request.origin = {46, -5, u"A"_s};
    request.destination = {46.1, -5, u"B"_s};
    request.departure = RtISO8601::string(kTextsStartMs);
    request.boat = u"cruiser_40ft"_s;
    request.profiles = {RtRouteProfile::sailing};
    // Set before the first sweep and left so: the listing of departures is wanted, not their
    // routes.
    const std::atomic<bool> stopped{true};
    RouterContext context;
    // The context keeps plain addresses of the weather and the stop flag, so both must outlive
    // every sweep of the loop.
    context.weather = &calm;
    context.cancel = &stopped;
    for (const int step : {60, 120, 180}) {
        // Starts at one minute because an empty window is not valid, and ends at 48 h, the longest
        // length still accepted.
        for (qint64 minutes = 1; minutes <= 48 * 60; ++minutes) {
            const qint64 endMs = kTextsStartMs + minutes * kTextsMinuteMs;
            RtBestStartQuery query;
            query.window = RtBestStartTexts::window(kTextsStartMs, endMs, step);
            const auto outcome = WeatherRouter::bestStart(request, query, context, 1);
            // The outcome is a variant, and get_if gives null when it holds something other than a
            // result; the assertion then ends the test before the pointer is read.
            const auto *result = std::get_if<RtBestStartResult>(&outcome);
            ASSERT_TRUE(result) << minutes;
            // With an end at 90 minutes and a step of 60, both sides must say 2: the start and one
            // hour later. An assertion and not an expectation, so the first disagreement stops the
            // loop instead of filling the log.
            ASSERT_EQ(RtBestStartTexts::candidateCount(kTextsStartMs, endMs, step), int(result->candidates.size()))
                << minutes << " min every " << step;
        }
    }
}

// A plain test, run once and without the fixture of the same name; the parameterised cases are
// listed apart under the Windows prefix. Twelve hours from 18:00 end at 06:00 the next day, since
// the clocks going back in Paris do not touch UTC.
TEST(BestStartWindowTest, TheQuerySendsMillisecondUtcTimes)
{
    const RtBestStartWindow window = RtBestStartTexts::window(kTextsStartMs, kTextsStartMs + 12 * kTextsHourMs, 120);
    EXPECT_EQ(window.start, u"2026-10-24T18:00:00.000Z"_s);
    EXPECT_EQ(window.end, u"2026-10-25T06:00:00.000Z"_s);
    EXPECT_EQ(window.stepMinutes, 120);
}

// An omitted figure stays unset, as when a service leaves the field out, and is not zero. Arrival,
// error and the other fields keep their defaults; every candidate gets the same departure, so
// tests that compare departures set their own.
RtBestStartCandidate candidate(const char *status, std::optional<double> hours = {}, std::optional<double> knots = {})
{
    RtBestStartCandidate c;
    c.departure = u"2026-10-24T18:00:00.000Z"_s;
    c.status = QString::fromLatin1(status);
    c.durationH = hours;
    c.maxTwsKn = knots;
    return c;
}

// One candidate with all that its row shows. The four values are checked together because they do
// not follow from one another: an unknown status still shows its figures, yet its row cannot be
// used.
struct RowCase
{
    const char *name;
    RtBestStartCandidate candidate;
    QString status;
    bool usable;
    // Expected unless a case names another. The text changes with the candidate's error and not
    // with its usability, so unusable rows without an error expect this one too.
    QString tooltip = u"Calculer la route complète pour ce départ"_s;
};

void PrintTo(const RowCase &c, std::ostream *os)
{
    *os << c.name;
}

class BestStartRowTest : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(BestStartRowTest, StatusUseAndTooltip)
{
    const RowCase &c = GetParam();
    EXPECT_EQ(RtBestStartTexts::status(c.candidate), c.status);
    EXPECT_EQ(RtBestStartTexts::usable(c.candidate), c.usable);
    EXPECT_EQ(RtBestStartTexts::tooltip(c.candidate), c.tooltip);
}

// Takes the candidate by value and returns the changed copy, so helpers can be nested inside a
// case. The text is read as UTF-8 because of its accents, which a Latin-1 reading would garble.
RtBestStartCandidate withError(RtBestStartCandidate c, const char *error)
{
    c.error = QString::fromUtf8(error);
    return c;
}

// Sets the flag and leaves the status at what it was, so an "ok" candidate shows that the flag
// alone makes a row unusable.
RtBestStartCandidate incomplete(RtBestStartCandidate c)
{
    c.incomplete = true;
    return c;
}

// Minutes are rounded and knots cut: 5.5 h reads 5 h 30 and 18.7 kn reads 18. At 1 h 59.6 min the
// minutes round to 60, which must carry into 2 h 00 and not show as 1 h 60. Missing, NaN and
// infinite figures all read as zero.
INSTANTIATE_TEST_SUITE_P(
    Rows, BestStartRowTest,
    ::testing::Values(RowCase{"routed", candidate("ok", 5.5, 18.7), u"5 h 30 · 18 kn"_s, true},
                      RowCase{"roundedToTheMinute", candidate("ok", 1.0 + 59.6 / 60, 9.99), u"2 h 00 · 9 kn"_s, true},
                      RowCase{"noFigures", candidate("ok"), u"0 h 00 · 0 kn"_s, true},
                      RowCase{"figuresNotFinite", candidate("ok", kNaN, kInf), u"0 h 00 · 0 kn"_s, true},
                      RowCase{"skippedWithItsError", withError(candidate("skipped"), "Arrêté."), u"non calculé"_s, false, u"Arrêté."_s},
                      RowCase{"failed", candidate("failed"), u"impossible"_s, false},
                      RowCase{"pastTheWeather", incomplete(candidate("ok", 30, 12)), u"hors horizon"_s, false},
                      RowCase{"anUnknownStatus", candidate("queued", 2, 10), u"2 h 00 · 10 kn"_s, false}),
    [](const auto &info) { return std::string(info.param.name); });

// The index is passed on unchecked so that tests can hand over one outside the list. Profile, wind
// model, warnings and duration of the scan stay at their defaults.
RtBestStartResult answer(std::vector<RtBestStartCandidate> candidates, std::optional<qint64> bestIndex,
                         RtBestStartObjective objective = RtBestStartObjective::shortest)
{
    RtBestStartResult result;
    result.candidates = std::move(candidates);
    result.bestIndex = bestIndex;
    result.objective = objective;
    return result;
}

TEST(BestStartBarTest, TheLongestFillsAndEveryRoutedOneShows)
{
    // The scale is the longest finite duration, here 10; the infinite one is left out, or every
    // other bar would shrink to nothing. Against it 0.2 h gives 0.02, which is raised to the
    // floor, and 5 h gives 0.5.
    const std::vector<RtBestStartCandidate> candidates{candidate("ok", 10), candidate("ok", 0.2), candidate("failed"),
                                                       candidate("ok", kInf), candidate("ok", 5)};
    const double scale = RtBestStartTexts::barScale(candidates);
    EXPECT_EQ(scale, 10);
    EXPECT_EQ(RtBestStartTexts::barFraction(candidates[0].durationH, scale), 1.0);
    EXPECT_EQ(RtBestStartTexts::barFraction(candidates[1].durationH, scale), RtBestStartTexts::kBarFloor);
    EXPECT_EQ(RtBestStartTexts::barFraction(candidates[2].durationH, scale), std::nullopt);
    // An infinite duration has no bar, just like a missing one, although its status is "ok".
    EXPECT_EQ(RtBestStartTexts::barFraction(candidates[3].durationH, scale), std::nullopt);
    EXPECT_EQ(RtBestStartTexts::barFraction(candidates[4].durationH, scale), 0.5);
    // Passages under an hour are drawn against an hour; no passage at all against one too.
    EXPECT_EQ(RtBestStartTexts::barScale({candidate("ok", 0.5)}), 1);
    EXPECT_EQ(RtBestStartTexts::barScale({candidate("skipped")}), 1);
    // A negative duration is raised to the floor too, so no negative width can come out of it.
    EXPECT_EQ(RtBestStartTexts::barFraction(-3.0, 1), RtBestStartTexts::kBarFloor);
}

// The best departure is violet whatever else holds for it. Rose needs three things at once: the
// arrive-by objective, a candidate marked late and a row that can be used. What remains is sky
// blue.
TEST(BestStartBarTest, VioletBestRoseLateSkyBlueElse)
{
    RtBestStartCandidate late = candidate("ok", 4);
    late.onTime = false;
    RtBestStartCandidate onTime = candidate("ok", 5);
    onTime.onTime = true;
    // Copied after late has received its onTime flag, so it differs from it by the incomplete flag
    // alone.
    RtBestStartCandidate lateUnusable = incomplete(late);
    const QString violet = QString::fromLatin1(RtBestStartTexts::kViolet);
    const QString rose = QString::fromLatin1(RtBestStartTexts::kRose);
    const QString sky = QString::fromLatin1(RtBestStartTexts::kSkyBlue);

    const RtBestStartResult arriveBy = answer({late, onTime, lateUnusable}, 1, RtBestStartObjective::arriveBy);
    EXPECT_EQ(RtBestStartTexts::barColour(arriveBy, 0), rose);
    EXPECT_EQ(RtBestStartTexts::barColour(arriveBy, 1), violet);
    EXPECT_EQ(RtBestStartTexts::barColour(arriveBy, 2), sky);
    EXPECT_EQ(RtBestStartTexts::barKind(arriveBy, 0), RtBestStartTexts::BarKind::late);
    EXPECT_EQ(RtBestStartTexts::barKind(arriveBy, 1), RtBestStartTexts::BarKind::best);
    // The onTime kind is also what is left when neither of the others applies: this candidate is
    // late, but its row cannot be used.
    EXPECT_EQ(RtBestStartTexts::barKind(arriveBy, 2), RtBestStartTexts::BarKind::onTime);
    // The same late candidate under the shortest objective: with no arrival time to keep, its flag
    // is ignored and the bar is sky blue.
    const RtBestStartResult shortest = answer({late, onTime}, 1);
    EXPECT_EQ(RtBestStartTexts::barColour(shortest, 0), sky);
    EXPECT_EQ(RtBestStartTexts::barColour(shortest, 1), violet);
}

// Covers no index, one below the list, one just past its two entries, and the largest qint64,
// which would become another number if narrowed to int. Each must act as no recommendation for the
// card, the subtitle and the bar alike.
TEST(BestStartBestTest, AnIndexOutsideTheListIsNoRecommendation)
{
    const std::vector<RtBestStartCandidate> two{candidate("ok", 3, 12), candidate("ok", 2, 14)};
    for (const std::optional<qint64> index : {std::optional<qint64>(), std::optional<qint64>(-1), std::optional<qint64>(2),
                                              std::optional<qint64>(std::numeric_limits<qint64>::max())}) {
        const RtBestStartResult result = answer(two, index);
        EXPECT_EQ(RtBestStartTexts::best(result), nullptr);
        EXPECT_EQ(RtBestStartTexts::subtitle(&result), u"Balayer une fenêtre et laisser la météo choisir l’heure"_s);
        EXPECT_EQ(RtBestStartTexts::barColour(result, 0), QString::fromLatin1(RtBestStartTexts::kSkyBlue));
    }
    const RtBestStartResult result = answer(two, 1);
    // The address is compared, not the content: best points into the result's own list, so the
    // pointer is good only as long as that result lives and its list is unchanged.
    ASSERT_EQ(RtBestStartTexts::best(result), &result.candidates[1]);
    EXPECT_TRUE(RtBestStartTexts::subtitle(&result).startsWith(u"Recommandé : "_s));
    EXPECT_TRUE(RtBestStartTexts::subtitle(&result).endsWith(u" · 2 h 00"_s));
    // Null stands for no answer at all and gives the same invitation as an answer without a usable
    // index.
    EXPECT_EQ(RtBestStartTexts::subtitle(nullptr), u"Balayer une fenêtre et laisser la météo choisir l’heure"_s);
}

TEST(BestStartBestTest, TheCardsFiguresAndTitle)
{
    // A default-constructed QLocale is a copy of the current default, so it has to be taken before
    // the default is replaced. The French locale gives the decimal commas expected below.
    const QLocale previous;
    QLocale::setDefault(QLocale(u"fr_FR"_s));
    // A shared_ptr built with a deleter calls it even for a null pointer, so the former locale
    // comes back however the test ends; a unique_ptr would skip the call.
    const std::shared_ptr<void> restore(nullptr, [previous](void *) { QLocale::setDefault(previous); });
    RtBestStartCandidate best = candidate("ok", 5.5, 18.7);
    best.distanceNm = 32.46;
    best.maxWaveM = 1.24;
    best.engineH = 1.25;
    // Distance, sea and engine are rounded to one decimal, 32.46 to 32,5 and 1.25 to 1,3, while
    // the wind is cut from 18.7 to 18 as in the rows.
    EXPECT_EQ(RtBestStartTexts::bestFigures(best), u"5 h 30 · 32,5 NM · vent max 18 kn · mer 1,2 m · moteur 1,3 h"_s);
    const RtBestStartCandidate bare = candidate("ok");
    // Missing figures differ: distance becomes a dash, duration, wind and sea read zero, and the
    // engine part is left out altogether.
    EXPECT_EQ(RtBestStartTexts::bestFigures(bare), u"0 h 00 · — NM · vent max 0 kn · mer 0,0 m"_s);
    EXPECT_TRUE(RtBestStartTexts::bestTimes(bare).endsWith(u" → —"_s));
    EXPECT_EQ(RtBestStartTexts::bestTitle(answer({best}, 0)), u"Passage le plus court"_s);
    EXPECT_EQ(RtBestStartTexts::bestTitle(answer({best}, 0, RtBestStartObjective::arriveBy)), u"Départ le plus tardif à l’heure"_s);
}

// The line appears only under the arrive-by objective and only when the recommended departure is
// not itself the quickest. With the 4 h departure recommended, it names the one of 2 h.
TEST(BestStartBestTest, TheQuickestLineOnlyWhenItIsAnotherDeparture)
{
    RtBestStartCandidate early = candidate("ok", 3);
    early.departure = u"2026-10-24T18:00:00.000Z"_s;
    RtBestStartCandidate quick = candidate("ok", 2);
    quick.departure = u"2026-10-24T19:00:00.000Z"_s;
    RtBestStartCandidate late = candidate("ok", 4);
    late.departure = u"2026-10-24T20:00:00.000Z"_s;
    // The shortest duration of all, 1 h, but failed: it must not be taken for the quickest.
    RtBestStartCandidate quickButFailed = candidate("failed", 1);
    const std::vector<RtBestStartCandidate> all{early, quick, late, quickButFailed};

    const std::optional<QString> line = RtBestStartTexts::quickestLine(answer(all, 2, RtBestStartObjective::arriveBy));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->startsWith(u"Passage le plus court : départ "_s));
    EXPECT_TRUE(line->endsWith(u" (2 h 00)."_s));
    EXPECT_EQ(RtBestStartTexts::quickestLine(answer(all, 1, RtBestStartObjective::arriveBy)), std::nullopt);
    // Under the shortest objective there is no line, even though index 2 is not the quickest here.
    EXPECT_EQ(RtBestStartTexts::quickestLine(answer(all, 2)), std::nullopt);
}

// A routed departure counts even when it runs past the weather, and a skipped one does not, hence
// 2/3. Milliseconds are cut to whole seconds, 12 987 giving 12, and each warning follows as an
// entry of its own.
TEST(BestStartSummaryTest, ProfileModelCountsAndWarnings)
{
    RtBestStartResult result = answer({candidate("ok", 2), incomplete(candidate("ok", 30)), candidate("skipped")}, 0);
    result.scanMs = 12'987;
    result.warnings = std::vector<QString>{u"Fenêtre tronquée."_s};
    EXPECT_EQ(RtBestStartTexts::summary(result),
              QStringList({u"Voile + moteur · Modèle météo · 2/3 départs routés en 12 s."_s, u"Fenêtre tronquée."_s}));
    result.profile = RtRouteProfile::sailing;
    result.windModel = u"ecmwf_ifs"_s;
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the seconds
    // are computed; it reads as 0 s.
    result.scanMs = kNaN;
    result.warnings.reset();
    EXPECT_EQ(RtBestStartTexts::summary(result), QStringList(u"Full voile · ecmwf_ifs · 2/3 départs routés en 0 s."_s));
    result.profile = RtRouteProfile::fastest;
    // A model name that is present but holds no text gets the same generic wording as one that is
    // missing.
    result.windModel = QString();
    EXPECT_EQ(RtBestStartTexts::summary(result).front(), u"Voile + moteur · Modèle météo · 2/3 départs routés en 0 s."_s);
}

TEST(BestStartTimeTest, AnUnreadableTimeIsADash)
{
    // A word, and a text with the shape of a date but a month 13, must both give the dash and not
    // a shifted date.
    for (const char *text : {"", "demain", "2026-13-40T99:00:00Z"})
        EXPECT_EQ(RtBestStartTexts::shortTime(QString::fromLatin1(text)), u"—"_s) << text;
    EXPECT_EQ(RtBestStartTexts::shortTime(std::nullopt), u"—"_s);
    // This one has no milliseconds, unlike the times the tests send, and must still be read. Only
    // that some time comes out is checked, not its wording.
    EXPECT_NE(RtBestStartTexts::shortTime(u"2026-10-24T18:00:00Z"_s), u"—"_s);
}

} // namespace
