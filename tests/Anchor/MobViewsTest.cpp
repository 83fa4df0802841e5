// The MOB button, its banner and the communication drawer offscreen. The hold is driven with the
// mouse, a finger and the keyboard in virtual time; one scene per theme is written as a screenshot.
#include "MobJournalFixture.h"

#include "Anchor/CommunicationLayer.h"
#include "Anchor/MobButtonModel.h"
#include "Carnet/TrackPostStore.h"
#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"
#include "Support/Contrast.h"
#include "Support/ThemedScene.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtGui/QPointingDevice>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

// The button alone, for the tests of the hold and of the recovery question. Its model comes from
// the test as an initial property; its place at 40, 40 matters to nobody, as the tests map
// positions through the item.
constexpr char kMobButtonScene[] = R"(
import QtQuick
import PelorinLink.Anchor
Item {
    width: 400; height: 300
    property MobButtonModel buttonModel
    MOBButton { x: 40; y: 40; model: buttonModel }
}
)";

enum class MobInput { Mouse, Touch, Keyboard };

// After a slide neither an alert nor a hint is expected, so raises and hint are separate columns.
// The slide is not used by the keyboard rows.
struct MobHoldCase
{
    std::string name;
    MobInput input;
    int holdMs;
    double slide; ///< points moved right after the press
    bool raises;
    bool hint;
    friend void PrintTo(const MobHoldCase &c, std::ostream *os) { *os << c.name; }
};

/** A window with the scene, in virtual time from the journal fixture. */
class MobViewScene
{
public:
    // Checks with EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return from the
    // function and cannot be used in a constructor.
    explicit MobViewScene(const char *source, const QVariantMap &properties, QSize size)
    {
        // Lets the engine find the PelorinLink.Anchor module among the program's resources.
        m_engine.addImportPath(u"qrc:/"_s);
        QQmlComponent component(&m_engine);
        component.setData(source, QUrl(u"qrc:/mob-scene.qml"_s));
        EXPECT_EQ(component.status(), QQmlComponent::Ready) << qPrintable(component.errorString());
        // The properties are set as part of the creation, before it completes, so the scene's
        // bindings do not finish on an empty model.
        auto *scene = qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties));
        EXPECT_NE(scene, nullptr) << qPrintable(component.errorString());
        window = std::make_unique<QQuickWindow>();
        window->resize(size);
        // Two different parents: the QObject parent owns the scene and deletes it with the window,
        // the visual parent puts it on the screen. Without the second nothing would be drawn or
        // clickable.
        scene->setParent(window->contentItem());
        scene->setParentItem(window->contentItem());
        window->show();
        // Mouse events and grabbed images need a window that is really exposed; show() only asks
        // for it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        TestAsync::spin();
    }
    // Finds hidden items as well: the hold test looks up the hint and then asks whether it is
    // visible.
    QQuickItem *item(const QString &name) const
    {
        QQuickItem *found = TestQuick::findItem(window->contentItem(), name, false);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }
    // Declared before the window so that it is destroyed after it: the scene's items go with the
    // window while their engine still exists.
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> window;
};

class MobHoldTest : public MobJournalFixture, public ::testing::WithParamInterface<MobHoldCase>
{
protected:
    // Moves virtual time in steps of at most 16 ms and lets the event loop run after each, so the
    // hold advances as it would frame by frame. The last step is cut to the rest: 1100 ms is 68
    // steps of 16 and one of 12.
    void advance(int ms)
    {
        for (int elapsed = 0; elapsed < ms; elapsed += 16) {
            time.advance(std::chrono::milliseconds(std::min(16, ms - elapsed)));
            TestAsync::spin();
        }
    }
};

// Presses by the row's input, holds for its time, looks at the journal and the ring, then releases
// and looks at the hint. The alert must come while the button is still held, so it is counted
// before the release.
TEST_P(MobHoldTest, OneSecondHeldStillRaisesTheAlertOnce)
{
    const MobHoldCase &row = GetParam();
    boat.lat = 47.5;
    boat.lon = -3.2;
    auto journal = makeJournal();
    MobButtonModel model({*journal, time.clock(), {}, {}});
    MobViewScene scene(kMobButtonScene, {{u"buttonModel"_s, QVariant::fromValue(&model)}}, {400, 300});
    QQuickItem *button = scene.item(u"mobButton"_s);
    const QPoint centre = button->mapToScene(QPointF(22, 22)).toPoint();
    QWindow *window = scene.window.get();
    // Created once and shared by the rows, as each call would register another touch device for
    // the rest of the process.
    static QPointingDevice *finger = QTest::createTouchDevice();

    switch (row.input) {
    case MobInput::Mouse:
        QTest::mousePress(window, Qt::LeftButton, {}, centre);
        if (row.slide > 0)
            QTest::mouseMove(window, centre + QPoint(int(row.slide), 0));
        break;
    case MobInput::Touch:
        // The touch sequence is sent when the temporary is destroyed at the end of the statement,
        // so the press and the move below reach the window as two events.
        QTest::touchEvent(window, finger).press(0, centre);
        if (row.slide > 0)
            QTest::touchEvent(window, finger).move(0, centre + QPoint(int(row.slide), 0));
        break;
    case MobInput::Keyboard:
        // Key events go to the item with the focus, so the button must have it before the space
        // bar is pressed.
        button->forceActiveFocus();
        QTest::keyPress(window, Qt::Key_Space);
        break;
    }
    // Lets the press arrive before virtual time moves; otherwise the hold would start late and
    // 1008 ms might not be enough.
    TestAsync::spin();
    advance(row.holdMs);
    const int raised = int(std::count_if(journal->entries().begin(), journal->entries().end(),
                                         [](const MobJournalEntry &e) { return e.action == u"mob"_s; }));
    EXPECT_EQ(raised, row.raises ? 1 : 0);
    // Progress is a fraction of one second: 496 ms gives 0.496. The tolerance of 0.02 leaves room
    // for one 16 ms step.
    if (!row.raises && row.slide == 0)
        EXPECT_NEAR(model.hold()->progress(), row.holdMs / 1000.0, 0.02) << "the ring follows the time held";
    else
        EXPECT_EQ(model.hold()->progress(), 0) << "the ring is empty once raised or slid away";

    // Releases where the pointer now is, slide included. In the rows that raised, this release
    // comes after the alert and must change nothing.
    switch (row.input) {
    case MobInput::Mouse:
        QTest::mouseRelease(window, Qt::LeftButton, {}, centre + QPoint(int(row.slide), 0));
        break;
    case MobInput::Touch:
        QTest::touchEvent(window, finger).release(0, centre + QPoint(int(row.slide), 0));
        break;
    case MobInput::Keyboard:
        QTest::keyRelease(window, Qt::Key_Space);
        break;
    }
    TestAsync::spin();
    EXPECT_EQ(model.hold()->progress(), 0);
    // The model and the item on the screen are both asked, so a broken binding fails as well as a
    // wrong rule.
    EXPECT_EQ(model.hold()->hint(), row.hint);
    EXPECT_EQ(scene.item(u"mobHint"_s)->isVisible(), row.hint);
    advance(int(MobHold::kHintMs));
    EXPECT_FALSE(model.hold()->hint()) << "the hint goes after 3.5 s";
    // The model is pressed directly, past the disabled button, for longer than the full second:
    // the refusal of a second alert must not rest on the view alone.
    if (row.raises) {
        EXPECT_TRUE(model.disabled());
        model.hold()->press();
        advance(1100);
        model.hold()->release();
        EXPECT_EQ(std::count_if(journal->entries().begin(), journal->entries().end(),
                                [](const MobJournalEntry &e) { return e.action == u"mob"_s; }),
                  1)
            << "no second alert while one stands";
    }
    // Waits for the journal's work to end before the scene, the model and the journal are
    // destroyed.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !journal->busy(); }));
}

// 62 steps of 16 ms make 992 ms and 63 make 1008, so 1008 is the first step past the full second.
// The slid rows hold for 1200 ms, long enough to raise an alert, which shows that it was the slide
// that stopped it.
INSTANTIATE_TEST_SUITE_P(
    Rows, MobHoldTest,
    ::testing::Values(MobHoldCase{"MouseClick", MobInput::Mouse, 48, 0, false, true},
                      MobHoldCase{"MouseHeldToTheEnd", MobInput::Mouse, 1008, 0, true, false},
                      MobHoldCase{"MouseReleasedEarly", MobInput::Mouse, 496, 0, false, true},
                      MobHoldCase{"MouseSlidAway", MobInput::Mouse, 1200, 30, false, false},
                      MobHoldCase{"KeyboardHeld", MobInput::Keyboard, 1008, 0, true, false},
                      MobHoldCase{"KeyboardTapped", MobInput::Keyboard, 48, 0, false, true},
                      MobHoldCase{"FingerHeld", MobInput::Touch, 1008, 0, true, false},
                      MobHoldCase{"FingerLiftedEarly", MobInput::Touch, 304, 0, false, true},
                      MobHoldCase{"FingerSlidAway", MobInput::Touch, 1200, 40, false, false}),
    [](const auto &info) { return info.param.name; });

// Two drawers share one layer: the first has a vessel, the second none, to show the empty state.
// "parent." is needed in the binding of vesselId, as the bare name would mean the drawer's own
// property and bind it to itself.
constexpr char kMobViewsScene[] = R"(
import QtQuick
import PelorinLink.Anchor
Item {
    width: 1280; height: 820
    property MobButtonModel buttonModel
    property QtObject communicationLayer
    property string vesselId
    MOBButton { x: 24; y: 24; model: buttonModel }
    CommunicationDrawer {
        x: 840; width: 440; height: 820
        communication: parent.communicationLayer
        vesselId: parent.vesselId
        vesselName: "Pelorin"
    }
    CommunicationDrawer {
        objectName: "noVesselDrawer"
        x: 400; y: 0; width: 400; height: 300
        communication: parent.communicationLayer
    }
}
)";

// The theme store is shared by the whole process, so the preference is set before a test and put
// back to Light after it, or the tests that follow would run in the last theme.
class MobViewsThemeTest : public MobJournalFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { ThemeStore::shared().setPreference(GetParam().preference); }
    void TearDown() override { ThemeStore::shared().setPreference(ThemeStore::Preference::Light); }
};

// One scene goes through the drawer, the early release, the standing alert and its end, in that
// order: the hint is checked before an alert disables the button, and the screenshot is taken
// while the banner shows.
TEST_P(MobViewsThemeTest, ButtonBannerAndDrawerInTheThemesColours)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    // Settings outlast a test, and this one leaves "carnet" stored at its end. Without the removal
    // the next theme would not start on the chat.
    QSettings().remove(CommunicationLayer::kTabKey);
    boat.lat = 47.5;
    boat.lon = -3.2;
    auto journal = makeJournal();
    journal->start();
    TrackPostStore posts(*client);
    CommunicationLayer layer({time.clock(), *journal, posts, [this] { return selected; }, {}, {}});
    // The position given here lies 0.0005° north of the boat's, which gives the banner a bearing
    // and a distance to show.
    MobButtonModel model({*journal, time.clock(), [] { return std::optional(AnchorPoint{47.5005, -3.2}); }, {}});
    MobViewScene scene(kMobViewsScene,
                       {{u"buttonModel"_s, QVariant::fromValue(&model)},
                        {u"communicationLayer"_s, QVariant::fromValue(&layer)},
                        {u"vesselId"_s, *selected}},
                       {1280, 820});

    // the drawer: open while shown, the chat first, a stored tab kept
    EXPECT_TRUE(layer.drawerOpen());
    EXPECT_EQ(scene.item(u"communicationDrawer"_s)->property("color").value<QColor>(), palette.canvas);
    EXPECT_TRUE(scene.item(u"communicationEmptyState"_s)->isVisible() == false);
    // Both drawers hold an item of this name, so the search starts at the drawer without a vessel.
    QQuickItem *empty = TestQuick::findItem(scene.item(u"noVesselDrawer"_s), u"communicationEmptyState"_s);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible()) << "no vessel: the empty state alone";
    EXPECT_EQ(layer.drawerTab(), u"chat"_s);
    QSettings().setValue(CommunicationLayer::kTabKey, u"journal"_s);
    EXPECT_EQ(layer.drawerTab(), u"chat"_s) << "an unknown stored tab shows the chat";
    QQuickItem *carnetTab = TestQuick::findItem(scene.item(u"communicationDrawer"_s), u"communicationCarnetTab"_s);
    ASSERT_NE(carnetTab, nullptr);
    // The click must store the new tab over the unknown value written just above.
    QTest::mouseClick(scene.window.get(), Qt::LeftButton, {}, carnetTab->mapToScene(QPointF(20, 20)).toPoint());
    TestAsync::spin();
    EXPECT_EQ(QSettings().value(CommunicationLayer::kTabKey).toString(), u"carnet"_s);

    // a release too early shows the hint; then an alert stands and the banner shows it
    model.hold()->press();
    // 20 steps of 16 ms are 320 ms, well short of the second that raises an alert.
    for (int i = 0; i < 20; ++i) {
        time.advance(std::chrono::milliseconds(16));
        TestAsync::spin();
    }
    model.hold()->release();
    TestAsync::spin();
    QQuickItem *hint = scene.item(u"mobHint"_s);
    ASSERT_TRUE(hint->isVisible());
    if (GetParam().theme == PLPalette::Theme::NightRed) {
        // inside its rounded corners: no navy card, no white words
        const QImage shown = scene.window->grabWindow();
        // The rectangle is in scene units but is used on the image's pixels, so the two agree only
        // at a device pixel ratio of 1. The button's rectangle below relies on the same.
        const QRect card = hint->mapRectToScene(QRectF(8, 8, hint->width() - 16, hint->height() - 16)).toAlignedRect();
        EXPECT_EQ(TestQuick::offNightRed(shown, card), 0) << "colours foreign to night red in the MOB hint";
        const QRect button = scene.item(u"mobButton"_s)->mapRectToScene(QRectF(6, 6, 32, 32)).toAlignedRect();
        EXPECT_EQ(TestQuick::offNightRed(shown, button), 0) << "colours foreign to night red on the MOB button";
    }
    journal->trigger();
    step(*journal, 2);
    // The bearing and distance texts need an estimate, so an idle journal alone is not enough to
    // wait for.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !journal->busy() && journal->estimate().has_value(); }));
    TestAsync::spin();
    QQuickItem *banner = TestQuick::findItem(scene.window->contentItem(), u"mobBanner"_s, true);
    ASSERT_NE(banner, nullptr) << "the banner shows while the alert stands";
    // two seconds since the alert; the banner ticks once a second, so it may show a second less
    const QString elapsed = TestQuick::findItem(banner, u"mobElapsed"_s)->property("text").toString();
    EXPECT_TRUE(elapsed == u"00:02"_s || elapsed == u"00:01"_s) << qPrintable(elapsed);
    // The alert is due south, hence 180°. 0.0005° × 60.04054 NM is 0.03002 NM, and × 1852 m gives
    // 55.6 m, shown as 56 m.
    EXPECT_EQ(TestQuick::findItem(banner, u"mobBearing"_s)->property("text").toString(), u"180°"_s);
    EXPECT_EQ(TestQuick::findItem(banner, u"mobDistance"_s)->property("text").toString(), u"56 m"_s);
    EXPECT_FALSE(TestQuick::findItem(banner, u"mobMayday"_s)->isVisible());

    // night red keeps to its palette: a dark panel ringed in red, nothing white to dazzle
    const bool night = GetParam().theme == PLPalette::Theme::NightRed;
    // Outside night red the banner keeps one fixed red with white text in all themes; only night
    // red takes its colours from the palette.
    EXPECT_EQ(banner->property("color").value<QColor>(), night ? palette.panel : QColor(u"#b91c1c"_s));
    EXPECT_EQ(TestQuick::findItem(banner, u"mobElapsed"_s)->property("color").value<QColor>(),
              night ? palette.ink : QColor(Qt::white));
    TestAsync::spin();
    const QImage image = scene.window->grabWindow();
    ASSERT_FALSE(image.isNull());
    if (night) {
        // inside its rounded corners, where the scene's white ground shows
        const QRect area = banner->mapRectToScene(QRectF(12, 12, banner->width() - 24, banner->height() - 24))
                               .toAlignedRect()
                               .intersected(image.rect());
        // Red is left out of the test, since strong red is allowed. White has green and blue at
        // 255 and counts; the other themes' banner red, #b91c1c, has both at 28 and does not.
        int light = 0;
        // QRect's bottom() and right() are the last row and column inside it, hence the <=.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                light += c.green() > 160 && c.blue() > 160;
            }
        EXPECT_EQ(light, 0) << "white or grey pixels in the night-red banner";
    }
    const QString dir = QStringLiteral(PLK_BINARY_DIR "/screenshots");
    // Saving an image does not create its folder. Runs of the same theme overwrite one file, named
    // after the preference.
    QDir().mkpath(dir);
    const QString file = dir + u"/mob-"_s + ThemeStore::rawValue(GetParam().preference) + u".png"_s;
    EXPECT_TRUE(image.save(file)) << qPrintable(file);
    std::printf("screenshot: %s\n", qPrintable(file));

    // Ends the alert before the journal goes. The banner can be looked for only once activeMob()
    // is empty and the event loop has let the scene follow.
    journal->close(true);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !journal->busy() && !journal->activeMob(); }))
        << "busy: " << journal->busy() << ", error: " << qPrintable(journal->errorText());
    TestAsync::spin();
    EXPECT_EQ(TestQuick::findItem(scene.window->contentItem(), u"mobBanner"_s, true), nullptr)
        << "the banner goes with the alert";
}

INSTANTIATE_TEST_SUITE_P(Themes, MobViewsThemeTest, TestQuick::kThemes, TestQuick::themeName);

using MobRecoveryViewTest = MobJournalFixture;

// Goes through the question twice, first cancelled, then confirmed, so it also shows that a
// cancelled question can be asked again.
TEST_F(MobRecoveryViewTest, RecoveredAsksFirstAndOnlyTheConfirmationEndsTheAlert)
{
    boat.lat = 47.5;
    boat.lon = -3.2;
    auto journal = makeJournal();
    journal->start();
    MobButtonModel model({*journal, time.clock(), [] { return std::optional(AnchorPoint{47.5005, -3.2}); }, {}});
    MobViewScene scene(kMobButtonScene, {{u"buttonModel"_s, QVariant::fromValue(&model)}}, {1280, 800});
    journal->trigger();
    step(*journal, 2);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !journal->busy() && journal->activeMob(); }));
    TestAsync::spin();
    // Looks the item up afresh at each call, since the banner and the dialog come and go and an
    // old pointer could dangle.
    const auto find = [&](const QString &name) { return TestQuick::findItem(scene.window->contentItem(), name, true); };
    // A real mouse click at the item's centre, so an item that is covered or disabled fails. The
    // ASSERT returns from the lambda only; the test itself goes on.
    const auto click = [&](QQuickItem *target) {
        ASSERT_TRUE(target && target->isEnabled());
        QTest::mouseClick(scene.window.get(), Qt::LeftButton, {},
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        TestAsync::spin();
    };
    // Emits the button's clicked signal without a pointer, so it does not depend on where the
    // dialog is laid out. The button is looked for inside the dialog, as a name like
    // "cancelButton" is not special to it.
    const auto press = [&](const QString &button) {
        QQuickItem *dialog = find(u"mobRecoveryConfirm"_s);
        ASSERT_NE(dialog, nullptr);
        QQuickItem *target = TestQuick::findItem(dialog, button);
        ASSERT_NE(target, nullptr) << qPrintable(button);
        QMetaObject::invokeMethod(target, "clicked");
        TestAsync::spin();
    };
    MobBannerModel &banner = *model.banner();

    click(find(u"mobRecoveredButton"_s));
    EXPECT_TRUE(banner.confirmsRecovery());
    EXPECT_TRUE(journal->activeMob()) << "one click does not end the alert";
    QQuickItem *dialog = find(u"mobRecoveryConfirm"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), u"Personne récupérée ?"_s);
    EXPECT_EQ(dialog->property("confirmTitle").toString(), u"Récupéré"_s);
    EXPECT_EQ(dialog->property("cancelTitle").toString(), u"Annuler"_s);

    press(u"cancelButton"_s);
    EXPECT_FALSE(banner.confirmsRecovery());
    // Another second and its poll pass before the check, so an end that came late would still be
    // seen.
    step(*journal, 1);
    EXPECT_TRUE(journal->activeMob()) << "cancelled: the alert goes on";

    click(find(u"mobRecoveredButton"_s));
    press(u"confirmButton"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !journal->busy() && !journal->activeMob(); }));
    EXPECT_FALSE(banner.confirmsRecovery());
    // An alert that was merely archived would also leave activeMob() empty, so the recovery entry
    // itself is looked for.
    const auto &entries = journal->entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const MobJournalEntry &e) { return e.action == u"mob_recovered"_s; }))
        << "ended as a recovery, not a false alarm";
}

} // namespace
