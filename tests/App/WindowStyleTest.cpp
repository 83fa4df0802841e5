// The main window in each theme, signed in against the stand-in account server: no control
// shows Qt's stock look (menus, tooltips, spinner, the server sheet), the texts of every open
// menu read on its surface, exclusive choices carry one check mark, the module bar fits and
// keeps still, and the keyboard reaches menus, the focus ring and the settings window. Writes
// the screenshots of the menus, the tooltip, the splash and the server sheet.

#include "Account/AuthStore.h"
#include "App/AppRouter.h"
#include "App/ShellController.h"
#include "Core/AppConfig.h"
#include "Design/PLPalette.h"
#include "Design/Style/PLStyle.h"
#include "Design/ThemeStore.h"
#include "Engine/MapEngine.h"
#include "Shared/PreferencesStore.h"

#include "Support/Contrast.h"
#include "Support/DevServer.h"
#include "Support/TestAsync.h"
#include "Support/ThemedScene.h"

#include <QtCore/QDir>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlContext>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtQuickControls2/QQuickStyle>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using Preference = ThemeStore::Preference;

namespace {

// Loads MainWindow.qml in a real window, drives it with synthetic mouse and key events, and reads
// the result back from the item tree by object name and property. SetUp() prepares the shared
// stores and the engine before the window loads, and TearDown() puts the module, the sign-in and
// the theme back, because those singletons outlive a case. Cases about the shell call signIn()
// first; then item(), click() and openPopup() let the event loop run until the window has caught
// up, and the expect helpers walk the tree from the root down, parents before children.
// WindowKeysTest builds on the same fixture for the keyboard and bar layout cases.
void forEachItem(QQuickItem *root, const std::function<void(QQuickItem *)> &visit)
{
    visit(root);
    for (QQuickItem *child : root->childItems())
        forEachItem(child, visit);
}

// Returns the first match in tree order, or null. isVisible() is false under a hidden ancestor
// too, so an item in a closed page or menu is passed over and a shown one of the same name further
// on is found.
QQuickItem *findVisible(QQuickItem *root, const QString &name)
{
    QQuickItem *found = nullptr;
    forEachItem(root, [&](QQuickItem *item) {
        if (!found && item->objectName() == name && item->isVisible())
            found = item;
    });
    return found;
}

/** The file a stock Qt Quick Controls style would have created `item` from; empty for ours. */
QString stockSource(QQuickItem *item)
{
    // Items created from C++ rather than by a QML document can have no context; they count as
    // ours.
    const QQmlContext *context = qmlContext(item);
    if (!context)
        return {};
    // The base URL is that of the QML document that created the item, so a path with
    // /QtQuick/Controls/Basic/Button.qml in it is reported, while a document of the app's own
    // gives an empty string.
    const QString url = context->baseUrl().toString();
    return url.contains(u"/QtQuick/Controls/"_s) ? url : QString();
}

// The parameter is the theme under test. GoogleTest builds a new fixture for each case, so server,
// engine and window are fresh each time, while the stores reached through shared() are not.
class WindowStyleTest : public ::testing::TestWithParam<Preference>
{
protected:
    void SetUp() override
    {
        // The server belongs to this fixture, so its address has to be set again for each case,
        // before anything in the window can use it.
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        AuthStore::shared().resetForTests(); // the splash shows until a restore, as at start
        // Noted before the case can choose another module, for TearDown() to put back.
        m_module = AppRouter::shared().module().id();
        // Calls to the map page are answered at once with an empty object, so no real page is
        // needed. The lambda captures nothing, so the coroutine can't refer to a closure that is
        // gone.
        MapEngine::services().setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> {
            co_return JSONValue(JSONValue::Object{});
        });
        MapEngine::services().setReady(true);
        ThemeStore::shared().setReduceMotion(true); // no fade half-way through a picture
        // Set before the load, so the window is created in the tested theme rather than switched
        // to it.
        ThemeStore::shared().setPreference(GetParam());
        m_engine.addImportPath(u"qrc:/"_s);
        m_engine.load(QUrl(u"qrc:/PelorinLink/App/qml/MainWindow.qml"_s));
        // load() returns nothing; a QML error shows as an empty list of root objects. A fatal
        // failure here makes GoogleTest skip the case's body, so m_window isn't used while null.
        ASSERT_FALSE(m_engine.rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constFirst());
        ASSERT_NE(m_window, nullptr);
        // Shortcuts and keyboard focus need an active window, so the case waits for that before it
        // sends a key.
        m_window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    }
    void TearDown() override
    {
        // the shared router back on the module it was on, whatever the case chose or where it stopped
        AppRouter::shared().setModuleId(m_module);
        // Some cases never sign in, so there may be nobody to sign out.
        if (AuthStore::shared().hasUser())
            TestAsync::await(AuthStore::shared().logout());
        ThemeStore::shared().setPreference(Preference::System);
        ThemeStore::shared().setReduceMotion(false);
    }

    [[nodiscard]] QString theme() const { return ThemeStore::rawValue(GetParam()); }
    // The resolved colours to compare with. Whatever is neither Light nor Dark falls to NightRed,
    // System included, so a suite that passed System would need a branch of its own here.
    [[nodiscard]] PLPalette palette() const
    {
        return PLPalette::resolve(GetParam() == Preference::Light  ? PLTheme::Light
                                  : GetParam() == Preference::Dark ? PLTheme::Dark
                                                                   : PLTheme::NightRed);
    }
    // Waits for a visible item of the main window. On a timeout it records a failure but still
    // returns null, so a caller that uses the pointer has to check it first.
    QQuickItem *item(const QString &name)
    {
        QQuickItem *found = nullptr;
        TestAsync::spinUntil([&] { return (found = findVisible(m_window->contentItem(), name)) != nullptr; });
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }
    void click(QQuickItem *target)
    {
        // A fatal assertion in a helper leaves the helper, not the case: after a null target the
        // case goes on without the click.
        ASSERT_NE(target, nullptr);
        TestAsync::spin();
        // the target's place after the last change: offscreen, only a drawn frame lays it out
        (void)m_window->grabWindow();
        // The mouse event takes window coordinates: a 40 x 20 button whose corner is at (100, 10)
        // in the scene is clicked at (120, 20).
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
        TestAsync::spin();
    }
    // Restores first, which ends the splash, then logs in with the demo account and waits for the
    // shell. Later lookups in the shell rely on that last wait.
    void signIn()
    {
        TestAsync::await(AuthStore::shared().restore());
        ASSERT_TRUE(TestAsync::await(AuthStore::shared().login(server.demoEmail(), server.demoPassword())));
        ASSERT_NE(item(u"appShell"_s), nullptr);
    }
    void screenshot(const QString &name)
    {
        TestAsync::spin();
        const QImage image = m_window->grabWindow();
        ASSERT_FALSE(image.isNull());
        TestQuick::ThemedScene::expectFrenchTexts(m_window, name);
        const QString dir = QStringLiteral(PLK_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        // The theme in the file name keeps the runs of one case from overwriting each other's
        // pictures.
        const QString file = dir + u'/' + name + u'-' + theme() + u".png"_s;
        ASSERT_TRUE(image.save(file)) << qPrintable(file);
        std::printf("screenshot: %s\n", qPrintable(file));
    }
    /** Fails on any item of the window that a stock style drew. */
    void expectOnlyOurControls(const char *where)
    {
        // The check doesn't stop the walk, so one run names all the stock items rather than the
        // first.
        forEachItem(m_window->contentItem(), [&](QQuickItem *each) {
            const QString stock = stockSource(each);
            EXPECT_TRUE(stock.isEmpty()) << where << ": a " << each->metaObject()->className() << " from "
                                         << qPrintable(stock);
        });
    }
    /** Every text of the open popup reads on the popup's background. */
    void expectReadable(QObject *popup, const char *where, double minimum = 3.0)
    {
        // `minimum` is a contrast ratio; 3.0 serves the menus, and the tooltip asks for more.
        ASSERT_NE(popup, nullptr) << where;
        auto *background = popup->property("background").value<QQuickItem *>();
        ASSERT_NE(background, nullptr) << where;
        const QColor surface = background->property("color").value<QColor>();
        // The surface must be opaque: with a translucent one the real contrast would depend on
        // what lies behind the popup, and the ratio computed below would mean nothing.
        ASSERT_TRUE(surface.isValid() && surface.alpha() == 255) << where << ": the popup draws no surface";
        // Background and content are both inside the popup's own item, so a walk from the
        // background's parent covers the whole popup.
        QQuickItem *popupItem = background->parentItem();
        int texts = 0;
        forEachItem(popupItem, [&](QQuickItem *each) {
            // The class is matched by name because QQuickText is private to Qt; types derived from
            // it match too. Hidden and empty texts draw nothing and are left out of the count.
            if (!each->inherits("QQuickText") || !each->isVisible() || each->property("text").toString().isEmpty())
                return;
            ++texts;
            const QColor ink = each->property("color").value<QColor>();
            EXPECT_GE(TestQuick::contrast(ink, surface), minimum)
                << where << ": \"" << qPrintable(each->property("text").toString()) << "\" " << qPrintable(ink.name())
                << " on " << qPrintable(surface.name());
            // A line is whole: neither cut short nor running past the popup's edge.
            const qreal right = each->mapToItem(popupItem, QPointF(each->width(), 0)).x();
            // Half a pixel is allowed for rounding: in a popup 200 wide a right edge at 200.5
            // passes and one at 201 fails. A text that was shortened to fit stays inside the edge,
            // so `truncated` is checked as well.
            EXPECT_TRUE(right <= popupItem->width() + 0.5 && !each->property("truncated").toBool())
                << where << ": \"" << qPrintable(each->property("text").toString()) << "\" is cut";
        });
        // Without this count a popup with no text at all would pass, since the checks above would
        // never run.
        EXPECT_GT(texts, 0) << where << ": no text drawn by the design system";
    }
    /** The open menu named `name`. */
    QObject *openPopup(const QString &name)
    {
        // A popup is a QObject and not an item, so it is looked up among the window's object
        // children rather than with findVisible().
        auto *popup = m_window->findChild<QObject *>(name);
        EXPECT_NE(popup, nullptr) << qPrintable(name);
        if (!popup)
            return nullptr;
        // `opened` turns true when the opening transition has ended, later than `visible`, so
        // colours and positions are read at rest.
        TestAsync::spinUntil([&] { return popup->property("opened").toBool(); });
        EXPECT_TRUE(popup->property("visible").toBool()) << qPrintable(name);
        return popup;
    }
    // Sends one Escape to the main window, which closes the server sheet as well as a menu.
    void closePopups()
    {
        QTest::keyClick(m_window, Qt::Key_Escape);
        TestAsync::spin();
    }

    // Declared before the engine, hence destroyed after it: the window is gone before the server
    // it talks to.
    DevServer server;
    QQmlApplicationEngine m_engine;
    // Owned by the engine as its root object; the fixture must not delete it.
    QQuickWindow *m_window = nullptr;
    QString m_module;
};

} // namespace

// Goes through the window's states in the one order they can be reached: the splash before any
// restore, the server sheet while signed out, then the shell with its menus and the tooltip.
TEST_P(WindowStyleTest, EveryControlTakesTheThemeAndEveryMenuReads)
{
    EXPECT_EQ(QQuickStyle::name(), QString::fromUtf16(PLStyle::kName));
    EXPECT_EQ(m_window->color(), palette().canvas);
    ASSERT_NE(item(u"splashView"_s), nullptr);
    expectOnlyOurControls("splash");
    screenshot(u"splash"_s);

    // The splash stays until this restore is done, and the button that opens the server sheet is
    // looked for after it.
    TestAsync::await(AuthStore::shared().restore());
    click(item(u"serverButton"_s));
    QQuickItem *close = item(u"serverCloseButton"_s);
    ASSERT_NE(close, nullptr);
    // The colour is that of the button's label, its contentItem, since the button itself has no
    // text colour to read.
    EXPECT_GE(TestQuick::contrast(close->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>(),
                       palette().canvas),
              3.0)
        << "\"Fermer\" must read on the sheet";
    expectOnlyOurControls("server sheet");
    screenshot(u"server-sheet"_s);
    // The sheet has to be gone before the shell is checked, or its items would be walked as part
    // of it.
    closePopups();

    signIn();
    expectOnlyOurControls("shell");
    struct Menu
    {
        const char *opener; // a menu bar index, or the object name of the toolbar control
        QString popup;
        QString picture;
    };
    for (const Menu &menu : {Menu{"0", u"applicationMenu"_s, u"menu-application"_s},
                             Menu{"1", u"viewMenu"_s, u"menu-view"_s},
                             Menu{"accountMenu", u"accountMenuPopup"_s, u"menu-account"_s},
                             Menu{"positionSourceMenu", u"positionSourcePopup"_s, u"menu-position-source"_s}}) {
        const QString opener = QString::fromLatin1(menu.opener);
        // One character means a menu bar index, so "0" is the first menu; the object names in the
        // table are all longer.
        if (opener.size() == 1) {
            auto *bar = m_window->findChild<QQuickItem *>(u"menuBar"_s);
            ASSERT_NE(bar, nullptr);
            QQuickItem *barItem = nullptr;
            // The menu bar's class is private to Qt, so itemAt is called through the meta object.
            // If the call fails, barItem stays null and click() reports it.
            QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem *, barItem), Q_ARG(int, opener.toInt()));
            click(barItem);
        } else {
            click(item(opener));
        }
        // The menu is checked and pictured while open, then closed so that the next opener gets
        // the click instead of the open menu.
        expectReadable(openPopup(menu.popup), qPrintable(menu.popup));
        expectOnlyOurControls(qPrintable(menu.popup));
        screenshot(menu.picture);
        closePopups();
    }

    QQuickItem *themeButton = item(u"themeButton"_s);
    ASSERT_NE(themeButton, nullptr);
    QObject *attached = nullptr;
    // The attached tooltip object is a child of the button in the object tree, not in the item
    // tree, and its class is private, hence the search by class name.
    for (QObject *child : themeButton->children()) {
        if (child->inherits("QQuickToolTipAttached"))
            attached = child;
    }
    ASSERT_NE(attached, nullptr) << "the theme button has a tooltip";
    attached->setProperty("delay", 0); // the look is under test here, not the hover delay
    attached->setProperty("visible", true);
    // Attached tooltips share one popup, so the object to inspect is reached through the attached
    // one and shows this button's text once made visible.
    auto *tip = attached->property("toolTip").value<QObject *>();
    ASSERT_NE(tip, nullptr);
    TestAsync::spinUntil([&] { return tip->property("opened").toBool(); });
    // A stricter ratio than the default: 7.0 instead of 3.0.
    expectReadable(tip, "tooltip", 7.0);
    expectOnlyOurControls("tooltip");
    screenshot(u"tooltip"_s);
}

TEST_P(WindowStyleTest, ExclusiveChoicesShowOneCheckMarkAndSignOutIsDestructive)
{
    signIn();
    // With a single vessel one check mark would prove nothing, because there would be no second
    // entry to leave unmarked.
    ASSERT_GE(AuthStore::shared().user()->vessels.size(), 2u) << "the demo account has two vessels";
    for (const auto &[opener, popupName] : {std::pair{u"positionSourceMenu"_s, u"positionSourcePopup"_s},
                                            std::pair{u"accountMenu"_s, u"accountMenuPopup"_s}}) {
        click(item(opener));
        QObject *menu = openPopup(popupName);
        ASSERT_NE(menu, nullptr);
        QQuickItem *popup = menu->property("background").value<QQuickItem *>()->parentItem();
        QStringList marked;
        forEachItem(popup, [&](QQuickItem *each) {
            // The mark itself has no text; its parent's is recorded, so a failure names the
            // entries that were marked.
            if (each->objectName() == u"menuCheckMark"_s && each->isVisible())
                marked.append(each->parentItem()->property("text").toString());
        });
        EXPECT_EQ(marked.size(), 1) << qPrintable(popupName) << ": " << qPrintable(marked.join(u", "_s));
        if (popupName == u"accountMenuPopup"_s) {
            // value(0) gives an empty string when nothing was marked, so the failed count above is
            // followed by a failed comparison and not by a crash.
            EXPECT_EQ(marked.value(0), AuthStore::shared().selectedVessel()->name);
            QQuickItem *logout = findVisible(popup, u"logoutItem"_s);
            ASSERT_NE(logout, nullptr);
            // Searched inside the sign-out entry, because other entries can have a text item of
            // the same name.
            QQuickItem *text = findVisible(logout, u"menuItemText"_s);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->property("color").value<QColor>(), palette().danger);
        }
        closePopups();
    }
}

// In software GL a frame costs each full-window fill it shades, covered or not: the window's
// clear is its canvas, and nothing signed in lays an opaque fill the size of the window over it.
TEST_P(WindowStyleTest, TheCanvasIsTheWindowsClearWithNoFullWindowFillOverIt)
{
    signIn();
    for (const QString &module : {u"maintenance"_s, u"instruments"_s}) {
        ShellController::shared().selectModule(module);
        // The instruments screen must be there before the walk, or the fills of the module left
        // behind would be measured.
        if (module == u"instruments"_s) {
            ASSERT_NE(item(u"instrumentsScreen"_s), nullptr);
        }
        TestAsync::spin();
        const QSizeF window = m_window->contentItem()->size();
        forEachItem(m_window->contentItem(), [&](QQuickItem *each) {
            if (!each->isVisible() || !each->inherits("QQuickRectangle"))
                return;
            const QColor fill = each->property("color").value<QColor>();
            // The limit is half the window's area. In a window of 1200 x 800 that is 480,000
            // square pixels: an opaque rectangle of 1200 x 401 fails, one of 1200 x 400 passes,
            // and a translucent one passes at any size.
            EXPECT_FALSE(fill.alpha() == 255 && each->width() * each->height() > window.width() * window.height() / 2)
                << qPrintable(module) << ": " << qPrintable(each->objectName()) << " fills "
                << each->width() << " x " << each->height() << " with " << qPrintable(fill.name());
        });
    }
}

TEST_P(WindowStyleTest, TheSettingsWindowDrawsOnlyOurControlsAndItsModuleSwitchesReachTheBar)
{
    signIn();
    // The settings window exists, hidden, as a child of the main one, so it can be found before it
    // is shown.
    auto *settings = m_window->findChild<QQuickWindow *>(u"settingsWindow"_s);
    ASSERT_NE(settings, nullptr);
    QMetaObject::invokeMethod(settings, "showSettings");
    ASSERT_TRUE(TestAsync::spinUntil([&] { return settings->isVisible(); }));
    // At its smallest allowed size the window leaves its texts and controls the least room.
    settings->resize(settings->minimumSize());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    // item() and click() are bound to the main window; this and the next two helpers do the same
    // work on the settings window's own tree.
    const auto inSettings = [&](const QString &name) {
        QQuickItem *found = nullptr;
        TestAsync::spinUntil([&] { return (found = findVisible(settings->contentItem(), name)) != nullptr; });
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    };
    // An assertion in this lambda returns from the lambda alone, so after a missing target the
    // case continues without the press.
    const auto press = [&](const QString &name) {
        QQuickItem *target = inSettings(name);
        ASSERT_NE(target, nullptr);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(settings, Qt::LeftButton, {}, centre.toPoint());
        TestAsync::spin();
    };
    const auto noStockLook = [&](const char *where) {
        forEachItem(settings->contentItem(), [&](QQuickItem *each) {
            const QString stock = stockSource(each);
            EXPECT_TRUE(stock.isEmpty()) << where << ": a " << each->metaObject()->className() << " from " << qPrintable(stock);
        });
    };
    ASSERT_NE(inSettings(u"appearanceSettings"_s), nullptr);
    noStockLook("appearance");
    const QImage picture = settings->grabWindow();
    ASSERT_FALSE(picture.isNull());
    TestQuick::ThemedScene::expectFrenchTexts(settings, u"settings-window"_s);
    QDir().mkpath(QStringLiteral(PLK_BINARY_DIR "/screenshots"));
    EXPECT_TRUE(picture.save(QStringLiteral(PLK_BINARY_DIR "/screenshots/settings-window-") + theme() + u".png"_s));

    // The module must be in the bar to begin with, or its absence after the switch would prove
    // nothing.
    ASSERT_NE(item(u"module_logbook"_s), nullptr);
    press(u"sectionRow_modules"_s);
    noStockLook("modules");
    press(u"moduleSwitch_logbook"_s);
    // Hidden and removed both count: findVisible() gives null either way.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return !findVisible(m_window->contentItem(), u"module_logbook"_s); }))
        << "switched off, the module leaves the bar";
    // The second press brings the module back and leaves the shared preference as the case found
    // it.
    press(u"moduleSwitch_logbook"_s);
    EXPECT_NE(item(u"module_logbook"_s), nullptr);

    press(u"sectionRow_downloads"_s);
    press(u"openOfflineCentre"_s);
    // The button is in the settings window but the effect is on the shared controller, which the
    // main window follows.
    EXPECT_EQ(ShellController::shared().moduleId(), u"offline"_s) << "the main window shows the offline centre";
    settings->close();
}

// The generator names each run after its theme. GoogleTest needs these names to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Themes, WindowStyleTest,
                         ::testing::Values(Preference::Light, Preference::Dark, Preference::NightRed),
                         [](const auto &info) { return ThemeStore::rawValue(info.param).toStdString(); });

namespace {

// Inherits the window and helpers, not the cases: a TEST_P belongs to the suite it names, so the
// style cases aren't run again under this one.
class WindowKeysTest : public WindowStyleTest
{
protected:
    // Looks once, without waiting or failing, so it serves both as a condition to poll and as a
    // check that a menu is closed.
    [[nodiscard]] bool popupOpen(const QString &name) const
    {
        auto *popup = m_window->findChild<QObject *>(name);
        return popup && popup->property("opened").toBool();
    }
};

} // namespace

TEST_P(WindowKeysTest, AltAndF10ReachTheMenusWhoseMnemonicLettersChooseACommand)
{
    signIn();
    // Press and release with no other key between them is what makes it Alt alone.
    QTest::keyPress(m_window, Qt::Key_Alt);
    QTest::keyRelease(m_window, Qt::Key_Alt);
    EXPECT_TRUE(TestAsync::spinUntil([&] { return popupOpen(u"applicationMenu"_s); })) << "Alt alone opens the first menu";
    closePopups();
    EXPECT_FALSE(popupOpen(u"applicationMenu"_s));

    QTest::keyClick(m_window, Qt::Key_F10);
    EXPECT_TRUE(TestAsync::spinUntil([&] { return popupOpen(u"applicationMenu"_s); })) << "F10 opens the first menu";
    closePopups();

    QTest::keyClick(m_window, Qt::Key_F10);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return popupOpen(u"applicationMenu"_s); }));
    auto *settings = m_window->findChild<QQuickWindow *>(u"settingsWindow"_s);
    ASSERT_NE(settings, nullptr);
    // While the menu is open the bare letter is enough, with no Alt: the entry's text marks R as
    // its mnemonic.
    QTest::keyClick(m_window, Qt::Key_R);
    EXPECT_TRUE(TestAsync::spinUntil([&] { return settings->isVisible(); })) << "R chooses « Réglages… »";
}

// Runs without signing in, so the menu, the settings window and the shortcuts are tried in the
// signed-out window. The main window is made active again after each close, because the settings
// window had taken the keyboard.
TEST_P(WindowKeysTest, SettingsWindowOpensFromItsMenuEntryAndClosesByKeyboard)
{
    auto *settings = m_window->findChild<QQuickWindow *>(u"settingsWindow"_s);
    ASSERT_NE(settings, nullptr);
    QQuickItem *entry = nullptr;
    QTest::keyClick(m_window, Qt::Key_F10);
    // The assignment inside the condition keeps the entry once it has appeared; the click below
    // needs it.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return (entry = findVisible(m_window->contentItem(), u"settingsItem"_s)); }));
    // The property keeps the raw text, so the ampersand that marks the mnemonic is part of what is
    // compared.
    EXPECT_EQ(entry->property("text").toString(), u"&Réglages…"_s);
    click(entry);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return settings->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    QTest::keyClick(settings, Qt::Key_Escape);
    EXPECT_TRUE(TestAsync::spinUntil([&] { return !settings->isVisible(); })) << "Escape closes it";

    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    QTest::keyClick(m_window, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return settings->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(TestAsync::spinUntil([&] { return !settings->isVisible(); })) << "Ctrl+W closes it";

    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    // Qt.quit() in QML reaches C++ as this signal of the engine, so the request can be counted
    // without ending the test program.
    QSignalSpy quit(&m_engine, &QQmlEngine::quit);
    QTest::keyClick(m_window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 1) << "Ctrl+Q quits";
}

TEST_P(WindowKeysTest, KeyboardFocusShowsARingOnEveryToolbarControl)
{
    signIn();
    const QStringList names{u"module_navigation"_s, u"module_dashboard"_s, u"positionSourceMenu"_s,
                            u"utility_instruments"_s, u"themeButton"_s, u"accountMenu"_s};
    QQuickItem *first = item(names.first());
    ASSERT_NE(first, nullptr);
    // The reason decides the ring: focus given by the mouse must not draw it, focus reached with
    // Tab must.
    first->forceActiveFocus(Qt::MouseFocusReason);
    TestAsync::spin();
    EXPECT_EQ(findVisible(first, u"focusRing"_s), nullptr) << "no ring after a click";
    QStringList ringed;
    // The first control got its focus by mouse, which leaves 6 - 1 = 5 to find. Tab also stops at
    // controls outside the list, so more presses than that are allowed, and the limit of 40 ends
    // the loop if one can't be reached.
    for (int press = 0; press < 40 && ringed.size() < names.size() - 1; ++press) {
        QTest::keyClick(m_window, Qt::Key_Tab);
        TestAsync::spin();
        QQuickItem *focused = m_window->activeFocusItem();
        // Focus may rest on nothing, on a control outside the list or on one seen before; none of
        // these counts.
        if (!focused || !names.contains(focused->objectName()) || ringed.contains(focused->objectName()))
            continue;
        EXPECT_NE(findVisible(focused, u"focusRing"_s), nullptr) << qPrintable(focused->objectName());
        ringed.append(focused->objectName());
    }
    EXPECT_EQ(ringed.size(), names.size() - 1) << "Tab reached only " << qPrintable(ringed.join(u", "_s));
}

TEST_P(WindowKeysTest, AboveTheWidthLimitTheModuleBarShowsEveryTitleWholeAndKeepsStill)
{
    signIn();
    m_window->resize(1241, 800);
    TestAsync::spin();
    QQuickItem *bar = item(u"moduleBar"_s);
    ASSERT_NE(bar, nullptr);
    // The bar's parent marks the space it may use, in scene coordinates so that titles at any
    // depth compare with it directly.
    const QRectF room = bar->parentItem()->mapRectToScene(QRectF(0, 0, bar->parentItem()->width(), bar->parentItem()->height()));
    QList<QQuickItem *> titles;
    forEachItem(bar, [&](QQuickItem *each) {
        // Collected whether visible or not, so a hidden title fails below instead of dropping out
        // of the list.
        if (each->objectName() == u"moduleTitle"_s)
            titles.append(each);
    });
    ASSERT_EQ(titles.size(), 7);
    QList<qreal> before;
    for (QQuickItem *title : titles) {
        const QString text = title->property("text").toString();
        EXPECT_TRUE(title->isVisible()) << qPrintable(text);
        EXPECT_FALSE(title->property("truncated").toBool()) << qPrintable(text);
        // The implicit width is what the text needs on one line; a smaller width would cut it.
        EXPECT_GE(title->width(), title->implicitWidth()) << qPrintable(text);
        const QRectF drawn = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
        EXPECT_GE(drawn.left(), room.left()) << qPrintable(text);
        EXPECT_LE(drawn.right(), room.right()) << qPrintable(text) << " is clipped";
        // The left edges before the selection changes, in the order of `titles`, for the
        // comparison at the end.
        before.append(drawn.left());
    }
    // The same title items are read again after this click, so the bar has to keep them when the
    // selection changes and not create new ones.
    click(item(u"module_maintenance"_s));
    // Makes sure the click changed the module; otherwise titles that kept still would prove
    // nothing.
    ASSERT_EQ(AppRouter::shared().module(), AppModule::Case::Maintenance);
    for (qsizetype i = 0; i < titles.size(); ++i)
        EXPECT_DOUBLE_EQ(titles[i]->mapToScene(QPointF()).x(), before[i])
            << qPrintable(titles[i]->property("text").toString()) << " moved when the selection changed";
}

// Where every title does not fit, the bar shows the selected module's title alone, whole and
// inside the room between the brand and the trailing controls, never the last titles cut off;
// where even that title does not fit, the symbols alone. Every capsule stays in that room, the
// track-recording mark beside it, whichever module is selected.
TEST_P(WindowKeysTest, BelowTheRoomForEveryTitleEveryModuleStaysInTheBar)
{
    signIn();
    // every main module on, the regatta's included
    PreferencesStore::Settings settings = PreferencesStore::shared().settings();
    settings[u"regattaModuleEnabled"_s] = JSONValue(true);
    PreferencesStore::shared().setSettings(settings);
    TestAsync::spin();
    const struct
    {
        const char *module;
        QString title;
        // True where the title must still show at 660. False demands nothing: the title may show
        // or be left out.
        bool titledAt660;
    } cases[] = {{"navigation", u"Navigation"_s, false},
                 {"maintenance", u"Entretien"_s, true},
                 {"performance", u"Performance"_s, false},
                 {"dashboard", u"Tableau de bord"_s, false}};
    for (const auto &c : cases) {
        // The module is chosen before the resizing, at the width the previous round ended on
        // (1100), and then the window goes from narrow to wide with the selection unchanged.
        click(item(u"module_"_s + QString::fromLatin1(c.module)));
        for (const int width : {660, 900, 1100}) {
            SCOPED_TRACE(std::string(c.module) + " at " + std::to_string(width));
            m_window->resize(width, 800);
            TestAsync::spin();
            (void)m_window->grabWindow();
            QQuickItem *bar = item(u"moduleBar"_s);
            ASSERT_NE(bar, nullptr);
            const QRectF room =
                bar->parentItem()->mapRectToScene(QRectF(0, 0, bar->parentItem()->width(), bar->parentItem()->height()));
            int capsules = 0;
            int shown = 0;
            forEachItem(bar, [&](QQuickItem *each) {
                const QRectF drawn = each->mapRectToScene(QRectF(0, 0, each->width(), each->height()));
                if (each->objectName().startsWith(u"module_"_s)) {
                    // Capsules are counted and measured whether visible or not, so a hidden one
                    // must lie within the room as well.
                    ++capsules;
                    // The capsules get half a pixel for rounding at both ends; the title below
                    // gets none.
                    EXPECT_GE(drawn.left(), room.left() - 0.5) << qPrintable(each->objectName());
                    EXPECT_LE(drawn.right(), room.right() + 0.5) << qPrintable(each->objectName()) << " is cut off";
                }
                if (each->objectName() != u"moduleTitle"_s || !each->isVisible())
                    return;
                ++shown;
                const QString text = each->property("text").toString();
                EXPECT_EQ(text, c.title) << "only the selected module's title";
                EXPECT_FALSE(each->property("truncated").toBool()) << qPrintable(text);
                EXPECT_GE(each->width(), each->implicitWidth()) << qPrintable(text);
                EXPECT_GE(drawn.left(), room.left()) << qPrintable(text);
                EXPECT_LE(drawn.right(), room.right()) << qPrintable(text) << " is clipped";
            });
            // The seven modules of the case above, and the regatta switched on here.
            EXPECT_EQ(capsules, 8);
            // None is accepted as well, for the widths where only the symbols fit.
            EXPECT_LE(shown, 1);
            if (width == 660 && c.titledAt660) {
                EXPECT_EQ(shown, 1) << "a short title still shows";
            }
        }
    }
}

// The vessel's name beside the brand: whole when there is room, cut only after a readable
// start, and gone rather than a lone ellipsis when the module bar leaves too little.
TEST_P(WindowKeysTest, TheVesselNameShowsReadablyOrNotAtAll)
{
    signIn();
    for (const int width : {1241, 1280, 1440, 1920}) {
        SCOPED_TRACE(width);
        m_window->resize(width, 800);
        TestAsync::spin();
        QQuickItem *name = nullptr;
        // Doesn't use item(), which would fail on a hidden name: here hidden is a valid outcome,
        // and the text has to be there even then.
        forEachItem(m_window->contentItem(), [&](QQuickItem *each) {
            if (each->objectName() == u"brandVessel"_s)
                name = each;
        });
        ASSERT_NE(name, nullptr);
        ASSERT_FALSE(name->property("text").toString().isEmpty());
        if (name->isVisible()) {
            // A short name must be whole and a long one may be cut, but not below 80: a name that
            // needs 60 must get 60, one that needs 200 must get at least 80.
            EXPECT_GE(name->width(), std::min(name->implicitWidth(), 80.0)) << qPrintable(name->property("text").toString());
        }
        // At the widest size there is no excuse: the name must show, and whole.
        if (width == 1920) {
            EXPECT_TRUE(name->isVisible());
            EXPECT_FALSE(name->property("truncated").toBool());
        }
    }
}

// The keyboard and layout cases run in one theme; another would need just one more value here.
INSTANTIATE_TEST_SUITE_P(Light, WindowKeysTest, ::testing::Values(Preference::Light),
                         [](const auto &info) { return ThemeStore::rawValue(info.param).toStdString(); });
