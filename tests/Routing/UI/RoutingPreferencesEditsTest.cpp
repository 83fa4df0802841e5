// What the preference sheet's pages change in the presets: a sail's ranges put in order, new
// sails and their names, names cut between user-perceived characters as ICU cuts them, the
// custom polar matrix over the boat's axes, the shown models, the sheet's pages and layouts.
#include "Routing/UI/RoutingPreferencesEdits.h"
#include "Routing/UI/RoutingPreferencesSheet.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;
using Matrix = RoutingUserPresets::PolarMatrix;

namespace {

// NaN equals nothing, itself included, so it serves here as an input and never as an expected
// value; the tables name the number it must become.
constexpr double kEditNaN = std::numeric_limits<double>::quiet_NaN();

// One bound of a sail is overwritten with `typed`, and the four other numbers are the whole range
// expected afterwards, so a case also shows which bounds must stay as they were.
struct SailCase
{
    std::string name;
    // A pointer to member lets the single test body write whichever of the four bounds the case
    // names.
    double RtSailConfiguration::*field;
    double typed;
    double minTwa, maxTwa, minTws, maxTws;
    // GoogleTest finds this friend through the argument's type and prints the case's name in a
    // failure, where it would otherwise dump the struct's bytes.
    friend void PrintTo(const SailCase &c, std::ostream *os) { *os << c.name; }
};

class SailRangeTest : public ::testing::TestWithParam<SailCase>
{
};

TEST_P(SailRangeTest, KeepsEachMinimumAtOrBelowItsMaximum)
{
    // Each case starts from 40 to 120 degrees and 0 to 18 knots and changes one bound. Any other
    // bound that moves has therefore been moved by normalised().
    RtSailConfiguration sail{u"genoa"_s, u"Génois"_s, 40, 120, 0, 18};
    sail.*(GetParam().field) = GetParam().typed;
    const RtSailConfiguration kept = RoutingPreferencesEdits::normalised(sail);
    EXPECT_EQ(kept.minTwaDeg, GetParam().minTwa);
    EXPECT_EQ(kept.maxTwaDeg, GetParam().maxTwa);
    EXPECT_EQ(kept.minTwsKn, GetParam().minTws);
    EXPECT_EQ(kept.maxTwsKn, GetParam().maxTws);
    // Only the numbers are put in order; the name passes through unchanged.
    EXPECT_EQ(kept.name, u"Génois"_s);
}

// Angles are held to 0 to 180 and wind speeds to 0 to 80, then the minimum wins over the maximum.
// A minimum of 200 becomes 180 and lifts the maximum from 120 to 180, while a maximum of 20 under
// a minimum of 40 ends at 40. A NaN minimum becomes 0, and a NaN maximum ends at the minimum, 40.
INSTANTIATE_TEST_SUITE_P(
    Ranges, SailRangeTest,
    ::testing::Values(SailCase{"twa_min_150_pushes_the_max", &RtSailConfiguration::minTwaDeg, 150, 150, 150, 0, 18},
                      SailCase{"twa_max_20_stops_at_the_min", &RtSailConfiguration::maxTwaDeg, 20, 40, 40, 0, 18},
                      SailCase{"twa_min_past_180", &RtSailConfiguration::minTwaDeg, 200, 180, 180, 0, 18},
                      SailCase{"twa_min_negative", &RtSailConfiguration::minTwaDeg, -10, 0, 120, 0, 18},
                      SailCase{"twa_min_nan", &RtSailConfiguration::minTwaDeg, kEditNaN, 0, 120, 0, 18},
                      SailCase{"twa_max_nan", &RtSailConfiguration::maxTwaDeg, kEditNaN, 40, 40, 0, 18},
                      SailCase{"tws_max_above_80", &RtSailConfiguration::maxTwsKn, 95, 40, 120, 0, 80},
                      SailCase{"tws_min_negative", &RtSailConfiguration::minTwsKn, -4, 40, 120, 0, 18},
                      SailCase{"tws_min_past_the_max", &RtSailConfiguration::minTwsKn, 30, 40, 120, 30, 30},
                      SailCase{"tws_min_past_80", &RtSailConfiguration::minTwsKn, 99, 40, 120, 80, 80}),
    [](const auto &info) { return info.param.name; });

TEST(SailPlanTest, NewSailsCountTheSailsPresentAndTakeThePresetsAngles)
{
    RoutingUserPresets presets = RoutingUserPresets::defaults();
    presets.sails.clear();
    presets.minTwa = 50;
    presets.maxTwa = 160;
    // withSailAdded() returns the complete new list, so the caller has to assign it back. It takes
    // the presets rather than the list alone because the new sail's angles come from minTwa and
    // maxTwa, here 50 and 160.
    presets.sails = RoutingPreferencesEdits::withSailAdded(presets, u"sail-a"_s);
    ASSERT_EQ(presets.sails.size(), 1u);
    // The number in the name is the count of sails present plus one, so an empty plan gives 1. The
    // wind range starts at 0 to 60 knots.
    EXPECT_EQ(presets.sails[0], (RtSailConfiguration{u"sail-a"_s, u"Nouvelle voile 1"_s, 50, 160, 0, 60}));
    presets.sails = RoutingPreferencesEdits::withSailAdded(presets, u"sail-b"_s);
    // with two sails, the first deleted, the next is again "Nouvelle voile 2"
    presets.sails = RoutingPreferencesEdits::withoutSail(presets.sails, u"sail-a"_s);
    // One sail is left after the deletion, so the count gives 1 + 1 = 2 although "Nouvelle voile
    // 2" is already taken.
    presets.sails = RoutingPreferencesEdits::withSailAdded(presets, u"sail-c"_s);
    ASSERT_EQ(presets.sails.size(), 2u);
    EXPECT_EQ(presets.sails[0].name, u"Nouvelle voile 2"_s);
    EXPECT_EQ(presets.sails[1].name, u"Nouvelle voile 2"_s);
    // Names may repeat, so the id is what tells two sails apart and what deletion goes by.
    EXPECT_EQ(presets.sails[1].id, u"sail-c"_s);
}

TEST(SailPlanTest, DeletingASailKeepsTheOthersInOrder)
{
    const std::vector<RtSailConfiguration> sails = RoutingUserPresets::defaultSails();
    // The solent is the second default sail, so removing it must close the gap: old indices 2 and
    // 3 move to 1 and 2.
    const std::vector<RtSailConfiguration> kept = RoutingPreferencesEdits::withoutSail(sails, u"solent"_s);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], sails[0]);
    EXPECT_EQ(kept[1], sails[2]);
    EXPECT_EQ(kept[2], sails[3]);
}

/** Where ICU puts the end of the first `count` characters. */
qsizetype icuCut(const QString &text, int count)
{
    // ICU functions return at once when the status passed in already holds a failure, so it has to
    // start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    // The root locale keeps the expected cut independent of the machine's language settings.
    // createCharacterInstance() hands the iterator to its caller, hence the unique_ptr.
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // QString and UnicodeString both count UTF-16 units, so a boundary found by ICU can be given
    // to QString::left() without conversion.
    const icu::UnicodeString unicode(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    // The iterator refers to this string rather than owning it, so `unicode` must live until the
    // last next() call.
    breaks->setText(unicode);
    int32_t at = breaks->first();
    for (int i = 0; i < count; ++i) {
        const int32_t next = breaks->next();
        // Running out of boundaries means the text has fewer than `count` characters and is kept
        // whole. An empty text arrives here on the first step and gives 0; a text of exactly 40
        // does not, because its 40th next() still returns the end.
        if (next == icu::BreakIterator::DONE)
            return text.size();
        // The position moves only after a real boundary. A flag takes 4 UTF-16 units, so forty of
        // them end at 160.
        at = next;
    }
    return at;
}

// No expected text is stored: the test works it out from `typed` with icuCut().
struct NameCase
{
    std::string name;
    QString typed;
    friend void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }
};

class SailNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(SailNameTest, KeepsFortyCharactersAsICUCutsThem)
{
    const QString kept = RoutingUserPresets::cutSailName(GetParam().typed);
    // The limit is forty characters as a reader sees them, not forty UTF-16 units, so the kept
    // length in units varies with the text.
    EXPECT_EQ(kept, GetParam().typed.left(icuCut(GetParam().typed, 40)));
    // The kept name must be a plain prefix: cutting may not normalise or replace anything in what
    // was typed.
    EXPECT_TRUE(GetParam().typed.startsWith(kept));
}

// The cases separate characters from UTF-16 units. One family emoji is four people of 2 units and
// three joiners, 11 units, so forty families keep 440. The combining case is three letters with
// 999 marks each: 3000 units but only three characters, so it stays whole. The 45-character name
// is cut just after "n°".
INSTANTIATE_TEST_SUITE_P(
    Names, SailNameTest,
    ::testing::Values(NameCase{"short", u"Génois"_s}, NameCase{"exactly_40", QString(40, u'x')},
                      NameCase{"ascii_45", u"Spinnaker asymétrique de brise medium n°2 bis"_s},
                      NameCase{"thousand_emoji", QString::fromUtf8("⛵").repeated(1000)},
                      NameCase{"thousand_flags", QString::fromUtf8("🇫🇷").repeated(1000)},
                      NameCase{"family_emoji", QString::fromUtf8("👨‍👩‍👧‍👦").repeated(60)},
                      NameCase{"skin_tones", QString::fromUtf8("👍🏽").repeated(50)},
                      NameCase{"combining_marks", QString(u"e"_s + QString(QChar(0x0301)).repeated(999)).repeated(3)},
                      NameCase{"many_accented", QString::fromUtf8("é").repeated(1000)},
                      NameCase{"empty", QString()}),
    [](const auto &info) { return info.param.name; });

TEST(SailNameStoreTest, AStoredNameSurvivesTheStoreReadingItBack)
{
    RoutingUserPresets presets = RoutingUserPresets::defaults();
    presets.sails[0].name = QString::fromUtf8("🇫🇷").repeated(40); // what the page keeps: 160 UTF-16 units
    // Writing the presets to JSON and sanitising them again is the path a stored name takes. A
    // limit of 40 UTF-16 units would leave 40 / 4 = 10 flags.
    EXPECT_EQ(RoutingUserPresets::sanitize(presets.json()).sails[0].name, presets.sails[0].name) << "forty flags, not ten";
    // Each letter with its mark is 2 units, so 41 pairs are 82 units and the forty kept are 80.
    presets.sails[0].name = QString(u"a"_s + QString(QChar(0x0301))).repeated(41);
    EXPECT_EQ(RoutingUserPresets::sanitize(presets.json()).sails[0].name, QString(u"a"_s + QString(QChar(0x0301))).repeated(40))
        << "never cut between a letter and its mark";
}

// Rows of a matrix follow `tws` and columns follow `twa`, so the default axes call for 2 rows of 3
// speeds. Passing nullopt for `speeds` makes a boat that has axes but no matrix.
RtBoatPolarMetadata polarBoat(const QString &id, std::optional<Matrix> speeds, std::vector<double> tws = {6, 12},
                              std::vector<double> twa = {45, 90, 135})
{
    RtBoatPolarMetadata boat;
    boat.id = id;
    boat.name = u"Bateau "_s + id;
    boat.twsKn = std::move(tws);
    boat.twaDeg = std::move(twa);
    boat.speeds = std::move(speeds);
    return boat;
}

// A full matrix for the default axes: kOwn[1][2], for instance, is 6, the speed at 12 knots and
// 135 degrees.
const Matrix kOwn{{3, 4, 3.5}, {5, 7, 6}};

struct CellCase
{
    std::string name;
    std::optional<Matrix> own;
    // nullopt means that no entry is stored for the boat, which is not the same as storing an
    // empty matrix.
    std::optional<Matrix> custom;
    int row;
    int column;
    double value;
    // The whole matrix to store after the edit, or nullopt when the edit is refused.
    std::optional<Matrix> written;
    friend void PrintTo(const CellCase &c, std::ostream *os) { *os << c.name; }
};

class PolarCellTest : public ::testing::TestWithParam<CellCase>
{
};

TEST_P(PolarCellTest, WritesTheCellIntoTheBoatsCustomMatrix)
{
    RoutingUserPresets presets = RoutingUserPresets::defaults();
    presets.boat = u"a"_s;
    // The entry is made only when the case has one, because operator[] would otherwise insert an
    // empty matrix under the boat's id.
    if (GetParam().custom)
        presets.customPolarSpeeds[u"a"_s] = *GetParam().custom;
    const std::vector<RtBoatPolarMetadata> boats{polarBoat(u"a"_s, GetParam().own)};
    // withPolarCell() only returns the new matrix; putting it into the presets is left to the
    // caller.
    EXPECT_EQ(RoutingPreferencesEdits::withPolarCell(presets, boats, GetParam().row, GetParam().column, GetParam().value),
              GetParam().written);
}

// An edit starts from the custom matrix if there is one, else from the boat's own. Missing cells
// up to the edited one are filled from the own matrix: writing 1 at column 2 of the row {9} first
// takes 4 for column 1, giving {9, 4, 1}. Growth stops at the edited cell, so row 1 becomes {5, 8}
// and not three values. With no own matrix, or a cell that neither matrix holds, nothing is
// written.
INSTANTIATE_TEST_SUITE_P(
    Cells, PolarCellTest,
    ::testing::Values(
        CellCase{"first_edit_copies_the_own_matrix", kOwn, std::nullopt, 1, 2, 7.5, Matrix{{3, 4, 3.5}, {5, 7, 7.5}}},
        CellCase{"later_edits_change_the_copy", kOwn, Matrix{{3, 4, 3.5}, {5, 7, 7.5}}, 0, 0, 2.25,
                 Matrix{{2.25, 4, 3.5}, {5, 7, 7.5}}},
        CellCase{"above_40_is_40", kOwn, std::nullopt, 0, 1, 55, Matrix{{3, 40, 3.5}, {5, 7, 6}}},
        CellCase{"negative_is_0", kOwn, std::nullopt, 0, 1, -3, Matrix{{3, 0, 3.5}, {5, 7, 6}}},
        CellCase{"not_a_number_is_0", kOwn, std::nullopt, 0, 1, kEditNaN, Matrix{{3, 0, 3.5}, {5, 7, 6}}},
        CellCase{"outside_the_axes", kOwn, std::nullopt, 2, 0, 5, std::nullopt},
        CellCase{"negative_index", kOwn, std::nullopt, -1, 0, 5, std::nullopt},
        CellCase{"no_own_matrix", std::nullopt, Matrix{{1, 1, 1}, {1, 1, 1}}, 0, 0, 5, std::nullopt},
        CellCase{"held_by_neither_matrix", Matrix{{3, 4}, {5}}, std::nullopt, 1, 2, 5, std::nullopt},
        CellCase{"ragged_own_matrix_cell_it_holds", Matrix{{3, 4}, {5}}, std::nullopt, 0, 1, 4.5, Matrix{{3, 4.5}, {5}}},
        // A custom matrix of older, smaller axes grows from the boat's own values to reach the cell.
        CellCase{"custom_smaller_than_the_axes", kOwn, Matrix{{9, 9}}, 1, 1, 8, Matrix{{9, 9}, {5, 8}}},
        CellCase{"custom_row_shorter", kOwn, Matrix{{9}, {9, 9, 9}}, 0, 2, 1, Matrix{{9, 4, 1}, {9, 9, 9}}},
        // Cells beyond the axes are kept as stored.
        CellCase{"custom_larger_than_the_axes", kOwn, Matrix{{1, 1, 1, 1}, {1, 1, 1, 1}, {2, 2, 2, 2}}, 0, 0, 5,
                 Matrix{{5, 1, 1, 1}, {1, 1, 1, 1}, {2, 2, 2, 2}}}),
    [](const auto &info) { return info.param.name; });

TEST(PolarCellBoatTest, NothingWithoutAChosenBoat)
{
    RoutingUserPresets presets = RoutingUserPresets::defaults();
    // The chosen id is not in the list, which holds only boat "a", so there is no own matrix to
    // start from.
    presets.boat = u"gone"_s;
    EXPECT_EQ(RoutingPreferencesEdits::withPolarCell(presets, {polarBoat(u"a"_s, kOwn)}, 0, 0, 5), std::nullopt);
}

TEST(PolarEditorTest, ShowsTheBoatsAxesWithTheCustomValuesOverTheBoatsOwn)
{
    RoutingUserPresets presets = RoutingUserPresets::defaults();
    presets.boat = u"a"_s;
    std::vector<RtBoatPolarMetadata> boats{polarBoat(u"a"_s, Matrix{{3, 4, 3.5}, {5}})};
    std::optional<RoutingPreferencesEdits::PolarEditor> editor = RoutingPreferencesEdits::polarEditor(presets, boats);
    ASSERT_TRUE(editor);
    // The own matrix has one value in its second row. The two cells it lacks are shown as 0 to
    // fill the grid, yet stay locked, in step with withPolarCell(), which refuses a cell that
    // neither matrix holds.
    EXPECT_EQ(editor->shown, (Matrix{{3, 4, 3.5}, {5, 0, 0}}));
    EXPECT_EQ(editor->editable, (std::vector<std::vector<bool>>{{true, true, true}, {true, false, false}}));

    presets.customPolarSpeeds[u"a"_s] = Matrix{{9, 9, 9, 9}, {8}};
    editor = RoutingPreferencesEdits::polarEditor(presets, boats);
    ASSERT_TRUE(editor);
    // The view is trimmed to the axes: the fourth 9 has no angle and is left out. In the second
    // row the custom 8 covers the boat's 5, and the rest is still held by neither matrix.
    EXPECT_EQ(editor->shown, (Matrix{{9, 9, 9}, {8, 0, 0}}));
    EXPECT_EQ(editor->editable, (std::vector<std::vector<bool>>{{true, true, true}, {true, false, false}}));

    boats[0].speeds.reset(); // edits need the boat's own matrix, so nothing is editable
    editor = RoutingPreferencesEdits::polarEditor(presets, boats);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->editable, (std::vector<std::vector<bool>>{{false, false, false}, {false, false, false}}));
    // With the custom matrix gone as well, there is no value left to show, so there is no editor
    // at all rather than a locked one.
    presets.customPolarSpeeds.clear();
    EXPECT_FALSE(RoutingPreferencesEdits::polarEditor(presets, boats)) << "no matrix at all";
    boats[0] = polarBoat(u"a"_s, kOwn);
    // The own matrix is back here, so the missing angle axis alone is what prevents the editor.
    boats[0].twaDeg.reset();
    EXPECT_FALSE(RoutingPreferencesEdits::polarEditor(presets, boats)) << "a boat without its axes";
    EXPECT_FALSE(RoutingPreferencesEdits::polarEditor(presets, {})) << "before the boats come";
}

struct VisibilityCase
{
    std::string name;
    std::vector<QString> visible;
    QString clicked;
    // nullopt means the click is refused and the list stays as it is, which differs from returning
    // an empty list.
    std::optional<std::vector<QString>> next;
    friend void PrintTo(const VisibilityCase &c, std::ostream *os) { *os << c.name; }
};

class ModelVisibilityTest : public ::testing::TestWithParam<VisibilityCase>
{
};

TEST_P(ModelVisibilityTest, ShowsAppendsAndNeverHidesTheLast)
{
    EXPECT_EQ(RoutingPreferencesEdits::toggledVisibility(GetParam().visible, GetParam().clicked), GetParam().next);
}

// The list's order is part of the result: a newly shown model goes to the end, and hiding one
// leaves the others in sequence.
INSTANTIATE_TEST_SUITE_P(
    Cards, ModelVisibilityTest,
    ::testing::Values(VisibilityCase{"the_last_stays", {u"ecmwf_ifs"_s}, u"ecmwf_ifs"_s, std::nullopt},
                      VisibilityCase{"hidden_is_appended", {u"gfs"_s, u"ecmwf_ifs"_s}, u"arome_hd"_s,
                                     std::vector<QString>{u"gfs"_s, u"ecmwf_ifs"_s, u"arome_hd"_s}},
                      VisibilityCase{"shown_is_removed_keeping_order", {u"gfs"_s, u"icon"_s, u"arpege"_s}, u"icon"_s,
                                     std::vector<QString>{u"gfs"_s, u"arpege"_s}}),
    [](const auto &info) { return info.param.name; });

TEST(PreferencesTextsTest, CountsAndLabels)
{
    // Noun and adjective both follow the count, so the singular and the plural are each checked.
    EXPECT_EQ(RoutingPreferencesEdits::shownCount(1), u"1 modèle affiché"_s);
    EXPECT_EQ(RoutingPreferencesEdits::shownCount(7), u"7 modèles affichés"_s);
    EXPECT_EQ(RoutingPreferencesEdits::recommendedCount(1), u"1 modèle recommandé"_s);
    EXPECT_EQ(RoutingPreferencesEdits::recommendedCount(2), u"2 modèles recommandés"_s);
    EXPECT_EQ(RoutingPreferencesEdits::twsLabel(12), u"12 kn"_s);
    // The angle is cut down to whole degrees, not rounded: 52.9 gives 52.
    EXPECT_EQ(RoutingPreferencesEdits::twaLabel(52.9), u"52°"_s);
    // Without a boat the line falls back to a general wording, so a null pointer is a valid
    // argument here.
    EXPECT_EQ(RoutingPreferencesEdits::polarBoatLine(nullptr),
              u"Bateau sélectionné · vitesses en nœuds selon le TWS et le TWA."_s);
}

TEST(PreferencesLayoutTest, CardsFitColumnsOfAtLeast260AndThePolarGoesSideBySideWhenItFits)
{
    // Two columns of 260 need 528, which leaves 8 between them; three need 3 × 260 + 2 × 8 = 796.
    // One unit less on either side drops a column.
    EXPECT_EQ(RoutingPreferencesEdits::cardColumns(527), 1);
    EXPECT_EQ(RoutingPreferencesEdits::cardColumns(528), 2);
    EXPECT_EQ(RoutingPreferencesEdits::cardColumns(795), 2);
    EXPECT_EQ(RoutingPreferencesEdits::cardColumns(796), 3);
    // There is at least one column even before the page has a usable width, whether that is 0 or
    // NaN.
    EXPECT_EQ(RoutingPreferencesEdits::cardColumns(0), 1);
    EXPECT_EQ(RoutingPreferencesEdits::cardColumns(kEditNaN), 1);
    // The limit is inclusive: for a first value of 400, 716 is just enough and 715 is not.
    EXPECT_TRUE(RoutingPreferencesEdits::polarSideBySide(400, 716));
    EXPECT_FALSE(RoutingPreferencesEdits::polarSideBySide(400, 715));
}

TEST(SheetPagesTest, PagesByTheirExactRawValues)
{
    EXPECT_EQ(RoutingPreferencesSheets::fromRawValue(u"weatherModels"_s), RoutingPreferencesSheet::weatherModels);
    EXPECT_EQ(RoutingPreferencesSheets::fromRawValue(u"sails"_s), RoutingPreferencesSheet::sails);
    EXPECT_EQ(RoutingPreferencesSheets::fromRawValue(u"polar"_s), RoutingPreferencesSheet::polar);
    // Matching is case-sensitive, and an unknown or empty value gives nullopt instead of a default
    // page.
    EXPECT_EQ(RoutingPreferencesSheets::fromRawValue(u"Sails"_s), std::nullopt);
    EXPECT_EQ(RoutingPreferencesSheets::fromRawValue(QString()), std::nullopt);
    EXPECT_EQ(RoutingPreferencesSheets::title(RoutingPreferencesSheet::sails), u"Configuration des voiles"_s);
    EXPECT_EQ(RoutingPreferencesSheets::title(RoutingPreferencesSheet::polar), u"Polaire personnalisée"_s);
    EXPECT_EQ(RoutingPreferencesSheets::title(RoutingPreferencesSheet::weatherModels), u"Modèles météo affichés"_s);
}

} // namespace
