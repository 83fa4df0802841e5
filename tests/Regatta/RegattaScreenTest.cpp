// The regatta module's screens in each theme over the devserver's seeded races, their maps
// page-less engines: the join code's rules and the rows' captions as tables; the list (its
// entries, the error, copying a code), the join sheet (by the pointer, and by the keyboard alone), opening a race; the race screen's cards,
// its toolbar per role (owner, member), its sheets, the leave confirmation, and which changes
// of the store redraw the map.
#include "Regatta/UI/RegattaScreenModel.h"
#include "Regatta/UI/RegattaScreenRules.h"

#include "Chat/MediaImageCache.h"
#include "Core/Clock.h"
#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"
#include "Regatta/CourseEditor.h"
#include "Regatta/RaceMapController.h"
#include "Regatta/RaceMath.h"

#include "RaceScreenHarness.h"
#include "Support/QuickItems.h"
#include "Support/ThemedScene.h"

#include <QtCore/QJsonArray>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

TEST(RegattaScreenRulesTest, AJoinCodeIsSixUpperCaseLettersOrDigits)
{
    const struct
    {
        QString typed;
        QString code;
    } cases[] = {
        {u"abc-234"_s, u"ABC234"_s},
        {u"ab c2 34 56"_s, u"ABC234"_s},
        {u"ABC2345"_s, u"ABC234"_s},
        {u"  xy 9  "_s, u"XY9"_s},
        {u"éte12z"_s, u"ÉTE12Z"_s},
        {u"e\u0301te12z"_s, u"E\u0301TE12Z"_s}, // an accent typed apart stays with its letter
        {u"αβγ١٢٣"_s, u"ΑΒΓ١٢٣"_s},
        {u"⛵️🏁ab"_s, u"AB"_s},
        {QString(1000, u'k'), u"KKKKKK"_s},
        {u""_s, u""_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RegattaScreenRules::normalizedCode(c.typed), c.code) << c.typed.toStdString();
}

TEST(RegattaScreenRulesTest, ARowSaysItsBoatsItsStartAndWhetherItIsClosed)
{
    RaceSummary race;
    race.id = u"r1"_s;
    race.code = u"ABC234"_s;
    race.name = u"Coupe"_s;
    race.startsAt = 1'783'238'400'000;
    EXPECT_TRUE(RegattaScreenRules::rowCaption(race).startsWith(u"0 bateau · départ "_s)) << "no count reads 0";
    race.memberCount = 12;
    const RegattaScreenRules::Row open = RegattaScreenRules::row(race, std::nullopt);
    EXPECT_EQ(open.caption, u"12 bateaux · départ "_s + RaceMath::dateTime(race.startsAt));
    EXPECT_EQ(open.symbol, u"flag"_s);
    EXPECT_FALSE(open.copied);
    EXPECT_EQ(open.copyLabel, u"Copier le code ABC234"_s);
    EXPECT_EQ(open.openLabel, u"Ouvrir la régate Coupe"_s);
    race.closedAt = 1;
    const RegattaScreenRules::Row closed = RegattaScreenRules::row(race, u"ABC234"_s);
    EXPECT_EQ(closed.symbol, u"flag.checkered"_s);
    EXPECT_TRUE(closed.copied);
    EXPECT_EQ(closed.copyLabel, u"Code copié"_s);
}

namespace {

constexpr auto kScreen = R"(
import QtQuick
import PelorinLink.Regatta.UI

RegattaScreen {
    width: 1100
    height: 760
}
)";

class RegattaScreenTest : public RaceScreenFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        RaceScreenFixture::SetUp();
        scene.setUp(GetParam().preference);
        model = std::make_unique<RegattaScreenModel>(services());
    }

    RegattaScreenServices services()
    {
        return RegattaScreenServices{
            *regattas, Clock::shared(), *client, MediaImageCache::shared(), [] { return std::optional<RacePoint>(); },
            [this](const QString &name) {
                auto engine = std::make_unique<MapEngine>(name);
                engine->setPageCall([this, name](QString function, JSONValue arguments) -> QCoro::Task<JSONValue> {
                    pageCalls.emplace_back(name + u'.' + function, std::move(arguments));
                    co_return JSONValue(true);
                });
                engine->setReady(true);
                return engine;
            },
            [this](const QString &text) { copied.append(text); }};
    }
    void TearDown() override
    {
        scene.close();
        scene.tearDown();
        model.reset();
        regattas->close();
        RaceScreenFixture::TearDown();
    }

    void open(QSize size = QSize(1100, 760))
    {
        ASSERT_TRUE(scene.open(QByteArray(kScreen), size, {{u"screen"_s, QVariant::fromValue(model.get())}}));
        // the list loaded and laid out: a row clicked before its place settles may be another's
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !regattas->races().empty() && !regattas->busy(); }, 10s))
            << qPrintable(regattas->errorText());
        scene.settle();
    }

    QString idOf(const QString &name)
    {
        for (const RaceSummary &race : regattas->races()) {
            if (race.name == name)
                return race.id;
        }
        ADD_FAILURE() << name.toStdString();
        return {};
    }

    void openRace(const QString &name)
    {
        scene.settle();
        scene.click(scene.item(u"regattaOpen_"_s + idOf(name)));
        ASSERT_TRUE(TestAsync::spinUntil([&] { return model->race() && regattas->state(); }, 10s)) << qPrintable(regattas->errorText());
        ASSERT_TRUE(regattas->selected());
        ASSERT_EQ(regattas->selected()->name, name) << "the click opened another row";
        (void)scene.grab();
    }

    bool shown(const QString &name) { return scene.item(name) != nullptr; }

    std::unique_ptr<RegattaScreenModel> model;
    std::vector<std::pair<QString, JSONValue>> pageCalls;
    QStringList copied;
    TestQuick::ThemedScene scene;
};

} // namespace

TEST_P(RegattaScreenTest, TheListShowsTheRacesAndCopiesTheirCodes)
{
    model->setShown(true);
    open();
    EXPECT_TRUE(shown(u"regattaCreateButton"_s));
    EXPECT_TRUE(shown(u"regattaJoinButton"_s));
    EXPECT_FALSE(shown(u"regattaError"_s));
    EXPECT_FALSE(model->race());
    ASSERT_GE(regattas->races().size(), 2U);
    const RaceSummary first = regattas->races()[0];
    const RaceSummary second = regattas->races()[1];
    scene.screenshot(u"regatta"_s, u"list"_s);

    scene.click(scene.item(u"regattaCopy_"_s + first.id));
    EXPECT_EQ(copied, QStringList{first.code});
    EXPECT_EQ(scene.item(u"regattaCopy_"_s + first.id)->property("systemImage").toString(), u"checkmark"_s);
    (void)scene.grab(); // the rows laid out again
    scene.click(scene.item(u"regattaCopy_"_s + second.id));
    EXPECT_EQ(scene.item(u"regattaCopy_"_s + first.id)->property("systemImage").toString(), u"doc.on.doc"_s);
    EXPECT_EQ(scene.item(u"regattaCopy_"_s + second.id)->property("systemImage").toString(), u"checkmark"_s);
    model->copyCodeOnly(first.id);
    EXPECT_EQ(copied.back(), first.code);
    EXPECT_EQ(model->copied(), second.code) << "the menu's copy marks nothing";

    // a failed load keeps the list under the error
    server->addFault(DevServerFault(u"/api/v1/account/regattas"_s).method(u"GET"_s).status(503));
    QTest::keyClick(scene.window(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !regattas->errorText().isEmpty(); }, 10s));
    EXPECT_TRUE(shown(u"regattaError"_s));
    EXPECT_EQ(scene.text(u"regattaErrorText"_s), regattas->errorText());
    EXPECT_TRUE(shown(u"regattaRow_"_s + first.id));
    scene.screenshot(u"regatta"_s, u"list-error"_s);
}

TEST_P(RegattaScreenTest, TheListStaysThroughThemeSwitchesAndReloads)
{
    model->setShown(true);
    open();
    ASSERT_GE(regattas->races().size(), 2U);
    const std::vector<RaceSummary> races = regattas->races();
    const auto rowsShown = [&](const char *when) {
        (void)scene.grab();
        for (const RaceSummary &race : races) {
            QQuickItem *row = scene.item(u"regattaRow_"_s + race.id);
            EXPECT_TRUE(row && row->isVisible() && row->height() > 0) << when << ": " << race.name.toStdString();
            if (row) {
                const QRectF box = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
                EXPECT_TRUE(QRectF(QPointF(), QSizeF(scene.window()->size())).intersects(box)) << when << ": in view";
            }
        }
    };
    rowsShown("opened");
    for (const ThemeStore::Preference other : {ThemeStore::Preference::Dark, ThemeStore::Preference::NightRed,
                                               ThemeStore::Preference::Light, GetParam().preference}) {
        ThemeStore::shared().setPreference(other);
        scene.settle();
        rowsShown("after a theme switch");
        QTest::keyClick(scene.window(), Qt::Key_R, Qt::ControlModifier);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !regattas->busy(); }, 10s));
        scene.settle();
        rowsShown("after Ctrl+R");
    }
    scene.screenshot(u"regatta"_s, u"list-after-theme-switches"_s);
}

TEST_P(RegattaScreenTest, AScreenGivenItsStoresAfterItsViewShowsTheListTheStoreAlreadyHolds)
{
    // As the program makes it: the view first, over a screen without its stores, then the
    // stores, whose list (here loaded before, as a restart finds its cached copy) the server's
    // answer only confirms.
    TestAsync::await(regattas->loadRaces());
    ASSERT_GE(regattas->races().size(), 2U);
    RegattaScreenModel bare;
    ASSERT_TRUE(scene.open(QByteArray(kScreen), QSize(1100, 760), {{u"screen"_s, QVariant::fromValue(&bare)}}));
    (void)scene.grab();
    bare.setServices(services());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !regattas->busy(); }, 10s));
    scene.settle();
    for (const RaceSummary &race : regattas->races())
        EXPECT_TRUE(shown(u"regattaRow_"_s + race.id)) << race.name.toStdString();
    QTest::keyClick(scene.window(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !regattas->busy(); }, 10s));
    scene.settle();
    for (const RaceSummary &race : regattas->races())
        EXPECT_TRUE(shown(u"regattaRow_"_s + race.id)) << "after Ctrl+R: " << race.name.toStdString();
    scene.close();
}

TEST_P(RegattaScreenTest, TheJoinSheetTakesSixCharactersAndOpensTheRace)
{
    model->setShown(true);
    open();
    const QString code = server->callTestHook(u"regattas"_s, {{u"members"_s, QJsonArray{}}}).value(u"code"_s).toString();
    scene.click(scene.item(u"regattaJoinButton"_s));
    ASSERT_EQ(model->sheet(), u"join"_s);
    RaceJoinSheetModel &join = *model->join();
    join.setCode(u" zz 99 9"_s);
    EXPECT_EQ(join.code(), u"ZZ999"_s);
    EXPECT_FALSE(join.canJoin());
    join.setCode(u"ZZ9999"_s);
    EXPECT_TRUE(join.canJoin());
    join.join();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !regattas->busy() && !regattas->errorText().isEmpty(); }, 10s));
    EXPECT_EQ(model->sheet(), u"join"_s) << "a refused code keeps the sheet";
    EXPECT_EQ(scene.text(u"joinError"_s), regattas->errorText());
    scene.screenshot(u"regatta"_s, u"join-refused"_s);

    join.setCode(code.toLower().insert(3, u" - "_s));
    EXPECT_EQ(join.code(), code);
    join.join();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->sheet().isEmpty(); }, 10s)) << qPrintable(regattas->errorText());
    ASSERT_TRUE(model->race()) << "the joined race shows";
    EXPECT_EQ(regattas->selected()->code, code);
}

TEST_P(RegattaScreenTest, TheJoinSheetIsFilledAndSentWithTheKeyboardAlone)
{
    model->setShown(true);
    open();
    const QString code = server->callTestHook(u"regattas"_s, {{u"members"_s, QJsonArray{}}}).value(u"code"_s).toString();
    scene.click(scene.item(u"regattaJoinButton"_s));
    ASSERT_EQ(model->sheet(), u"join"_s);
    scene.settle();
    TestQuick::KeyWalk keys(scene.window());
    EXPECT_EQ(keys.focusedBox(), u"joinCode"_s) << "the code takes the first keys";
    // Tab and Shift+Tab leave the box and come back to it
    for (const bool forward : {true, false}) {
        const auto [met, back] = keys.round(forward);
        EXPECT_TRUE(back);
        EXPECT_EQ(met, std::vector<QString>{u"joinCode"_s});
    }
    keys.type(code.toLower().insert(3, u" - "_s));
    EXPECT_EQ(model->join()->code(), code);
    keys.key(Qt::Key_Return);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->sheet().isEmpty(); }, 10s)) << qPrintable(regattas->errorText());
    ASSERT_TRUE(model->race()) << "the joined race shows";
    EXPECT_EQ(regattas->selected()->code, code);
}

TEST_P(RegattaScreenTest, AtTheDemosSizeTheJoinSheetsTitleIsWholeAndAFormsRefusalStaysWithTheForm)
{
    model->setShown(true);
    open(QSize(1280, 800));
    // a creation refused by the server: its text shows in the form, and goes with it
    server->addFault(DevServerFault(u"/api/v1/account/regattas"_s)
                         .method(u"POST"_s)
                         .status(400)
                         .body(uR"({"error":"La fin prévue doit suivre le départ.","code":"invalid"})"_s));
    scene.click(scene.item(u"regattaCreateButton"_s));
    ASSERT_EQ(model->sheet(), u"create"_s);
    RaceFormSheetModel &form = *model->form();
    form.setName(u"Régate des Pertuis"_s);
    CourseEditor &editor = *form.courseEditor();
    editor.setCoordinate(u"startA"_s, true, u"47.80"_s);
    editor.setCoordinate(u"startA"_s, false, u"-3.94"_s);
    editor.setCoordinate(u"startB"_s, true, u"47.80"_s);
    editor.setCoordinate(u"startB"_s, false, u"-3.93"_s);
    editor.addMark();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return form.canSubmit(); }, 10s));
    form.submit();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !regattas->busy() && !regattas->errorText().isEmpty(); }, 10s));
    (void)scene.grab();
    EXPECT_TRUE(shown(u"formError"_s)) << "in the form";
    model->closeSheet();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->form(); }, 10s));
    (void)scene.grab();
    EXPECT_FALSE(shown(u"regattaError"_s)) << "not on the race list";

    scene.click(scene.item(u"regattaJoinButton"_s));
    ASSERT_EQ(model->sheet(), u"join"_s);
    (void)scene.grab();
    EXPECT_FALSE(shown(u"joinError"_s)) << "nor in the join sheet";
    QQuickItem *title = scene.item(u"joinTitle"_s);
    QQuickItem *sheet = scene.item(u"regattaJoinSheet"_s);
    ASSERT_TRUE(title && sheet);
    EXPECT_EQ(title->property("text").toString(), u"Rejoindre une régate"_s);
    EXPECT_FALSE(title->property("truncated").toBool()) << "the whole title";
    EXPECT_LE(title->property("contentWidth").toDouble(), title->width() + 0.5);
    const QRectF box = title->mapRectToItem(sheet, QRectF(0, 0, title->width(), title->height()));
    EXPECT_GE(box.left(), 0);
    EXPECT_LE(box.right(), sheet->width());
    scene.screenshot(u"regatta"_s, u"join-1280"_s);
}

/** Whether the replay bar's "Direct" button, its text and the bar's times lie inside the bar. */
void expectTheReplayBarHoldsItsTexts(TestQuick::ThemedScene &scene)
{
    QQuickItem *bar = scene.item(u"raceReplayBar"_s);
    ASSERT_TRUE(bar);
    const QRectF inside = QRectF(0, 0, bar->width(), bar->height()).adjusted(4, 4, -4, -4);
    for (const auto *name : {"replayLive", "replayStartTime", "replayShown", "replayEndTime"}) {
        QQuickItem *item = scene.item(QString::fromLatin1(name));
        ASSERT_TRUE(item) << name;
        const QRectF at = item->mapRectToItem(bar, QRectF(0, 0, item->width(), item->height()));
        EXPECT_TRUE(inside.contains(at)) << name << " at " << at.x() << ", " << at.width() << " in a bar " << bar->width() << " wide";
        for (QQuickItem *child : item->childItems()) {
            for (QQuickItem *piece : child->childItems()) {
                const QRectF drawn = piece->mapRectToItem(bar, QRectF(0, 0, piece->width(), piece->height()));
                EXPECT_TRUE(!piece->isVisible() || inside.contains(drawn)) << name << " draws past the bar";
            }
        }
    }
}

TEST_P(RegattaScreenTest, TheOwnersRaceScreenAndItsToolbar)
{
    model->setShown(true);
    open();
    openRace(u"Coupe de Concarneau"_s);
    RaceViewModel &race = *model->race();
    EXPECT_FALSE(shown(u"regattaList"_s));
    EXPECT_EQ(scene.text(u"raceTitle"_s), u"Coupe de Concarneau"_s);
    EXPECT_FALSE(shown(u"raceLoadingCard"_s));
    EXPECT_TRUE(shown(u"raceSidePanel"_s)) << "wide: the leaderboard at the side";
    EXPECT_FALSE(shown(u"raceLeaderboardButton"_s));
    EXPECT_TRUE(race.screen()->isOwner());
    QQuickItem *edit = scene.item(u"raceMenuEdit"_s);
    (void)edit;
    race.edit();
    ASSERT_TRUE(race.form());
    EXPECT_TRUE(race.screen()->editing());
    race.screen()->setEditing(false);
    race.leave();
    TestAsync::spin();
    EXPECT_TRUE(regattas->selected()) << "an owner does not leave";

    QTest::keyClick(scene.window(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(race.screen()->panelText(), u"chat"_s);
    EXPECT_TRUE(race.sheet());
    scene.screenshot(u"regatta"_s, u"race-chat"_s);
    race.screen()->setPanelText(u"share"_s);
    EXPECT_TRUE(race.sheet());
    race.screen()->setPanelText(QString());
    EXPECT_FALSE(race.sheet());

    race.copyCode();
    EXPECT_EQ(copied.back(), regattas->selected()->code);
    EXPECT_EQ(race.copyLabel(), u"Copier le code "_s + regattas->selected()->code);
    scene.screenshot(u"regatta"_s, u"race-owner"_s);
    expectTheReplayBarHoldsItsTexts(scene);

    // narrow: the leaderboard comes from the toolbar
    scene.resize(QSize(560, 760));
    (void)scene.grab();
    EXPECT_FALSE(race.screen()->wide());
    expectTheReplayBarHoldsItsTexts(scene);
    EXPECT_TRUE(shown(u"raceLeaderboardButton"_s));
    EXPECT_FALSE(shown(u"raceSidePanel"_s));
    scene.click(scene.item(u"raceLeaderboardButton"_s));
    EXPECT_EQ(race.screen()->panelText(), u"leaderboard"_s);
    race.screen()->setPanelText(QString());

    scene.click(scene.item(u"raceBackButton"_s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->race(); }, 10s));
    EXPECT_FALSE(regattas->isFollowing()) << "back to the list ends the follow";
    EXPECT_TRUE(shown(u"regattaList"_s));
}

TEST_P(RegattaScreenTest, AMemberLeavesAfterConfirmingAndCannotEdit)
{
    model->setShown(true);
    open();
    openRace(u"Régate des Glénan"_s);
    RaceViewModel &race = *model->race();
    EXPECT_FALSE(race.screen()->isOwner());
    race.edit();
    EXPECT_FALSE(race.form()) << "only the owner edits";
    EXPECT_FALSE(race.screen()->editing());

    // the menu's leave line reads as destructive, in the danger tone of the theme
    QQuickItem *leaveLine = TestQuick::findItem(scene.window()->contentItem(), u"raceMenuLeave"_s);
    ASSERT_TRUE(leaveLine);
    QQuickItem *leaveText = TestQuick::findItem(leaveLine, u"menuItemText"_s);
    ASSERT_TRUE(leaveText);
    EXPECT_EQ(leaveText->property("color").value<QColor>(), PLPalette::resolve(GetParam().theme).danger);

    race.screen()->setConfirmLeave(true);
    QQuickItem *confirm = scene.item(u"raceLeaveConfirm"_s);
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(confirm->property("isPresented").toBool());
    // its backdrop darkens the whole window, the shell's toolbar above the race included
    bool overWindow = false;
    for (QQuickItem *up = confirm; up; up = up->parentItem())
        overWindow = overWindow || up->inherits("QQuickOverlay");
    EXPECT_TRUE(overWindow) << "drawn in the window's overlay, not inside the race view";
    scene.screenshot(u"regatta"_s, u"race-leave"_s);
    const QString id = regattas->selected()->id;
    QMetaObject::invokeMethod(confirm, "dismissed");
    QMetaObject::invokeMethod(confirm, "confirmed");
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->race(); }, 10s)) << qPrintable(regattas->errorText());
    EXPECT_TRUE(std::none_of(regattas->races().begin(), regattas->races().end(), [&](const RaceSummary &r) { return r.id == id; }));
}

TEST_P(RegattaScreenTest, OnlyTheFiveKeysRedrawTheMap)
{
    model->setShown(true);
    open();
    openRace(u"Régate des Glénan"_s);
    RaceViewModel &race = *model->race();
    RaceMapController &map = *race.map();
    ASSERT_TRUE(regattas->state());
    const RaceState state = *regattas->state();
    ASSERT_FALSE(state.boats.empty());
    const auto redrawsAfter = [&](const std::function<void()> &change) {
        TestAsync::spin();
        const int before = map.overlayTexts();
        change();
        TestAsync::spin();
        return map.overlayTexts() > before;
    };
    const struct
    {
        const char *what;
        std::function<void()> change;
        bool redraws;
    } cases[] = {
        {"the same state again", [&] { regattas->adoptRefresh(state, {}); }, false},
        {"only the notice changed",
         [&] {
             RaceState changed = state;
             changed.regatta.notice = u"VHF 72"_s;
             regattas->adoptRefresh(changed, {});
         },
         false},
        {"a boat's new position time",
         [&] {
             RaceState moved = *regattas->state();
             moved.boats.front().timestamp = moved.boats.front().timestamp.value_or(0) + 1000;
             regattas->adoptRefresh(moved, {});
         },
         true},
        {"a boat selected", [&] { race.screen()->setSelectedBoat(state.boats.front().vesselId); }, true},
        {"a boat hidden", [&] { regattas->setHiddenVessels({state.boats.front().vesselId}); }, true},
        {"a replay time", [&] { regattas->setPlaybackAt(state.regatta.startsAt + 60'000); }, true},
        {"a panel opened", [&] { race.screen()->setPanelText(u"info"_s); }, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(redrawsAfter(c.change), c.redraws) << c.what;

    // the selected boat hidden: its card goes, the selection stays
    regattas->setPlaybackAt(std::nullopt);
    race.screen()->setPanelText(QString());
    EXPECT_EQ(race.screen()->selectedBoat(), state.boats.front().vesselId);
    EXPECT_FALSE(race.board()->hasCard());
    regattas->setHiddenVessels({});
    EXPECT_TRUE(race.board()->hasCard() || !state.boats.front().lat) << "back once shown again";
    if (race.board()->hasCard()) {
        EXPECT_EQ(race.board()->card()[u"vesselId"_s].toString(), state.boats.front().vesselId);
    }
}

TEST_P(RegattaScreenTest, ARaceRemovedWhileFollowedAndASignOutLeaveTheScreenSound)
{
    model->setShown(true);
    open();
    openRace(u"Régate des Glénan"_s);
    server->addFault(DevServerFault(u"/api/v1/account/regattas/"_s + regattas->selected()->id + u"/state"_s).status(404).body(
        uR"({"error":"not_found","message":"Régate introuvable."})"_s));
    time.advance(RegattaStore::kPollInterval);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !regattas->errorText().isEmpty(); }, 10s));
    EXPECT_TRUE(shown(u"raceErrorBanner"_s));
    EXPECT_EQ(scene.text(u"raceErrorText"_s), regattas->errorText());
    TestAsync::await(store->logout());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->race(); }, 10s));
    EXPECT_FALSE(regattas->isFollowing()) << "polling stopped";
}

namespace {

/** The race rows shown under `item`. */
int rowsUnder(QQuickItem *item)
{
    int rows = 0;
    for (QQuickItem *child : item->childItems()) {
        if (child->isVisible() && child->objectName().startsWith(u"regattaRow_"_s))
            ++rows;
        else
            rows += rowsUnder(child);
    }
    return rows;
}

} // namespace

// An account in 500 races: the list makes only the rows in view, reaches the last race by
// scrolling, copies its code and opens it without jumping back to the top.
TEST_P(RegattaScreenTest, FiveHundredRacesMakeOnlyTheRowsInView)
{
    // written by hand, the members the list needs only: the stand-in server takes 64 KB of faults
    QStringList races;
    for (int i = 0; i < 500; ++i) {
        races.append(uR"({"id":"race-%1","code":"R%2","name":"Régate n° %3","createdAt":0,"startsAt":%4})"_s.arg(i)
                         .arg(i, 5, 10, QChar(u'0'))
                         .arg(i + 1)
                         .arg(kRaceScreenNow + i * 60'000));
    }
    const QString body = u"{\"regattas\":["_s + races.join(u',') + u"]}"_s;
    server->addFault(DevServerFault(u"/api/v1/account/regattas"_s).method(u"GET"_s).status(200).body(body));
    model->setShown(true);
    open();
    ASSERT_EQ(regattas->races().size(), 500U);
    ASSERT_EQ(model->races().size(), 500);
    QQuickItem *list = scene.item(u"regattaList"_s);
    ASSERT_TRUE(list);
    auto *content = list->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(content);
    (void)scene.grab();
    EXPECT_TRUE(shown(u"regattaRow_race-0"_s));
    EXPECT_FALSE(shown(u"regattaRow_race-499"_s));
    const int made = rowsUnder(content);
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 40) << "only the rows in view (and a few beyond) are made";

    ASSERT_TRUE(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
    (void)scene.grab();
    QQuickItem *last = scene.item(u"regattaRow_race-499"_s);
    ASSERT_TRUE(last) << "the last race is reached";
    EXPECT_LE(last->mapToItem(list, QPointF(0, last->height())).y(), list->height() + 0.5) << "and shown whole";
    EXPECT_FALSE(shown(u"regattaRow_race-0"_s));
    EXPECT_LT(rowsUnder(content), 40);

    const double at = list->property("contentY").toDouble();
    scene.click(scene.item(u"regattaCopy_race-499"_s));
    EXPECT_EQ(copied, QStringList{u"R00499"_s});
    (void)scene.grab();
    EXPECT_EQ(list->property("contentY").toDouble(), at) << "copying a code keeps the list where it is";
    EXPECT_EQ(scene.item(u"regattaCopy_race-499"_s)->property("systemImage").toString(), u"checkmark"_s);
    scene.screenshot(u"regatta"_s, u"list-500"_s);
}

INSTANTIATE_TEST_SUITE_P(Themes, RegattaScreenTest, TestQuick::kThemes, TestQuick::themeName);
