/*
 * Feeds hand-built summaries and manoeuvre lists to PerfAnalysis::coachingInsights and compares
 * the notes that come back, mainly by their ids and order, and in chosen rows by their full French
 * text. Small builders fill in only the figures a rule reads, starting from a summary that
 * triggers no note, so each row isolates one threshold. One parameterised suite covers the rules
 * on both sides of their limits and with absent, NaN or infinite figures. A second passes extreme
 * inputs and scans the texts for unusable values. The remaining tests pin the order of notes
 * across tones, the choice of the costliest tack, the raw values of tones, and equality and
 * hashing.
 */
#include "Performance/PerfInsight.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// NaN compares false with everything, itself included, so a plain threshold test can let it
// through or drop it depending on how the comparison is written. Rows using it check that the
// affected note is left out.
constexpr double kCoachNaN = std::numeric_limits<double>::quiet_NaN();
// Unlike NaN, infinity does pass a "greater than" threshold, so a rule can fire on it and is then
// left with a figure that cannot be printed.
constexpr double kCoachInf = std::numeric_limits<double>::infinity();
/** 2026-06-14 12:32 UTC, 14:32 in Paris, the tests' time zone. */
constexpr double kCoachTackTime = 1'781'440'320'000;

/** Readings every 2 s, wind known, nothing sailed: nothing to say. */
PerfSummary coachQuiet()
{
    // A default PerfSummary reports no wind, as the DefaultSummaryHasNoWind row shows, and that
    // silences the other rules. Clearing noWind is therefore what lets a row reach the rule it
    // tests.
    PerfSummary s;
    s.noWind = false;
    // Two seconds is well under the 10 s above which the low-rate note appears, so that note stays
    // out of rows that are not about it.
    s.sampleSeconds = 2;
    return s;
}

// Fills the overall figures of one point of sail and leaves its port and starboard halves alone,
// so it can be combined with coachSides in either order. Angles are in degrees and percentages run
// on a 0 to 100 scale. The target is a plain double, so a row that needs it absent must reset it
// afterwards.
void coachPos(PerfPosStats &p, double seconds, double absTwa, double targetTwa, double pct, std::optional<double> vmgPct,
              std::optional<double> lost = std::nullopt)
{
    p.seconds = seconds;
    p.absTwa = absTwa;
    p.targetTwa = targetTwa;
    p.pct = pct;
    p.vmgPct = vmgPct;
    p.timeLostSeconds = lost;
}

// Sets only the per-tack halves and not the overall duration or angle, which lets the balance rows
// run without also earning an angle note. The argument order is port first, then starboard.
void coachSides(PerfPosStats &p, double portPct, double portSeconds, double starboardPct, double starboardSeconds)
{
    p.port.pct = portPct;
    p.port.seconds = portSeconds;
    p.starboard.pct = starboardPct;
    p.starboard.seconds = starboardSeconds;
}

// Builds a turn named by the tack it ends on; the tack it starts from is derived as the opposite
// one, so the two can never agree. Times are milliseconds since the epoch. The defaults give a
// scored turn with a 20 s recovery, which a tack note needs in order to be complete.
PerfManeuver coachTurn(PerfManeuverType type, PerfTack to, std::optional<double> loss, std::optional<double> recovery = 20,
                       double t = kCoachTackTime, bool scored = true)
{
    PerfManeuver m;
    m.type = type;
    m.to = to;
    m.from = to == PerfTack::port ? PerfTack::starboard : PerfTack::port;
    m.t = t;
    m.lossSeconds = loss;
    m.recoverySeconds = recovery;
    m.scored = scored;
    return m;
}

// Shorthand for a scored tack; a row that needs an unscored one must clear the flag itself or call
// coachTurn.
PerfManeuver coachTack(PerfTack to, std::optional<double> loss, std::optional<double> recovery = 20, double t = kCoachTackTime)
{
    return coachTurn(PerfManeuverType::tack, to, loss, recovery, t);
}

PerfWindBand coachBand(const char *label, double min, double max, double seconds, std::optional<double> pct)
{
    // Aggregate initialisation goes by position, so reordering the members of PerfWindBand could
    // swap the bounds and the duration without an error, all three being doubles here.
    return {QString::fromUtf8(label), min, max, seconds, pct};
}

// Builds an expected note from UTF-8 literals. Leaving out the gain gives an absent optional, not
// an empty text, and the comparison with a real note tells the two apart.
PerfInsight coachNote(const char *id, PerfInsightTone tone, const char *area, const char *title, const char *detail,
                      std::optional<const char *> gain = std::nullopt)
{
    // The values follow the member order of PerfInsight. The conditional wraps the converted gain
    // in an optional so that both branches have the same type.
    return {QString::fromUtf8(id), tone, QString::fromUtf8(area), QString::fromUtf8(title), QString::fromUtf8(detail),
            gain ? std::optional(QString::fromUtf8(*gain)) : std::nullopt};
}

// Keeps the order of the notes, so comparing the result checks which rules fired and also how
// their notes are sorted.
std::vector<QString> coachIds(const std::vector<PerfInsight> &notes)
{
    std::vector<QString> ids;
    for (const PerfInsight &n : notes)
        ids.push_back(n.id);
    return ids;
}

using CoachSetup = std::function<void(PerfSummary &, std::vector<PerfManeuver> &)>;

// One row of the rule tests: a change applied to the quiet summary and an empty manoeuvre list,
// and the notes that must follow.
struct CoachCase
{
    // Becomes part of the test's name, so it has to be unique within its instantiation and made of
    // characters GoogleTest accepts there: letters and digits, no spaces or dashes.
    const char *name;
    // Receives both inputs by reference; a setup that touches neither leaves the quiet case, which
    // must yield no notes.
    CoachSetup setup;
    // The complete list in its expected order, so an unexpected extra note fails the row just as a
    // missing one does. Empty means that nothing may be said.
    std::vector<QString> ids;
    std::optional<PerfInsight> first; // the first note whole, texts included, where the row checks them
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name on
// failure; without it the struct would be dumped as raw bytes.
void PrintTo(const CoachCase &c, std::ostream *os) { *os << c.name; }

// Needs no state of its own: the inputs are rebuilt inside the test body, so rows cannot affect
// one another.
class PerfCoachRule : public testing::TestWithParam<CoachCase>
{
};

TEST_P(PerfCoachRule, FiresOnlyPastItsThreshold)
{
    PerfSummary summary = coachQuiet();
    std::vector<PerfManeuver> maneuvers;
    GetParam().setup(summary, maneuvers);
    const std::vector<PerfInsight> notes = PerfAnalysis::coachingInsights(summary, maneuvers);
    EXPECT_EQ(coachIds(notes), GetParam().ids);
    // EXPECT_EQ does not stop the test, so after a mismatch in ids the list may still be empty,
    // and calling front() on an empty vector is undefined.
    if (GetParam().first && !notes.empty()) {
        EXPECT_EQ(notes.front(), *GetParam().first);
    }
}

// Kept apart because it is used twice: as the expected note of the no-wind row and as the sample
// value of the equality and hash test.
const PerfInsight kNoWindNote = coachNote(
    "no-wind", PerfInsightTone::info, "data", "Pas de données de vent",
    "Sans vent vrai, la comparaison à la polaire, la VMG et la détection des virements sont impossibles. Branchez une "
    "girouette-anémomètre NMEA pour débloquer l’analyse.");

// Mean loss is (8 + 12.5 + 6.5) / 3 = 9 s, and mean recovery over the two known values is (20 +
// 25) / 2 = 22.5 s, printed as 23. The only turn to starboard costs 5.25 s more than the port mean
// of 7.25 s, yet rows using this list expect no tack-side note: a single tack on one side is not
// enough to compare.
const std::vector<PerfManeuver> kCoachThreeTacks{coachTack(PerfTack::port, 8, 20), coachTack(PerfTack::starboard, 12.5, 25),
                                                 coachTack(PerfTack::port, 6.5, std::nullopt, kCoachTackTime + 600'000)};

// Angle limits are tested on unrounded values while the texts show rounded ones: 45.4° against 42°
// is 3.4° wide, fires up-foot and prints 3°. Exactly 3° upwind or 6° downwind does not count as
// off target, so 45° or 144° can still earn a "good" note once VMG reaches 97%. Exactly 180 s of
// upwind sailing is too short for a note. A lost time of 0, as in UpPinch, gives no gain text.
INSTANTIATE_TEST_SUITE_P(
    DataAndAngles, PerfCoachRule,
    testing::Values(
        CoachCase{"NoWindSaysOnlyThat",
                  [](PerfSummary &s, std::vector<PerfManeuver> &m) {
                      // The figures that follow would otherwise earn low-rate, up-foot and
                      // tack-loss notes: a 30 s gap, 8° too wide, and three tacks averaging 9 s.
                      // Expecting a single note shows that missing wind overrides them all.
                      s.noWind = true;
                      s.sampleSeconds = 30;
                      coachPos(s.upwind, 600, 50, 42, 99, 90);
                      m = kCoachThreeTacks;
                  },
                  {u"no-wind"_s}, kNoWindNote},
        CoachCase{"NothingToSay", [](PerfSummary &, std::vector<PerfManeuver> &) {}, {}, std::nullopt},
        CoachCase{"LowRate", [](PerfSummary &s, std::vector<PerfManeuver> &) { s.sampleSeconds = 10.4; }, {u"low-rate"_s},
                  coachNote("low-rate", PerfInsightTone::info, "data", "Fréquence de mesure faible",
                            "Un point toutes les 10 s : les tendances sont fiables, le détail des manœuvres l’est moins (idéal ≤ 5 s).")},
        CoachCase{"LowRateAtTenSeconds", [](PerfSummary &s, std::vector<PerfManeuver> &) { s.sampleSeconds = 10; }, {}, std::nullopt},
        CoachCase{"UpFoot", [](PerfSummary &s, std::vector<PerfManeuver> &) { coachPos(s.upwind, 600, 45.4, 42, 98, 93.2, 75); },
                  {u"up-foot"_s},
                  coachNote("up-foot", PerfInsightTone::improve, "upwind", "Au près, vous abattez de 3°",
                            "Angle moyen 45° pour une cible de 42°. La vitesse suit (98\u00A0% de la polaire) mais la VMG plafonne à 93\u00A0%. "
                            "Remontez progressivement vers la cible en gardant le bateau à la vitesse cible.",
                            "1 min 15 s perdues au près")},
        CoachCase{"UpFootWithinThreeDegrees", [](PerfSummary &s, std::vector<PerfManeuver> &) { coachPos(s.upwind, 600, 44.6, 42, 98, 93); },
                  {}, std::nullopt},
        CoachCase{"UpFootWithoutVmgSaysNothing",
                  [](PerfSummary &s, std::vector<PerfManeuver> &) { coachPos(s.upwind, 600, 45.4, 42, 98, std::nullopt, 75); }, {},
                  std::nullopt},
        CoachCase{"UpPinch", [](PerfSummary &s, std::vector<PerfManeuver> &) { coachPos(s.upwind, 600, 38.6, 42, 96.5, 95, 0); },
                  {u"up-pinch"_s},
                  coachNote("up-pinch", PerfInsightTone::improve, "upwind", "Au près, vous pincez de 3°",
                            "Angle moyen 39° pour une cible de 42°, vitesse à 97\u00A0% de la polaire. Abattez légèrement pour relancer : la "
                            "VMG progresse souvent plus vite que l’angle ne se perd.")},
        CoachCase{"UpPinchAtFullSpeedIsGood", [](PerfSummary &s, std::vector<PerfManeuver> &) { coachPos(s.upwind, 600, 38.6, 42, 97, 97); },
                  {u"up-good"_s}, std::nullopt},
        CoachCase{"UpGoodAtThreeDegreesWide", [](PerfSummary &s, std::vector<PerfManeuver> &) { coachPos(s.upwind, 600, 45, 42, 98, 97); },
                  {u"up-good"_s},
                  coachNote("up-good", PerfInsightTone::strength, "upwind", "Près dans les cibles",
                            "VMG à 97\u00A0% de la cible pour un angle moyen de 45° (cible 42°).")},
        CoachCase{"UpGoodWideButSlow", [](PerfSummary &s, std::vector<PerfManeuver> &) { coachPos(s.upwind, 600, 47, 42, 95, 98); },
                  {u"up-good"_s}, std::nullopt},
        CoachCase{"UpGoodBelowTarget", [](PerfSummary &s, std::vector<PerfManeuver> &) { coachPos(s.upwind, 600, 45, 42, 98, 96.9); }, {},
                  std::nullopt},
        CoachCase{"UpwindForThreeMinutesExactly",
                  [](PerfSummary &s, std::vector<PerfManeuver> &) { coachPos(s.upwind, 180, 50, 42, 99, 90); }, {}, std::nullopt},
        CoachCase{"UpwindWithoutTargetAngle",
                  [](PerfSummary &s, std::vector<PerfManeuver> &) {
                      // A VMG of 99% would normally earn up-good, so the silence expected here
                      // comes from the missing target angle alone.
                      coachPos(s.upwind, 600, 50, 42, 99, 99);
                      s.upwind.targetTwa.reset();
                  },
                  {}, std::nullopt},
        CoachCase{"DownHigh", [](PerfSummary &s, std::vector<PerfManeuver> &) { coachPos(s.downwind, 900, 143.9, 150, 80, 99, 30); },
                  {u"down-high"_s},
                  coachNote("down-high", PerfInsightTone::improve, "downwind", "Au portant, vous êtes 6° trop haut",
                            "Angle moyen 144° pour une cible de 150°. La vitesse est là (80\u00A0%), mais une partie part en travers du vent. "
                            "Descendez dans les surventes, remontez dans les molles.",
                            "30 s perdues au portant")},
        CoachCase{"DownHighAtSixDegreesIsGood",
                  [](PerfSummary &s, std::vector<PerfManeuver> &) { coachPos(s.downwind, 900, 144, 150, 80, 97); }, {u"down-good"_s},
                  coachNote("down-good", PerfInsightTone::strength, "downwind", "Portant dans les cibles",
                            "VMG à 97\u00A0% de la cible, angle moyen 144° (cible 150°).")},
        CoachCase{"DownLow", [](PerfSummary &s, std::vector<PerfManeuver> &) { coachPos(s.downwind, 900, 156.1, 150, 101, 90); },
                  {u"down-low"_s},
                  coachNote("down-low", PerfInsightTone::improve, "downwind", "Au portant, vous êtes 6° trop bas",
                            "Angle moyen 156° pour une cible de 150°, à 101\u00A0% de la vitesse cible. Lofez de quelques degrés pour garder "
                            "le bateau vivant.")},
        CoachCase{"DownLowAtSixDegrees", [](PerfSummary &s, std::vector<PerfManeuver> &) { coachPos(s.downwind, 900, 156, 150, 101, 96); },
                  {}, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// The limits differ in whether they include the boundary. A 4-point gap between tacks fires and
// 3.9 does not, but each tack needs more than 120 s. Tack and gybe losses must exceed 8 s on
// average, over at least three tacks or two gybes. A wind band must have more than 300 s and lie
// at least 5 points below the best one.
INSTANTIATE_TEST_SUITE_P(
    BalanceManoeuvresAndWind, PerfCoachRule,
    testing::Values(
        CoachCase{"BalanceUpwind", [](PerfSummary &s, std::vector<PerfManeuver> &) { coachSides(s.upwind, 90, 121, 95, 121); },
                  {u"balance-près"_s},
                  coachNote("balance-près", PerfInsightTone::improve, "balance", "Au près, tribord amures va 5\u00A0% plus vite",
                            "95\u00A0% contre 90\u00A0% de la polaire. Comparez les réglages bâbord amures (chariot, barreur, position de "
                            "l’équipage) ou une différence de vent entre les bords.")},
        CoachCase{"BalanceOfFourPoints", [](PerfSummary &s, std::vector<PerfManeuver> &) { coachSides(s.upwind, 94, 121, 90, 121); },
                  {u"balance-près"_s},
                  coachNote("balance-près", PerfInsightTone::improve, "balance", "Au près, bâbord amures va 4\u00A0% plus vite",
                            "94\u00A0% contre 90\u00A0% de la polaire. Comparez les réglages tribord amures (chariot, barreur, position de "
                            "l’équipage) ou une différence de vent entre les bords.")},
        CoachCase{"BalanceUnderFourPoints", [](PerfSummary &s, std::vector<PerfManeuver> &) { coachSides(s.upwind, 93.9, 121, 90, 121); },
                  {}, std::nullopt},
        CoachCase{"BalanceWithTwoMinutesOnATack",
                  [](PerfSummary &s, std::vector<PerfManeuver> &) { coachSides(s.upwind, 80, 120, 95, 121); }, {}, std::nullopt},
        CoachCase{"BalanceDownwind", [](PerfSummary &s, std::vector<PerfManeuver> &) { coachSides(s.downwind, 90, 300, 95, 300); },
                  {u"balance-portant"_s},
                  coachNote("balance-portant", PerfInsightTone::improve, "balance", "Au Portant, tribord amures va 5\u00A0% plus vite",
                            "95\u00A0% contre 90\u00A0% de la polaire. Comparez les réglages bâbord amures (chariot, barreur, position de "
                            "l’équipage) ou une différence de vent entre les bords.")},
        CoachCase{"TackSideOfThreeSecondsAndHalfAgain",
                  [](PerfSummary &, std::vector<PerfManeuver> &m) {
                      // The side rule needs both a 3 s gap and a ratio of one and a half, and 9
                      // against 6 meets each exactly. The overall mean of 7.5 s is low enough for
                      // tack-good, but that praise is not expected next to a weak side.
                      m = {coachTack(PerfTack::port, 6), coachTack(PerfTack::starboard, 9), coachTack(PerfTack::port, 6),
                           coachTack(PerfTack::starboard, 9)};
                  },
                  {u"tack-side"_s},
                  coachNote("tack-side", PerfInsightTone::improve, "maneuvers", "Les virements vers tribord coûtent 3 s de plus",
                            "9 s perdues en moyenne vers tribord amures contre 6 s dans l’autre sens. Souvent un choix d’écoute ou une "
                            "passerelle d’équipier plus lente de ce côté : filmez un virement de chaque bord pour comparer.")},
        CoachCase{"TackSideUnderHalfAgain",
                  [](PerfSummary &, std::vector<PerfManeuver> &m) {
                      // The gap is again 3 s, but 11 / 8 is only 1.375, so no side note. The mean
                      // of 9.5 s still exceeds 8 s and gives tack-loss.
                      m = {coachTack(PerfTack::port, 8), coachTack(PerfTack::starboard, 11), coachTack(PerfTack::port, 8),
                           coachTack(PerfTack::starboard, 11)};
                  },
                  {u"tack-loss"_s}, std::nullopt},
        CoachCase{"TackSideWithLossNote",
                  [](PerfSummary &, std::vector<PerfManeuver> &m) {
                      // Here 14 against 8 meets both side conditions and the mean of 11 s exceeds
                      // 8 s, so the two notes appear together, side first. The weaker side is now
                      // port, which checks that the wording follows the data.
                      m = {coachTack(PerfTack::starboard, 8), coachTack(PerfTack::port, 14), coachTack(PerfTack::starboard, 8),
                           coachTack(PerfTack::port, 14)};
                  },
                  {u"tack-side"_s, u"tack-loss"_s},
                  coachNote("tack-side", PerfInsightTone::improve, "maneuvers", "Les virements vers bâbord coûtent 6 s de plus",
                            "14 s perdues en moyenne vers bâbord amures contre 8 s dans l’autre sens. Souvent un choix d’écoute ou une "
                            "passerelle d’équipier plus lente de ce côté : filmez un virement de chaque bord pour comparer.")},
        CoachCase{"TackLoss", [](PerfSummary &, std::vector<PerfManeuver> &m) { m = kCoachThreeTacks; }, {u"tack-loss"_s},
                  coachNote("tack-loss", PerfInsightTone::improve, "maneuvers", "Virements : 9 s perdues en moyenne",
                            "3 virements, relance à 90\u00A0% en 23 s. Le plus coûteux (12,5 s) date de 14:32. Travaillez la sortie : "
                            "bateau légèrement abattu et écoute choquée jusqu’à la vitesse cible.",
                            "9 s récupérables sur la séance")},
        CoachCase{"TackLossOfTenTacks",
                  [](PerfSummary &, std::vector<PerfManeuver> &m) {
                      // Even indexes turn to starboard, so the sides are equal and no side note
                      // interferes. All losses tie at 9 s, and the tack named is the first, at
                      // 14:32. The gain grows with the count: 3 s per tack gives 30 s for ten, as
                      // it gives 9 s for the three tacks of the TackLoss row.
                      for (int i = 0; i < 10; ++i)
                          m.push_back(coachTack(i % 2 ? PerfTack::port : PerfTack::starboard, 9, 20, kCoachTackTime + i * 60'000));
                  },
                  {u"tack-loss"_s},
                  coachNote("tack-loss", PerfInsightTone::improve, "maneuvers", "Virements : 9 s perdues en moyenne",
                            "10 virements, relance à 90\u00A0% en 20 s. Le plus coûteux (9 s) date de 14:32. Travaillez la sortie : "
                            "bateau légèrement abattu et écoute choquée jusqu’à la vitesse cible.",
                            "30 s récupérables sur la séance")},
        CoachCase{"TacksOfEightSecondsAreGood",
                  [](PerfSummary &, std::vector<PerfManeuver> &m) {
                      // (7 + 9 + 8) / 3 is exactly 8 s, the highest mean still praised. The absent
                      // recovery is left out of its average, which stays at 20 s and does not drop
                      // to 13.
                      m = {coachTack(PerfTack::port, 7), coachTack(PerfTack::starboard, 9), coachTack(PerfTack::port, 8, std::nullopt)};
                  },
                  {u"tack-good"_s},
                  coachNote("tack-good", PerfInsightTone::strength, "maneuvers", "Virements efficaces",
                            "3 virements à 8 s de perte moyenne, relance en 20 s.")},
        CoachCase{"TwoTacksSayNothing",
                  [](PerfSummary &, std::vector<PerfManeuver> &m) { m = {coachTack(PerfTack::port, 20), coachTack(PerfTack::starboard, 20)}; },
                  {}, std::nullopt},
        CoachCase{"UnscoredTacksAreIgnored",
                  [](PerfSummary &, std::vector<PerfManeuver> &m) {
                      // The row gets its own copy, so clearing the flags leaves the shared
                      // constant intact for the other rows.
                      m = kCoachThreeTacks;
                      for (PerfManeuver &tack : m)
                          tack.scored = false;
                      // This tack is scored but has no loss, the other way for a tack to be
                      // unusable, so no usable tack remains.
                      m.push_back(coachTack(PerfTack::port, std::nullopt));
                  },
                  {}, std::nullopt},
        CoachCase{"GybeLoss",
                  [](PerfSummary &, std::vector<PerfManeuver> &m) {
                      // The mean of 9.5 s is printed as 10. Unlike a tack-loss note, this one
                      // carries no gain.
                      m = {coachTurn(PerfManeuverType::gybe, PerfTack::port, 9), coachTurn(PerfManeuverType::gybe, PerfTack::starboard, 10)};
                  },
                  {u"gybe-loss"_s},
                  coachNote("gybe-loss", PerfInsightTone::improve, "maneuvers", "Empannages : 10 s perdues en moyenne",
                            "2 empannages. Gardez de la vitesse à l’entrée et limitez l’abattée pendant la bascule.")},
        CoachCase{"GybesOfEightSeconds",
                  [](PerfSummary &, std::vector<PerfManeuver> &m) {
                      // Exactly 8 s earns nothing, and there is no praise for good gybes as there
                      // is for tacks.
                      m = {coachTurn(PerfManeuverType::gybe, PerfTack::port, 8), coachTurn(PerfManeuverType::gybe, PerfTack::starboard, 8)};
                  },
                  {}, std::nullopt},
        CoachCase{"OneGybe", [](PerfSummary &, std::vector<PerfManeuver> &m) { m = {coachTurn(PerfManeuverType::gybe, PerfTack::port, 30)}; },
                  {}, std::nullopt},
        CoachCase{"WindBandFiveBelow",
                  [](PerfSummary &s, std::vector<PerfManeuver> &) {
                      // The light band has the lowest figure, 50%, but its 200 s are too few for
                      // it to count. That leaves 90% against 95%, exactly the 5 points required.
                      // An upper bound of 99 is printed as "+" and not as a number.
                      s.windBands = {coachBand("Petit temps", 0, 8, 200, 50), coachBand("Médium", 8, 14, 600, 95),
                                     coachBand("Fort", 20, 99, 400, 90)};
                  },
                  {u"wind-band"_s},
                  coachNote("wind-band", PerfInsightTone::info, "wind", "Point faible : fort (20–+ kn)",
                            "90\u00A0% de la polaire contre 95\u00A0% en médium. Un axe d’entraînement ciblé, ou une polaire à revoir dans cette plage.")},
        CoachCase{"WindBandWithAnUpperBound",
                  [](PerfSummary &s, std::vector<PerfManeuver> &) {
                      // With 900 s the light band now counts and is the weakest; 82.5 is printed
                      // as 83, and its upper bound of 8 appears as a number.
                      s.windBands = {coachBand("Petit temps", 0, 8, 900, 82.5), coachBand("Médium", 8, 14, 600, 95)};
                  },
                  {u"wind-band"_s},
                  coachNote("wind-band", PerfInsightTone::info, "wind", "Point faible : petit temps (0–8 kn)",
                            "83\u00A0% de la polaire contre 95\u00A0% en médium. Un axe d’entraînement ciblé, ou une polaire à revoir dans cette plage.")},
        CoachCase{"WindBandUnderFivePoints",
                  [](PerfSummary &s, std::vector<PerfManeuver> &) {
                      // The gap is 95 − 90.1 = 4.9 points, just under the limit.
                      s.windBands = {coachBand("Médium", 8, 14, 600, 95), coachBand("Fort", 20, 99, 400, 90.1)};
                  },
                  {}, std::nullopt},
        CoachCase{"WindBandOfFiveMinutesIsLeftOut",
                  [](PerfSummary &s, std::vector<PerfManeuver> &) {
                      // The strong-wind band trails by 35 points, but exactly 300 s is still too
                      // short, and the one band left has nothing to be compared with.
                      s.windBands = {coachBand("Médium", 8, 14, 600, 95), coachBand("Fort", 20, 99, 300, 60)};
                  },
                  {}, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// A figure that is absent or not finite leaves its note out rather than print "NaN" or "—".
INSTANTIATE_TEST_SUITE_P(
    UnusableFigures, PerfCoachRule,
    testing::Values(
        CoachCase{"InfiniteSpeed", [](PerfSummary &s, std::vector<PerfManeuver> &) { coachPos(s.upwind, 600, 45.4, 42, kCoachInf, 93); },
                  {}, std::nullopt},
        CoachCase{"InfiniteTimeLost",
                  [](PerfSummary &s, std::vector<PerfManeuver> &) { coachPos(s.downwind, 900, 140, 150, 90, 99, kCoachInf); }, {},
                  std::nullopt},
        CoachCase{"InfiniteReadingGap", [](PerfSummary &s, std::vector<PerfManeuver> &) { s.sampleSeconds = kCoachInf; }, {}, std::nullopt},
        CoachCase{"NaNAngle", [](PerfSummary &s, std::vector<PerfManeuver> &) { coachPos(s.upwind, 600, kCoachNaN, 42, 98, 99); }, {},
                  std::nullopt},
        CoachCase{"InfiniteSidePercentage",
                  [](PerfSummary &s, std::vector<PerfManeuver> &) { coachSides(s.upwind, kCoachInf, 300, 90, 300); }, {}, std::nullopt},
        CoachCase{"NoRecoveryTime",
                  [](PerfSummary &, std::vector<PerfManeuver> &m) {
                      // A mean loss of 10 s would earn tack-loss, but none of the three recoveries
                      // is usable: one is absent, one NaN, one infinite. The whole note is
                      // dropped, since its text quotes the recovery time.
                      m = {coachTack(PerfTack::port, 10, std::nullopt), coachTack(PerfTack::starboard, 10, kCoachNaN),
                           coachTack(PerfTack::port, 10, kCoachInf)};
                  },
                  {}, std::nullopt},
        CoachCase{"TackTimeNotFinite",
                  [](PerfSummary &, std::vector<PerfManeuver> &m) {
                      // The tack with the bad time is also the costliest, the one whose clock time
                      // the note has to print, so the note cannot be completed.
                      m = {coachTack(PerfTack::port, 10), coachTack(PerfTack::starboard, 20, 20, kCoachNaN), coachTack(PerfTack::port, 10)};
                  },
                  {}, std::nullopt},
        CoachCase{"InfiniteTackLoss",
                  [](PerfSummary &, std::vector<PerfManeuver> &m) {
                      // The three finite tacks average 10 s and would earn tack-loss by
                      // themselves. Expecting silence shows that an infinite loss is not filtered
                      // out of the mean but makes the note unusable.
                      m = {coachTack(PerfTack::port, 10), coachTack(PerfTack::starboard, kCoachInf), coachTack(PerfTack::port, 10),
                           coachTack(PerfTack::starboard, 10), coachTurn(PerfManeuverType::gybe, PerfTack::port, kCoachInf),
                           coachTurn(PerfManeuverType::gybe, PerfTack::port, 10)};
                  },
                  {}, std::nullopt},
        CoachCase{"NaNBandBound",
                  [](PerfSummary &s, std::vector<PerfManeuver> &) {
                      // The 15-point gap is large enough to fire, but the weaker band's lower
                      // bound is NaN and the title has to print the range.
                      s.windBands = {coachBand("Médium", kCoachNaN, 14, 600, 80), coachBand("Fort", 20, 99, 400, 95)};
                  },
                  {}, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// The inputs earn one note of each tone: the tacks average 9 s, VMG is at 97% with the angle
// exactly 3° wide, and readings are 12 s apart. The expected order is improve, strength, info.
TEST(PerfCoaching, PointsToWorkOnComeFirstThenStrengthsThenInformation)
{
    PerfSummary summary = coachQuiet();
    summary.sampleSeconds = 12;
    coachPos(summary.upwind, 600, 45, 42, 98, 97);
    const std::vector<PerfManeuver> tacks = kCoachThreeTacks;
    EXPECT_EQ(coachIds(PerfAnalysis::coachingInsights(summary, tacks)),
              (std::vector<QString>{u"tack-loss"_s, u"up-good"_s, u"low-rate"_s}));
}

// Triggers as many rules as possible at once: seven improve notes followed by two info notes. No
// strength note can appear, because both points of sail are off target and the tacks average 11 s.
TEST(PerfCoaching, NineNotesInTheRulesOrderWithinEachTone)
{
    PerfSummary summary = coachQuiet();
    summary.sampleSeconds = 12;
    coachPos(summary.upwind, 600, 47, 42, 98, 90, 60);
    coachSides(summary.upwind, 90, 300, 96, 300);
    coachPos(summary.downwind, 900, 160, 150, 95, 90, 40);
    coachSides(summary.downwind, 99, 300, 93, 300);
    summary.windBands = {coachBand("Médium", 8, 14, 600, 95), coachBand("Fort", 20, 99, 400, 85)};
    // Two tacks each way, 8 s against 14 s, earn both the side note and the loss note; the gybes
    // average 11 s.
    const std::vector<PerfManeuver> maneuvers{
        coachTack(PerfTack::port, 8), coachTack(PerfTack::starboard, 14), coachTack(PerfTack::port, 8),
        coachTack(PerfTack::starboard, 14), coachTurn(PerfManeuverType::gybe, PerfTack::port, 12),
        coachTurn(PerfManeuverType::gybe, PerfTack::starboard, 10)};
    EXPECT_EQ(coachIds(PerfAnalysis::coachingInsights(summary, maneuvers)),
              (std::vector<QString>{u"up-foot"_s, u"down-low"_s, u"balance-près"_s, u"balance-portant"_s, u"tack-side"_s,
                                    u"tack-loss"_s, u"gybe-loss"_s, u"low-rate"_s, u"wind-band"_s}));
}

TEST(PerfCoaching, TheCostliestTackIsTheEarliestOfEqualLosses)
{
    // The second and third tacks tie at 12 s, an hour apart. The list is in time order, so the
    // first of the tied tacks is also the earliest; naming the other one would print 15:32.
    const std::vector<PerfManeuver> tacks{coachTack(PerfTack::port, 9, 20, kCoachTackTime - 3'600'000),
                                          coachTack(PerfTack::starboard, 12, 20, kCoachTackTime),
                                          coachTack(PerfTack::port, 12, 20, kCoachTackTime + 3'600'000)};
    const std::vector<PerfInsight> notes = PerfAnalysis::coachingInsights(coachQuiet(), tacks);
    // ASSERT stops the test here when the count is wrong, which protects the indexing that
    // follows.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].detail.contains(u"Le plus coûteux (12 s) date de 14:32."_s)) << notes[0].detail.toStdString();
}

// Unlike CoachCase, a row here builds its inputs from nothing, so it can pass a plain default
// summary as well as the quiet one. Storing functions also delays building the ten-thousand-entry
// lists until the row runs.
struct CoachBadCase
{
    const char *name;
    std::function<PerfSummary()> summary;
    std::function<std::vector<PerfManeuver>()> maneuvers;
    std::vector<QString> ids;
};

// Same purpose as the overload for CoachCase: a failure shows the row's name and not the bytes of
// its functions.
void PrintTo(const CoachBadCase &c, std::ostream *os) { *os << c.name; }

class PerfCoachBadInput : public testing::TestWithParam<CoachBadCase>
{
};

// Checks the ids first and then the wording of each note, so a rule that rightly fires but prints
// an unusable figure still fails.
TEST_P(PerfCoachBadInput, GivesTheRulesResult)
{
    const std::vector<PerfManeuver> maneuvers = GetParam().maneuvers();
    const std::vector<PerfInsight> notes = PerfAnalysis::coachingInsights(GetParam().summary(), maneuvers);
    EXPECT_EQ(coachIds(notes), GetParam().ids);
    for (const PerfInsight &note : notes) {
        // The gain is optional, so it needs a fallback value to be searched in the same loop as
        // the two texts that are always there.
        for (const QString &text : {note.title, note.detail, note.gain.value_or(QString())}) {
            EXPECT_FALSE(text.contains(u"NaN"_s) || text.contains(u"Infinity"_s) || text.contains(u'—')) << text.toStdString();
        }
    }
}

std::vector<PerfManeuver> coachNoManeuver() { return {}; }

INSTANTIATE_TEST_SUITE_P(
    Summaries, PerfCoachBadInput,
    testing::Values(
        CoachBadCase{"DefaultSummaryHasNoWind", [] { return PerfSummary{}; }, coachNoManeuver, {u"no-wind"_s}},
        CoachBadCase{"EveryOptionalAbsent",
                     [] {
                         PerfSummary s;
                         s.noWind = false;
                         // An hour on each point, half an hour on each tack and more than 300 s in
                         // each band clear the minimum durations, so only the absent percentages
                         // and angles can explain the silence.
                         s.upwind.seconds = s.downwind.seconds = 3'600;
                         s.upwind.port.seconds = s.upwind.starboard.seconds = 1'800;
                         s.windBands = {coachBand("Médium", 8, 14, 600, std::nullopt), coachBand("Fort", 20, 99, 900, std::nullopt)};
                         return s;
                     },
                     coachNoManeuver, {}},
        CoachBadCase{"ZeroDurations",
                     [] {
                         // The angles, the 29-point tack gap and the 35-point band gap would all
                         // trigger notes given enough time; durations of zero must hold them back.
                         PerfSummary s = coachQuiet();
                         s.sampleSeconds = 0;
                         coachPos(s.upwind, 0, 55, 42, 80, 70, 0);
                         coachPos(s.downwind, 0, 120, 150, 80, 70, 0);
                         coachSides(s.upwind, 70, 0, 99, 0);
                         s.windBands = {coachBand("Médium", 8, 14, 0, 95), coachBand("Fort", 20, 99, 0, 60)};
                         return s;
                     },
                     [] {
                         // A zero loss or recovery counts as a measured value and not as an absent
                         // one, so three such tacks average 0 s and earn tack-good.
                         return std::vector<PerfManeuver>{coachTack(PerfTack::port, 0, 0), coachTack(PerfTack::starboard, 0, 0),
                                                          coachTack(PerfTack::port, 0, 0)};
                     },
                     {u"tack-good"_s}},
        CoachBadCase{"TenThousandManoeuvresNoneScored", coachQuiet,
                     [] {
                         std::vector<PerfManeuver> all;
                         // Each third entry is a gybe, and both kinds cost 40 s, far above the 8 s
                         // limit. Only the cleared scored flag keeps the tack and gybe notes away.
                         for (int i = 0; i < 10'000; ++i) {
                             all.push_back(coachTurn(i % 3 ? PerfManeuverType::tack : PerfManeuverType::gybe,
                                                     i % 2 ? PerfTack::port : PerfTack::starboard, 40, 60, kCoachTackTime + i * 1000.0,
                                                     false));
                         }
                         return all;
                     },
                     {}},
        CoachBadCase{"TenThousandScoredTacksAtTheLimitsOfTime", coachQuiet,
                     [] {
                         std::vector<PerfManeuver> all;
                         // 8.64e15 ms is 100 million days from the epoch, forwards or backwards.
                         // Losses are equal on both sides, so tack-loss is the only note, and it
                         // must still be produced with such dates in the list.
                         for (int i = 0; i < 10'000; ++i)
                             all.push_back(coachTack(i % 2 ? PerfTack::port : PerfTack::starboard, 10, 30, i % 2 ? -8.64e15 : 8.64e15));
                         return all;
                     },
                     {u"tack-loss"_s}},
        CoachBadCase{"TacksBeyondTheCalendar", coachQuiet,
                     [] {
                         // 1e300 is finite, so a check for NaN or infinity alone would accept it,
                         // but it cannot be turned into a date. The mean of 10 s would otherwise
                         // earn tack-loss.
                         return std::vector<PerfManeuver>{coachTack(PerfTack::port, 10, 30, 1e300), coachTack(PerfTack::starboard, 10, 30),
                                                          coachTack(PerfTack::port, 10, 30)};
                     },
                     {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PerfCoaching, ToneRawValues)
{
    // Converting each tone to its raw text and back must return the same tone.
    for (const PerfInsightTone tone : {PerfInsightTone::strength, PerfInsightTone::improve, PerfInsightTone::info})
        EXPECT_EQ(insightTone(rawValue(tone)), tone);
    // Pins the text itself, since the round trip alone would still pass if the text were renamed
    // in both directions.
    EXPECT_EQ(rawValue(PerfInsightTone::improve), u"improve"_s);
    // Parsing is case-sensitive, and an unknown text gives an absent value, not a default tone.
    EXPECT_EQ(insightTone(u"Improve"_s), std::nullopt);
    EXPECT_EQ(insightTone(QString()), std::nullopt);
}

TEST(PerfCoaching, NotesAreEqualAndHashAlikeOnAllTheirFields)
{
    const PerfInsight note = kNoWindNote;
    PerfInsight other = note;
    // Equal values must hash alike, or a Qt hash container could fail to find a note it holds.
    EXPECT_EQ(qHash(note), qHash(other));
    // Changes a single field, from absent to a text, so the differences checked next can come only
    // from the gain.
    other.gain = u"1 s"_s;
    EXPECT_NE(note, other);
    // Hashes of different values may collide in general, so this holds for this pair of notes; it
    // shows that the gain takes part in the hash.
    EXPECT_NE(qHash(note), qHash(other));
}

} // namespace
