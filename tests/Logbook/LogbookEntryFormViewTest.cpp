// The entry form sheet, the category badge and the entry summary offscreen in the three themes:
// keyboard confirmation, the busy state, the remarks box (pressed anywhere, reached by Tab,
// scrolling), an answer kept with the input, each field's editor of its kind holding the entry's
// value, the time picker dropping the position, plain-text rendering of crew texts, and the
// night-red badge fill.
#include "Logbook/LogbookEntryFormModel.h"
#include "Logbook/LogbookEntrySummary.h"

#include "Support/TestAsync.h"
#include "Support/ThemedScene.h"

#include <QtQuick/QQuickItem>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs the entry form's QML against models built on fixed input, with virtual time starting at
// this instant in both fixtures. A key press in the scene reaches the form, whose submit handler
// stores the draft and then sleeps on the shared clock until a test advances it, so the busy state
// can be held and looked at before the answer returns to the view. The value lies 20 seconds past
// a whole minute, which lets the picker test see seconds being cut.
constexpr qint64 kFormNow = 1'766'000'000'000;

/** Types ASCII letters one key at a time (QTest has no keyClicks for a QWindow). */
void typeInto(QWindow *window, const char *letters)
{
    for (const char *c = letters; *c; ++c)
        QTest::keyClick(window, *c);
}

const QUrl kFormFile(u"qrc:/PelorinLink/Logbook/qml/LogbookEntryForm.qml"_s);

// With `correct` false the input has no entry to edit and the form opens as a new one. With it
// true, `editing` is set, so callers may dereference it without a check.
LogbookEntryFormInput formViewInput(LogbookCategory category, bool correct)
{
    LogbookEntryFormInput input;
    input.category = category;
    // The context is ten minutes older than the clock. Its course of 231 is what a new course
    // entry shows as heading, and its position must be present for the picker test to see it
    // disappear.
    input.context = {kFormNow - 600'000, 47.5, -3.1, {{u"cogDeg"_s, JSONValue(231)}, {u"sogKn"_s, JSONValue(6.2)}},
                     LogbookEntryOrigin::replay};
    input.allowTimeEdit = true;
    if (correct) {
        LogbookEntry entry;
        entry.id = u"e1"_s;
        entry.category = category;
        // Takes the last action in the category's list, so the entry is valid for whichever
        // category is asked for. The list must not be empty.
        entry.action = LogbookCatalog::meta(category).actions.back().key;
        entry.occurredAt = kFormNow - 3'600'000;
        entry.lat = 47.4;
        entry.lng = -3.0;
        // The markup would turn into an image and bold text if a view read it as rich text. The
        // summary test expects this exact string back, tags included.
        entry.note = u"<img src=\"x.png\"> <b>Grain</b> à l’ouest"_s;
        entry.details = {{u"severity"_s, JSONValue(u"Importante"_s)}, {u"beaufort"_s, JSONValue(6)}};
        // A correction is announced under the next number, so a stored revision of 2 gives "rév.
        // 3" in the form's heading.
        entry.revision = 2;
        input.editing = entry;
    }
    return input;
}

class EntryFormViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { m_scene.setUp(GetParam().preference); }
    void TearDown() override
    {
        // The window closes while the forms it shows still exist; they are freed only with the
        // fixture's members.
        m_scene.close();
        m_scene.tearDown();
    }

    QQuickItem *openForm(LogbookEntryFormModel &form)
    {
        return m_scene.open(kFormFile, QSize(460, 680), {{u"form"_s, QVariant::fromValue(&form)}});
    }

    /** A form that outlives the window showing it. */
    LogbookEntryFormModel &makeForm(LogbookCategory category, bool correct)
    {
        // Each form sits behind its own pointer, so the reference returned stays valid when the
        // vector grows for a second form in the same test.
        return *m_forms.emplace_back(std::make_unique<LogbookEntryFormModel>(formViewInput(category, correct), handler()));
    }

    // Declared first, so it is destroyed last and the virtual clock outlasts the forms and the
    // scene.
    TestAsync::VirtualTime m_time{kFormNow};
    // What the handler answers: a message is shown as a refusal, an empty optional carries none.
    // It is read after the sleep, so the value that counts is the one held when the time has
    // advanced.
    std::optional<QString> m_answer;
    std::vector<LogbookEntryDraft> m_drafts;
    // Stands before the scene so that, with members destroyed in reverse order, the scene goes
    // before the models its items are bound to.
    std::vector<std::unique_ptr<LogbookEntryFormModel>> m_forms;
    TestQuick::ThemedScene m_scene;

    LogbookEntryFormModel::SubmitHandler handler()
    {
        // The body runs as far as the sleep inside the call itself, so a draft is in `m_drafts` as
        // soon as submit() returns, with no spin needed. After the sleep it reaches the fixture
        // through the lambda's capture, so the handler must still exist at that point.
        return [this](LogbookEntryDraft draft) -> QCoro::Task<std::optional<QString>> {
            m_drafts.push_back(draft);
            co_await Clock::shared().sleep(1s);
            co_return std::optional<QString>(m_answer);
        };
    }
};

TEST_P(EntryFormViewTest, CtrlReturnSavesAndBothButtonsWaitWhileBusy)
{
    LogbookEntryFormModel &form = makeForm(LogbookCategory::course, false);
    // Watches for a request to close; a refused save must not send one, or the input would be lost
    // with the sheet.
    QSignalSpy closed(&form, &LogbookEntryFormModel::closeRequested);
    ASSERT_NE(openForm(form), nullptr);
    EXPECT_EQ(m_scene.text(u"formEyebrow"_s), u"Nouvelle entrée"_s);
    EXPECT_EQ(m_scene.text(u"field_heading"_s), u"231"_s);
    m_scene.screenshot(u"logbook"_s, u"entryform-course-new"_s);

    // Set before the key press so that this submission ends in a refusal, the case where the typed
    // values have to survive.
    m_answer = u"Enregistrement impossible pour l’instant."_s;
    QTest::keyClick(m_scene.window(), Qt::Key_Return, Qt::ControlModifier);
    TestAsync::spin();
    ASSERT_EQ(m_drafts.size(), 1u);
    EXPECT_FALSE(m_scene.item(u"formCancel"_s)->isEnabled());
    EXPECT_FALSE(m_scene.item(u"formConfirm"_s)->isEnabled());
    EXPECT_EQ(m_scene.text(u"formConfirm"_s), u"Enregistrement…"_s);
    // The first save is still asleep here, so the shortcut must be ignored just as the disabled
    // buttons are; the draft count stays at 1.
    QTest::keyClick(m_scene.window(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(m_drafts.size(), 1u);

    // Exactly the length of the handler's sleep: the answer arrives and the busy state ends.
    m_time.advance(1s);
    TestAsync::spin();
    EXPECT_TRUE(m_scene.item(u"formConfirm"_s)->isEnabled());
    EXPECT_EQ(m_scene.text(u"formValidation"_s), *m_answer);
    EXPECT_EQ(m_scene.text(u"field_heading"_s), u"231"_s);
    EXPECT_TRUE(closed.isEmpty());
}

TEST_P(EntryFormViewTest, ThePickerTouchedDropsThePosition)
{
    LogbookEntryFormModel &form = makeForm(LogbookCategory::course, false);
    ASSERT_NE(openForm(form), nullptr);
    QQuickItem *picker = m_scene.item(u"whenPicker"_s);
    ASSERT_NE(picker, nullptr);
    // Focus is given directly, so the keys that follow go to the picker wherever it stands in the
    // tab order. Space, Left and Return together move the choice back by one day.
    picker->forceActiveFocus();
    QTest::keyClick(m_scene.window(), Qt::Key_Space);
    QTest::keyClick(m_scene.window(), Qt::Key_Left);
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    TestAsync::spin();
    EXPECT_TRUE(form.whenTouched());
    m_answer.reset();
    form.submit();
    // 1'765'913'000'000 becomes 1'765'912'980'000: the integer division cuts the 20 seconds.
    ASSERT_EQ(m_drafts.size(), 1u);
    // A day earlier, at the minute the picker shows.
    EXPECT_EQ(m_drafts.front().occurredAt, (kFormNow - 600'000 - 86'400'000) / 60'000 * 60'000);
    // The context's position belonged to its own time, so once the time is picked by hand the
    // draft must carry none.
    EXPECT_FALSE(m_drafts.front().lat.has_value());
}

TEST_P(EntryFormViewTest, AManOverboardEntrySaysBesideItsTimeThatAnEarlierOneRaisesNoAlarm)
{
    LogbookEntryFormModel &form = makeForm(LogbookCategory::safety, false);
    ASSERT_NE(openForm(form), nullptr);
    QQuickItem *note = m_scene.item(u"formAlarmNote"_s);
    ASSERT_NE(note, nullptr);
    // The note shows without any action being chosen, so the action a new safety entry starts with
    // is one that raises the alarm.
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(m_scene.text(u"formAlarmNote"_s), u"À l’heure actuelle, l’entrée déclenche l’alarme homme à la mer ; "
                                                u"à une heure antérieure, elle est enregistrée sans déclencher l’alarme."_s);
    m_scene.screenshot(u"logbook"_s, u"entryform-safety-new"_s);
    form.setAction(u"drill"_s);
    TestAsync::spin();
    EXPECT_FALSE(note->isVisible());
    // Back to the alarm action, but with the time moved: the draft then has to differ from a live
    // one by its time alone.
    form.setAction(u"mob"_s);
    form.setWhen(double(kFormNow - 3 * 3'600'000));
    m_answer.reset();
    form.submit();
    ASSERT_EQ(m_drafts.size(), 1u);
    // The comparison is with an optional holding false, so a value that isn't a boolean fails too,
    // and at() throws if the key is absent.
    EXPECT_EQ(m_drafts.front().details.at(u"mobRaisedLive"_s).asBool(), std::optional(false)) << "three hours back: a record";
}

TEST_P(EntryFormViewTest, TheRemarksBoxTakesAPressAnywhereTabAndScrolls)
{
    LogbookEntryFormModel &form = makeForm(LogbookCategory::course, false);
    ASSERT_NE(openForm(form), nullptr);
    QQuickItem *box = m_scene.item(u"noteFlick"_s);
    QQuickItem *note = m_scene.item(u"noteEdit"_s);
    QQuickItem *heading = m_scene.item(u"field_heading"_s);
    // The heading is needed as a place for the focus to come from, and later to prove that typed
    // letters did not land there.
    ASSERT_TRUE(box && note && heading);

    // Below the first line, near the box's bottom corner: the remarks take the focus and the text.
    heading->forceActiveFocus();
    // 12 pixels in from the right and 6 up from the bottom, in scene coordinates. This is well
    // away from the text, where only the box itself can pass the press on.
    const QPointF low = box->mapToScene(QPointF(box->width() - 12, box->height() - 6));
    // A press outside the window would reach nothing, and the failure would then look like a focus
    // fault.
    ASSERT_LT(low.y(), m_scene.window()->height());
    QTest::mouseClick(m_scene.window(), Qt::LeftButton, {}, low.toPoint());
    TestAsync::spin();
    EXPECT_TRUE(note->hasActiveFocus());
    typeInto(m_scene.window(), "Houle");
    TestAsync::spin();
    EXPECT_EQ(form.note(), u"Houle"_s);
    EXPECT_EQ(m_scene.text(u"field_heading"_s), u"231"_s);

    // Tab from the field before reaches the remarks, and Tab leaves them again.
    heading->forceActiveFocus();
    bool reached = false;
    // Bounded at 20 presses so that a remarks box missing from the tab order fails the test and
    // doesn't hang it. The loop stops on the press that reaches it.
    for (int i = 0; i < 20 && !reached; ++i) {
        QTest::keyClick(m_scene.window(), Qt::Key_Tab);
        reached = note->hasActiveFocus();
    }
    EXPECT_TRUE(reached);
    QTest::keyClick(m_scene.window(), Qt::Key_Tab);
    EXPECT_FALSE(note->hasActiveFocus()) << "a tab moves on rather than being typed";
    EXPECT_EQ(form.note(), u"Houle"_s);

    // Past eight lines the box keeps its height and scrolls to the cursor.
    m_scene.layOut();
    // Measured with the single line "Houle" in the box, after a layout pass so the height is
    // settled before it is compared.
    const double emptyHeight = box->height();
    note->forceActiveFocus();
    for (int i = 0; i < 14; ++i) {
        QTest::keyClick(m_scene.window(), Qt::Key_Return);
        typeInto(m_scene.window(), "ligne");
    }
    TestAsync::spin();
    m_scene.layOut();
    // 14 line breaks after the first line make 15 lines, well past the eight at which the box
    // stops growing.
    EXPECT_EQ(form.note().count(u'\n'), 14);
    EXPECT_GT(box->height(), emptyHeight);
    // Content taller than the box shows that the growth stopped and the rest is left to scrolling.
    EXPECT_GT(box->property("contentHeight").toDouble(), box->height());
    EXPECT_GT(box->property("contentY").toDouble(), 0) << "the view follows the cursor";
    m_scene.screenshot(u"logbook"_s, u"entryform-remarks"_s);
}

TEST_P(EntryFormViewTest, CorrectionsShowCrewTextsAsPlainText)
{
    LogbookEntryFormModel &incident = makeForm(LogbookCategory::incident, true);
    ASSERT_NE(openForm(incident), nullptr);
    EXPECT_EQ(m_scene.text(u"formEyebrow"_s), u"Corriger · rév. 3"_s);
    // the eyebrow wears its category's colour by day and the ink at night
    const QColor eyebrow = m_scene.item(u"formEyebrow"_s)->property("color").value<QColor>();
    EXPECT_EQ(eyebrow, GetParam().theme == PLPalette::Theme::NightRed ? PLPalette::resolve(PLPalette::Theme::NightRed).ink
                                                                      : QColor(incident.colorHex()))
        << qPrintable(eyebrow.name());
    EXPECT_EQ(m_scene.item(u"noteEdit"_s)->property("textFormat").toInt(), 0); // plain
    EXPECT_EQ(m_scene.text(u"formConfirm"_s), u"Enregistrer la correction"_s);
    m_scene.screenshot(u"logbook"_s, u"entryform-incident-correction"_s);
    // The first window goes before the second form opens; the incident form itself stays alive in
    // `m_forms`.
    m_scene.close();

    LogbookEntryFormModel &weather = makeForm(LogbookCategory::weather, true);
    ASSERT_NE(openForm(weather), nullptr);
    EXPECT_EQ(m_scene.text(u"field_beaufort"_s), u"6"_s);
    m_scene.screenshot(u"logbook"_s, u"entryform-weather-correction"_s);
}

TEST_P(EntryFormViewTest, BadgeFillAndSummary)
{
    LogbookEntry entry = *formViewInput(LogbookCategory::weather, true).editing;
    // A key unknown to the weather form, with markup in its value, joins the details along with a
    // speed, so the summary also has to cope with extra entries.
    entry.details[u"zeta"_s] = JSONValue(u"<i>libre</i>"_s);
    entry.details[u"sogKn"_s] = JSONValue(6.2);
    // The summary names the stored revision as it is, 3 here, while the correction form names the
    // one to come.
    entry.revision = 3;
    entry.pending = true;
    // The root exposes the palette's brand colour so the test can compare it with the pixel. The
    // inner view reads `parent.summary` because a plain `summary` would resolve to its own
    // property.
    QQuickItem *root = m_scene.open(QByteArray(R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Logbook
Rectangle {
    property var summary
    readonly property color brand: Theme.palette.brand
    color: Theme.palette.panel
    LogbookCategoryBadge { objectName: "badge"; x: 10; y: 10; category: "weather"; size: 34 }
    LogbookEntrySummaryView { x: 10; y: 60; width: 360; summary: parent.summary }
}
)"),
                                    QSize(380, 300), {{u"summary"_s, LogbookEntrySummary::describe(entry)}});
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(m_scene.text(u"summaryStatus"_s), u"Modifiée (rév. 3) · En attente d’envoi"_s);
    EXPECT_EQ(m_scene.text(u"summaryNote"_s), entry.note);
    const QImage image = m_scene.grab();
    // The badge covers 10 to 44 both ways, so this pixel is 4 in from its left edge and at half
    // its height, 10 + 17.
    const QColor fill = image.pixelColor(14, 27);
    const QColor expected = GetParam().theme == PLPalette::Theme::NightRed ? root->property("brand").value<QColor>()
                                                                            : QColor(u"#7c3aed"_s);
    // Compared as 8-bit values, since the grabbed pixel has no finer precision than that.
    EXPECT_EQ(fill.rgb(), expected.rgb()) << qPrintable(fill.name());
    const QColor category = m_scene.item(u"summaryCategory"_s)->property("color").value<QColor>();
    EXPECT_EQ(category, GetParam().theme == PLPalette::Theme::NightRed ? PLPalette::resolve(PLPalette::Theme::NightRed).ink
                                                                       : QColor(u"#7c3aed"_s))
        << qPrintable(category.name());
    m_scene.screenshot(u"logbook"_s, u"entrysummary"_s);
}

INSTANTIATE_TEST_SUITE_P(Themes, EntryFormViewTest, TestQuick::kThemes, TestQuick::themeName);

/** One field of a weather bulletin being corrected: a select shows its chips with the entry's choice (0 is "—"), any other kind its text box. */
struct FieldEditorCase
{
    std::string name;
    QString key;
    // Set for a select, empty for the other kinds. It is the case's switch as well as its expected
    // value, so 0 still means a select.
    std::optional<int> chip;
    QString text;
    // Lets a failing case print its name in place of its raw bytes.
    friend void PrintTo(const FieldEditorCase &c, std::ostream *os) { *os << c.name; }
};

class EntryFormFieldEditorTest : public ::testing::TestWithParam<FieldEditorCase>
{
protected:
    void SetUp() override { m_scene.setUp(ThemeStore::Preference::Light); }
    void TearDown() override
    {
        m_scene.close();
        m_scene.tearDown();
    }

    TestAsync::VirtualTime m_time{kFormNow};
    std::unique_ptr<LogbookEntryFormModel> m_form;
    TestQuick::ThemedScene m_scene;
};

TEST_P(EntryFormFieldEditorTest, ShowsTheEditorOfItsKindHoldingTheEntrysValue)
{
    const FieldEditorCase &field = GetParam();
    LogbookEntryFormInput input = formViewInput(LogbookCategory::weather, true);
    // Replaces the shared entry's details. `seaState` and `baro` are left out on purpose: they are
    // the empty select and the empty number.
    input.editing->details = {{u"source"_s, JSONValue(u"Navtex"_s)},
                              {u"beaufort"_s, JSONValue(7)},
                              {u"windDir"_s, JSONValue(u"SO"_s)},
                              {u"visibility"_s, JSONValue(u"Moyenne"_s)}};
    // The handler is empty because this form is only shown; submitting it would have nothing to
    // call.
    m_form = std::make_unique<LogbookEntryFormModel>(input, LogbookEntryFormModel::SubmitHandler{});
    ASSERT_NE(m_scene.open(kFormFile, QSize(460, 680), {{u"form"_s, QVariant::fromValue(m_form.get())}}), nullptr);
    QQuickItem *chips = m_scene.item(u"select_"_s + field.key);
    QQuickItem *box = m_scene.item(u"field_"_s + field.key);
    // Tests whether a value is present, not whether it is nonzero, so the empty select with chip 0
    // takes this branch. Each branch also demands that the other kind of editor is absent.
    if (field.chip) {
        ASSERT_TRUE(chips && !box);
        EXPECT_EQ(chips->property("selected").toInt(), *field.chip);
    } else {
        ASSERT_TRUE(box && !chips);
        EXPECT_EQ(box->property("text").toString(), field.text);
    }
}

INSTANTIATE_TEST_SUITE_P(WeatherFields, EntryFormFieldEditorTest,
                         ::testing::Values(FieldEditorCase{"selectChosen", u"source"_s, 2, {}},
                                           FieldEditorCase{"selectEmpty", u"seaState"_s, 0, {}},
                                           FieldEditorCase{"number", u"beaufort"_s, {}, u"7"_s},
                                           FieldEditorCase{"numberEmpty", u"baro"_s, {}, {}},
                                           FieldEditorCase{"text", u"windDir"_s, {}, u"SO"_s}),
                         [](const ::testing::TestParamInfo<FieldEditorCase> &info) { return info.param.name; });

} // namespace
