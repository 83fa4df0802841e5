// The anchor panel and the full-screen alarm offscreen in the three themes: the panel before
// arming and with an armed watch in each alarm kind, the alarm card of each kind, and the
// buttons acting on the watch. Each scene is written as a screenshot. One scene arms a
// watch through the panel against the devserver and meets the alarm when the boat drags.

#include "AnchorFixture.h"

#include "Anchor/AnchorAlarmModel.h"
#include "Anchor/AnchorPanelModel.h"
#include "Anchor/AnchorSiren.h"
#include "Anchor/AnchorText.h"
#include "Anchor/AnchorWatchRules.h"
#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"
#include "Support/Contrast.h"
#include "Support/ThemedScene.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

namespace {

using namespace Qt::StringLiterals;

// The two views stand side by side in a 980 by 860 scene: the panel is 316 wide from x = 0, the
// alarm takes x = 360 to 980. The alarm's visibility follows the model's shown flag, so minimising
// it hides the card from item searches too.
constexpr char kAnchorScene[] = R"(
import QtQuick
import PelorinLink.Anchor
Item {
    property AnchorPanelModel panelModel
    property AnchorAlarmModel alarmModel
    // the width the map's floating panel gives its content
    AnchorPanelContent { width: 340 - 24; height: 860; model: panelModel }
    AnchorAlarmView { x: 360; width: 620; height: 860; model: alarmModel; visible: alarmModel.shown }
}
)";

const AnchorPoint kViewAnchor{47.71, -3.99};
const QString kViewVessel = u"vessel-views"_s;

/** Draws the scene's views over one shared QML engine and a window per scene. */
class AnchorSceneHost
{
public:
    // The stepped animation driver is installed before any window exists, so animations in the
    // scenes advance by explicit steps and not with real time.
    AnchorSceneHost()
    {
        // The module imported by the inline scene is looked up in the compiled-in resources, so
        // the engine needs their root on its import path.
        m_engine.addImportPath(u"qrc:/"_s);
        m_driver.install();
    }
    // The window and the items it holds go first, while the engine that created them and the
    // driver that animates them are still there. The engine is a member declared before the
    // window, so it also outlives it.
    ~AnchorSceneHost()
    {
        m_window.reset();
        m_driver.uninstall();
    }
    // Builds the scene and puts it in a new window, replacing the window of an earlier call. A QML
    // error is recorded with the component's message and gives null, so callers assert on the
    // result before they look for items.
    QQuickItem *show(AnchorPanelModel &panel, AnchorAlarmModel &alarm)
    {
        QQmlComponent component(&m_engine);
        component.setData(kAnchorScene, QUrl(u"qrc:/anchor-scene.qml"_s));
        // The models are passed as initial properties, so they are set before the bindings are
        // first evaluated; set afterwards, the views would start with null models.
        auto *scene = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{u"panelModel"_s, QVariant::fromValue(&panel)}, {u"alarmModel"_s, QVariant::fromValue(&alarm)}}));
        EXPECT_NE(scene, nullptr) << qPrintable(component.errorString());
        if (!scene)
            return nullptr;
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(980, 860);
        // Two different parents are needed: the QObject parent deletes the scene together with the
        // window, the item parent makes it part of what the window draws.
        scene->setParent(m_window->contentItem());
        scene->setParentItem(m_window->contentItem());
        scene->setSize(QSizeF(980, 860));
        m_window->show();
        // Clicks and grabs need a window that is really on the platform's screen, even an
        // offscreen one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return scene;
    }
    // Finds an item by name and records a failure when there is none. The failure doesn't stop the
    // test, so a caller that goes on to use the pointer depends on the item being there.
    QQuickItem *item(const QString &name) const
    {
        QQuickItem *found = TestQuick::findItem(m_window->contentItem(), name, true);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }
    // The same search as item() without the recorded failure, for the checks that expect an item
    // to be absent.
    [[nodiscard]] bool shows(const QString &name) const
    {
        return TestQuick::findItem(m_window->contentItem(), name, true) != nullptr;
    }
    // Sends a real mouse click through the window, so whatever lies on top of the target receives
    // it, as for a user. The assertion leaves only this helper: the calling test goes on after a
    // failed click.
    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        ASSERT_TRUE(target && target->isEnabled()) << qPrintable(name);
        // The click goes to the window, so the centre of the item has to be turned from its own
        // coordinates into the scene's.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
        // Lets the handlers queued by the click run before the caller looks at their effect.
        TestAsync::spin();
    }
    // Brings running animations to their end: 75 steps of 16 ms make 1200 ms of animation time.
    // The first spin lets pending changes start their animations, the last one delivers what their
    // end has queued.
    void settle()
    {
        TestAsync::spin();
        for (int elapsed = 0; elapsed < 1200; elapsed += 16)
            m_driver.step(16);
        TestAsync::spin();
    }
    void screenshot(const QString &name)
    {
        // Without this the picture could catch a fade or a slide half way.
        settle();
        const QImage image = m_window->grabWindow();
        ASSERT_FALSE(image.isNull());
        const QString dir = QStringLiteral(PLK_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        const QString file = dir + u"/anchor-"_s + name + u".png"_s;
        EXPECT_TRUE(image.save(file)) << qPrintable(file);
        std::printf("screenshot: %s\n", qPrintable(file));
    }
    // Takes the frame as it stands, without settling; callers that compare pixels or positions
    // settle or spin first.
    [[nodiscard]] QImage grab() const { return m_window->grabWindow(); }

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    TestQuick::SteppedAnimationDriver m_driver;
};

/** A sound on a machine whose audio output comes and goes with `heard`. */
class AnchorViewSound : public AnchorSound
{
public:
    // The list only observes: the sound belongs to whoever holds the unique_ptr it is made into,
    // and its pointer here is good only as long as that owner keeps it.
    explicit AnchorViewSound(std::vector<AnchorViewSound *> &all) { all.push_back(this); }
    void play() override {}
    void stop() override {}
    [[nodiscard]] bool audible() const override { return heard; }
    void setHeard(bool on)
    {
        // The flag changes before the notification, because a listener that asks audible() in
        // response must read the new value.
        heard = on;
        audibleMayHaveChanged();
    }
    // A sound starts unheard, which is how a machine without an audio output is played.
    bool heard = false;
};

/** A watch of the selected vessel shown from its cache, without a server: its state is the one written. */
class AnchorViewsTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    // The theme is set before any scene is built, and the boat is put 14 m from the anchor on
    // bearing 120, well within the 30 m circle of the armed view.
    void SetUp() override
    {
        ThemeStore::shared().setPreference(GetParam().preference);
        boat.lat = AnchorWatchRules::destinationPoint(kViewAnchor, 120, 14).lat;
        boat.lon = AnchorWatchRules::destinationPoint(kViewAnchor, 120, 14).lng;
    }
    // The theme store is shared by the whole process, so the preference is put back or the next
    // test would start in this one's theme.
    void TearDown() override { ThemeStore::shared().setPreference(ThemeStore::Preference::Light); }

    // Without a siren the watch runs silently; a caller that passes one keeps ownership and has to
    // let it outlive the watch.
    std::unique_ptr<AnchorWatch> makeWatch(AnchorSiren *siren = nullptr)
    {
        AnchorWatch::Services services;
        services.clock = &Clock::shared();
        services.siren = siren;
        services.selectedVesselId = [] { return std::optional<QString>(kViewVessel); };
        services.boat = [this] { return boat; }; // no date: the position is shown, no fix is taken
        // The same folder the tests write with saveCache(), which is how start() finds the
        // prepared view. The vessel id has to match as well.
        services.cacheFolder = folder.path();
        return std::make_unique<AnchorWatch>(std::move(services));
    }
    /** A watch armed two hours ago, its track and journal, with `alarm` in force. */
    AnchorView armedView(std::optional<AnchorAlarm> alarm, std::optional<double> lastDistance) const
    {
        // Times are counted back from the shared clock, the one the watch is given, so ages come
        // out the same on each run.
        const double now = double(Clock::shared().epochMs());
        AnchorView view;
        view.serverTime = now;
        view.vesselName = u"Brise de mer"_s;
        AnchorWatchInfo watch;
        watch.id = u"w1"_s;
        watch.code = u"K7P2QX"_s;
        watch.anchor = kViewAnchor;
        watch.settings.radiusM = 30;
        watch.settings.windAlarmKn = 25;
        watch.settings.chainM = 25;
        watch.settings.depthM = 4;
        // Two hours and ten minutes back, 130 minutes in all, chosen together with the track below
        // so that its last point falls exactly on now.
        watch.startedAt = now - 2 * 3'600'000.0 - 600'000;
        // 27 points, five minutes apart: the last one is 26 x 5 = 130 minutes after the start.
        // They turn from bearing 100 to 178 while the distance grows from 10 to 17.8 m, so the
        // track stays inside the circle.
        for (int i = 0; i <= 26; ++i) {
            const double ts = watch.startedAt + i * 300'000.0;
            const AnchorPoint p = AnchorWatchRules::destinationPoint(kViewAnchor, 100 + i * 3, 10 + i * 0.3);
            view.track.push_back({{ts, p.lat, p.lng, 0.2, 14, 240}});
        }
        // The evaluation and the latest position take their time from the last track point, so the
        // three agree on how old the position is.
        watch.evaluation.lastFixTs = view.track.back().ts();
        watch.evaluation.lastDistanceM = lastDistance;
        watch.evaluation.maxDistanceM = 31.25;
        watch.evaluation.alarm = alarm;
        view.watch = watch;
        view.latest = AnchorLatest{view.track.back().ts(), boat.lat.value(), boat.lon.value(), 0.2, std::nullopt, std::nullopt, 14.4, 238};
        view.online = true;
        view.events = {{watch.startedAt, u"armed"_s, JSONValue::object({{"radiusM", 30.0}})},
                       {watch.startedAt + 1'800'000, u"log"_s, JSONValue::object({{"distanceM", 12.0}, {"tws", 14.0}})},
                       {watch.startedAt + 3'600'000, u"warning_dragging"_s, std::nullopt}};
        // The journal names an alarm by the prefix and the raw kind, for example alarm_outside. It
        // is added last and is the newest line, since the callers date alarms 125 seconds back.
        if (alarm)
            view.events.push_back({alarm->since, u"alarm_"_s + AnchorKinds::rawValue(alarm->kind), std::nullopt});
        return view;
    }

    // Time moves only when a test advances it, so timeouts can be checked to the millisecond.
    TestAsync::VirtualTime time{QDateTime::currentMSecsSinceEpoch()};
    // A folder for each test, deleted with it: a cached watch can't leak into the test that
    // follows.
    QTemporaryDir folder;
    BoatState boat;
};

TEST_P(AnchorViewsTest, PanelBeforeArmingTakesTheThemeAndSendsEachEdit)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    // The order of these locals matters: the models refer to the watch and the scene to the
    // models, so they are destroyed in reverse, the host first. The other tests with a host keep
    // the same order.
    auto watch = makeWatch();
    AnchorPanelModel panel(*watch, nullptr, Clock::shared());
    AnchorAlarmModel alarm(*watch);
    AnchorSceneHost host;
    ASSERT_TRUE(host.show(panel, alarm));
    // Stands for the panel being opened; this is the step that gives the draft its anchor.
    panel.appear(nullptr);
    TestAsync::spin();

    EXPECT_EQ(host.item(u"anchorTitle"_s)->property("text").toString(), u"Armer une veille de mouillage"_s);
    EXPECT_TRUE(watch->draft().anchor) << "the panel places the draft at the boat";
    EXPECT_TRUE(host.item(u"anchorArm"_s)->isEnabled());
    // Statistics and sharing belong to an armed watch, so neither may be there for a draft.
    EXPECT_FALSE(host.shows(u"anchorStats"_s));
    EXPECT_FALSE(host.shows(u"anchorShare"_s));
    EXPECT_EQ(host.item(u"anchorHeaderIcon"_s)->property("color").value<QColor>(), palette.brand);

    // With nothing armed an edit reaches the draft at once, with no commit call; an armed watch
    // waits for one.
    panel.setChainText(u"20"_s);
    panel.setDepthText(u"3"_s);
    EXPECT_EQ(watch->draft().settings.chainM, 20.0);
    EXPECT_EQ(watch->draft().settings.depthM, 3.0);
    TestAsync::spin();
    EXPECT_EQ(host.item(u"anchorScope"_s)->property("text").toString(), u"Mouillage conseillé : 12 m (20 m par vent fort)"_s);
    // The button takes the recommended radius into the draft. The panel displays a diameter, twice
    // the radius the watch stores: 40 m reads as Ø 80 m.
    host.click(u"anchorRecommendedRadius"_s);
    EXPECT_EQ(watch->draft().settings.radiusM, 40.0);
    EXPECT_EQ(host.item(u"anchorDiameter"_s)->property("text").toString(), u"Ø 80 m"_s);
    // The two buttons share a narrow row, so their labels are checked for an ellipsis in the
    // theme's real font and width.
    for (const QString &button : {u"anchorAtBoat"_s, u"anchorTapMap"_s}) {
        auto *label = host.item(button)->property("contentItem").value<QQuickItem *>();
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->property("truncated").toBool()) << qPrintable(button) << " shows its label whole";
    }
    host.click(u"anchorTapMap"_s);
    EXPECT_TRUE(watch->placing());
    EXPECT_EQ(host.item(u"anchorHint"_s)->property("text").toString(), u"Cliquez sur la carte à l’endroit où l’ancre est tombée."_s);
    host.click(u"disclosureHeader"_s); // the watch settings open
    // The chip lies inside the section the previous click opened; with the section closed the
    // click would have no target.
    host.click(u"chip5"_s);
    EXPECT_EQ(watch->draft().settings.gpsLostMin, 5.0);
    host.screenshot(u"panel-draft-"_s + ThemeStore::rawValue(GetParam().preference));
    panel.disappear();
    EXPECT_FALSE(watch->placing()) << "leaving the screen ends placing";
}

// Each alarm kind, the figure and unit of its card.
struct AnchorAlarmSceneCase
{
    AnchorAlarmKind kind;
    QString figure;
    QString unit;
    // Whether the alarm card offers to drop the anchor anew; the row without a known position is
    // the one that doesn't.
    bool reanchor;
};

TEST_P(AnchorViewsTest, ArmedPanelAndAlarmScreenInEachKind)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    const QString theme = ThemeStore::rawValue(GetParam().preference);
    const double now = double(Clock::shared().epochMs());
    // The figures are the rounded values of the alarm built in the loop: 46.6 m reads 47 and 31.2
    // kn reads 31. The wind alarm alone shows the wind; the lost position still shows the last
    // distance.
    const std::vector<AnchorAlarmSceneCase> kinds{{AnchorAlarmKind::Outside, u"47"_s, u"m"_s, true},
                                                  {AnchorAlarmKind::GpsLost, u"47"_s, u"m"_s, false},
                                                  {AnchorAlarmKind::Wind, u"31"_s, u"kn"_s, true}};
    for (const AnchorAlarmSceneCase &c : kinds) {
        SCOPED_TRACE(AnchorKinds::rawValue(c.kind).toStdString());
        // The cache has to be written before start(), which reads it. Each pass overwrites the
        // previous kind's view and builds its own watch, models and window.
        AnchorWatch::saveCache(folder.path(), armedView(AnchorAlarm{c.kind, now - 125'000, 46.6, 31.2}, 46.6), kViewVessel);
        auto watch = makeWatch();
        watch->start();
        // The card checks below mean something only when the restored alarm is shown straight
        // away.
        ASSERT_TRUE(watch->showsAlarmOverlay());
        AnchorPanelModel panel(*watch, nullptr, Clock::shared());
        AnchorAlarmModel alarm(*watch);
        AnchorSceneHost host;
        ASSERT_TRUE(host.show(panel, alarm));
        panel.appear(nullptr);
        TestAsync::spin();

        EXPECT_EQ(host.item(u"anchorTitle"_s)->property("text").toString(), u"Veille de mouillage"_s);
        EXPECT_EQ(host.item(u"anchorHeadline"_s)->property("text").toString(), AnchorText::alarm(c.kind));
        EXPECT_EQ(host.item(u"anchorHeadline"_s)->property("color").value<QColor>(), palette.danger);
        EXPECT_EQ(host.item(u"anchorHeaderIcon"_s)->property("color").value<QColor>(), palette.danger);
        EXPECT_TRUE(host.shows(u"anchorJournal"_s));
        EXPECT_TRUE(host.shows(u"anchorLegend"_s));
        // The armed radius is 30 m, so the slider stands at 60.
        EXPECT_EQ(panel.diameter(), 60) << "the sliders load from the armed watch";
        EXPECT_EQ(panel.chainText(), u"25"_s);
        // The panel keeps its own button to drop the anchor anew in the three kinds, unlike the
        // alarm card, where it depends on the kind.
        EXPECT_TRUE(host.shows(u"anchorReanchor"_s));

        EXPECT_EQ(host.item(u"anchorAlarmTitle"_s)->property("text").toString(), AnchorText::alarm(c.kind));
        EXPECT_EQ(host.item(u"anchorAlarmFigure"_s)->property("text").toString(), c.figure);
        EXPECT_EQ(host.item(u"anchorAlarmUnit"_s)->property("text").toString(), c.unit);
        EXPECT_EQ(host.shows(u"anchorAlarmReanchor"_s), c.reanchor);
        const bool night = GetParam().theme == PLPalette::Theme::NightRed;
        QQuickItem *card = host.item(u"anchorAlarmCard"_s);
        EXPECT_EQ(card->property("color").value<QColor>(), night ? palette.panel : QColor(u"#172554"_s))
            << "the card keeps its colours by day, and keeps to the palette in night red";
        // Property colours cover single items only; this looks at the drawn pixels, so a text or
        // an icon inside the card with a daylight colour is caught too.
        if (night) {
            // inside its rounded corners and its red ring: no navy, no white
            const QRect inside = card->mapRectToScene(QRectF(18, 18, card->width() - 36, card->height() - 36)).toAlignedRect();
            EXPECT_EQ(TestQuick::offNightRed(host.grab(), inside), 0) << "colours foreign to night red in the alarm";
        }

        // Silencing is tried on one kind only. The button is disabled afterwards, so a second
        // press can't be made while the sound is off.
        if (c.kind == AnchorAlarmKind::Outside) {
            host.click(u"anchorAlarmSilence"_s);
            EXPECT_TRUE(watch->isSilenced());
            EXPECT_FALSE(host.item(u"anchorAlarmSilence"_s)->isEnabled());
            EXPECT_EQ(alarm.silenceLabel(), u"Son coupé (5 min)"_s);
        }
        host.screenshot(u"alarm-"_s + AnchorKinds::rawValue(c.kind) + u"-"_s + theme);

        host.click(u"anchorAlarmEnd"_s);
        EXPECT_TRUE(host.item(u"anchorAlarmEndConfirm"_s)->property("isPresented").toBool());
        // The signal is declared in QML and has no C++ function to call, so it is emitted by name.
        // It plays the user's cancel, and the watch must still be there after it.
        QMetaObject::invokeMethod(host.item(u"anchorAlarmEndConfirm"_s), "dismissed");
        TestAsync::spin();
        EXPECT_TRUE(watch->watch()) << "cancelling leaves the watch";
        // Comes last in the pass, since it hides the card the earlier checks look at.
        host.click(u"anchorAlarmMap"_s);
        EXPECT_FALSE(alarm.shown()) << "minimised until another alarm";
        EXPECT_FALSE(host.shows(u"anchorAlarmCard"_s));
    }
}

TEST_P(AnchorViewsTest, ShareSectionCopiesTheCodeAndTheLinkAndMailsIt)
{
    // No alarm and no warning in this view, so the panel must show no headline and the alarm
    // screen stays away.
    AnchorWatch::saveCache(folder.path(), armedView(std::nullopt, 14), kViewVessel);
    auto watch = makeWatch();
    watch->start();
    AnchorPanelModel panel(*watch, nullptr, Clock::shared());
    QList<QUrl> mailed;
    // Replaces the opening of links: the address is recorded and reported as opened, so the test
    // starts no mail program.
    panel.setOpener([&](const QUrl &url) {
        mailed << url;
        return true;
    });
    AnchorAlarmModel alarm(*watch);
    AnchorSceneHost host;
    ASSERT_TRUE(host.show(panel, alarm));
    panel.appear(nullptr);
    TestAsync::spin();
    EXPECT_FALSE(host.shows(u"anchorHeadline"_s));

    QQuickItem *share = host.item(u"anchorShare"_s);
    ASSERT_TRUE(share);
    // Searched under the share section and not in the whole window, because other sections of the
    // panel use the same header name and the first match could be one of theirs.
    QQuickItem *header = TestQuick::findItem(share, u"disclosureHeader"_s);
    ASSERT_TRUE(header);
    const QPointF centre = header->mapToScene(QPointF(header->width() / 2, header->height() / 2));
    QTest::mouseClick(header->window(), Qt::LeftButton, {}, centre.toPoint());
    TestAsync::spin();
    // The code is shown in two groups of three, K7P2QX as K7P-2QX, but the link carries it
    // ungrouped and is displayed without its scheme.
    EXPECT_EQ(host.item(u"anchorCode"_s)->property("text").toString(), u"K7P-2QX"_s);
    EXPECT_EQ(host.item(u"anchorLink"_s)->property("text").toString(), u"app.pelorin.invalid/mouillage/K7P2QX"_s);

    host.click(u"anchorCopyCode"_s);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"K7P-2QX"_s);
    EXPECT_EQ(host.item(u"anchorCopyCode"_s)->property("label").toString(), u"Code copié"_s);
    // Pins the length of the "copied" state at 1800 ms: still on after 1799, off one millisecond
    // later. It works only because the clock is virtual.
    time.advance(std::chrono::milliseconds(1799));
    EXPECT_TRUE(panel.copiedCode());
    time.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(panel.copiedCode());
    host.click(u"anchorCopyLink"_s);
    // The clipboard gets the full address with its scheme, unlike the shortened text on screen.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"https://app.pelorin.invalid/mouillage/K7P2QX"_s);
    EXPECT_TRUE(panel.copiedLink());
    host.click(u"anchorMailLink"_s);
    ASSERT_EQ(mailed.size(), 1);
    EXPECT_EQ(mailed[0].scheme(), u"mailto"_s);
    // The body is percent-encoded in the mailto address, so it is decoded before the comparison.
    // The link has to stand on a line of its own at the end.
    EXPECT_TRUE(QUrlQuery(mailed[0]).queryItemValue(u"body"_s, QUrl::FullyDecoded)
                    .endsWith(u"\nhttps://app.pelorin.invalid/mouillage/K7P2QX"_s));
    host.screenshot(u"panel-armed-"_s + ThemeStore::rawValue(GetParam().preference));
}

/** The shown items named `name` under `root`, in their order on screen (top to bottom, then left to right). */
std::vector<QQuickItem *> anchorItemsNamed(QQuickItem *root, const QString &name)
{
    std::vector<QQuickItem *> found;
    // A std::function and not a plain lambda, because the visit calls itself by name through the
    // captured reference.
    std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        // A hidden item ends the visit of its whole branch, so closed sections add nothing to the
        // result.
        if (!item->isVisible())
            return;
        if (item->objectName() == name)
            found.push_back(item);
        for (QQuickItem *child : item->childItems())
            visit(child);
    };
    visit(root);
    // Items are created and stacked in an order that needn't match the screen, so they are sorted
    // by scene position. Two tiles at the same y are ordered by x; the y values are compared
    // exactly, so a row has to be truly level.
    std::stable_sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
        const QPointF pa = a->mapToScene({}), pb = b->mapToScene({});
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return found;
}

// Just armed: the journal's two first lines, one of them wrapping, each below the other; the
// statistics each within its tile; the track's hour swatches in the theme's colours.
TEST_P(AnchorViewsTest, AFirstArmingsJournalStatisticsAndLegendEachKeepTheirPlace)
{
    AnchorView view = armedView(std::nullopt, 14);
    const double armedAt = view.watch->startedAt;
    // The first two entries share the arming time, as when a watch logs its first reading at once;
    // rows placed by time alone would fall on each other.
    view.events = {{armedAt, u"armed"_s, JSONValue::object({{"radiusM", 30.0}})},
                   {armedAt, u"log"_s, JSONValue::object({{"distanceM", 0.4}, {"tws", 13.6}, {"twd", 245.0}})},
                   {armedAt + 600'000, u"alarm_cleared"_s, JSONValue::object({{"distanceM", 14.2}})}};
    AnchorWatch::saveCache(folder.path(), view, kViewVessel);
    auto watch = makeWatch();
    watch->start();
    AnchorPanelModel panel(*watch, nullptr, Clock::shared());
    AnchorAlarmModel alarm(*watch);
    AnchorSceneHost host;
    QQuickItem *scene = host.show(panel, alarm);
    ASSERT_TRUE(scene);
    panel.appear(nullptr);
    // Row heights depend on wrapped text, so positions are read only after the layout has come to
    // rest.
    host.settle();
    ASSERT_FALSE(host.grab().isNull()); // a frame: the layouts and positioners have placed everything

    const std::vector<QQuickItem *> rows = anchorItemsNamed(scene, u"anchorJournalRow"_s);
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(rows[i]->height(), 10);
        // The direct children are the row's texts. Half a pixel is allowed for fractional font
        // metrics, here and in the width checks.
        for (QQuickItem *text : rows[i]->childItems()) {
            EXPECT_GE(text->y(), 0);
            EXPECT_LE(text->y() + text->height(), rows[i]->height() + 0.5) << "a row holds its texts";
        }
        // A row's top is compared with the bottom of the one above, so a wrapped text has to push
        // the next line down.
        if (i > 0) {
            EXPECT_GE(rows[i]->mapToScene({}).y(), rows[i - 1]->mapToScene({}).y() + rows[i - 1]->height())
                << "each line below the one before";
        }
    }

    const std::vector<QQuickItem *> values = anchorItemsNamed(scene, u"anchorStatValue"_s);
    ASSERT_EQ(values.size(), 6u);
    // The last track point is dated now, so the last tile, the age of the position, reads as this
    // very moment.
    EXPECT_EQ(values.back()->property("text").toString(), u"à l'instant"_s);
    for (QQuickItem *value : values) {
        // Relies on the tile being the grandparent of the value; a change of nesting in the
        // panel's QML has to be followed here.
        const QQuickItem *tile = value->parentItem()->parentItem();
        // The painted width of the text is used, not the item's width: a text can run past its own
        // box and out of the tile.
        const double right = value->mapToItem(tile, QPointF(value->property("contentWidth").toDouble(), 0)).x();
        EXPECT_LE(right, tile->width() + 0.5) << qPrintable(value->property("text").toString()) << " within its tile";
    }

    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    std::vector<AnchorFix> fixes;
    // Each row of this track was built with a position, so its fix can be dereferenced.
    for (const AnchorTrackRow &row : view.track)
        fixes.push_back(*row.fix());
    // The expected segments come from the same rule on the same fixes, so the legend must have one
    // swatch for each segment, in the same order.
    const std::vector<AnchorTrackSegment> segments = AnchorWatchRules::trackByHour(fixes, armedAt);
    const std::vector<QQuickItem *> swatches = anchorItemsNamed(scene, u"anchorLegendSwatch"_s);
    ASSERT_EQ(swatches.size(), segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        const QColor day(segments[i].color);
        // Segment colours are defined for daylight; night red maps each through the palette and
        // the other themes use it unchanged.
        const QColor expected = GetParam().theme == PLPalette::Theme::NightRed ? palette.nightOf(day) : day;
        EXPECT_EQ(swatches[i]->property("color").value<QColor>(), expected) << segments[i].color.toStdString();
    }
    host.screenshot(u"panel-first-arming-"_s + ThemeStore::rawValue(GetParam().preference));
}

// The drag warning's sentence and the bearing's "de l’ancre" fit the panel's width whole: the
// warning wraps instead of widening the panel, the caption takes a second line rather than an ellipsis.
TEST_P(AnchorViewsTest, TheDragWarningAndTheBearingsCaptionStayWholeWithinThePanel)
{
    // the last eight minutes: two metres further from the anchor each minute, the drag
    AnchorView view = armedView(std::nullopt, 26);
    const double now = double(Clock::shared().epochMs());
    // The steady track of the armed view would contradict a drag, so it is replaced while the
    // arming time and the settings stay.
    view.track.clear();
    // Eight points, one minute apart and ending now: 12, 14, up to 26 m. The last one equals the
    // 26 m the view was built with and is still inside the 30 m circle, so this is a warning and
    // not an alarm.
    for (int i = 0; i < 8; ++i) {
        const AnchorPoint p = AnchorWatchRules::destinationPoint(kViewAnchor, 100, 12 + 2 * i);
        view.track.push_back({{now - (7 - i) * 60'000.0, p.lat, p.lng, 0.2, 14, 240}});
    }
    // The evaluation and the latest position have to follow the new track, or the panel would show
    // a distance and bearing from the old one.
    view.watch->evaluation.lastFixTs = view.track.back().ts();
    view.watch->evaluation.warning = AnchorWarningKind::Dragging;
    view.latest->ts = view.track.back().ts();
    view.latest->lat = view.track.back().fix()->lat;
    view.latest->lng = view.track.back().fix()->lng;
    AnchorWatch::saveCache(folder.path(), view, kViewVessel);
    auto watch = makeWatch();
    watch->start();
    AnchorPanelModel panel(*watch, nullptr, Clock::shared());
    AnchorAlarmModel alarm(*watch);
    AnchorSceneHost host;
    QQuickItem *scene = host.show(panel, alarm);
    ASSERT_TRUE(scene);
    panel.appear(nullptr);
    host.settle();
    ASSERT_FALSE(host.grab().isNull());

    QQuickItem *content = host.item(u"anchorTitle"_s);
    // Climbs from the title to the direct child of the scene, which is the panel's root, without
    // needing a name for it.
    while (content->parentItem() && content->parentItem() != scene)
        content = content->parentItem();
    const double panelWidth = content->width();
    ASSERT_NEAR(panelWidth, 340 - 24, 0.5);
    QQuickItem *headline = host.item(u"anchorHeadline"_s);
    EXPECT_EQ(headline->property("text").toString(), AnchorText::warning(AnchorWarningKind::Dragging));
    EXPECT_FALSE(headline->property("truncated").toBool());
    EXPECT_LE(headline->mapToItem(content, QPointF(headline->width(), 0)).x(), panelWidth + 0.5) << "within the panel";
    // The implicit width is what the panel asks for. It can grow with an unwrapped sentence even
    // while the scene holds the actual width at 316, so both are checked.
    EXPECT_LE(content->implicitWidth(), 340) << "the warning does not widen the panel";

    const std::vector<QQuickItem *> units = anchorItemsNamed(scene, u"anchorStatUnit"_s);
    ASSERT_FALSE(units.empty());
    // Remembers that the caption was met; without it the loop would pass even if the bearing's
    // tile were missing.
    bool bearing = false;
    for (QQuickItem *unit : units) {
        const QString text = unit->property("text").toString();
        bearing = bearing || text == u"de l’ancre"_s;
        EXPECT_FALSE(unit->property("truncated").toBool()) << qPrintable(text);
        const QQuickItem *tile = unit->parentItem()->parentItem();
        EXPECT_LE(unit->mapToItem(tile, QPointF(unit->property("contentWidth").toDouble(), 0)).x(), tile->width() + 0.5)
            << qPrintable(text) << " within its tile";
    }
    EXPECT_TRUE(bearing) << "the bearing's caption is shown";
    host.screenshot(u"panel-drag-warning-"_s + ThemeStore::rawValue(GetParam().preference));
}

TEST_P(AnchorViewsTest, AnAlarmWithoutAudioOutputSaysSoundUnavailableInTheThemesDangerTone)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    const double now = double(Clock::shared().epochMs());
    AnchorWatch::saveCache(folder.path(), armedView(AnchorAlarm{AnchorAlarmKind::Outside, now - 125'000, 46.6, 31.2}, 46.6),
                           kViewVessel);
    // Declared before the siren, whose factory holds a reference to it and adds each sound it
    // makes.
    std::vector<AnchorViewSound *> sounds;
    AnchorSiren siren([&sounds](AnchorSiren::Level) { return std::make_unique<AnchorViewSound>(sounds); });
    auto watch = makeWatch(&siren);
    watch->start();
    ASSERT_TRUE(watch->showsAlarmOverlay());
    // The sound has been started but reports that it isn't audible, and that is what turns on the
    // badge.
    ASSERT_TRUE(watch->soundUnavailable());
    AnchorAlarmModel alarm(*watch);
    // Opens the real alarm view alone, at the size of the whole program window, instead of the
    // narrow one in the side-by-side scene.
    TestQuick::ThemedScene scene;
    scene.setUp(GetParam().preference);
    // laid over the whole shell: the program's window
    ASSERT_TRUE(scene.open(QUrl(u"qrc:/PelorinLink/Anchor/qml/AnchorAlarmView.qml"_s), QSize(1280, 800),
                           {{u"model"_s, QVariant::fromValue(&alarm)}}));

    QQuickItem *badge = scene.item(u"anchorAlarmSound"_s);
    ASSERT_TRUE(badge);
    EXPECT_EQ(scene.text(u"anchorAlarmSoundText"_s), u"Son indisponible"_s);
    EXPECT_EQ(badge->property("color").value<QColor>(), palette.danger);
    EXPECT_EQ(scene.item(u"anchorAlarmSoundText"_s)->property("color").value<QColor>(), palette.onBrand);
    QQuickItem *card = scene.item(u"anchorAlarmCard"_s);
    // The badge's rectangle is mapped into the card's coordinates, as it may be nested several
    // items deep.
    const QRectF inCard = badge->mapRectToItem(card, QRectF(0, 0, badge->width(), badge->height()));
    EXPECT_TRUE(QRectF(0, 0, card->width(), card->height()).contains(inCard)) << "inside the card";
    scene.screenshot(u"anchor"_s, u"alarm-unheard"_s);

    // One alarm level has sounded, so one sound exists. Making it audible must clear the badge
    // through the notification alone: nothing polls and no time passes.
    ASSERT_EQ(sounds.size(), 1U);
    sounds.front()->setHeard(true);
    EXPECT_FALSE(scene.item(u"anchorAlarmSound"_s)) << "an output plugged in: the alarm is heard again";
    scene.close();
    scene.tearDown();
}

// Runs each test above once for each theme. The theme's name goes into the test name, and the
// screenshot files carry it too so that runs don't overwrite one another.
INSTANTIATE_TEST_SUITE_P(Themes, AnchorViewsTest, TestQuick::kThemes, TestQuick::themeName);

class AnchorPanelDemoTest : public AnchorFixture
{
};

TEST_F(AnchorPanelDemoTest, ArmedThroughThePanelTheDragBringsTheAlarmScreen)
{
    auto watch = makeWatch();
    // The boat gets its position before the panel appears, because the panel places the draft's
    // anchor there.
    placeBoat(kFixtureAnchor, 0, 3);
    AnchorPanelModel panel(*watch, nullptr, Clock::shared());
    AnchorAlarmModel alarm(*watch);
    AnchorSceneHost host;
    ASSERT_TRUE(host.show(panel, alarm));
    panel.appear(nullptr);
    TestAsync::spin();
    // A diameter of 40 in the panel arms a watch with a radius of 20.
    panel.setDiameter(40);
    host.click(u"anchorArm"_s);
    // Arming is a request to the server: the watch is busy until the answer arrives, and only then
    // is there a watch to look at.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->busy(); }));
    ASSERT_TRUE(watch->watch()) << watch->errorText().toStdString();
    EXPECT_EQ(watch->watch()->settings.radiusM, 20);
    // armed, a slider sends when let go and a field on Return
    panel.setDiameter(50);
    panel.setDepthText(u"6"_s);
    // Gives a wrongly sent edit the chance to start, so that the idle check after it proves
    // something.
    TestAsync::spin();
    EXPECT_FALSE(watch->busy()) << "nothing sent while the slider is held";
    panel.commitDiameter();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->busy(); }));
    EXPECT_EQ(watch->watch()->settings.radiusM, 25);
    // Committing the slider sends the radius alone; the depth typed earlier waits for its own
    // commit.
    EXPECT_FALSE(watch->watch()->settings.depthM);
    panel.commitDepth();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->busy(); }));
    EXPECT_EQ(watch->watch()->settings.depthM, 6.0);
    // Back to a radius of 20 m, which the drag below has to exceed.
    panel.setDiameter(40);
    panel.commitDiameter();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->busy(); }));
    ASSERT_EQ(watch->watch()->settings.radiusM, 20);
    step(*watch, 12);
    // The boat hasn't moved yet, so no alarm may be up before the drag.
    EXPECT_FALSE(alarm.shown());
    // Moves out 2 m at a time and stops at the first step that shows the alarm. The limit of 40 m,
    // twice the radius, ends the loop if none comes, and the assertion after it then fails.
    for (int metres = 14; metres <= 40 && !alarm.shown(); metres += 2) {
        placeBoat(kFixtureAnchor, 90, metres);
        step(*watch, 20);
    }
    ASSERT_TRUE(alarm.shown());
    EXPECT_EQ(alarm.kind(), u"outside"_s);
    EXPECT_TRUE(host.shows(u"anchorAlarmCard"_s));
    host.click(u"anchorAlarmMap"_s);
    EXPECT_FALSE(alarm.shown());
    // More evaluations of an alarm already minimised must not bring the screen back.
    step(*watch, 3);
    EXPECT_FALSE(alarm.shown()) << "the same alarm stays minimised";
}

TEST_F(AnchorPanelDemoTest, ThePanelShowsTheRadiusTheWatchUsesWhenAChangeIsRefusedOrDropped)
{
    auto watch = makeWatch();
    placeBoat(kFixtureAnchor, 0, 3);
    // Armed directly with a 20 m radius, so the panel starts from a watch it didn't create and
    // must load 40 as its diameter.
    arm(*watch, kFixtureAnchor, 20);
    AnchorPanelModel panel(*watch, nullptr, Clock::shared());
    panel.appear(nullptr);
    ASSERT_EQ(panel.diameter(), 40);

    // refused by the server
    server.addFault(DevServerFault(QString(u"/api/v1/vessels/"_s + *selected + u"/anchor"_s))
        .method(u"PATCH"_s)
        .status(500)
        .count(1));
    // Asks for a radius of 30 m. The single fault set above answers this change with an error, and
    // later requests go through.
    panel.setDiameter(60);
    panel.commitDiameter();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->busy(); }));
    // The refusal must leave three things in step: the watch keeps its radius, the slider and its
    // text return to it, and the error is shown.
    EXPECT_EQ(watch->watch()->settings.radiusM, 20);
    EXPECT_EQ(panel.diameter(), 40) << "the slider shows the watch's radius again";
    EXPECT_EQ(panel.diameterText(), u"Ø 40 m"_s);
    EXPECT_FALSE(panel.error().isEmpty());

    // dropped: another command is under way
    watch->newCode();
    // The case depends on this: if the first command were already finished, the next change would
    // be taken instead of dropped.
    ASSERT_TRUE(watch->busy());
    panel.setDiameter(80);
    panel.commitDiameter();
    // Checked before any waiting, so the slider has to fall back at the commit itself and not when
    // the other command ends.
    EXPECT_EQ(panel.diameter(), 40) << "a change the watch did not take is not shown";
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->busy(); }));
    // The dropped change isn't kept for later either: once the first command is done, the radius
    // is still 20.
    EXPECT_EQ(watch->watch()->settings.radiusM, 20);
    EXPECT_EQ(panel.diameter(), 40);
    panel.disappear();
}

} // namespace
