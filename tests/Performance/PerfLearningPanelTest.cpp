// The learning panel of the polar tab: its texts as tables, the decisions and dismissals it
// writes into the workspace on the stand-in server (undoable, dirty, bounded), its rows told
// apart, and the panel offscreen in each theme over the demo vessel's recorded voyage.
#include "PerfWorkspaceStoreFixture.h"

#include "Core/NetworkMonitor.h"
#include "Design/RtFormNumbers.h"
#include "Design/Theme.h"
#include "Core/Fmt.h"
#include "Performance/PerfLearningPanel.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfPolarModel.h"
#include "Performance/PerfPolarPlot.h"
#include "Performance/PerfSessionsStore.h"
#include "Performance/PerformanceScreenModel.h"
#include "Support/ThemedScene.h"

#include <QtQuick/QQuickItem>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Builds a proposal for one fixed cell and one fixed set of speeds, so that a test varies just
// what the confidence text depends on. The ready flag is passed in rather than worked out from the
// count and the days, which lets a row pair six moments over two days with "not ready".
PolarProposal proposal(int count, std::vector<QString> days, bool ready, bool weather)
{
    PolarProposal p;
    // Both are indexes, the wind first and then the angle. With the axes of four winds and eight
    // angles used further down, 3 and 7 are the last valid positions, so raising either by one
    // leaves the grid.
    p.wi = 3;
    p.ai = 7;
    p.current = 6;
    p.proposed = 6.2;
    p.observed = 6.25;
    p.count = count;
    p.days = std::move(days);
    p.ready = ready;
    p.weather = weather;
    return p;
}

// A reading that carries a time and nothing else; the other fields keep their defaults. That is
// enough for counting days and for filling a list up to a given length.
PerfPoint reading(double t)
{
    PerfPoint point;
    point.t = t;
    return point;
}

} // namespace

// ---- The texts ----

TEST(PerfLearningTextsTest, ConfidenceFollowsTheConfirmationRule)
{
    struct Row
    {
        PolarProposal proposal;
        QString expected;
    };
    const QString d1 = u"2025-06-01"_s, d2 = u"2025-06-08"_s, d3 = u"2025-06-09"_s;
    // The rows fix which reason wins. A ready proposal is confirmed; otherwise too few days comes
    // first, then too few moments, then disagreement. Three moments on one day therefore speak of
    // the single outing, not of 3 out of 6. Two days are too few with weather wind but enough with
    // measured wind, where 4 moments then fall short of 6, and 6 moments leave differing speeds as
    // the reason. An empty day list reads as one outing.
    const Row rows[] = {
        {proposal(7, {d1, d2, d3}, true, false), u"Confirmé sur 3 sorties · 7 moments réguliers"_s},
        {proposal(7, {d1, d2}, false, true), u"À confirmer : 2 sorties seulement · 7 moments réguliers"_s},
        {proposal(3, {d1}, false, true), u"À confirmer : une seule sortie · 3 moments réguliers"_s},
        {proposal(3, {}, false, true), u"À confirmer : une seule sortie · 3 moments réguliers"_s},
        {proposal(4, {d1, d2, d3}, false, true), u"À confirmer : 4 moments réguliers sur 6 nécessaires"_s},
        {proposal(9, {d1}, false, false), u"À confirmer : une seule sortie · 9 moments réguliers"_s},
        {proposal(4, {d1, d2}, false, false), u"À confirmer : 4 moments réguliers sur 6 nécessaires"_s},
        {proposal(6, {d1, d2}, false, false), u"À confirmer : vitesses différentes d’une sortie à l’autre · 6 moments réguliers"_s},
    };
    for (const Row &row : rows)
        EXPECT_EQ(PerfLearningTexts::confidence(row.proposal), row.expected);

    // The cap does not change the confidence itself: the same confirmed row gets the wind's origin
    // appended, then the note on the cap. The second check takes a weather row without a cap, so
    // its line ends after the origin.
    PolarProposal capped = rows[0].proposal;
    capped.limited = true;
    EXPECT_EQ(PerfLearningTexts::confidenceLine(capped),
              rows[0].expected + u" · vent mesuré à bord · correction plafonnée à 10\u00A0% de la polaire d’origine"_s);
    EXPECT_EQ(PerfLearningTexts::confidenceLine(rows[1].proposal), rows[1].expected + u" · vent estimé par la météo"_s);
}

TEST(PerfLearningTextsTest, TheComparisonAndApplyButtonWriteADashForWhatIsNotFinite)
{
    struct Row
    {
        double current;
        double proposed;
        double observed;
        QString comparison;
        QString apply;
    };
    const double nan = std::nan("");
    // The percentage compares the proposed speed with the polar's, not the observed one: 6.2
    // against 6 gives +3.3, where 6.25 would give +4.2. A current speed of 0 has no ratio, so that
    // figure alone becomes a dash while both speeds are still written. A zero gap carries no sign,
    // and a negative one uses the typographic minus, U+2212.
    const Row rows[] = {
        {6, 6.2, 6.25, u"La polaire indique 6,00 kn, votre bateau a tenu 6,25 kn. +3,3\u00A0%"_s, u"Appliquer 6,20 kn"_s},
        {6, 5.8, 5.75, u"La polaire indique 6,00 kn, votre bateau a tenu 5,75 kn. \u22123,3\u00A0%"_s, u"Appliquer 5,80 kn"_s},
        {6, 6, 6, u"La polaire indique 6,00 kn, votre bateau a tenu 6,00 kn. 0,0\u00A0%"_s, u"Appliquer 6,00 kn"_s},
        {0, 6.2, 6.25, u"La polaire indique 0,00 kn, votre bateau a tenu 6,25 kn. —\u00A0%"_s, u"Appliquer 6,20 kn"_s},
        {6, nan, INFINITY, u"La polaire indique 6,00 kn, votre bateau a tenu — kn. —\u00A0%"_s, u"Appliquer — kn"_s},
    };
    for (const Row &row : rows) {
        PolarProposal p;
        p.current = row.current;
        p.proposed = row.proposed;
        p.observed = row.observed;
        EXPECT_EQ(PerfLearningTexts::comparison(p), row.comparison);
        EXPECT_EQ(PerfLearningTexts::applyText(p), row.apply);
    }

    // The proposal points at wind 3 and angle 7, which these axes resolve to 12.5 kn and 110°. The
    // visible text uses symbols, while the label spells out knots and degrees in words.
    PolarProposal p = proposal(7, {}, true, false);
    const std::vector<double> tws{4, 6, 8, 12.5}, twa{30, 40, 50, 60, 70, 80, 90, 110};
    EXPECT_EQ(PerfLearningTexts::cellText(p, tws, twa), u"12,5 kn de vent · 110° ↗"_s);
    EXPECT_EQ(PerfLearningTexts::applyLabel(p, tws, twa), u"Appliquer 6,20 nœuds à 110 degrés et 12,5 nœuds"_s);
    // One past the last of the eight angles. The cell text falls back to a dash, and the label
    // drops the place but keeps the speed, so a stale index costs a detail and not the whole
    // button.
    p.ai = 8; // outside the axes
    EXPECT_EQ(PerfLearningTexts::cellText(p, tws, twa), u"—"_s);
    EXPECT_EQ(PerfLearningTexts::applyLabel(p, tws, twa), u"Appliquer 6,20 nœuds"_s);
}

TEST(PerfLearningTextsTest, DaysAreWrittenInUtcAndOtherTextsAsTheyAre)
{
    // the tests run in French, in Paris: the day is the UTC one, its first letter upper-cased
    const QString label = PerfLearningTexts::dayLabel(u"2026-03-14"_s);
    // The checks look for the weekday's beginning, the number and the month rather than a complete
    // string, so the label's exact layout can change without failing here.
    EXPECT_TRUE(label.startsWith(u"Sam"_s)) << label.toStdString();
    EXPECT_TRUE(label.contains(u"14"_s)) << label.toStdString();
    EXPECT_TRUE(label.contains(u"mars"_s)) << label.toStdString();
    EXPECT_EQ(PerfLearningTexts::dayLabel(u"2026-01-01"_s).left(3), u"Jeu"_s);
    // A day that is not a strictly written, existing date comes back unchanged: a month without
    // its zero, another field order, 30 February, or a date followed by a time.
    for (const QString &odd : {u"2026-3-14"_s, u"14/03/2026"_s, u"2026-02-30"_s, u""_s, u"demain"_s, u"2026-03-14T00:00"_s})
        EXPECT_EQ(PerfLearningTexts::dayLabel(odd), odd);

    // The day is deliberately not a date, so it passes through the day label as it is and the
    // expected strings do not depend on how a locale writes dates.
    PolarSuspectGroup group;
    group.day = u"jour?"_s;
    group.reason = PerfSuspectReason::Spike;
    group.count = 4;
    EXPECT_EQ(PerfLearningTexts::groupTitle(group),
              u"jour? · "_s + PolarLearning::reasonTitle(PerfSuspectReason::Spike) + u" · 4 relevés"_s);
    EXPECT_EQ(PerfLearningTexts::groupControlLabel(group), PolarLearning::reasonTitle(PerfSuspectReason::Spike) + u" le jour?"_s);
}

TEST(PerfLearningTextsTest, StepLinesAndSettingsTellTheirCounts)
{
    // While loading, the counts are ignored even though they are not zero, because they would
    // still describe an unfinished list.
    EXPECT_EQ(PerfLearningTexts::summary(true, 5, 2, 3), u"Chargement de vos navigations…"_s);
    EXPECT_EQ(PerfLearningTexts::summary(false, 1, 1, 1),
              u"1 relevé utilisable sur 1 jour de navigation · 1 relevé sans vent ou sans cap, non utilisable"_s);
    // Zero takes the singular in French, and with no unusable readings the second half of the
    // sentence disappears instead of announcing 0.
    EXPECT_EQ(PerfLearningTexts::summary(false, 0, 0, 0), u"0 relevé utilisable sur 0 jour de navigation"_s);
    EXPECT_EQ(PerfLearningTexts::summary(false, 120, 2, 5),
              u"120 relevés utilisables sur 2 jours de navigation · 5 relevés sans vent ou sans cap, non utilisables"_s);

    // The same review is filled step by step to walk through the four answers: no plotted reading,
    // readings without steady moments, steady moments without a proposal, then proposals. The
    // second argument is the number of proposals, and the last line still counts the 4 steady
    // moments, not the 2 proposals.
    PolarReviewResult review;
    EXPECT_EQ(PerfLearningTexts::proposalsLine(review, 0), u"Aucun relevé avec vent et vitesse sur cette période : rien à comparer."_s);
    review.plot.resize(3);
    EXPECT_TRUE(PerfLearningTexts::proposalsLine(review, 0).startsWith(u"Pas encore de moment assez régulier"_s));
    review.evidence.resize(4);
    EXPECT_TRUE(PerfLearningTexts::proposalsLine(review, 0).startsWith(u"Rien à corriger"_s));
    EXPECT_EQ(PerfLearningTexts::proposalsLine(review, 2), u"4 moments réguliers trouvés dans vos navigations."_s);

    // The two limit texts pin the tolerances of each profile, so changing a threshold in the
    // learning also means changing these figures.
    EXPECT_EQ(PerfLearningTexts::limitsText(PolarStability::standard),
              u"Écarts admis pendant un moment régulier : vent 2 kn, angle 8°, vitesse 1,5 kn."_s);
    EXPECT_EQ(PerfLearningTexts::limitsText(PolarStability::flexible),
              u"Écarts admis pendant un moment régulier : vent 3 kn, angle 12°, vitesse 2 kn."_s);
    review.samples = 90;
    review.weather = 12;
    // Eight different numbers, so two swapped counters would show. The first one, 1, has no place
    // in the sentence; the text starts with 2 for the moments that are too short and runs on in
    // the order of the fields.
    review.rejected = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(PerfLearningTexts::sortingText(review),
              u"Tri des relevés : 90 minutes analysées · 12 relevés avec vent météo · moments écartés (cumulables) : trop courts 2, "
              "interrompus 3, virement ou empannage 4, vent variable 5, angle variable 6, vitesse variable 7, hors de la grille 8."_s);
}

// ---- The rules ----

TEST(PerfLearningRulesTest, DaysAreCountedByUtcMidnightNotTheLocalOne)
{
    // the tests run in Paris: 23:30 UTC on the 14th is already the 15th there, yet the same UTC day
    const double beforeMidnight = 1773531000000.0; // 2026-03-14 23:30 UTC
    const double atMidnight = 1773532800000.0;     // 2026-03-15 00:00 UTC
    struct Row
    {
        std::vector<double> times;
        int days;
    };
    // One millisecond before midnight still belongs to the 14th, and midnight itself opens the
    // 15th. Unsorted and repeated times count each day once. The pair -1 and 0 straddles the epoch
    // and must give two days, which needs rounding down: truncating -1 / 86,400,000 toward zero
    // would merge them. NaN, infinity and 1e300 have no usable day and are left out, so the last
    // row counts 1.
    const Row rows[] = {
        {{}, 0},
        {{beforeMidnight - 3'600'000, beforeMidnight}, 1},
        {{beforeMidnight, atMidnight - 1}, 1},
        {{beforeMidnight, atMidnight}, 2},
        {{atMidnight, beforeMidnight, atMidnight + 60'000, beforeMidnight}, 2},
        {{-1, 0}, 2},
        {{std::nan(""), INFINITY, 1e300, atMidnight}, 1},
    };
    for (const Row &row : rows) {
        std::vector<PerfPoint> points;
        for (const double t : row.times)
            points.push_back(reading(t));
        EXPECT_EQ(PerfPolarRules::utcDays(points), row.days) << row.times.size() << " readings";
    }
}

TEST(PerfLearningRulesTest, DecisionsAndDismissalsAreRewrittenAndBounded)
{
    const QString day = u"2026-03-14"_s;
    struct Row
    {
        const char *name;
        std::optional<PerfNavigationReview> before;
        bool reset;
        std::vector<PerfReviewDecision> after;
    };
    // A decision is matched by its day and its reason together. These four differ in one part at a
    // time: the action, the reason or the day.
    const PerfReviewDecision keep{day, u"motor"_s, u"keep"_s};
    const PerfReviewDecision exclude{day, u"motor"_s, u"exclude"_s};
    const PerfReviewDecision otherReason{day, u"spike"_s, u"keep"_s};
    const PerfReviewDecision otherDay{u"2026-03-15"_s, u"motor"_s, u"keep"_s};
    // Whatever was stored for the same day and reason is removed first, whether it kept or
    // excluded. Counting then appends a new "keep" at the end, while a reset appends nothing.
    // Replacing an exclusion therefore moves it behind the other day's decision: {exclude,
    // otherDay} becomes {otherDay, keep}.
    const Row rows[] = {
        {"no review, counted", std::nullopt, false, {keep}},
        {"no review, ignored", std::nullopt, true, {}},
        {"counted twice", PerfNavigationReview{{keep}, {}}, false, {keep}},
        {"counted then ignored", PerfNavigationReview{{keep}, {}}, true, {}},
        {"an exclusion removed", PerfNavigationReview{{exclude}, {}}, true, {}},
        {"an exclusion replaced", PerfNavigationReview{{exclude, otherDay}, {}}, false, {otherDay, keep}},
        {"others kept in order", PerfNavigationReview{{otherReason, keep, otherDay}, {}}, true, {otherReason, otherDay}},
    };
    for (const Row &row : rows) {
        const PerfNavigationReview after = PerfPolarRules::decided(row.before, day, PerfSuspectReason::Motor, row.reset);
        EXPECT_EQ(after.decisions, row.after) << row.name;
        EXPECT_TRUE(after.dismissed.empty()) << row.name;
    }

    // past the bounds the oldest go first; the other list is copied unchanged
    PerfNavigationReview full;
    // Both lists start exactly at their bounds, 1,000 decisions and 200 dismissals, so that one
    // more entry has to push one out.
    for (int i = 0; i < 1'000; ++i)
        full.decisions.push_back({u"d"_s + QString::number(i), u"spike"_s, u"keep"_s});
    for (int i = 0; i < 200; ++i)
        full.dismissed.push_back(u"k"_s + QString::number(i));
    // No stored decision has this day and reason, so nothing is replaced: 1,001 entries are cut to
    // 1,000 by dropping d0, which leaves d1 in front.
    const PerfNavigationReview decided = PerfPolarRules::decided(full, day, PerfSuspectReason::Excess, false);
    ASSERT_EQ(decided.decisions.size(), 1'000u);
    EXPECT_EQ(decided.decisions.front().day, u"d1"_s);
    EXPECT_EQ(decided.decisions.back(), (PerfReviewDecision{day, u"excess"_s, u"keep"_s}));
    EXPECT_EQ(decided.dismissed, full.dismissed);
    const PerfNavigationReview dismissed = PerfPolarRules::dismissed(full, u"new"_s);
    ASSERT_EQ(dismissed.dismissed.size(), 200u);
    EXPECT_EQ(dismissed.dismissed.front(), u"k1"_s);
    EXPECT_EQ(dismissed.dismissed.back(), u"new"_s);
    EXPECT_EQ(dismissed.decisions, full.decisions);

    // a stored review far past the bounds comes back within them at the next write
    PerfNavigationReview huge;
    // The stored decisions are for the 15th and the reset below is for the 14th, so it neither
    // removes nor adds one. The list must still shrink from 5,000 to 1,000, which shows that the
    // trimming does not depend on an append.
    huge.decisions.assign(5'000, otherDay);
    huge.dismissed.assign(3'000, u"old"_s);
    EXPECT_EQ(PerfPolarRules::decided(huge, day, PerfSuspectReason::Motor, true).decisions.size(), 1'000u);
    EXPECT_EQ(PerfPolarRules::dismissed(huge, u"k"_s).dismissed.size(), 200u);
}

TEST(PerfLearningRulesTest, RowsKeepTheirItemsWhenTheSameGroupsComeBack)
{
    PerfSuspectGroupsModel model;
    std::vector<PolarSuspectGroup> groups(3'000);
    // Successive days give 3,000 groups that can be told apart by day alone, although reason and
    // count are the same throughout.
    for (size_t i = 0; i < groups.size(); ++i) {
        groups[i].day = PerfMath::utcDay(1.7e12 + double(i) * 86'400'000.0);
        groups[i].reason = PerfSuspectReason::Motor;
        groups[i].count = 3;
    }
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setGroups(groups);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.count(), 3'000);

    // The action is a group's state and not part of its identity. Changing it must keep the rows
    // and announce the one that differs; a reset would make a view throw away its items.
    groups[1'234].action = u"keep"_s;
    model.setGroups(groups);
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(changes.count(), 1) << "only the decided group's row";
    // The first argument of dataChanged is the top-left index, so this reads the row where the
    // announced range begins.
    EXPECT_EQ(changes.at(0).at(0).value<QModelIndex>().row(), 1'234);
    EXPECT_TRUE(model.data(model.index(1'234), PerfSuspectGroupsModel::CountedRole).toBool());
    EXPECT_FALSE(model.data(model.index(1'233), PerfSuspectGroupsModel::CountedRole).toBool());

    model.setGroups(groups);
    EXPECT_EQ(changes.count(), 1) << "the same groups tell nothing";
    // Removing the first group shifts the ones after it, so the list no longer matches row by row
    // and is given anew, with a second reset.
    groups.erase(groups.begin());
    model.setGroups(groups);
    EXPECT_EQ(resets.count(), 2) << "other groups: the list again";
    EXPECT_EQ(model.count(), 2'999);
    // The row is past the end of the 2,999 groups: the answer is an invalid variant and not a read
    // outside the list.
    EXPECT_FALSE(model.data(model.index(5'000), PerfSuspectGroupsModel::TitleRole).isValid());
}

// ---- Against the workspace store ----

class PerfLearningPanelTest : public PerfStoreServerTest
{
protected:
    // The order matters: the store and the sessions are attached before the model loads, and the
    // panel receives the model once both the loading and its review have ended. A test body can
    // then read the review at once. A failed wait here makes the test body be skipped.
    void SetUp() override
    {
        PerfStoreServerTest::SetUp();
        attach(std::nullopt, u"demo"_s);
        TestAsync::await(sessions.attach(std::nullopt, true));
        model.startLoading();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !model.loadingRecorded() && !model.reviewing(); }));
        panel.setPolar(&model);
    }

    /** Waits for the review of the workspace as it is now (the demo readings are reviewed on the thread pool). */
    void reviewed()
    {
        // To be called between a change of the workspace and a look at the review or the rows,
        // since the result can arrive after the changing call has returned.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !model.reviewing(); }));
    }
    // Gives a reference without copying, to a static empty list when the workspace has no review.
    // The reference looks into the store's current workspace, so call this again after a change or
    // an undo instead of keeping it.
    [[nodiscard]] const std::vector<PerfReviewDecision> &decisions() const
    {
        static const std::vector<PerfReviewDecision> none;
        return store.workspace().navigationReview ? store.workspace().navigationReview->decisions : none;
    }
    // Unlike the decisions, this is a copy, so it stays valid whatever the store does next.
    [[nodiscard]] std::vector<QString> dismissedKeys() const
    {
        return store.workspace().navigationReview ? store.workspace().navigationReview->dismissed : std::vector<QString>{};
    }

    // The declaration order is the dependency order: the model is built on the sessions store, and
    // the panel is given the model. Members are destroyed in reverse, so the panel goes before the
    // model and the model before the sessions. The sessions' file work is handed to the fixture's
    // file thread.
    PerfSessionsStore sessions{client, time.clock(), folder(),
                               [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
    PerfPolarModel model{{store, sessions, time.clock()}};
    PerfLearningPanel panel;
};

TEST_F(PerfLearningPanelTest, DecisionsAreOneUndoableChangeEach)
{
    struct Step
    {
        const char *name;
        bool reset;
        size_t decisions;
    };
    const QString day = u"2026-03-14"_s;
    // Counting twice leaves one decision and ignoring twice leaves none, yet the undo count grows
    // by one at each of the four steps.
    const Step steps[] = {{"counted", false, 1}, {"counted again", false, 1}, {"ignored", true, 0}, {"ignored again", true, 0}};
    size_t undo = store.undoCount();
    for (const Step &step : steps) {
        model.decide(day, PerfSuspectReason::Spike, step.reset);
        EXPECT_EQ(store.undoCount(), ++undo) << step.name << ": every call is a change, even one that alters nothing";
        EXPECT_TRUE(store.dirty()) << step.name;
        EXPECT_EQ(decisions().size(), step.decisions) << step.name;
    }
    // The decisions went through 1, 1, 0 and 0 entries. The first undo returns to the state after
    // the third step, still empty, and the second to the one after the second step, where the
    // group is counted.
    store.undo();
    store.undo();
    EXPECT_EQ(decisions().size(), 1u) << "undone back to the counted group";
    EXPECT_EQ(decisions().front(), (PerfReviewDecision{day, u"spike"_s, u"keep"_s}));
}

TEST_F(PerfLearningPanelTest, DismissalsAreBoundedAndUndone)
{
    // The workspace is put into the store with both lists beyond their bounds, which also shows
    // that an ordinary change does not trim them.
    PerfWorkspace next = store.workspace();
    next.navigationReview = PerfNavigationReview{};
    for (int i = 0; i < 250; ++i)
        next.navigationReview->dismissed.push_back(u"k"_s + QString::number(i));
    for (int i = 0; i < 1'200; ++i)
        next.navigationReview->decisions.push_back({u"day"_s + QString::number(i), u"motor"_s, u"keep"_s});
    store.change(next);

    // The fields that make up the dismissal key are set here: wind index, angle index, proposed
    // speed, count and days. They appear in that order in the expected 1:2:6.25:8 followed by the
    // two dates.
    PolarProposal p = proposal(7, {u"2025-06-01"_s, u"2025-06-08"_s}, false, false);
    p.wi = 1;
    p.ai = 2;
    p.proposed = 6.25;
    p.count = 8;
    const size_t undo = store.undoCount();
    model.dismiss(p);
    EXPECT_EQ(store.undoCount(), undo + 1);
    // 250 keys and the new one make 251, so the 51 oldest go, k0 to k50, and k51 comes first.
    ASSERT_EQ(dismissedKeys().size(), 200u);
    EXPECT_EQ(dismissedKeys().back(), u"1:2:6.25:8:2025-06-01,2025-06-08"_s);
    EXPECT_EQ(dismissedKeys().front(), u"k51"_s);
    EXPECT_EQ(decisions().size(), 1'200u) << "the untouched list is copied as it is";
    model.decide(u"2026-03-14"_s, PerfSuspectReason::Motor, false);
    EXPECT_EQ(decisions().size(), 1'000u);
    // The same sum for the decisions: 1,200 and one more are cut to 1,000, so day0 to day200 go
    // and day201 leads.
    EXPECT_EQ(decisions().front().day, u"day201"_s);
    store.undo();
    store.undo();
    EXPECT_EQ(dismissedKeys().size(), 250u);
}

TEST_F(PerfLearningPanelTest, ThePanelShowsTheReviewAndHidesItsRowsUntilReady)
{
    const PolarReviewResult &review = model.review();
    // The usable readings in the summary are the plotted ones; those lacking wind or heading come
    // from the review's own missing count.
    EXPECT_EQ(panel.summary(), PerfLearningTexts::summary(false, int(review.plot.size()), model.reviewDays(), review.missing));
    EXPECT_GT(model.reviewDays(), 0);
    EXPECT_FALSE(panel.showRefresh()) << "no reload of the demo readings";
    EXPECT_EQ(panel.groups()->count(), int(review.groups.size()));
    EXPECT_EQ(panel.proposals()->count(), int(review.proposals.size()));
    EXPECT_EQ(panel.mode(), u"calibrate"_s);
    // The panel speaks in text values and the model in enumerations, so both setters are checked
    // from the model's side.
    panel.setProfile(u"flexible"_s);
    EXPECT_EQ(model.profile(), PolarStability::flexible);
    EXPECT_EQ(panel.limitsText(), PerfLearningTexts::limitsText(PolarStability::flexible));
    panel.setMode(u"improve"_s);
    EXPECT_EQ(model.mode(), PolarLearningMode::improve);

    // an invalid period hides the rows, but the counts stay
    model.setStart(1.8e12);
    // The end is three days before the start. Both ends are then switched on, which makes the
    // period an inverted one.
    model.setEnd(1.8e12 - 3 * 86'400'000.0);
    model.setUseStart(true);
    model.setUseEnd(true);
    ASSERT_TRUE(model.invalidRange());
    EXPECT_FALSE(panel.ready());
    EXPECT_EQ(panel.groups()->count(), 0);
    EXPECT_EQ(panel.proposals()->count(), 0);
    EXPECT_EQ(model.periodMessage(), u"La fin de période doit suivre son début."_s);
    // Clearing the period only has to switch both ends off: the inverted dates no longer matter
    // then, and the panel is ready again.
    panel.allDates();
    EXPECT_FALSE(model.useStart() || model.useEnd());
    EXPECT_TRUE(panel.ready());
}

TEST_F(PerfLearningPanelTest, AReviewOfNewReadingsUnderWayHidesTheOldProposals)
{
    // readings enough for the thread pool: while that review runs, no proposal of the old one shows
    ASSERT_FALSE(model.shownProposals().empty());
    std::vector<PerfPoint> many(PerfPolarModel::kWorkerThreshold + 10, reading(1.7e12));
    // what the views read each time they are told, while the review runs (it may end before
    // setRecorded returns, but the views are told it began first)
    int toldWhileReviewing = 0;
    // Notices sent after the review has ended are skipped, so the checks inside cover just the
    // time when the old proposals are out of date. Both texts have to be empty too, since they
    // would quote the same old result.
    const QMetaObject::Connection told = QObject::connect(&model, &PerfPolarModel::reviewChanged, [&] {
        if (!model.reviewing())
            return;
        ++toldWhileReviewing;
        EXPECT_TRUE(model.shownProposals().empty());
        EXPECT_TRUE(model.proposalText(3, 7).isEmpty());
        EXPECT_TRUE(model.pointProposalText().isEmpty());
    });
    model.setRecorded(many);
    reviewed();
    // The slot captures locals of this test by reference, so it is cut off before they go out of
    // use.
    QObject::disconnect(told);
    // Exactly one notice falls within the run, the one that announces its start. At the notice of
    // its end, reviewing() is already false and the slot returns early.
    EXPECT_EQ(toldWhileReviewing, 1);
    EXPECT_EQ(model.shownProposals(), model.review().proposals);
    EXPECT_EQ(panel.proposals()->count(), int(model.review().proposals.size()));
}

TEST_F(PerfLearningPanelTest, ProposalRowsApplyDismissAndShowTheirCell)
{
    ASSERT_FALSE(model.review().proposals.empty()) << "the demo readings make proposals";
    // Copied, not referenced: applying changes the workspace, and the next review can replace the
    // rows. The list is read again after the undo for the same reason.
    const PolarProposal first = panel.proposals()->proposals().front();
    panel.showCell(0);
    EXPECT_EQ(model.wi(), first.wi);
    EXPECT_EQ(model.ai(), first.ai);
    EXPECT_EQ(model.view(), u"curves"_s);
    panel.apply(0);
    // Speeds are stored by wind first and angle second, in the order of the proposal's own
    // indexes.
    EXPECT_EQ(store.workspace().polar.speeds[size_t(first.wi)][size_t(first.ai)], first.proposed);
    store.undo();
    reviewed();
    ASSERT_FALSE(panel.proposals()->proposals().empty());
    const PolarProposal again = panel.proposals()->proposals().front();
    panel.dismiss(0);
    reviewed();
    EXPECT_EQ(dismissedKeys().back(), PolarLearning::proposalKey(again));
    // A dismissed proposal leaves the review itself and not just the panel's rows. Undoing the
    // dismissal removes its key, and the following review proposes it again.
    EXPECT_TRUE(std::none_of(model.review().proposals.begin(), model.review().proposals.end(),
                             [&](const PolarProposal &p) { return PolarLearning::proposalKey(p) == PolarLearning::proposalKey(again); }));
    store.undo();
    reviewed();
    EXPECT_TRUE(std::any_of(model.review().proposals.begin(), model.review().proposals.end(),
                            [&](const PolarProposal &p) { return PolarLearning::proposalKey(p) == PolarLearning::proposalKey(again); }));
    // Rows outside the list, above and below, are ignored; reaching the end of the test without a
    // crash is the check.
    panel.apply(99'999);
    panel.dismiss(-1);
}

// ---- Offscreen ----

namespace {

// The panel sits in a Flickable whose content height follows the panel, so a window shorter than
// the panel scrolls. The required property is filled in when the scene is opened.
const QByteArray kLearningScene = R"(
import QtQuick
import PelorinLink.Performance
Flickable {
    id: root
    required property PerfPolarModel polar
    contentHeight: learning.implicitHeight
    PerfPolarLearning {
        id: learning
        width: root.width
        polar: root.polar
    }
}
)";

// The column is fixed at 320 points whatever the window's width, which is what the later checks
// for cut labels measure against.
const QByteArray kAsideScene = R"(
import QtQuick
import PelorinLink.Performance
Item {
    id: root
    required property PerfPolarModel polar
    PerfPolarAside {
        width: 320
        polar: root.polar
    }
}
)";

/** The item named `name` whose text is `text`, under `under`. */
QQuickItem *withText(QQuickItem *under, const QString &text)
{
    // Accepting null lets a caller pass on the result of a lookup that found nothing.
    if (!under)
        return nullptr;
    if (under->isVisible() && under->property("text").toString() == text)
        return under;
    // Goes depth first in child order, so the first match in the tree wins. A hidden item does not
    // match, which keeps an invisible twin from being clicked.
    for (QQuickItem *child : under->childItems()) {
        if (QQuickItem *found = withText(child, text))
            return found;
    }
    return nullptr;
}

} // namespace

// Runs the panel fixture once for each theme, with the scene set up after the model has loaded its
// readings.
class PerfLearningViewTest : public PerfLearningPanelTest, public testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        PerfLearningPanelTest::SetUp();
        m_scene.setUp(GetParam().preference);
    }
    void TearDown() override { m_scene.tearDown(); }

    TestQuick::ThemedScene m_scene;
};

TEST_P(PerfLearningViewTest, ThePanelCountsAGroupAndAppliesAProposal)
{
    ASSERT_FALSE(model.review().groups.empty()) << "the demo readings hold suspect moments";
    ASSERT_FALSE(model.review().proposals.empty());
    ASSERT_TRUE(m_scene.open(kLearningScene, {900, 1600}, {{u"polar"_s, QVariant::fromValue(&model)}}));
    m_scene.settle();
    auto *learning = m_scene.item(u"polarLearning"_s);
    ASSERT_TRUE(learning);
    // The QML component holds a panel object of its own, read here through its property. The
    // fixture's panel is not the one on screen, so the rows and texts are compared with this one.
    auto *shown = learning->property("panel").value<PerfLearningPanel *>();
    ASSERT_TRUE(shown);
    EXPECT_EQ(m_scene.text(u"learningSummary"_s), shown->summary());
    EXPECT_FALSE(m_scene.item(u"learningRefresh"_s)) << "no reload of the demo readings";
    EXPECT_FALSE(m_scene.item(u"periodAll"_s)) << "both ends off";
    EXPECT_FALSE(m_scene.item(u"learningNoSuspect"_s));

    // "Comptés" on the first group stores one "keep" for its day and reason
    const PolarSuspectGroup group = model.review().groups.front();
    QQuickItem *row = m_scene.item(u"group_"_s + group.id());
    ASSERT_TRUE(row);
    // Searched inside the group's row, since other groups carry a button with the same text.
    QQuickItem *counted = withText(row, u"Comptés"_s);
    ASSERT_TRUE(counted);
    const size_t undo = store.undoCount();
    m_scene.click(counted);
    reviewed();
    EXPECT_EQ(store.undoCount(), undo + 1);
    ASSERT_FALSE(decisions().empty());
    EXPECT_EQ(decisions().back(), (PerfReviewDecision{group.day, PerfSuspectReasons::rawValue(group.reason), u"keep"_s}));
    m_scene.screenshot(u"performance"_s, u"polar-learning"_s);

    // the first proposal's button applies it; undo brings the cell back
    const PolarProposal first = shown->proposals()->proposals().front();
    // Kept from before the click, because after it the store holds the proposed speed; the undo
    // must restore exactly this value.
    const double before = store.workspace().polar.speeds[size_t(first.wi)][size_t(first.ai)];
    QQuickItem *block = m_scene.item(u"proposal_"_s + first.id());
    ASSERT_TRUE(block);
    ASSERT_TRUE(m_scene.item(u"proposalApply"_s, block) && m_scene.item(u"proposalDismiss"_s, block));
    EXPECT_EQ(m_scene.item(u"proposalApply"_s, block)->height(), m_scene.item(u"proposalDismiss"_s, block)->height());
    m_scene.click(m_scene.item(u"proposalApply"_s, block));
    EXPECT_EQ(store.workspace().polar.speeds[size_t(first.wi)][size_t(first.ai)], first.proposed);
    EXPECT_TRUE(store.noticeText().contains(Fmt::decimal(first.proposed, 2, Fmt::Rounding::AsStored))) << store.noticeText().toStdString();
    // told below the list where it was applied, not at the top of the page, out of sight
    m_scene.settle();
    const QQuickItem *notice = m_scene.item(u"learningNotice"_s);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->property("message").toString(), store.noticeText());
    // A screen model over the same store has to stay silent, otherwise the message would be shown
    // twice, once here and once at the top of the page.
    EXPECT_EQ(PerformanceScreenModel({store, sessions, NetworkMonitor::shared()}).noticeText(), QString());
    store.undo();
    EXPECT_EQ(store.workspace().polar.speeds[size_t(first.wi)][size_t(first.ai)], before);
    reviewed();

    // the settings unfold and their switch turns the readings off the plot
    m_scene.click(m_scene.item(u"foldHeader"_s, m_scene.item(u"learningSettings"_s)));
    QQuickItem *samples = m_scene.item(u"learningShowSamples"_s);
    ASSERT_TRUE(samples);
    m_scene.click(samples);
    EXPECT_FALSE(model.showSamples());
    EXPECT_EQ(m_scene.text(u"learningSorting"_s), PerfLearningTexts::sortingText(model.review()));
    m_scene.screenshot(u"performance"_s, u"polar-learning-settings"_s);

    // 3,000 groups make no more rows than the list shows
    std::vector<PolarSuspectGroup> many(3'000, group);
    // Different days give the copies different identities. They go straight into the shown list,
    // past the review, so this measures the view and not the learning.
    for (size_t i = 0; i < many.size(); ++i)
        many[i].day = PerfMath::utcDay(1.7e12 + double(i) * 86'400'000.0);
    shown->groups()->setGroups(many);
    m_scene.settle();
    const size_t made = m_scene.items(u"groupTitle"_s).size();
    EXPECT_GT(made, 0u);
    EXPECT_LT(made, 40u) << "only the rows in view are made";
    m_scene.close();
}

TEST_P(PerfLearningViewTest, AProposalAppliedAtTheWindowsEdgeIsToldInSight)
{
    ASSERT_FALSE(model.review().proposals.empty());
    // a short window: the notice below the proposals' list starts out under its lower edge
    QQuickItem *page = m_scene.open(kLearningScene, {900, 560}, {{u"polar"_s, QVariant::fromValue(&model)}});
    ASSERT_TRUE(page);
    m_scene.settle();
    auto *shown = m_scene.item(u"polarLearning"_s)->property("panel").value<PerfLearningPanel *>();
    ASSERT_TRUE(shown);
    QQuickItem *block = m_scene.item(u"proposal_"_s + shown->proposals()->proposals().front().id());
    ASSERT_TRUE(block);
    QQuickItem *apply = m_scene.item(u"proposalApply"_s, block);
    ASSERT_TRUE(apply);
    m_scene.layOut();
    // A Flickable moves its children within its content item. Mapping to that item gives a
    // position that does not depend on how far the page is scrolled.
    auto *content = page->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(content);
    // the page scrolled so that the button sits just above the window's lower edge
    const double buttonTop = apply->mapToItem(content, QPointF(0, 0)).y();
    // Puts the button's lower edge 12 points above the window's. With a button at 900 and 40 high
    // in a page of 560, the scroll is 900 + 40 + 12 - 560 = 392, and its lower edge shows at 548.
    // The floor at 0 covers a button that is already high enough.
    page->setProperty("contentY", std::max(0.0, buttonTop + apply->height() + 12 - page->height()));
    m_scene.layOut();
    ASSERT_FALSE(m_scene.item(u"learningNotice"_s)) << "nothing told yet";

    m_scene.click(apply);
    m_scene.settle();
    m_scene.layOut();
    const QQuickItem *notice = m_scene.item(u"learningNotice"_s);
    ASSERT_TRUE(notice);
    // Mapped to the page and not to its content, so the scroll is taken into account and a
    // rectangle between 0 and the page's height is in sight.
    const QRectF inPage = notice->mapRectToItem(page, QRectF(0, 0, notice->width(), notice->height()));
    EXPECT_GE(inPage.top(), 0.0) << "the notice shows whole";
    EXPECT_LE(inPage.bottom(), page->height()) << "the notice shows whole, not under the window's edge";
    m_scene.screenshot(u"performance"_s, u"polar-learning-applied-in-sight"_s);
    m_scene.close();
}

TEST_P(PerfLearningViewTest, TheSelectedPointPicksItsCellAndTypesItsSpeed)
{
    ASSERT_TRUE(m_scene.open(kAsideScene, {400, 1000}, {{u"polar"_s, QVariant::fromValue(&model)}}));
    m_scene.settle();
    // the wind picker's menu lists every wind; a choice selects it
    QQuickItem *windPicker = m_scene.item(u"pickerButton"_s, m_scene.item(u"pointWind"_s));
    ASSERT_TRUE(windPicker);
    // The selection starts at wind 3; the choice made below has to move it to 1.
    EXPECT_EQ(windPicker->property("text").toString(), PerfMath::js(model.polar().tws[3]) + u" kn"_s);
    {
        QQuickItem *label = m_scene.item(u"pickerLabel"_s, windPicker);
        ASSERT_TRUE(label);
        // A label narrower than its implicit width would be cut. The half point absorbs rounding
        // in the layout.
        EXPECT_GE(label->width() + 0.5, label->implicitWidth()) << "the chosen wind shows whole";
    }
    m_scene.click(windPicker);
    m_scene.settle();
    QQuickItem *choice = m_scene.item(u"choice_1"_s);
    ASSERT_TRUE(choice);
    m_scene.click(choice);
    m_scene.settle();
    EXPECT_EQ(model.wi(), 1);
    model.setAngle(2);
    m_scene.settle();
    EXPECT_EQ(m_scene.item(u"pickerButton"_s, m_scene.item(u"pointAngle"_s))->property("text").toString(),
              Fmt::measuredAngle(model.polar().twa[2]));

    // the panel's own speed cell stores what it is given, once
    QQuickItem *speed = m_scene.item(u"cellInput"_s, m_scene.item(u"pointSpeed"_s));
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->property("text").toString(), RtFormNumbers::text(store.workspace().polar.speeds[1][2], 0.01));
    const size_t undo = store.undoCount();
    speed->forceActiveFocus();
    // Typed with a decimal comma, as the French form expects, and stored as 7.25. Setting the
    // property does not finish an edit, so the signal is sent by hand afterwards.
    speed->setProperty("text", u"7,25"_s);
    QMetaObject::invokeMethod(speed, "editingFinished");
    EXPECT_EQ(store.workspace().polar.speeds[1][2], 7.25);
    EXPECT_EQ(store.undoCount(), undo + 1);
    QMetaObject::invokeMethod(speed, "editingFinished");
    EXPECT_EQ(store.undoCount(), undo + 1) << "the same speed again is no change";
    // Not a number: the store keeps 7.25, and the field goes back to the stored speed instead of
    // leaving the refused word on show.
    speed->setProperty("text", u"vite"_s);
    QMetaObject::invokeMethod(speed, "editingFinished");
    EXPECT_EQ(store.workspace().polar.speeds[1][2], 7.25);
    EXPECT_EQ(speed->property("text").toString(), u"7,25"_s) << "a refused text shows the stored speed again";
    EXPECT_EQ(m_scene.text(u"rowValue"_s, m_scene.item(u"pointGap"_s)), model.pointGapText());

    // every label of the targets shows whole in the 320-point column
    m_scene.settle();
    for (const QString &label : {u"Au près"_s, u"Au portant"_s, u"Polaire d’origine"_s, u"Écart à l’origine"_s}) {
        QQuickItem *text = withText(m_scene.window()->contentItem(), label);
        ASSERT_TRUE(text) << label.toStdString();
        EXPECT_GE(text->width() + 0.5, text->property("implicitWidth").toDouble()) << label.toStdString();
    }
    // and the targets' figures stay inside their rows
    for (const QString &row : {u"pointUpwind"_s, u"pointDownwind"_s, u"pointReference"_s}) {
        QQuickItem *rowItem = m_scene.item(row);
        QQuickItem *value = m_scene.item(u"rowValue"_s, rowItem);
        ASSERT_TRUE(rowItem && value) << row.toStdString();
        EXPECT_LE(value->property("contentWidth").toDouble(), value->width() + 0.5) << row.toStdString();
        // A text can fit its own width and still stick out of the row, so its right edge is also
        // mapped into the row.
        EXPECT_LE(value->mapToItem(rowItem, QPointF(value->width(), 0)).x(), rowItem->width() + 0.5) << row.toStdString();
        EXPECT_FALSE(value->property("truncated").toBool()) << row.toStdString();
    }
    // both targets' figures at one size
    const QFont up = m_scene.item(u"rowValue"_s, m_scene.item(u"pointUpwind"_s))->property("font").value<QFont>();
    const QFont down = m_scene.item(u"rowValue"_s, m_scene.item(u"pointDownwind"_s))->property("font").value<QFont>();
    // A font set in points reports -1 as its pixel size and the other way round, so one comparison
    // alone could match two different sizes.
    EXPECT_EQ(up.pixelSize(), down.pixelSize());
    EXPECT_EQ(up.pointSizeF(), down.pointSizeF());
    m_scene.screenshot(u"performance"_s, u"polar-point"_s);
    m_scene.close();
}

// This covers the parameterised test declared below as well, since the tests of the suite are
// gathered before they are instantiated.
INSTANTIATE_TEST_SUITE_P(Themes, PerfLearningViewTest, TestQuick::kThemes, TestQuick::themeName);

TEST_P(PerfLearningViewTest, TheCurvesFollowAThemeChosenWhileTheyShow)
{
    const QByteArray scene = R"(
import QtQuick
import PelorinLink.Performance
Item {
    id: root
    required property PerfPolarModel polar
    PerfPolarCurves {
        width: 700
        polar: root.polar
    }
}
)";
    ASSERT_TRUE(m_scene.open(scene, {720, 560}, {{u"polar"_s, QVariant::fromValue(&model)}}));
    m_scene.settle();
    QQuickItem *plot = m_scene.item(u"polarPlot"_s);
    ASSERT_TRUE(plot);
    // the selected grid point's disc, drawn in the selected wind's colour
    const std::vector<PolarPlotObservation> shown = model.curveObservations();
    // The frame is computed from the same size, polar and observations as the plot's. The
    // observations widen or narrow the scale, so leaving them out could put the sampled pixel
    // beside the disc.
    const PerfPolarGeometry::Frame frame = PerfPolarGeometry::frame(plot->size(), model.polar(), shown);
    const QPointF disc = plot->mapToScene(
        frame.point(model.polar().twa[size_t(model.ai())], model.polar().speeds[size_t(model.wi())][size_t(model.ai())]));
    auto discColour = [&] {
        const QImage image = m_scene.grab();
        return image.pixelColor(disc.toPoint());
    };
    // Evaluated at each call, so after the switch it gives the new theme's colour. The ten wind
    // colours repeat: wind 12 would take the colour of wind 2.
    auto expected = [&] { return QColor(Theme::shared().ownColor(QString::fromLatin1(PerfMath::windColors[model.wi() % 10]))); };
    EXPECT_EQ(discColour().rgb(), expected().rgb());
    // Picks a theme that differs from the one under test: light when it is night red, night red
    // otherwise.
    const ThemeStore::Preference other =
        GetParam().preference == ThemeStore::Preference::NightRed ? ThemeStore::Preference::Light : ThemeStore::Preference::NightRed;
    ThemeStore::shared().setPreference(other);
    m_scene.settle();
    EXPECT_EQ(discColour().rgb(), expected().rgb()) << "the plot is drawn again in the other theme's colours";
    // a wind chip's dot takes the other theme's stand-in too
    QQuickItem *chip = m_scene.item(u"windChip_0"_s);
    ASSERT_TRUE(chip);
    bool found = false;
    for (QQuickItem *row : chip->childItems()) {
        for (QQuickItem *dot : row->childItems()) {
            // The dot has no name to look up and is recognised by its width of 7. The flag checked
            // afterwards keeps the loop from passing when nothing matched.
            if (dot->width() == 7) {
                found = true;
                EXPECT_EQ(dot->property("color").value<QColor>(),
                          QColor(Theme::shared().ownColor(QString::fromLatin1(PerfMath::windColors[0]))));
            }
        }
    }
    EXPECT_TRUE(found);
    // The theme store is shared by the whole process, so the preference is put back before the
    // next test reads it.
    ThemeStore::shared().setPreference(GetParam().preference);
    m_scene.close();
}
