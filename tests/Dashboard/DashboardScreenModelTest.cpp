// The dashboard screen's model over the real store and synced UI state, in virtual time: pages
// added from templates, duplicated, moved, renamed and deleted, the page switches, the toasts
// and their undo, and every instrument operation on custom and automatic pages.

#include "Dashboard/DashboardScreenModel.h"

#include "Dashboard/DashboardRules.h"
#include "Dashboard/DashboardStore.h"

#include "../Kpis/KpiEngineFixture.h"

#include <QtCore/QSettings>
#include <QtTest/QSignalSpy>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using PageTemplate = DashboardScreenModel::PageTemplate;

// Builds a custom page whose tile ids follow from the page id: id "b" with two tiles gives "b-t0"
// and "b-t1". Tests address tiles by these ids, so changing the scheme breaks them. With the
// default of 0 the page has no tiles.
DashboardPage screenTestPage(const QString &id, const QString &name, int instruments = 0)
{
    DashboardPage page{id, name, u"custom"_s, {}};
    for (int i = 0; i < instruments; ++i) {
        DashboardInstrument item = DashboardRules::newInstrument(InstrumentType::value, u"sog"_s);
        // Overwrites the id that came with the new instrument, so a test can name the tile without
        // looking it up.
        item.id = id + u"-t" + QString::number(i);
        page.instruments.push_back(item);
    }
    return page;
}

/** Pages "A", "B", "C"… with two tiles each, ids "a", "b", "c"… */
DashboardLayout screenTestLetters(int count)
{
    DashboardLayout layout;
    for (int i = 0; i < count; ++i) {
        // 0 gives 'A' and 11 gives 'L', the last letter of a twelve-page layout; counts above 26
        // would run past 'Z'.
        const QChar letter(u'A' + i);
        layout.pages.push_back(screenTestPage(QString(letter).toLower(), QString(letter), 2));
    }
    return layout;
}

// Keeps page order, so one comparison with an expected list checks the names, their order and the
// number of pages together.
std::vector<QString> screenTestNames(const DashboardLayout &layout)
{
    std::vector<QString> names;
    for (const DashboardPage &page : layout.pages)
        names.push_back(page.name);
    return names;
}

// A mixin rather than a test class: each suite below inherits it beside its own GoogleTest base.
// GoogleTest builds a new test object for each test, so the store and the model start afresh for
// each one. `uiState`, `engine` and `time` come from the base class.
class DashboardScreenFixture : protected KpiEngineStores
{
protected:
    // QSettings outlives a test object, so an active page or dashboard option written by an
    // earlier test would change what the next one starts with. Only keys with these two prefixes
    // are removed.
    DashboardScreenFixture()
    {
        QSettings settings;
        // `allKeys()` returns a list of its own, so removing keys inside the loop does not disturb
        // the iteration.
        for (const QString &key : settings.allKeys()) {
            if (key.startsWith(DashboardStore::kActiveKeyPrefix) || key.startsWith(u"pl.dashboard."))
                settings.remove(key);
        }
    }

    /** Stores `layout` with `active` as the page last shown, then makes the model. */
    DashboardScreenModel &open(const DashboardLayout &layout, const std::optional<QString> &active = std::nullopt)
    {
        // The layout and the active page are written before the model is made, so the model starts
        // from them as it would at a launch. Without `active`, no last page is stored and the
        // tests expect the first page to show.
        store.save(layout);
        store.setActivePageId(active);
        // A second call in the same test destroys the earlier model, which leaves references from
        // the first call dangling. The model also gets the fixture's virtual clock, which is what
        // lets `time.advance` drive its toasts and highlight.
        model = std::make_unique<DashboardScreenModel>(
            DashboardScreenModel::Services{&store, &uiState, &engine, &time.clock(), u"com.pelorinlink.test.none"_s});
        return *model;
    }

    // Declared before the model, so it is destroyed after it: the model holds a pointer to this
    // store.
    DashboardStore store{uiState};
    std::unique_ptr<DashboardScreenModel> model;
};

/** One page operation from a layout and an active page, and what the screen shows after it. */
struct PageOperationCase
{
    // Used as the suffix of the generated test name, so it must be unique within its instantiation
    // and contain only characters that GoogleTest accepts there, with no spaces or dashes.
    std::string name;
    // A function rather than a value, so the start layout is built when the test runs.
    std::function<DashboardLayout()> layout;
    // The page id stored as last shown; `std::nullopt` stores none. It may name a page that is not
    // in the layout, as "gone" does in one case.
    std::optional<QString> active;
    std::function<void(DashboardScreenModel &)> operation;
    // The full list of page names expected afterwards, in order, including the pages the operation
    // leaves alone.
    std::vector<QString> names;
    // Deleting the active page hands over to the one that takes its position, or to the one before
    // it when it was last: from A, B, C, deleting A shows B, and deleting C shows B too.
    QString activeName;
    // Left empty when no toast is expected; Qt compares a null and an empty string as equal.
    QString toast;
    bool undo = false;
    // GoogleTest finds this by argument-dependent lookup and prints the case name on a failure
    // instead of the raw bytes of the struct.
    friend void PrintTo(const PageOperationCase &c, std::ostream *os) { *os << c.name; }
};

class DashboardPageOperationTest : public ::testing::TestWithParam<PageOperationCase>, protected DashboardScreenFixture
{
};

// Runs one operation and checks the model against the expected values, then the model against the
// store. The last checks hold for every case, so they are written once here rather than in the
// table.
TEST_P(DashboardPageOperationTest, ChangesThePagesAndSavesThem)
{
    const PageOperationCase &c = GetParam();
    DashboardScreenModel &screen = open(c.layout(), c.active);
    // Turned on before the operation, otherwise the later check could not tell whether a page
    // change switched it off.
    screen.setLayoutEditing(true);
    // A copy, because the operation may replace the page that `page()` refers to.
    const QString activeBefore = screen.page().id;
    c.operation(screen);

    EXPECT_EQ(screenTestNames(screen.layout()), c.names);
    EXPECT_EQ(screen.page().name, c.activeName);
    EXPECT_EQ(screen.toastText(), c.toast);
    EXPECT_EQ(screen.toastHasUndo(), c.undo);
    // Whatever the screen shows is what the store keeps, and a page change ends layout editing.
    EXPECT_EQ(store.layout(), screen.layout());
    // Editing survives exactly when the same page stays active: moving A to the right keeps A
    // shown and editing on, while stepping from A to B ends it.
    EXPECT_EQ(screen.layoutEditing(), screen.page().id == activeBefore);
    // The stored id is compared only after a real change. In the case where "gone" was stored,
    // page A is shown although nothing switched to it, so the stored id is left out of the check
    // there.
    if (screen.page().id != activeBefore) {
        EXPECT_EQ(store.activePageId(), screen.page().id);
    }
}

// New pages go right after the active one, and copies right after their source: an empty page
// added with B active gives A, B, Page 4, C. Names stop at 40 characters, so 38 x plus " (copie)"
// keeps only " (" of the suffix. A swipe of -100 with 50 of slant turns to the next page, but -69
// is too short and a slant of 70 in 100 is too steep. Stepping or swiping past either end does
// nothing, without wrapping round.
const auto kPageOperationCases = ::testing::Values(
    PageOperationCase{"emptyPageNamedByCount", [] { return screenTestLetters(3); }, u"b"_s,
                      [](DashboardScreenModel &s) { s.addPage(PageTemplate::empty); },
                      {u"A"_s, u"B"_s, u"Page 4"_s, u"C"_s}, u"Page 4"_s, {}},
    PageOperationCase{"emptyPageNameTaken",
                      [] {
                          // Two letters and this page make three, so the count suggests "Page 4"
                          // for the next one. That name is taken, hence the " (2)".
                          DashboardLayout l = screenTestLetters(2);
                          l.pages.push_back(screenTestPage(u"p4"_s, u"Page 4"_s));
                          return l;
                      },
                      u"p4"_s, [](DashboardScreenModel &s) { s.addPage(PageTemplate::empty); },
                      {u"A"_s, u"B"_s, u"Page 4"_s, u"Page 4 (2)"_s}, u"Page 4 (2)"_s, {}},
    PageOperationCase{"windDialNameTaken", [] { return DashboardRules::defaultLayout(); }, std::nullopt,
                      [](DashboardScreenModel &s) { s.addPage(PageTemplate::windDial); },
                      {u"Vent"_s, u"Vent (2)"_s, u"Indicateurs"_s}, u"Vent (2)"_s, {}},
    PageOperationCase{"fromSettingsNameTaken", [] { return DashboardRules::defaultLayout(); }, u"p-indicateurs"_s,
                      [](DashboardScreenModel &s) { s.addPage(PageTemplate::fromSettings); },
                      {u"Vent"_s, u"Indicateurs"_s, u"Indicateurs (2)"_s}, u"Indicateurs (2)"_s, {}},
    PageOperationCase{"copyOfCurrent", [] { return screenTestLetters(2); }, u"a"_s,
                      [](DashboardScreenModel &s) { s.addPage(PageTemplate::copyOfCurrent); },
                      {u"A"_s, u"A (copie)"_s, u"B"_s}, u"A (copie)"_s, {}},
    PageOperationCase{"duplicateTwice", [] { return DashboardRules::defaultLayout(); }, std::nullopt,
                      [](DashboardScreenModel &s) {
                          // Gives Vent, Vent (copie), Indicateurs, and the copy becomes the active
                          // page.
                          s.duplicatePage(u"p-vent"_s);
                          // Again copies the original and lands right after it, pushing the first
                          // copy to the right. That is why "(copie) (2)" stands before "(copie)"
                          // in the expected list.
                          s.duplicatePage(u"p-vent"_s);
                      },
                      {u"Vent"_s, u"Vent (copie) (2)"_s, u"Vent (copie)"_s, u"Indicateurs"_s}, u"Vent (copie) (2)"_s, {}},
    PageOperationCase{"duplicateLongNameCut",
                      [] { return DashboardLayout{1, {screenTestPage(u"long"_s, QString(38, u'x'))}}; }, std::nullopt,
                      [](DashboardScreenModel &s) { s.duplicatePage(u"long"_s); },
                      {QString(38, u'x'), QString(38, u'x') + u" ("_s}, QString(38, u'x') + u" ("_s, {}},
    PageOperationCase{"duplicateUnknownPage", [] { return screenTestLetters(2); }, u"a"_s,
                      [](DashboardScreenModel &s) { s.duplicatePage(u"zz"_s); }, {u"A"_s, u"B"_s}, u"A"_s, {}},
    PageOperationCase{"twelvePagesAddRefused", [] { return screenTestLetters(12); }, u"a"_s,
                      [](DashboardScreenModel &s) { s.addPage(PageTemplate::windDial); },
                      screenTestNames(screenTestLetters(12)), u"A"_s, u"12 pages au maximum."_s},
    PageOperationCase{"twelvePagesDuplicateRefused", [] { return screenTestLetters(12); }, u"a"_s,
                      [](DashboardScreenModel &s) { s.duplicatePage(u"a"_s); },
                      screenTestNames(screenTestLetters(12)), u"A"_s, u"12 pages au maximum."_s},
    PageOperationCase{"elevenPagesAddTwelfth", [] { return screenTestLetters(11); }, u"k"_s,
                      [](DashboardScreenModel &s) { s.addPage(PageTemplate::empty); },
                      [] {
                          // The lambda is called on the spot, because the field holds a list and
                          // not a function. Page K is active and last, so the new page is appended
                          // at the end.
                          auto n = screenTestNames(screenTestLetters(11));
                          n.push_back(u"Page 12"_s);
                          return n;
                      }(),
                      u"Page 12"_s, {}},
    PageOperationCase{"moveFirstLeftNothing", [] { return screenTestLetters(3); }, u"a"_s,
                      [](DashboardScreenModel &s) { s.movePage(u"a"_s, -1); }, {u"A"_s, u"B"_s, u"C"_s}, u"A"_s, {}},
    PageOperationCase{"moveRightKeepsActive", [] { return screenTestLetters(3); }, u"a"_s,
                      [](DashboardScreenModel &s) { s.movePage(u"a"_s, 1); }, {u"B"_s, u"A"_s, u"C"_s}, u"A"_s, {}},
    PageOperationCase{"moveLastRightNothing", [] { return screenTestLetters(3); }, u"c"_s,
                      [](DashboardScreenModel &s) { s.movePage(u"c"_s, 1); }, {u"A"_s, u"B"_s, u"C"_s}, u"C"_s, {}},
    PageOperationCase{"renameTrimmed", [] { return screenTestLetters(2); }, u"a"_s,
                      [](DashboardScreenModel &s) { s.renameFromDialog(u"a"_s, u"   Mon   "_s); }, {u"Mon"_s, u"B"_s},
                      u"Mon"_s, {}},
    PageOperationCase{"renameSixtyCut", [] { return screenTestLetters(2); }, u"a"_s,
                      [](DashboardScreenModel &s) { s.renameFromDialog(u"a"_s, QString(60, u'é')); },
                      {QString(40, u'é'), u"B"_s}, QString(40, u'é'), {}},
    PageOperationCase{"renameBlankKeeps", [] { return screenTestLetters(2); }, u"a"_s,
                      [](DashboardScreenModel &s) { s.renameFromDialog(u"a"_s, u" \t  "_s); }, {u"A"_s, u"B"_s}, u"A"_s, {}},
    PageOperationCase{"deleteFirstOfTwo", [] { return DashboardRules::defaultLayout(); }, u"p-vent"_s,
                      [](DashboardScreenModel &s) { s.deletePage(u"p-vent"_s); }, {u"Indicateurs"_s}, u"Indicateurs"_s,
                      u"Page « Vent » supprimée."_s, true},
    PageOperationCase{"deleteSecondOfTwo", [] { return DashboardRules::defaultLayout(); }, u"p-indicateurs"_s,
                      [](DashboardScreenModel &s) { s.deletePage(u"p-indicateurs"_s); }, {u"Vent"_s}, u"Vent"_s,
                      u"Page « Indicateurs » supprimée."_s, true},
    PageOperationCase{"deleteOnlyPageNothing", [] { return screenTestLetters(1); }, u"a"_s,
                      [](DashboardScreenModel &s) { s.deletePage(u"a"_s); }, {u"A"_s}, u"A"_s, {}},
    PageOperationCase{"stepPastLastNothing", [] { return screenTestLetters(3); }, u"c"_s,
                      [](DashboardScreenModel &s) { s.step(1); }, {u"A"_s, u"B"_s, u"C"_s}, u"C"_s, {}},
    PageOperationCase{"stepBeforeFirstNothing", [] { return screenTestLetters(3); }, u"a"_s,
                      [](DashboardScreenModel &s) { s.step(-1); }, {u"A"_s, u"B"_s, u"C"_s}, u"A"_s, {}},
    PageOperationCase{"stepNext", [] { return screenTestLetters(3); }, u"a"_s,
                      [](DashboardScreenModel &s) { s.step(1); }, {u"A"_s, u"B"_s, u"C"_s}, u"B"_s, {}},
    PageOperationCase{"swipeTooShort", [] { return screenTestLetters(3); }, u"a"_s,
                      [](DashboardScreenModel &s) { s.swipe(-69, 0); }, {u"A"_s, u"B"_s, u"C"_s}, u"A"_s, {}},
    PageOperationCase{"swipeLeftSlanted", [] { return screenTestLetters(3); }, u"a"_s,
                      [](DashboardScreenModel &s) { s.swipe(-100, 50); }, {u"A"_s, u"B"_s, u"C"_s}, u"B"_s, {}},
    PageOperationCase{"swipeTooSteep", [] { return screenTestLetters(3); }, u"a"_s,
                      [](DashboardScreenModel &s) { s.swipe(-100, 70); }, {u"A"_s, u"B"_s, u"C"_s}, u"A"_s, {}},
    PageOperationCase{"swipeRightOnFirstNothing", [] { return screenTestLetters(3); }, u"a"_s,
                      [](DashboardScreenModel &s) { s.swipe(120, 0); }, {u"A"_s, u"B"_s, u"C"_s}, u"A"_s, {}},
    PageOperationCase{"staleActiveShowsFirst", [] { return screenTestLetters(3); }, u"gone"_s,
                      [](DashboardScreenModel &) {}, {u"A"_s, u"B"_s, u"C"_s}, u"A"_s, {}});

// The prefix separates these tests from the second instantiation of the same suite, and the lambda
// names each test after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(Pages, DashboardPageOperationTest, kPageOperationCases,
                         [](const auto &info) { return info.param.name; });

// The same operations with three pages, other swipe ratios and other names.
INSTANTIATE_TEST_SUITE_P(
    MorePages, DashboardPageOperationTest,
    ::testing::Values(
        PageOperationCase{"deleteFirstOfThree", [] { return screenTestLetters(3); }, u"a"_s,
                          [](DashboardScreenModel &s) { s.deletePage(u"a"_s); }, {u"B"_s, u"C"_s}, u"B"_s,
                          u"Page « A » supprimée."_s, true},
        PageOperationCase{"deleteThirdOfThree", [] { return screenTestLetters(3); }, u"c"_s,
                          [](DashboardScreenModel &s) { s.deletePage(u"c"_s); }, {u"A"_s, u"B"_s}, u"B"_s,
                          u"Page « C » supprimée."_s, true},
        PageOperationCase{"elevenPagesTwelfthNameTaken",
                          [] {
                              // Ten letters and this page make eleven, so the next empty page is
                              // the twelfth, still allowed, and its counted name "Page 12" is
                              // already in use.
                              DashboardLayout l = screenTestLetters(10);
                              l.pages.push_back(screenTestPage(u"p12"_s, u"Page 12"_s));
                              return l;
                          },
                          u"a"_s, [](DashboardScreenModel &s) { s.addPage(PageTemplate::empty); },
                          [] {
                              auto n = screenTestNames(screenTestLetters(10));
                              // Index 1, because A is active and the new page follows it directly.
                              n.insert(n.begin() + 1, u"Page 12 (2)"_s);
                              n.push_back(u"Page 12"_s);
                              return n;
                          }(),
                          u"Page 12 (2)"_s, {}},
        PageOperationCase{"twelfthThenDuplicateRefused", [] { return screenTestLetters(11); }, u"k"_s,
                          [](DashboardScreenModel &s) {
                              // Succeeds, since the limit is twelve pages and there are eleven; it
                              // also makes the new page active.
                              s.addPage(PageTemplate::empty);
                              // Refused at twelve pages. The page just added stays active and only
                              // the toast changes.
                              s.duplicatePage(u"a"_s);
                          },
                          [] {
                              auto n = screenTestNames(screenTestLetters(11));
                              n.push_back(u"Page 12"_s);
                              return n;
                          }(),
                          u"Page 12"_s, u"12 pages au maximum."_s},
        PageOperationCase{"duplicateBordTwice", [] { return DashboardLayout{1, {screenTestPage(u"bord"_s, u"Bord"_s, 2)}}; },
                          std::nullopt,
                          [](DashboardScreenModel &s) {
                              // The same ordering as with the default layout, here starting from a
                              // single page, so the copies are also the last pages.
                              s.duplicatePage(u"bord"_s);
                              s.duplicatePage(u"bord"_s);
                          },
                          {u"Bord"_s, u"Bord (copie) (2)"_s, u"Bord (copie)"_s}, u"Bord (copie) (2)"_s, {}},
        PageOperationCase{"renameQuartDeNuitTrimmed", [] { return screenTestLetters(2); }, u"b"_s,
                          [](DashboardScreenModel &s) { s.renameFromDialog(u"b"_s, u"  \tQuart de nuit \t "_s); },
                          {u"A"_s, u"Quart de nuit"_s}, u"Quart de nuit"_s, {}},
        PageOperationCase{"renameFiftyCut", [] { return screenTestLetters(2); }, u"a"_s,
                          [](DashboardScreenModel &s) { s.renameFromDialog(u"a"_s, QString(40, u'a') + QString(10, u'z')); },
                          {QString(40, u'a'), u"B"_s}, QString(40, u'a'), {}},
        PageOperationCase{"swipeRatioHalfNext", [] { return screenTestLetters(3); }, u"a"_s,
                          [](DashboardScreenModel &s) { s.swipe(-80, 40); }, {u"A"_s, u"B"_s, u"C"_s}, u"B"_s, {}},
        PageOperationCase{"swipeRatioThreeQuartersNothing", [] { return screenTestLetters(3); }, u"a"_s,
                          [](DashboardScreenModel &s) { s.swipe(-80, 60); }, {u"A"_s, u"B"_s, u"C"_s}, u"A"_s, {}},
        PageOperationCase{"swipeSixtyNothing", [] { return screenTestLetters(3); }, u"a"_s,
                          [](DashboardScreenModel &s) { s.swipe(-60, 0); }, {u"A"_s, u"B"_s, u"C"_s}, u"A"_s, {}},
        PageOperationCase{"swipeRightGoesBack", [] { return screenTestLetters(3); }, u"c"_s,
                          [](DashboardScreenModel &s) { s.swipe(80, -40); }, {u"A"_s, u"B"_s, u"C"_s}, u"B"_s, {}},
        PageOperationCase{"swipeLeftOnLastNothing", [] { return screenTestLetters(3); }, u"c"_s,
                          [](DashboardScreenModel &s) { s.swipe(-200, 0); }, {u"A"_s, u"B"_s, u"C"_s}, u"C"_s, {}}),
    [](const auto &info) { return info.param.name; });

// The plain counterpart of the parameterised suites: `TEST_F` needs a class derived from
// `::testing::Test`, and the mixin adds the stores and the model.
class DashboardScreenModelTest : public ::testing::Test, protected DashboardScreenFixture
{
};

// Ids must be unique across pages, so a copy cannot reuse those of its source. It gets a page id
// of its own and derives its tile ids from it.
TEST_F(DashboardScreenModelTest, CopiesGetFreshIdsAndKeepTheirMode)
{
    DashboardScreenModel &screen = open(DashboardRules::defaultLayout());
    screen.duplicatePage(u"p-vent"_s);
    // A reference into the model's layout, read only up to the next operation, which may move or
    // replace the page.
    const DashboardPage &copy = screen.page();
    EXPECT_TRUE(copy.id.startsWith(u"p-"));
    // The prefix "p-" and eight more characters.
    EXPECT_EQ(copy.id.size(), 10);
    // An assertion rather than an expectation, so the loop below does not run on a page of the
    // wrong size.
    ASSERT_EQ(copy.instruments.size(), 9u);
    for (size_t i = 0; i < copy.instruments.size(); ++i)
        EXPECT_EQ(copy.instruments[i].id, copy.id + u'-' + QString::number(i));

    // The page copied is the one named, not the active one, which is now the copy of Vent. An
    // automatic page stores no instruments of its own, so its copy stays automatic and its stored
    // list stays empty.
    screen.duplicatePage(u"p-indicateurs"_s);
    EXPECT_TRUE(screen.page().isAuto());
    EXPECT_TRUE(screen.page().instruments.empty());
    EXPECT_EQ(screen.page().name, u"Indicateurs (copie)"_s);

    // A page made from a template numbers its tiles the same way as a copy does.
    screen.addPage(PageTemplate::windDial);
    for (size_t i = 0; i < screen.page().instruments.size(); ++i)
        EXPECT_EQ(screen.page().instruments[i].id, screen.page().id + u'-' + QString::number(i));
}

TEST_F(DashboardScreenModelTest, ToastsLastTheirOwnFullTime)
{
    // With twelve pages, each further add is refused, which raises a toast without changing the
    // layout.
    DashboardScreenModel &screen = open(screenTestLetters(12), u"a"_s);
    screen.addPage(PageTemplate::empty);
    EXPECT_EQ(screen.toastText(), u"12 pages au maximum."_s);
    // One millisecond short of four seconds, then the last one: this pins the time of a toast
    // without undo from both sides.
    time.advance(3999ms);
    EXPECT_TRUE(screen.toast());
    time.advance(1ms);
    EXPECT_FALSE(screen.toast());

    screen.addPage(PageTemplate::empty);
    // One second is left on this toast when the next one replaces it.
    time.advance(3s);
    // A new toast replaces the one shown and gets its full time; the first one's timer hides nothing.
    screen.deletePage(u"c"_s);
    EXPECT_EQ(screen.toastText(), u"Page « C » supprimée."_s);
    // Passes the moment when the replaced toast would have ended, so its timer must not hide this
    // one. A toast with undo stays for six seconds, against four for a plain one.
    time.advance(5999ms);
    EXPECT_EQ(screen.toastText(), u"Page « C » supprimée."_s);
    time.advance(1ms);
    EXPECT_FALSE(screen.toast());
}

TEST_F(DashboardScreenModelTest, UndoOfADeletionRestoresThePageAndKeepsTheActivePage)
{
    DashboardScreenModel &screen = open(screenTestLetters(3), u"a"_s);
    // A copy of the whole layout, so the comparison after the undo also covers page order and
    // tiles.
    const DashboardLayout before = screen.layout();
    screen.deletePage(u"a"_s);
    EXPECT_EQ(screen.page().id, u"b"_s);
    // Puts the page back in its old first position but does not return to it: B, shown since the
    // deletion, stays active. The restored layout is saved as well.
    screen.undoToast();
    EXPECT_EQ(screen.layout(), before);
    EXPECT_EQ(screen.page().id, u"b"_s);
    EXPECT_FALSE(screen.toast());
    EXPECT_EQ(store.layout(), screen.layout());
}

TEST_F(DashboardScreenModelTest, UndoAfterTheActivePageWentElsewhereSelectsTheFirstPage)
{
    DashboardScreenModel &screen = open(screenTestLetters(3), u"b"_s);
    // C is not the active page, so B stays shown and the toast offers to bring C back.
    screen.deletePage(u"c"_s);
    ASSERT_EQ(screen.page().id, u"b"_s);
    // Another device deletes B, the page shown here, meanwhile.
    DashboardLayout pulled = store.layout();
    // After the deletion the stored layout is A, B, so index 1 is B and only A remains.
    pulled.pages.erase(pulled.pages.begin() + 1);
    // Writing the encoded layout under the store's key stands for a change synced from another
    // device.
    uiState.set(store.layoutKey(), QString::fromUtf8(pulled.encoded()));
    screen.reload();
    ASSERT_EQ(screen.page().id, u"a"_s);

    // Restores C alone. B was deleted elsewhere, not by the action this toast belongs to, so it
    // must stay gone.
    screen.undoToast();
    EXPECT_EQ(screenTestNames(screen.layout()), (std::vector<QString>{u"A"_s, u"C"_s}));
    EXPECT_EQ(screen.page().id, u"a"_s);
    // The stored id must have moved from B to A. Had "b" stayed there, B would become active again
    // as soon as it came back.
    EXPECT_EQ(store.activePageId(), std::optional(u"a"_s));
    // B brought back later by the other device does not take the screen over.
    uiState.set(store.layoutKey(), QString::fromUtf8(screenTestLetters(3).encoded()));
    screen.reload();
    EXPECT_EQ(screen.page().id, u"a"_s);
}

TEST_F(DashboardScreenModelTest, APageGoneElsewhereIsNeitherDeletedNorMovedInPlaceOfTheFirst)
{
    // An unknown active id falls back to the first page, but an operation must not share that
    // fallback: deleting or moving "gone" would then hit A.
    DashboardScreenModel &screen = open(screenTestLetters(3), u"b"_s);
    const DashboardLayout before = screen.layout();
    screen.deletePage(u"gone"_s);
    screen.movePage(u"gone"_s, 1);
    EXPECT_EQ(screen.layout(), before);
    EXPECT_FALSE(screen.toast());
}

TEST_F(DashboardScreenModelTest, UndoKeepsWhatChangedSinceItsToast)
{
    DashboardScreenModel &screen = open(screenTestLetters(3), u"b"_s);
    screen.deletePage(u"c"_s);
    // Another device renames A and adds a page meanwhile; the pull brings it.
    DashboardLayout pulled = store.layout();
    // The deletion of C is already in the stored layout, so this edits A in the list A, B, and the
    // next line appends Z.
    pulled.pages[0].name = u"Arrivée"_s;
    pulled.pages.push_back(screenTestPage(u"z"_s, u"Z"_s));
    uiState.set(store.layoutKey(), QString::fromUtf8(pulled.encoded()));
    screen.reload();
    ASSERT_EQ(screenTestNames(screen.layout()), (std::vector<QString>{u"Arrivée"_s, u"B"_s, u"Z"_s}));

    // The undo reinserts the deleted page at its old position, index 2, into the layout as it now
    // is. Restoring a snapshot from before the deletion would lose the new name of A and the page
    // Z.
    screen.undoToast();
    EXPECT_EQ(screenTestNames(screen.layout()), (std::vector<QString>{u"Arrivée"_s, u"B"_s, u"C"_s, u"Z"_s}));
}

TEST_F(DashboardScreenModelTest, UndoOfARemovalKeepsALaterDeletion)
{
    DashboardScreenModel &screen = open(screenTestLetters(3), u"c"_s);
    screen.deletePage(u"c"_s);
    ASSERT_EQ(screen.page().id, u"b"_s);
    // Copied before the removal, so the later comparison checks that the tile returns in its old
    // position with its old id.
    const std::vector<DashboardInstrument> tiles = screen.page().instruments;
    time.advance(2s);
    // Replaces the deletion toast, which still had four seconds to run, and its undo with it.
    screen.remove(u"b-t0"_s);
    EXPECT_EQ(screen.toastText(), u"Instrument supprimé."_s);
    // Nearly eight seconds after the page deletion but still within the six of the removal toast,
    // so the undo left is the removal's.
    time.advance(5999ms);
    ASSERT_TRUE(screen.toastHasUndo());
    screen.undoToast();
    // Page C stays deleted: one undo takes back one action.
    EXPECT_EQ(screenTestNames(screen.layout()), (std::vector<QString>{u"A"_s, u"B"_s}));
    EXPECT_EQ(screen.page().instruments, tiles);
}

TEST_F(DashboardScreenModelTest, AddingToAnAutomaticPageMakesItCustomAndHighlightsTheNewTile)
{
    DashboardScreenModel &screen = open(DashboardRules::defaultLayout(), u"p-indicateurs"_s);
    // `instruments()` gives the tiles shown, also for an automatic page whose stored list is
    // empty. The copy keeps them for comparison once the page has become custom.
    const std::vector<DashboardInstrument> before = screen.instruments();
    ASSERT_FALSE(before.empty());
    // Opened first, so that the check for its closing after the add means something.
    screen.setShowsPicker(true);
    screen.addInstrument(InstrumentType::value, u"tws"_s, true);

    EXPECT_EQ(screen.toastText(),
              u"« Indicateurs » est maintenant personnalisée : elle ne suit plus Réglages › Instruments & indicateurs."_s);
    // The conversion is only announced; unlike a deletion, it offers no undo in this toast.
    EXPECT_FALSE(screen.toastHasUndo());
    const DashboardPage &page = screen.page();
    EXPECT_EQ(page.mode, u"custom"_s);
    ASSERT_EQ(page.instruments.size(), before.size() + 1);
    // The tiles shown become stored tiles in the same order with the same `kpi`, but with fresh
    // ids starting with "i-". Ids taken before the change no longer match.
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(page.instruments[i].kpi, before[i].kpi);
        EXPECT_TRUE(page.instruments[i].id.startsWith(u"i-"));
    }
    EXPECT_EQ(page.instruments.back().kpi, u"tws"_s);
    EXPECT_FALSE(screen.showsPicker());
    EXPECT_EQ(screen.highlightId(), page.instruments.back().id);
    // The highlight lasts 1600 ms: still set after 1599 and cleared by one more.
    time.advance(1599ms);
    EXPECT_TRUE(screen.highlightId());
    time.advance(1ms);
    EXPECT_FALSE(screen.highlightId());
}

TEST_F(DashboardScreenModelTest, AThirtyThirdInstrumentIsRefused)
{
    // Exactly 32 tiles, the most a page may hold, so the next add is the first one refused.
    DashboardScreenModel &screen = open({1, {screenTestPage(u"full"_s, u"Pleine"_s, 32)}});
    screen.setShowsPicker(true);
    screen.addInstrument(InstrumentType::chart, u"sog"_s);
    EXPECT_EQ(screen.toastText(), u"Une page contient au plus 32 instruments."_s);
    EXPECT_EQ(screen.page().instruments.size(), 32u);
    // A refused add leaves the picker open, whereas a successful one closes it.
    EXPECT_TRUE(screen.showsPicker());
}

TEST_F(DashboardScreenModelTest, RemovingFromAnAutomaticPageUndoesBackToAutomatic)
{
    DashboardScreenModel &screen = open(DashboardRules::defaultLayout(), u"p-indicateurs"_s);
    const std::vector<DashboardInstrument> before = screen.instruments();
    // The test removes the tile at index 1, so it needs at least two.
    ASSERT_GE(before.size(), 2u);
    // Opens the settings of the very tile about to be removed; the sheet must close with it.
    screen.openSettings(before[1].id);
    screen.remove(before[1].id);
    // The removal also makes the page custom, but its own message wins over the conversion
    // message, because this toast carries the undo.
    EXPECT_EQ(screen.toastText(), u"Instrument supprimé."_s);
    EXPECT_FALSE(screen.settingsItemId());
    EXPECT_EQ(screen.page().mode, u"custom"_s);
    EXPECT_EQ(screen.instruments().size(), before.size() - 1);
    time.advance(5s);
    // Takes back both effects of the removal: the tile returns and the page is automatic again,
    // with the same ids as before.
    screen.undoToast();
    EXPECT_TRUE(screen.page().isAuto());
    EXPECT_EQ(screen.instruments(), before);
}

TEST_F(DashboardScreenModelTest, ASettingsSheetFollowsItsTileWhenTheAutomaticPageBecomesCustom)
{
    DashboardScreenModel &screen = open(DashboardRules::defaultLayout(), u"p-indicateurs"_s);
    // A copy, because the patch replaces the tiles of this page.
    const DashboardInstrument tile = screen.instruments().at(0);
    screen.openSettings(tile.id);
    DashboardInstrument edited = tile;
    // An unset value counts as off, so the edit always differs from what is shown.
    edited.spark = !tile.spark.value_or(false);
    screen.patch(tile.id, edited);
    const DashboardInstrument now = screen.instruments().at(0);
    EXPECT_TRUE(now.id.startsWith(u"i-"));
    EXPECT_EQ(now.spark, edited.spark);
    // The conversion gave the tile a new id. A sheet still holding the old one would point at no
    // tile.
    EXPECT_EQ(screen.settingsItemId(), now.id);
}

TEST_F(DashboardScreenModelTest, AnEditThatChangesNothingKeepsTheAutomaticPageAndSavesNothing)
{
    DashboardScreenModel &screen = open(DashboardRules::defaultLayout(), u"p-indicateurs"_s);
    const DashboardInstrument tile = screen.instruments().at(0);
    const DashboardLayout before = screen.layout();
    screen.openSettings(tile.id);
    // Sends the tile back unchanged. This must not count as an edit, or merely confirming the
    // settings would detach the page from the automatic list.
    screen.patch(tile.id, tile);
    EXPECT_TRUE(screen.page().isAuto());
    EXPECT_EQ(screen.layout(), before);
    EXPECT_EQ(screen.settingsItemId(), tile.id);
    EXPECT_EQ(screen.instruments().at(0), tile);
}

TEST_F(DashboardScreenModelTest, MovingATileOnAnAutomaticPageMakesItCustomAndPinsEveryOther)
{
    DashboardScreenModel &screen = open(DashboardRules::defaultLayout(), u"p-indicateurs"_s);
    const std::vector<DashboardInstrument> before = screen.instruments();
    ASSERT_GE(before.size(), 2u);
    // The places as drawn in the column count used for storing, computed before the move; these
    // are the places the other tiles must keep.
    const DashboardRules::Placement drawn = DashboardRules::place(before, DashboardRules::kStoredColumns);
    const CardPosition first = drawn.value(before[0].id);
    // Below everything drawn, where it always fits.
    int bottom = 0;
    // The lowest edge of any tile: tiles ending at rows 2 and 3 give 3, and a drop from row 3 down
    // overlaps nothing.
    for (const DashboardInstrument &item : before)
        bottom = std::max(bottom, drawn.value(item.id).y + drawn.value(item.id).h);
    const CardPosition drop{0, bottom, first.w, first.h};
    screen.place(before[0].id, drop, DashboardRules::kStoredColumns);

    EXPECT_EQ(screen.toastText(),
              u"« Indicateurs » est maintenant personnalisée : elle ne suit plus Réglages › Instruments & indicateurs."_s);
    EXPECT_FALSE(screen.toastHasUndo());
    const DashboardPage &page = screen.page();
    EXPECT_EQ(page.mode, u"custom"_s);
    ASSERT_EQ(page.instruments.size(), before.size());
    // Only the moved tile takes the drop. The others get their drawn places stored, since without
    // them they could flow into the gap it left.
    for (size_t i = 0; i < before.size(); ++i) {
        const DashboardInstrument &item = page.instruments[i];
        EXPECT_TRUE(item.id.startsWith(u"i-")) << qPrintable(item.id);
        EXPECT_EQ(item.kpi, before[i].kpi);
        const CardPosition expected = i == 0 ? drop : drawn.value(before[i].id);
        // An unset coordinate becomes -1, which no drawn place has, so a tile that was not pinned
        // fails here.
        EXPECT_EQ(CardPosition({item.x.value_or(-1), item.y.value_or(-1), item.w, item.h}), expected) << i;
    }
}

TEST_F(DashboardScreenModelTest, APullThatRenamesAPageKeepsTheActivePage)
{
    DashboardScreenModel &screen = open(screenTestLetters(3), u"b"_s);
    // The ids are the same as in the open layout and only names differ, so this checks that the
    // active page is followed by id.
    DashboardLayout pulled = screenTestLetters(3);
    pulled.pages[1].name = u"Bord"_s;
    pulled.pages[2].name = u"Cale"_s;
    // No `reload()` follows: the model picks up the write to the synced state by itself.
    uiState.set(store.layoutKey(), QString::fromUtf8(pulled.encoded()));
    EXPECT_EQ(screenTestNames(screen.layout()), (std::vector<QString>{u"A"_s, u"Bord"_s, u"Cale"_s}));
    EXPECT_EQ(screen.page().id, u"b"_s);
    EXPECT_EQ(screen.activePageName(), u"Bord"_s);
}

/** A drop on the grid and the stored places it leaves. */
struct PlaceCase
{
    std::string name;
    // The number of columns on screen at the time of the drop. At 6 the places of both instruments
    // are stored; at 2 only that of the moved one.
    int columns;
    // In the order x, y, width, height, counted in grid cells from 0.
    CardPosition drop;
    // When false, the drop is refused and the whole page must stay as it was.
    bool changed;
    /** The other instrument's stored place after the drop: none when it keeps none. */
    std::optional<CardPosition> other;
    friend void PrintTo(const PlaceCase &c, std::ostream *os) { *os << c.name; }
};

class DashboardPlaceTest : public ::testing::TestWithParam<PlaceCase>, protected DashboardScreenFixture
{
};

// Drops the dial on a page where the chart is drawn at {2, 0, 2, 1}. A drop at {2, 0, 2, 2}
// overlaps the chart. One at x 5 with width 2 would need 7 of 6 columns, and one at x 1 needs 3 of
// 2. Row 100 lies below the last allowed row, 99. Those four are refused.
TEST_P(DashboardPlaceTest, StoresTheDropWhenItFits)
{
    const PlaceCase &c = GetParam();
    // A wind dial of automatic height, then a chart, neither with a stored place.
    DashboardPage page{u"p"_s, u"P"_s, u"custom"_s, {}};
    page.instruments.push_back(DashboardRules::newInstrument(InstrumentType::wind));
    page.instruments.back().id = u"dial"_s;
    page.instruments.push_back(DashboardRules::newInstrument(InstrumentType::chart, u"sog"_s));
    page.instruments.back().id = u"chart"_s;
    DashboardScreenModel &screen = open({1, {page}});
    // A copy taken before the drop, against which an ignored drop and an untouched chart are
    // compared.
    const DashboardPage stored = screen.page();
    screen.place(u"dial"_s, c.drop, c.columns);

    const DashboardInstrument &dial = screen.page().instruments[0];
    const DashboardInstrument &chart = screen.page().instruments[1];
    if (!c.changed) {
        EXPECT_EQ(screen.page(), stored);
        return;
    }
    EXPECT_EQ(CardPosition({dial.x.value_or(-1), dial.y.value_or(-1), dial.w, dial.h}), c.drop);
    // A drop carries an explicit height, so the dial stops sizing itself.
    EXPECT_EQ(dial.autoHeight, false);
    if (c.other) {
        EXPECT_EQ(CardPosition({chart.x.value_or(-1), chart.y.value_or(-1), chart.w, chart.h}), *c.other);
    } else {
        // In the narrow layout the chart keeps no place, so it is still arranged freely in the
        // wide one.
        EXPECT_EQ(chart, stored.instruments[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DashboardPlaceTest,
    ::testing::Values(PlaceCase{"wideFreezesEveryDrawnPlace", 6, {3, 2, 2, 2}, true, CardPosition{2, 0, 2, 1}},
                      PlaceCase{"narrowStoresOnlyTheMovedOne", 2, {0, 7, 2, 2}, true, std::nullopt},
                      PlaceCase{"overlapIgnored", 6, {2, 0, 2, 2}, false, std::nullopt},
                      PlaceCase{"pastLastColumnIgnored", 6, {5, 0, 2, 2}, false, std::nullopt},
                      PlaceCase{"belowRow99Ignored", 6, {0, 100, 2, 2}, false, std::nullopt},
                      PlaceCase{"narrowPastLastColumnIgnored", 2, {1, 4, 2, 1}, false, std::nullopt}),
    [](const auto &info) { return info.param.name; });

TEST_F(DashboardScreenModelTest, AResizeBesideAnAutomaticDialLeavesTheDialWhereItIs)
{
    // A wind dial of automatic height beside a chart and six tiles: two rows high.
    DashboardPage page{u"p"_s, u"P"_s, u"custom"_s, {}};
    page.instruments.push_back(DashboardRules::newInstrument(InstrumentType::wind));
    page.instruments.back().id = u"dial"_s;
    page.instruments.push_back(DashboardRules::newInstrument(InstrumentType::chart, u"sog"_s));
    page.instruments.back().id = u"chart"_s;
    for (int i = 0; i < 6; ++i) {
        page.instruments.push_back(DashboardRules::newInstrument(InstrumentType::value, u"sog"_s));
        page.instruments.back().id = u"t%1"_s.arg(i);
    }
    DashboardScreenModel &screen = open({1, {page}});
    // Places the current tiles anew on each call, so the results before and after the resize are
    // independent.
    const auto drawn = [&screen] { return DashboardRules::place(screen.instruments(), DashboardRules::kStoredColumns); };
    const DashboardRules::Placement before = drawn();
    // The whole test rests on the dial starting out two rows high, so it stops here if the
    // arrangement differs.
    ASSERT_EQ(before.value(u"dial"_s), CardPosition({0, 0, 2, 2}));
    const CardPosition last = before.value(u"t5"_s);

    // The last tile made two rows high: the dial's neighbours now cover more than two rows.
    screen.place(u"t5"_s, {last.x, last.y, 1, 2}, DashboardRules::kStoredColumns);
    const DashboardRules::Placement after = drawn();
    EXPECT_EQ(after.value(u"t5"_s), CardPosition({last.x, last.y, 1, 2}));
    EXPECT_EQ(after.value(u"dial"_s), CardPosition({0, 0, 2, 2}));
    for (const DashboardInstrument &item : screen.instruments()) {
        if (item.id != u"t5"_s) {
            EXPECT_EQ(after.value(item.id), before.value(item.id)) << qPrintable(item.id);
        }
    }
}

TEST_F(DashboardScreenModelTest, KeepAwakeAndCockpitAreKeptOnTheDevice)
{
    DashboardScreenModel &screen = open(DashboardRules::defaultLayout());
    // Both options start off, which holds only if nothing is left in the settings from an earlier
    // test.
    EXPECT_FALSE(screen.keepAwake());
    EXPECT_FALSE(screen.cockpit());
    screen.setKeepAwake(true);
    screen.setCockpit(true);
    // A second model over the same store, as after a restart. It can know the two options only
    // from what the first one saved.
    const DashboardScreenModel later({&store, &uiState, &engine, &time.clock(), u"com.pelorinlink.test.none"_s});
    EXPECT_TRUE(later.keepAwake());
    EXPECT_TRUE(later.cockpit());
}

TEST_F(DashboardScreenModelTest, APullThatDeletesTheActivePageShowsTheFirst)
{
    DashboardScreenModel &screen = open(screenTestLetters(3), u"b"_s);
    // Set up after opening and before the pull, so it counts only the signals that the pull
    // causes.
    QSignalSpy active(&screen, &DashboardScreenModel::activePageChanged);
    DashboardLayout pulled = screenTestLetters(3);
    // Removes B, the active page, from the pulled layout.
    pulled.pages.erase(pulled.pages.begin() + 1);
    uiState.set(store.layoutKey(), QString::fromUtf8(pulled.encoded()));
    EXPECT_EQ(screenTestNames(screen.layout()), (std::vector<QString>{u"A"_s, u"C"_s}));
    EXPECT_EQ(screen.page().id, u"a"_s);
    // Falling back to the first page is announced once, not again for each step of taking in the
    // pull.
    EXPECT_EQ(active.count(), 1);
    // An instrument of the page gone is no longer acted on.
    screen.remove(u"b-t0"_s);
    EXPECT_FALSE(screen.toast());
}

} // namespace
