// The race form in each theme over the devserver's seeded races, the course editor's map a
// page-less engine: the creation form (preset start on the next hour, the end two days later
// and off, the name's length and blank names, the course required, an end before or at the
// start refused under its picker), a race created and opened; the owner's edit (an end switched off sent as null) and
// closing behind the confirmation; a member's edit refused by the server with its French text,
// which goes with the form.
#include "Regatta/UI/RaceFormSheetModel.h"

#include "Core/Clock.h"

#include "RaceScreenHarness.h"
#include "Support/LineBreaks.h"
#include "Support/QuickItems.h"
#include "Support/ThemedScene.h"

#include <QtCore/QDateTime>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A RaceFormSheetModel, made by openForm for a new race or from a followed one, is shown in the
// form's sheet and driven by model calls, clicks or keys. Submitting goes through the fixture's
// store to the devserver: success arrives as dismissRequested, counted in dismissed, and a refusal
// as the store's error text with the sheet still open. Tests that edit a race follow it first and
// take its state from followedState. drawCourse writes to the current form's editor, so it comes
// after openForm.
constexpr auto kFormSheet = R"(
import QtQuick
import PelorinLink.Regatta.UI

RegattaFormSheet {
    width: 620
    height: 900
}
)";

// Adds to the race screen's fixture one form at a time and the scene that shows it.
class RaceFormSheetViewTest : public RaceScreenFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        RaceScreenFixture::SetUp();
        scene.setUp(GetParam().preference);
    }
    void TearDown() override
    {
        scene.close();
        scene.tearDown();
        // The form goes after the window that shows it and before the race is closed and the base
        // takes the store down, since it holds a reference to that store.
        form.reset();
        regattas->close();
        RaceScreenFixture::TearDown();
    }

    // Without `editing` the form creates a race; with it, the form edits that one. `boat` is the
    // position that the form's service returns, empty for no boat.
    void openForm(std::optional<RaceState> editing, std::optional<RacePoint> boat = std::nullopt)
    {
        // A test may open a second form. The old window goes before the old model, so that no item
        // is left showing a model that has been destroyed.
        scene.close();
        form.reset();
        form = std::make_unique<RaceFormSheetModel>(
            RaceFormSheetModel::Services{*regattas, Clock::shared(), [boat] { return boat; },
                                         [] {
                                             auto engine = std::make_unique<MapEngine>(u"regatta-course"_s);
                                             // Any call to the map's page gets the same answer,
                                             // latitude 47.75 and longitude -3.96, whatever its
                                             // name and arguments.
                                             engine->setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> {
                                                 co_return JSONValue::object({{"lat", 47.75}, {"lon", -3.96}});
                                             });
                                             // Set by hand, as there is no page to load and report
                                             // that it is ready.
                                             engine->setReady(true);
                                             return engine;
                                         }},
            std::move(editing));
        // Counted afresh for each form, so that waiting for 1 after a second openForm cannot be
        // met by the first form's dismissal.
        dismissed = 0;
        QObject::connect(form.get(), &RaceFormSheetModel::dismissRequested, [this] { ++dismissed; });
        ASSERT_TRUE(scene.open(QByteArray(kFormSheet), QSize(620, 900), {{u"model"_s, QVariant::fromValue(form.get())}}));
    }

    /** Draws a course: the start line off the Glénan and one mark, as typed. */
    void drawCourse()
    {
        CourseEditor &editor = *form->courseEditor();
        // The flag picks the latitude when true and the longitude when false. One end of the line
        // is typed with decimal commas and the other with points, and both have to be understood:
        // "47,80" is 47.8.
        editor.setCoordinate(u"startA"_s, true, u"47,80"_s);
        editor.setCoordinate(u"startA"_s, false, u"-3,94"_s);
        editor.setCoordinate(u"startB"_s, true, u"47.80"_s);
        editor.setCoordinate(u"startB"_s, false, u"-3.93"_s);
        editor.addMark();
        // A mark arrives some time after addMark returns. The second is asked for once the first
        // is there, so that their order is known.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return editor.markCount() == 1; }));
        editor.addMark();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return editor.markCount() == 2; }));
        // A mark's boxes go by its localId in capitals and without braces, while QUuid writes
        // small letters. Only the second mark's latitude is changed, to 47.72, which the created
        // race is checked for.
        editor.setCoordinate(editor.draft().marks[1].localId.toString(QUuid::WithoutBraces).toUpper(), true, u"47.72"_s);
    }

    bool shown(const QString &name) { return scene.item(name) && scene.item(name)->isVisible(); }
    // False for an item that does not exist as well as for a disabled one, so a check that expects
    // false does not prove the item is there.
    bool enabled(const QString &name) { return scene.item(name) && scene.item(name)->isEnabled(); }

    RaceState followedState()
    {
        // ASSERT_TRUE returns nothing and so cannot stand in a function that returns a value; the
        // lambda called on the spot gives it a void one. After a timeout the failure is recorded
        // and an empty RaceState is returned.
        [&] { ASSERT_TRUE(TestAsync::spinUntil([&] { return regattas->state().has_value(); }, 10s)); }();
        return regattas->state().value_or(RaceState());
    }

    int dismissed = 0;
    std::unique_ptr<RaceFormSheetModel> form;
    TestQuick::ThemedScene scene;
};

} // namespace

TEST_P(RaceFormSheetViewTest, ANewRaceIsCreatedOnceNamedAndDrawn)
{
    openForm(std::nullopt);
    EXPECT_EQ(scene.text(u"formTitle"_s), u"Nouvelle régate"_s);
    EXPECT_EQ(scene.text(u"formSubmitButton"_s), u"Créer et ouvrir la carte"_s);
    EXPECT_FALSE(shown(u"formCloseRaceButton"_s));
    // the list markers it quotes, « - » and « 1. », never split over two lines
    const QString hint = LineBreaks::styledToPlain(scene.item(u"formNoticeFooter"_s)->property("text").toString());
    // Checked first, because a hint with no quotes at all would also give an empty list of broken
    // ones.
    EXPECT_TRUE(hint.contains(u"«"_s));
    EXPECT_EQ(LineBreaks::brokenRuns(hint, QRegularExpression(u"«[^»]*»"_s)), QStringList());
    // the start on the next whole hour an hour from now, the end two days later and off
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(qint64(form->startsAt()));
    // Minutes and seconds are taken in local time, where a person reads the hour.
    EXPECT_EQ(start.toLocalTime().time().minute(), 0);
    EXPECT_EQ(start.toLocalTime().time().second(), 0);
    EXPECT_GT(form->startsAt(), double(kRaceScreenNow));
    // The start lies after now and at most 3,600,000 ms, one hour, ahead: at 08:20 that leaves
    // 09:00, and at 08:00 sharp 09:00 again, since now itself is excluded.
    EXPECT_LE(form->startsAt(), double(kRaceScreenNow + 3'600'000));
    // Two days of 86,400,000 ms. The end has a value even while it is switched off, so switching
    // it on starts from a usable time.
    EXPECT_EQ(form->endsAt(), form->startsAt() + 172'800'000);
    EXPECT_FALSE(form->hasEnd());
    EXPECT_FALSE(shown(u"formEndPicker"_s));
    EXPECT_EQ(form->centre(), RaceFormSheetModel::kDefaultCentre) << "without a boat: off La Rochelle";

    // The cases without a course stand first, since a drawn course is not taken away again. The
    // first name is long enough but has no course; "R" and five blanks have one but fall short;
    // "Ré", two characters, passes. Blanks do not count towards the length.
    const struct
    {
        QString name;
        bool withCourse;
        bool enabled;
    } cases[] = {
        {u" \tRé "_s, false, false},
        {u"R"_s, true, false},
        {u"     "_s, true, false},
        {u"Ré"_s, true, true},
    };
    bool drawn = false;
    for (const auto &c : cases) {
        // Drawn once, at the first case that needs it: another call would add two more marks, and
        // its wait for a count of 1 would fail.
        if (c.withCourse && !drawn) {
            drawCourse();
            drawn = true;
        }
        form->setName(c.name);
        EXPECT_EQ(enabled(u"formSubmitButton"_s), c.enabled) << c.name.toStdString();
    }
    // 85 characters are cut to 80 rather than refused. Each é is a single UTF-16 unit, so size()
    // counts characters here.
    form->setName(QString(85, u'é'));
    EXPECT_EQ(form->name().size(), 80) << "the first 80 characters";
    form->setName(u"Régate des Pertuis"_s);

    // an end that does not follow the start is refused before anything is sent, as the server
    // refuses it, and said under the end's picker
    form->setHasEnd(true);
    // Offsets from the start on either side of the limit: -86,400,000 ms is a day before, 0 the
    // same instant and still refused, 60,000 one minute after and accepted.
    const struct
    {
        const char *what;
        double afterStartMs;
        bool refused;
    } ends[] = {{"a day before", -86'400'000, true}, {"at the start", 0, true}, {"a minute after", 60'000, false}};
    for (const auto &end : ends) {
        form->setEndsAt(form->startsAt() + end.afterStartMs);
        EXPECT_EQ(shown(u"formDatesError"_s), end.refused) << end.what;
        EXPECT_EQ(enabled(u"formSubmitButton"_s), !end.refused) << end.what;
        if (!end.refused)
            continue;
        EXPECT_EQ(scene.text(u"formDatesError"_s), RaceFormSheetModel::kEndBeforeStartText);
        // Called past the disabled button, so that the model's own refusal is tested and not just
        // the button's state.
        form->submit();
        EXPECT_FALSE(regattas->busy()) << "nothing sent: " << end.what;
        (void)scene.grab(); // laid out as shown
        QQuickItem *error = scene.item(u"formDatesError"_s);
        QQuickItem *picker = scene.item(u"formEndPicker"_s);
        ASSERT_TRUE(error && picker);
        // Both edges are taken in the scene's coordinates, as the two items may have different
        // parents. With the picker's bottom at 500, the error's top has to lie from 499 to just
        // under 540.
        const double errorTop = error->mapToScene(QPointF()).y();
        const double pickerBottom = picker->mapToScene(QPointF(0, picker->height())).y();
        EXPECT_GE(errorTop, pickerBottom - 1) << "beside the end it is about";
        EXPECT_LT(errorTop - pickerBottom, 40) << "beside the end it is about";
        if (end.afterStartMs == 0)
            scene.screenshot(u"regatta"_s, u"form-end-at-start"_s);
    }
    // the end picker's earliest choice is an end the server takes: a minute after the start,
    // so that an earlier hour chosen there never becomes the start itself
    QObject *endPicker = scene.item(u"formEndPicker"_s);
    ASSERT_TRUE(endPicker);
    EXPECT_EQ(endPicker->property("minimum").toDouble(), form->startsAt() + 60'000);
    // Two hours after the start, a valid end that the created race is compared with below.
    form->setEndsAt(form->startsAt() + 7'200'000);
    EXPECT_FALSE(shown(u"formDatesError"_s));
    scene.screenshot(u"regatta"_s, u"form-create"_s);

    scene.click(scene.item(u"formSubmitButton"_s));
    // The form asks to be dismissed once the race is created, so the store's selection is read
    // only after this.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return dismissed == 1; }, 10s)) << qPrintable(regattas->errorText());
    ASSERT_TRUE(regattas->selected());
    EXPECT_EQ(regattas->selected()->name, u"Régate des Pertuis"_s);
    EXPECT_EQ(regattas->races().front().id, regattas->selected()->id) << "the new race first in the list";
    EXPECT_EQ(regattas->selected()->endsAt, form->endsAt());
    const RaceState created = followedState();
    EXPECT_EQ(created.regatta.course.marks.size(), 2U);
    // The name a mark gets when none is typed.
    EXPECT_EQ(created.regatta.course.marks[0].name, u"Bouée 1"_s);
    EXPECT_EQ(created.regatta.course.marks[1].lat, 47.72);
    // No finish was drawn, so the start line serves as the finish as well.
    EXPECT_TRUE(created.regatta.course.finishUsesStart);
}

TEST_P(RaceFormSheetViewTest, ANewRaceIsEnteredAndCreatedWithTheKeyboardAlone)
{
    openForm(std::nullopt);
    TestQuick::KeyWalk keys(scene.window());
    // Nothing has been clicked: the sheet has to give the focus by itself, or the first keys would
    // be lost.
    ASSERT_EQ(keys.focusedBox(), u"formName"_s) << "the name takes the first keys";
    keys.type(u"Régate des Pertuis"_s);
    ASSERT_TRUE(keys.tabTo(u"formNotice"_s));
    keys.type(u"VHF 72"_s);
    // The latitude and longitude boxes are reached in Tab order, with decimal commas at one end of
    // the line and points at the other.
    for (const auto &[box, typed] : {std::pair{u"startA-lat"_s, u"47,80"_s}, {u"startA-lng"_s, u"-3,94"_s},
                                     {u"startB-lat"_s, u"47.80"_s}, {u"startB-lng"_s, u"-3.93"_s}}) {
        ASSERT_TRUE(keys.tabTo(box)) << box.toStdString();
        keys.type(typed);
    }
    // A button is not one of the text boxes that tabTo looks for, hence the other call; Space then
    // presses it.
    ASSERT_TRUE(keys.tabToItem(u"addMarkButton"_s));
    keys.key(Qt::Key_Space);
    CourseEditor &editor = *form->courseEditor();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return editor.markCount() == 1; }));
    // The mark is in the editor before its row is in the window, and Tab can only reach boxes that
    // have been built.
    scene.settle();
    ASSERT_TRUE(keys.tabTo(u"markName1"_s));
    // Selects the name the mark came with, so that what is typed replaces it instead of being
    // added to it.
    keys.key(Qt::Key_A, Qt::ControlModifier);
    keys.type(u"Les Moutons"_s);
    ASSERT_TRUE(keys.tabTo(u"markLat1"_s));
    keys.key(Qt::Key_A, Qt::ControlModifier);
    keys.type(u"47,72"_s);
    keys.key(Qt::Key_Tab);
    EXPECT_EQ(keys.focusedBox(), u"markLng1"_s);
    scene.screenshot(u"regatta"_s, u"form-by-keyboard"_s);

    // every box in a round of Tab, and of Shift+Tab
    const QSet<QString> boxes = TestQuick::KeyWalk::boxesUnder(scene.item(u"regattaFormSheet"_s));
    const auto [forward, forwardBack] = keys.round(true);
    EXPECT_TRUE(forwardBack) << "Tab comes back round";
    // Compared as sets: each box has to be reached, in whatever order, and none outside the sheet.
    EXPECT_EQ(QSet<QString>(forward.begin(), forward.end()), boxes);
    const auto [backward, backwardBack] = keys.round(false);
    EXPECT_TRUE(backwardBack) << "Shift+Tab comes back round";
    EXPECT_EQ(QSet<QString>(backward.begin(), backward.end()), boxes);

    ASSERT_TRUE(keys.tabToItem(u"formSubmitButton"_s));
    keys.key(Qt::Key_Space);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return dismissed == 1; }, 10s)) << qPrintable(regattas->errorText());
    ASSERT_TRUE(regattas->selected());
    EXPECT_EQ(regattas->selected()->name, u"Régate des Pertuis"_s);
    const RaceState created = followedState();
    EXPECT_EQ(created.regatta.notice, u"VHF 72"_s);
    // The typed decimals have to come back from the server as exactly the same doubles, with no
    // tolerance.
    EXPECT_EQ(created.regatta.course.startLine.a.lat, 47.80);
    EXPECT_EQ(created.regatta.course.startLine.b.lng, -3.93);
    ASSERT_EQ(created.regatta.course.marks.size(), 1U);
    EXPECT_EQ(created.regatta.course.marks[0].name, u"Les Moutons"_s);
    EXPECT_EQ(created.regatta.course.marks[0].lat, 47.72);
}

TEST_P(RaceFormSheetViewTest, TheCourseMapKeepsItsDragsAndItsWheelFromTheForm)
{
    openForm(std::nullopt);
    QQuickItem *scroller = scene.item(u"formScroller"_s);
    QQuickItem *courseMap = scene.item(u"courseMap"_s);
    ASSERT_TRUE(scroller && courseMap);
    // If the whole form fitted in the view it could not scroll, and the checks below would prove
    // nothing.
    ASSERT_GT(scroller->property("contentHeight").toDouble(), scroller->height()) << "a form that scrolls";
    // the map in the middle of the view
    const double mapTop = courseMap->mapToItem(scroller->property("contentItem").value<QQuickItem *>(), QPointF()).y();
    // Puts the map's centre at the view's centre: with its top at 600, a height of 300 and a view
    // of 900, contentY is 600 + 150 - 450 = 300.
    scroller->setProperty("contentY", mapTop + courseMap->height() / 2 - scroller->height() / 2);
    (void)scene.grab();
    // Read back after the layout rather than taken from the sum above, as this is the value that
    // must not move.
    const double scrolled = scroller->property("contentY").toDouble();
    const QPoint onMap = courseMap->mapToScene(QPointF(courseMap->width() / 2, courseMap->height() / 2)).toPoint();
    // Forty points above the map's top edge; the check below makes sure that this is still inside
    // the view.
    const QPoint offMap = courseMap->mapToScene(QPointF(courseMap->width() / 2, -40)).toPoint();
    ASSERT_TRUE(scroller->contains(scroller->mapFromScene(offMap))) << "a point of the form above the map";

    // the pointer on the map: the wheel and a drag up or down are the map's, the form stays
    QTest::mouseMove(scene.window(), onMap);
    TestQuick::wheel(scene.window(), onMap, false);
    TestQuick::wheel(scene.window(), onMap, true);
    QTest::mousePress(scene.window(), Qt::LeftButton, Qt::NoModifier, onMap);
    // Moves in steps of 10, to 150 below the start and then 150 above it, because a flickable
    // takes over a drag during the moves, once its threshold is passed. Both directions are tried,
    // as either could scroll the form.
    for (int dy = 10; dy <= 150; dy += 10)
        QTest::mouseMove(scene.window(), onMap + QPoint(0, dy));
    for (int dy = 150; dy >= -150; dy -= 10)
        QTest::mouseMove(scene.window(), onMap + QPoint(0, dy));
    QTest::mouseRelease(scene.window(), Qt::LeftButton, Qt::NoModifier, onMap + QPoint(0, -150));
    // Lets any movement still under way finish, so that a late scroll would show in the position
    // read next.
    scene.settle();
    EXPECT_EQ(scroller->property("contentY").toDouble(), scrolled) << "neither the wheel nor the drag scrolled the form";

    // off the map the wheel scrolls the form again
    QTest::mouseMove(scene.window(), offMap);
    TestQuick::wheel(scene.window(), offMap, false);
    scene.settle();
    // Also shows that wheel events do reach the form, which gives the unchanged position above its
    // meaning.
    EXPECT_GT(scroller->property("contentY").toDouble(), scrolled) << "the form scrolls under the pointer";
}

TEST_P(RaceFormSheetViewTest, TheOwnerSavesWithoutAnEndAndClosesTheRace)
{
    followSeededRace(*regattas, u"Coupe de Concarneau"_s);
    RaceState state = followedState();
    // A boat is given here, so the centre checked below has to be its position and not the default
    // one.
    openForm(state, RacePoint{47.1, -2.5});
    EXPECT_EQ(scene.text(u"formTitle"_s), u"Modifier la régate"_s);
    EXPECT_EQ(scene.text(u"formSubmitButton"_s), u"Enregistrer les modifications"_s);
    EXPECT_EQ(form->name(), state.regatta.name);
    EXPECT_EQ(form->startsAt(), state.regatta.startsAt);
    ASSERT_TRUE(form->hasCourse());
    EXPECT_EQ(form->centre(), (RacePoint{47.1, -2.5}));
    EXPECT_TRUE(enabled(u"formSubmitButton"_s));
    EXPECT_EQ(scene.text(u"formCloseRaceButton"_s), u"Clôturer la régate maintenant"_s);
    scene.screenshot(u"regatta"_s, u"form-edit"_s);

    form->setHasEnd(false);
    // Blanks and the line end around the notice are trimmed on the way: the server's copy is "VHF
    // 72".
    form->setNotice(u"  VHF 72  \n"_s);
    scene.click(scene.item(u"formSubmitButton"_s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return dismissed == 1; }, 10s)) << qPrintable(regattas->errorText());
    // Reads the race again from the server, so the checks are on what was stored and not on what
    // the form sent.
    TestAsync::await(regattas->refresh());
    EXPECT_FALSE(regattas->state()->regatta.endsAt) << "an end switched off goes as null";
    EXPECT_EQ(regattas->state()->regatta.notice, u"VHF 72"_s);

    // closing asks first, then closes and the button says so
    state = followedState();
    openForm(state);
    QQuickItem *scroller = scene.item(u"formScroller"_s);
    ASSERT_TRUE(scroller);
    // The close button can lie below the view, where a click would miss it. This is the lowest
    // scroll position: a content of 1500 in a view of 900 gives 600.
    scroller->setProperty("contentY", scroller->property("contentHeight").toDouble() - scroller->height());
    (void)scene.grab();
    scene.click(scene.item(u"formCloseRaceButton"_s));
    QQuickItem *confirm = scene.item(u"formCloseConfirm"_s);
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(confirm->property("isPresented").toBool());
    EXPECT_FALSE(regattas->selected()->closedAt) << "not before it is confirmed";
    // The dialog's two signals are raised by hand with the dismissal first, so the form must not
    // drop the closing it was asked for when the dialog goes away before confirming.
    QMetaObject::invokeMethod(confirm, "dismissed");
    QMetaObject::invokeMethod(confirm, "confirmed");
    ASSERT_TRUE(TestAsync::spinUntil([&] { return dismissed == 1; }, 10s)) << qPrintable(regattas->errorText());
    EXPECT_TRUE(regattas->selected()->closedAt);
    EXPECT_EQ(scene.text(u"formCloseRaceButton"_s), u"Régate clôturée"_s);
    EXPECT_FALSE(enabled(u"formCloseRaceButton"_s));
    EXPECT_TRUE(enabled(u"formSubmitButton"_s)) << "a closed race can still be saved";
}

TEST_P(RaceFormSheetViewTest, AMembersEditIsRefusedWithTheServersText)
{
    followSeededRace(*regattas, u"Régate des Glénan"_s);
    // The form opens for a member as it does for the owner; it is the server that refuses the
    // change.
    openForm(followedState());
    form->setName(u"Autre nom"_s);
    scene.click(scene.item(u"formSubmitButton"_s));
    // A refusal sends no dismissal, so the wait is on the error text.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !regattas->errorText().isEmpty(); }, 10s));
    EXPECT_EQ(dismissed, 0) << "the sheet stays open with what was typed";
    EXPECT_EQ(form->name(), u"Autre nom"_s);
    EXPECT_TRUE(shown(u"formError"_s));
    EXPECT_EQ(scene.text(u"formError"_s), regattas->errorText());
    form->closeRace();
    // The error text is already there from the first refusal and cannot tell when this one is
    // done, so the store's busy state is awaited.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !regattas->busy(); }, 10s));
    EXPECT_FALSE(regattas->selected()->closedAt);
    EXPECT_EQ(dismissed, 0);
    scene.screenshot(u"regatta"_s, u"form-refused"_s);

    // the refusal goes with the form: the race list and the join sheet show the store's error
    scene.close();
    // Destroying the form clears the store's error, so the text was still there until this line
    // and must be gone after it.
    form.reset();
    EXPECT_EQ(regattas->errorText(), QString());
}

INSTANTIATE_TEST_SUITE_P(Themes, RaceFormSheetViewTest, TestQuick::kThemes, TestQuick::themeName);
