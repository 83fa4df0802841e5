// The sail chart editor's rules as tables: painting by cell, row and column with each tool,
// a new sail's code and colour, the best-VMG frames, the presets and renames, the export's name;
// then the editor's model over the workspace store with the demo vessel's seeded wardrobe.
#include "PerfScreenViewFixture.h"
#include "Design/Color.h"
#include "Performance/PerfGrids.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfSailRules.h"
#include "Performance/PerfSailsModel.h"

#include <gtest/gtest.h>

#include <QtQuick/QQuickItem>

using namespace Qt::StringLiterals;

namespace {

using Cells = std::vector<std::vector<std::vector<QString>>>;

// The name repeats the id, and the default colour is a valid one, so a test only spells out what
// it is about.
PerfSail sail(const QString &id, const QString &color = u"#112233"_s)
{
    PerfSail s;
    s.id = id;
    s.name = id;
    s.color = color;
    return s;
}

/** Two columns of two rows: J1 / A2, empty; J1, three codes. */
PerfSailChart chart()
{
    PerfSailChart c;
    c.sails = {sail(u"J1"_s), sail(u"A2"_s), sail(u"C0"_s), sail(u"J2"_s)};
    // Indexed by column, then row, then rank in the cell: `cells[0][0]` holds J1 before A2,
    // `cells[1][1]` three codes. The first index is the wind column, the second the angle row.
    c.cells = {{{u"J1"_s, u"A2"_s}, {}}, {{u"J1"_s}, {u"J1"_s, u"J2"_s, u"C0"_s}}};
    c.source = u"Modèle"_s;
    c.name = u"Mon jeu"_s;
    return c;
}

} // namespace

TEST(PerfSailRulesTest, PaintingFollowsTheToolOverTheTargetedCells)
{
    struct Row
    {
        const char *name;
        // No value means the whole direction: a column without a row is a column header, a row
        // without a column a row header, and neither is the entire grid.
        std::optional<int> column;
        std::optional<int> row;
        QString brush;
        // The first flag erases, the second adds as an alternative. With both off, painting
        // replaces whatever the cell held.
        PerfSailRules::Tool tool;
        Cells after;
    };
    const QString J1 = u"J1"_s, A2 = u"A2"_s, C0 = u"C0"_s, J2 = u"J2"_s;
    // Each expected grid is the full result, so a stray change outside the targeted cells fails
    // too. For example, painting J1 on column 0, row 0 turns J1 / A2 into J1 alone, while A2 as an
    // alternative on column 1, row 0 turns J1 into J1 / A2. An alternative is not added twice, nor
    // as a fourth code. Column 5, row 9 lies outside the 2 × 2 grid and leaves it as it was.
    const Row rows[] = {
        {"paint a cell holding J1 / A2", 0, 0, J1, {}, {{{J1}, {}}, {{J1}, {J1, J2, C0}}}},
        {"alternative on an empty cell", 0, 1, A2, {false, true}, {{{J1, A2}, {A2}}, {{J1}, {J1, J2, C0}}}},
        {"alternative already there", 0, 0, A2, {false, true}, {{{J1, A2}, {}}, {{J1}, {J1, J2, C0}}}},
        {"alternative appended", 1, 0, A2, {false, true}, {{{J1, A2}, {}}, {{J1, A2}, {J1, J2, C0}}}},
        {"three codes stay three", 1, 1, A2, {false, true}, {{{J1, A2}, {}}, {{J1}, {J1, J2, C0}}}},
        {"erase wins over alternatives", 0, 0, J1, {true, true}, {{{}, {}}, {{J1}, {J1, J2, C0}}}},
        {"a column header", 1, std::nullopt, C0, {}, {{{J1, A2}, {}}, {{C0}, {C0}}}},
        {"a row header", std::nullopt, 1, C0, {}, {{{J1, A2}, {C0}}, {{J1}, {C0}}}},
        {"everything erased", std::nullopt, std::nullopt, J1, {true, false}, {{{}, {}}, {{}, {}}}},
        {"beyond the stored cells", 5, 9, J1, {}, chart().cells},
        {"an unknown brush paints the first sail", 0, 1, u"ZZ"_s, {}, {{{J1, A2}, {J1}}, {{J1}, {J1, J2, C0}}}},
    };
    for (const Row &row : rows) {
        const PerfSailChart before = chart();
        // `selected` turns the brush code into one of the chart's sails. ZZ is not among them, so
        // it yields the first, J1, and that is what gets painted.
        const PerfSailChart after =
            PerfSailRules::band(before, row.column, row.row, PerfSailRules::selected(before, row.brush), row.tool);
        EXPECT_EQ(after.cells, row.after) << row.name;
        // The source changes for each row of the table, even where no cell did.
        EXPECT_EQ(after.source, u"Sailchart personnalisé"_s) << row.name;
        EXPECT_EQ(after.sails, before.sails) << row.name;
        EXPECT_EQ(after.name, before.name) << row.name;
    }

    // no sail: painting changes nothing but still names the chart as painted; erasing still erases
    PerfSailChart bare = chart();
    // Only the sails go; the cells keep their codes, so there is still something to erase.
    // `selected` then has no first sail to fall back on and returns null, which `band` has to
    // accept.
    bare.sails.clear();
    EXPECT_EQ(PerfSailRules::selected(bare, u"J1"_s), nullptr);
    EXPECT_EQ(PerfSailRules::band(bare, 0, 0, nullptr, {}).cells, bare.cells);
    EXPECT_EQ(PerfSailRules::band(bare, 0, 0, nullptr, {}).source, u"Sailchart personnalisé"_s);
    EXPECT_TRUE(PerfSailRules::band(bare, 0, 0, nullptr, {true, false}).cells[0][0].empty());
}

TEST(PerfSailRulesTest, ANewSailNeedsAUniqueCodeOfOneToTwentyCharacters)
{
    struct Row
    {
        // The text as it stands in the field; the expected code is the trimmed text, or no value
        // when it is refused.
        QString typed;
        std::optional<QString> code;
    };
    // Length is counted in characters as a reader sees them: 19 x and an e with a separate accent
    // are 21 UTF-16 units but 20 characters, and pass, while 21 x do not. The accent is kept as
    // typed, not merged into one code point. Letters of any script shown here, digits, inner
    // spaces, hyphens and underscores are accepted; other punctuation, emoji and an inner line
    // break are not. A2 is refused because the chart has it, a2 is not.
    const Row rows[] = {
        {u"  A3\t"_s, u"A3"_s},
        {u"a2"_s, u"a2"_s}, // another letter case is another code
        {u"Code_0 -x"_s, u"Code_0 -x"_s},
        {QString(20, u'x'), QString(20, u'x')},
        {u"Génois"_s, u"Génois"_s},
        {u"Ge\u0301nois"_s, u"Ge\u0301nois"_s},           // an accent typed apart is still one character
        {QString(19, u'x') + u"e\u0301"_s, QString(19, u'x') + u"e\u0301"_s},
        {u"جيب"_s, u"جيب"_s},                                // letters of a right-to-left script
        {u""_s, std::nullopt},
        {u"   "_s, std::nullopt},
        {u"A3!"_s, std::nullopt},
        {u"A.3"_s, std::nullopt},
        {u"⛵"_s, std::nullopt},
        {u"J1😀"_s, std::nullopt},
        {QString(21, u'x'), std::nullopt},
        {u"A2"_s, std::nullopt}, // taken
        {u"A\nB"_s, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(PerfSailRules::newSailCode(row.typed, chart()), row.code) << row.typed.toStdString();

    // Starting from four sails, the loop adds S4 to S11 and stops at twelve. Z9 would be a valid,
    // free code, so the full wardrobe is the only ground for refusing it.
    PerfSailChart full = chart();
    while (full.sails.size() < 12)
        full = PerfSailRules::withSail(full, u"S"_s + QString::number(full.sails.size()));
    EXPECT_EQ(PerfSailRules::newSailCode(u"Z9"_s, full), std::nullopt) << "12 sails at most";

    PerfSailChart seven = chart();
    while (seven.sails.size() < 7)
        seven = PerfSailRules::withSail(seven, u"S"_s + QString::number(seven.sails.size()));
    const PerfSailChart eighth = PerfSailRules::withSail(seven, u"A3"_s);
    // The code serves as both id and name, and the colour follows from the position, here the
    // eighth. Adding a sail leaves the cells alone.
    EXPECT_EQ(eighth.sails.back(), (PerfSail{u"A3"_s, u"A3"_s, u"#dd815d"_s, {}}));
    EXPECT_EQ(eighth.cells, seven.cells);
    EXPECT_EQ(PerfSailRules::newSailColor(10), u"#8ba2c5"_s);
}

TEST(PerfSailRulesTest, ColoursComeFromTheSailElseItsPositionElseSlate)
{
    PerfSailChart c = chart();
    // Two values that are no colours, then one that merely lacks its hash sign. The first two give
    // way to the palette at positions 1 and 2; the third is kept and completed.
    c.sails[1].color = u"magenta?"_s;
    c.sails[2].color = u"#zzzzzz"_s;
    c.sails[3].color = u"aabbcc"_s;
    EXPECT_EQ(PerfSailRules::colorOf(c, u"J1"_s), u"#112233"_s);
    EXPECT_EQ(PerfSailRules::colorOf(c, u"A2"_s), u"#60a5fa"_s) << "not a colour: the palette's at its position";
    EXPECT_EQ(PerfSailRules::colorOf(c, u"C0"_s), u"#38bdf8"_s);
    EXPECT_EQ(PerfSailRules::colorOf(c, u"J2"_s), u"#aabbcc"_s);
    // A code that no sail in the chart carries has no position either, so it gets the fixed slate.
    EXPECT_EQ(PerfSailRules::colorOf(c, u"XX"_s), u"#64748b"_s);
}

TEST(PerfSailRulesTest, FramesFallOnTheRowsNearestTheTargets)
{
    const std::vector<double> twa{40, 45, 90, 150};
    // Only the angle varies from one target to the next; the 6 and the 4 are the same throughout.
    auto target = [](double angle) { return std::optional<PolarTarget>(PolarTarget{angle, 6, 4}); };
    struct Row
    {
        const char *name;
        std::vector<double> twa;
        PolarTargets targets;
        std::vector<int> rows;
    };
    // The first target is the upwind one, the second the downwind one. 42.3 lies 2.3 from 40 and
    // 2.7 from 45, so it frames row 0; 42.5 lies 2.5 from both and takes row 0 as well. Two
    // targets on the same row give that row once. A target that is absent or whose angle is NaN
    // frames nothing and does not disturb the other one.
    const Row rows[] = {
        {"nearest", twa, {target(42.3), target(148)}, {0, 3}},
        {"a tie takes the lower row", twa, {target(42.5), std::nullopt}, {0}},
        {"no downwind target", twa, {target(44), std::nullopt}, {1}},
        {"both on one row", twa, {target(150), target(151)}, {3}},
        {"no target", twa, {}, {}},
        {"one row", {90}, {target(42), target(150)}, {0}},
        {"no rows", {}, {target(42), target(150)}, {}},
        {"an angle that is no number", twa, {target(std::nan("")), target(150)}, {3}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(PerfSailRules::framedRows(row.twa, row.targets), row.rows) << row.name;
}

TEST(PerfSailRulesTest, PresetsAreRecognisedByTheirCodesAndMatchWhatTheyCreate)
{
    const PerfPolar polar = PerfMath::examplePolar();
    ASSERT_EQ(PerfSailRules::presets().size(), 3u);
    for (const PerfSailRules::Preset &preset : PerfSailRules::presets()) {
        // The preset table and the chart builder each hold their own idea of a preset's sails.
        // Comparing the codes in order keeps them in step; if they drifted apart, a chart just
        // created from a preset might no longer be recognised as that preset.
        const PerfSailChart created = PerfMath::createSailChart(polar, preset.id);
        std::vector<QString> codes;
        for (const PerfSail &s : created.sails)
            codes.push_back(s.id);
        EXPECT_EQ(codes, preset.sails) << preset.id.toStdString();
        const PerfSailRules::Preset *active = PerfSailRules::activePreset(created);
        ASSERT_TRUE(active) << preset.id.toStdString();
        EXPECT_EQ(active->id, preset.id);
    }
    // The order differs from the preset's, and the names and colours are the helper's, so only the
    // set of codes can lead to a match. One code too many, Z1 below, ends it.
    PerfSailChart reordered;
    reordered.sails = {sail(u"J3"_s), sail(u"J1"_s), sail(u"J2"_s)};
    ASSERT_TRUE(PerfSailRules::activePreset(reordered));
    EXPECT_EQ(PerfSailRules::activePreset(reordered)->name, u"Croisière"_s);
    reordered.sails.push_back(sail(u"Z1"_s));
    EXPECT_EQ(PerfSailRules::activePreset(reordered), nullptr);
}

TEST(PerfSailRulesTest, RenamesTrimAndCutAndTheExportNameIsCleaned)
{
    const PerfSailChart c = chart();
    EXPECT_EQ(PerfSailRules::renamed(c, u"J1"_s, u"  Génois léger "_s).sails[0].name, u"Génois léger"_s);
    // Sail names are cut to 40 characters, the chart's name to 100.
    EXPECT_EQ(PerfSailRules::renamed(c, u"J1"_s, QString(50, u'g')).sails[0].name, QString(40, u'g'));
    EXPECT_EQ(PerfSailRules::renamed(c, u"J1"_s, u"   "_s), c) << "a blank sail name changes nothing";
    EXPECT_EQ(PerfSailRules::renamed(c, u"XX"_s, u"Nom"_s), c);
    EXPECT_EQ(PerfSailRules::renamed(c, std::nullopt, u"Nom"_s), c);
    EXPECT_EQ(PerfSailRules::renamed(c, u"__chart"_s, QString(150, u'n')).name, QString(100, u'n'));
    // Unlike a sail, the chart may have a blank name: it is stored as empty text instead of being
    // ignored.
    EXPECT_EQ(PerfSailRules::renamed(c, u"__chart"_s, u"  "_s).name, u""_s);

    // Slashes, backslashes and control characters are dropped while dots, spaces and accents stay.
    // When nothing is left, as with a lone slash, the name falls back to `sailchart`.
    EXPECT_EQ(PerfSailRules::exportName(u"Course-croisière 40′"_s), u"Course-croisière 40′.sail"_s);
    EXPECT_EQ(PerfSailRules::exportName(u"../../etc/passwd"_s), u"....etcpasswd.sail"_s);
    EXPECT_EQ(PerfSailRules::exportName(u"a\\b\u0007c\nd"_s), u"abcd.sail"_s);
    EXPECT_EQ(PerfSailRules::exportName(u"/"_s), u"sailchart.sail"_s);
}

// ---- The editor over the workspace store ----

class PerfSailsModelTest : public PerfStoreServerTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, then `attach` gives the store its workspace. The tests
        // read seeded sails straight away, so a store that is not ready ends the set-up here.
        PerfStoreServerTest::SetUp();
        attach(userId, sailing);
        ASSERT_TRUE(store.ready());
        // The open dialog is replaced by a function that answers at once with `chosen`, read at
        // the moment of the call, so a test must set it before asking for an import.
        model.useFiles([this](const QString &, const QString &, const QStringList &,
                              std::function<void(const std::optional<QString> &)> done) { done(chosen); },
                       new PerfExporter(
                           [this](const QString &, const QString &name, const QStringList &, FileDialogs::Done done) {
                               // Keeps the file name the save dialog was offered, then answers
                               // with a path in the temporary folder.
                               suggested = name;
                               done(temporary.filePath(u"out.sail"_s));
                           },
                           [this](const QString &, const QByteArray &bytes) {
                               // The bytes are held in memory and success is reported without
                               // writing `out.sail`; a test that needs the file writes `written`
                               // itself.
                               written = bytes;
                               return true;
                           }));
    }

    // Built along with the fixture, before `SetUp` has attached the store, so the model has to
    // cope with a workspace that arrives later.
    PerfSailsModel model{store};
    std::optional<QString> chosen;
    QString suggested;
    QByteArray written;
};

TEST_F(PerfSailsModelTest, TheSeededWardrobeIsPaintedOneUndoStepATap)
{
    const PerfSailChart seeded = store.workspace().sailchart;
    ASSERT_EQ(seeded.sails.size(), 5u) << "the demo vessel's wardrobe on the stand-in server";
    ASSERT_TRUE(model.selected());
    EXPECT_EQ(model.selected()->id, seeded.sails.front().id) << "no brush yet: the first sail";
    const size_t undo = store.undoCount();
    model.setBrush(seeded.sails[1].id);
    // In the model's calls -1 stands for the whole direction, here each row of column 2. The
    // column is one undo step, not one per cell.
    model.band(2, -1);
    EXPECT_EQ(store.undoCount(), undo + 1);
    EXPECT_TRUE(store.dirty());
    for (const std::vector<QString> &cell : store.workspace().sailchart.cells[2])
        EXPECT_EQ(cell, std::vector<QString>{seeded.sails[1].id});
    EXPECT_EQ(store.workspace().sailchart.cells[1], seeded.cells[1]);
    // Undo has to restore more than the cells: the comparison is with the whole seeded chart, and
    // painting also changed its source.
    store.undo();
    EXPECT_EQ(store.workspace().sailchart, seeded);

    // a refused code leaves the form open with its text; an accepted one becomes the brush
    model.setAdding(true);
    // The first sail's code is taken, so the refusal comes from the duplicate rule and not from
    // the spelling.
    model.setSailName(seeded.sails[0].id);
    model.addSail();
    EXPECT_EQ(store.noticeText(), PerfSailRules::kCodeRefused);
    EXPECT_TRUE(store.noticeError());
    EXPECT_TRUE(model.adding());
    EXPECT_EQ(store.workspace().sailchart, seeded);
    model.setSailName(u" A3 "_s);
    // Set before the accepted sail to show that adding one does not touch the tool. Tapping a chip
    // with `pickSail` does switch erasing off.
    model.setErase(true);
    model.addSail();
    EXPECT_EQ(store.workspace().sailchart.sails.back().id, u"A3"_s);
    EXPECT_EQ(model.brush(), u"A3"_s);
    EXPECT_FALSE(model.adding());
    EXPECT_TRUE(model.sailName().isEmpty());
    EXPECT_TRUE(model.erase()) << "the tool is left as it was";
}

TEST_F(PerfSailsModelTest, ATapThatChangesNoCellStillCommitsAndAChipTapPaintsAgain)
{
    const PerfSailChart seeded = store.workspace().sailchart;
    ASSERT_GE(seeded.sails.size(), 2u);
    const QString first = seeded.sails[0].id;
    // a cell already holding the brush alone: the tap changes no cell, yet it is one step
    model.setBrush(first);
    model.band(0, 2);
    ASSERT_EQ(store.workspace().sailchart.cells[0][2], std::vector<QString>{first});
    // Counted after the first tap, which may really have changed the cell, so that only the repeat
    // is measured.
    const size_t undo = store.undoCount();
    model.band(0, 2);
    EXPECT_EQ(store.undoCount(), undo + 1);
    EXPECT_EQ(store.workspace().sailchart.cells[0][2], std::vector<QString>{first});
    EXPECT_EQ(store.workspace().sailchart.source, u"Sailchart personnalisé"_s);
    // a position beyond the stored cells changes none, and commits too
    model.band(99, 99);
    EXPECT_EQ(store.undoCount(), undo + 2);

    // "Effacer" with "Ajouter en alternative": a chip tap takes the tool back to "Peindre" and
    // leaves the alternatives on
    model.setErase(true);
    model.setAlternate(true);
    // Both flags are on here, and erasing would win. The next tap on column 0, row 2 shows what is
    // left of them: with erasing still on the cell would end up empty, with alternatives off it
    // would hold the second sail alone, and as it is the second joins the first.
    model.pickSail(seeded.sails[1].id);
    EXPECT_FALSE(model.erase());
    EXPECT_TRUE(model.alternate());
    EXPECT_EQ(model.brush(), seeded.sails[1].id);
    model.band(0, 2);
    EXPECT_EQ(store.workspace().sailchart.cells[0][2], (std::vector<QString>{first, seeded.sails[1].id}));
}

TEST_F(PerfSailsModelTest, PresetsImportsAndExportsReplaceOrOfferTheWholeChart)
{
    model.choosePreset(u"race"_s);
    EXPECT_EQ(store.workspace().sailchart.sails.size(), 6u);
    EXPECT_EQ(model.brush(), u"J1"_s);
    ASSERT_TRUE(PerfSailRules::activePreset(store.workspace().sailchart));
    model.startRename(PerfSailRules::kChartTarget);
    // The draft opens with the chart's present name, or with Course, the preset's, if the chart
    // has none.
    EXPECT_EQ(model.renameDraft(), store.workspace().sailchart.name.value_or(u"Course"_s));
    model.setRenameDraft(u"  Régate  "_s);
    model.commitRename();
    EXPECT_EQ(store.workspace().sailchart.name, u"Régate"_s);
    EXPECT_FALSE(model.renameOpen());

    // the export reads back as the same chart
    model.exportChart();
    // The export finishes asynchronously; `suggested` and `written` can be relied on only once it
    // is no longer pending.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model.exporter()->pending(); }));
    // The file is named after the polar, not after the chart that was just renamed Régate.
    EXPECT_EQ(suggested, PerfSailRules::exportName(store.workspace().polar.name));
    // Reading needs the polar because the grid is checked against its axes. Only the cells are
    // compared.
    const PerfSailChart read = PerfMath::parseSailChart(QString::fromUtf8(written), store.workspace().polar);
    EXPECT_EQ(read.cells, store.workspace().sailchart.cells);

    // a grid on other axes is refused in the reader's words; the chart stays
    const PerfSailChart before = store.workspace().sailchart;
    const size_t undo = store.undoCount();
    const QString other = temporary.filePath(u"other.sail"_s);
    // A well-formed grid, but with two winds and a single angle, so the axes alone are at fault.
    ASSERT_TRUE(AtomicFile::write(other, "TWA/TWS\t6\t8\n40\tJ1\tJ1\n"));
    EXPECT_FALSE(TestAsync::await(model.importFile(other)));
    EXPECT_TRUE(store.noticeError());
    EXPECT_FALSE(store.noticeText().isEmpty());
    EXPECT_EQ(store.workspace().sailchart, before);
    EXPECT_EQ(store.undoCount(), undo);
    EXPECT_FALSE(TestAsync::await(model.importFile(temporary.filePath(u"missing.sail"_s))));
    EXPECT_EQ(store.workspace().sailchart, before);

    // the exported grid comes back through the panel
    const QString mine = temporary.filePath(u"mine.sail"_s);
    ASSERT_TRUE(AtomicFile::write(mine, written));
    // Puts another chart with three sails in place first. Without it the six sails awaited below
    // would already be there, and the wait would end before the import had done anything.
    model.choosePreset(u"cruise"_s);
    chosen = mine;
    model.chooseImport();
    // `chooseImport` hands back nothing to wait on here, so the test watches the store for the
    // race preset's six sails.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store.workspace().sailchart.sails.size() == 6; }));
    EXPECT_EQ(store.workspace().sailchart.cells, before.cells);
}

TEST_F(PerfSailsModelTest, BadGridsLeaveTheChartAndSayWhy)
{
    const PerfPolar &polar = store.workspace().polar;
    // Takes the polar's own winds and, past its last one, makes up 100 + c, so that a header of 41
    // columns has no repeated made-up wind.
    auto header = [&](int columns) -> QString {
        QString line = u"TWA/TWS"_s;
        for (int c = 0; c < columns; ++c)
            line += u"\t"_s + PerfMath::js(c < int(polar.tws.size()) ? polar.tws[size_t(c)] : 100.0 + c);
        return line + u"\n"_s;
    };
    // One line for each of the polar's angles, with the same text in each column. Together with a
    // header of the polar's width this is a grid on the right axes, so the cell text is the only
    // thing left to refuse.
    auto rows = [&](const QString &cell, int columns) -> QString {
        QString text;
        for (const double twa : polar.twa) {
            text += PerfMath::js(twa);
            for (int c = 0; c < columns; ++c)
                text += u"\t"_s + cell;
            text += u"\n"_s;
        }
        return text;
    };
    const int columns = int(polar.tws.size());
    struct Row
    {
        const char *name;
        QByteArray bytes;
    };
    // Each file breaks one rule: 2 MB plus 10 bytes, 41 columns, four codes where a cell holds
    // three, a code one character over the limit of 20. The last one passes its length of 10
    // explicitly because it ends in zero bytes, at which a plain C string would stop.
    const Row rows_[] = {
        {"over 2 MB", QByteArray(2 * 1024 * 1024 + 10, 'x')},
        {"41 columns", (header(41) + rows(u"J1"_s, 41)).toUtf8()},
        {"four codes in a cell", (header(columns) + rows(u"J1|J2|J3|A2"_s, columns)).toUtf8()},
        {"a code of 21 characters", (header(columns) + rows(QString(21, u'x'), columns)).toUtf8()},
        {"not text", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)},
    };
    const PerfSailChart before = store.workspace().sailchart;
    const size_t undo = store.undoCount();
    for (const Row &row : rows_) {
        // Clears the notice of the row before; otherwise the two notice checks below would pass on
        // an old message.
        store.setNotice(std::nullopt);
        const QString path = temporary.filePath(u"bad.sail"_s);
        ASSERT_TRUE(AtomicFile::write(path, row.bytes));
        EXPECT_FALSE(TestAsync::await(model.importFile(path))) << row.name;
        EXPECT_TRUE(store.noticeError()) << row.name;
        EXPECT_FALSE(store.noticeText().isEmpty()) << row.name;
        EXPECT_EQ(store.workspace().sailchart, before) << row.name;
        EXPECT_EQ(store.undoCount(), undo) << row.name;
    }
}

// ---- Offscreen ----

class PerfSailsViewTest : public PerfScreenViewTest
{
protected:
    PerfSailsViewTest()
        : PerfScreenViewTest(QStringLiteral("sails"))
    {
    }
    void SetUp() override
    {
        PerfScreenViewTest::SetUp();
        // The store gets its workspace before the scene opens, so the view is built with the
        // seeded wardrobe already there.
        attach(userId, sailing);
    }
};

TEST_P(PerfSailsViewTest, TheWardrobeIsPaintedByAColumnAndAPresetReplacesIt)
{
    const QByteArray scene = R"(
import QtQuick
import PelorinLink.Performance
Item {
    id: root
    required property PerformanceScreenModel screen
    PerfSailsView {
        width: root.width
        screen: root.screen
    }
}
)";
    PerformanceScreenModel screen(services);
    // `screen` is a required property, so the scene cannot be created without it. The width of
    // 1200 is what puts the presets beside the wardrobe, as checked below.
    ASSERT_TRUE(m_scene.open(scene, {1200, 1100}, {{u"screen"_s, QVariant::fromValue(&screen)}}));
    m_scene.settle();
    const PerfSailChart seeded = store.workspace().sailchart;
    ASSERT_EQ(seeded.sails.size(), 5u);
    for (const PerfSail &s : seeded.sails)
        EXPECT_TRUE(m_scene.item(u"sailChip_"_s + s.id)) << s.id.toStdString();
    QQuickItem *aside = m_scene.item(u"sailsAside"_s);
    QQuickItem *wardrobe = m_scene.item(u"sailsWardrobe"_s);
    ASSERT_TRUE(aside && wardrobe);
    EXPECT_GT(aside->x(), wardrobe->x()) << "wide: the presets beside the wardrobe";
    EXPECT_EQ(aside->width(), 300);

    // Every code reads whole on its sail; at night, where every sail is a red, in the canvas's dark.
    const bool night = GetParam().theme == PLPalette::Theme::NightRed;
    int painted = 0;
    for (size_t c = 0; c < seeded.cells.size(); ++c) {
        for (size_t r = 0; r < seeded.cells[c].size(); ++r) {
            if (seeded.cells[c][r].empty())
                continue;
            // Items are named by column, then row, in the order of the chart's own indices.
            QQuickItem *cell = m_scene.item(u"sailCell_%1_%2"_s.arg(c).arg(r));
            ASSERT_TRUE(cell);
            ++painted;
            // The same name occurs in each cell, so the search has to be limited to this one.
            const QQuickItem *code = m_scene.item(u"sailCellText"_s, cell);
            EXPECT_FALSE(code->property("truncated").toBool()) << "every code whole: " << c << " " << r;
            // The text colour against the cell's own fill, as the scene has them after the theme
            // is applied.
            const QColor ink = code->property("color").value<QColor>();
            const QColor sail = cell->property("color").value<QColor>();
            if (night)
                EXPECT_GE(Color::contrastRatio(ink, sail), 4.5) << c << " " << r;
            else
                EXPECT_GE(Color::contrastRatio(ink, sail), 1.5) << c << " " << r;
        }
    }
    // Guards the loop above: if the seeded chart had only empty cells, the contrast and truncation
    // checks would never have run.
    EXPECT_GT(painted, 0);

    // a chip picks the brush; a column header paints its column in one step
    m_scene.click(m_scene.item(u"sailChip_"_s + seeded.sails[2].id));
    // Read after the chip is clicked, so the one step counted belongs to the header.
    const size_t undo = store.undoCount();
    m_scene.click(m_scene.item(u"twsHeader_1"_s));
    EXPECT_EQ(store.undoCount(), undo + 1);
    for (const std::vector<QString> &cell : store.workspace().sailchart.cells[1])
        EXPECT_EQ(cell, std::vector<QString>{seeded.sails[2].id});
    // The store changes at once, but the cell's text is read from the scene, which first has to
    // catch up.
    m_scene.settle();
    EXPECT_EQ(m_scene.text(u"sailCellText"_s, m_scene.item(u"sailCell_1_0"_s)), seeded.sails[2].id);
    m_scene.screenshot(u"performance"_s, u"sails"_s);
    store.undo();
    m_scene.settle();
    EXPECT_EQ(store.workspace().sailchart, seeded);

    // a preset replaces the chart at once
    m_scene.click(m_scene.item(u"preset_cruise"_s));
    EXPECT_EQ(store.workspace().sailchart.sails.size(), 3u);
    m_scene.settle();
    EXPECT_TRUE(m_scene.item(u"sailChip_J1"_s));
    // The entry for a custom chart is absent as long as the wardrobe matches a preset.
    EXPECT_FALSE(m_scene.item(u"customChart"_s)) << "a preset is active";
    m_scene.screenshot(u"performance"_s, u"sails-preset"_s);

    // the new-sail form: a refused code tells why, an accepted one joins the wardrobe
    m_scene.click(m_scene.item(u"addSail"_s));
    QQuickItem *code = m_scene.item(u"fieldInput"_s, m_scene.item(u"sailCode"_s));
    ASSERT_TRUE(code);
    // Setting `text` from code does not emit `textEdited`, which Qt Quick keeps for edits by the
    // user, so the signal is raised by hand to make the form take the value. J1 belongs to the
    // preset just chosen and is refused as taken.
    code->setProperty("text", u"J1"_s);
    QMetaObject::invokeMethod(code, "textEdited");
    m_scene.click(m_scene.item(u"addSailButton"_s));
    EXPECT_EQ(store.noticeText(), PerfSailRules::kCodeRefused);
    // The refusal left the form open, so the same input item is still valid and can be filled
    // again.
    code->setProperty("text", u"A3"_s);
    QMetaObject::invokeMethod(code, "textEdited");
    m_scene.click(m_scene.item(u"addSailButton"_s));
    m_scene.settle();
    EXPECT_EQ(store.workspace().sailchart.sails.back().id, u"A3"_s);
    EXPECT_TRUE(m_scene.item(u"sailChip_A3"_s));
    EXPECT_FALSE(m_scene.item(u"addSailRow"_s)) << "the form closes once the sail is added";

    // the rename dialog of the chart stores the name typed
    auto *sails = m_scene.item(u"sailsColumns"_s)->parentItem()->property("sails").value<PerfSailsModel *>();
    ASSERT_TRUE(sails);
    // The dialog is opened through the model that the view itself uses, not by a click; typing and
    // saving then go through the scene.
    sails->startRename(PerfSailRules::kChartTarget);
    m_scene.settle();
    QQuickItem *name = m_scene.item(u"fieldInput"_s, m_scene.item(u"renameField"_s));
    ASSERT_TRUE(name);
    name->setProperty("text", u"  Jeu du bord "_s);
    QMetaObject::invokeMethod(name, "textEdited");
    m_scene.click(m_scene.item(u"renameSave"_s));
    m_scene.settle();
    // The spaces typed around the name are gone, as with a rename made directly on the model.
    EXPECT_EQ(store.workspace().sailchart.name, u"Jeu du bord"_s);
    EXPECT_FALSE(sails->renameOpen());
    // `screen` is a local variable and the scene a member that outlives it. Closing here keeps the
    // view from being left bound to a destroyed model.
    m_scene.close();
}

// Runs the whole test once per theme, with the theme's name in the test name; the contrast limit
// inside depends on it.
INSTANTIATE_TEST_SUITE_P(Themes, PerfSailsViewTest, TestQuick::kThemes, TestQuick::themeName);
