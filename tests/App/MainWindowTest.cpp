// The main window's keyboard commands: one shortcut per module, none shared, and the
// settings window on Ctrl+comma.

#include "App/AppRouter.h"

#include "Support/TestAsync.h"

#include <QtCore/QScopeGuard>
#include <QtQml/QQmlApplicationEngine>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Case = AppModule::Case;

TEST(MainWindowTest, ModuleShortcutsAndTheSettingsWindow)
{
    // the shortcuts move the program's one router: the next case finds it where this one did
    const auto restore = qScopeGuard([module = AppRouter::shared().module().id()] {
        // A scope guard runs on an early return as well, so a failed ASSERT still puts back the
        // module id captured before the first key.
        AppRouter::shared().setModuleId(module);
    });
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    engine.load(QUrl(u"qrc:/PelorinLink/App/qml/MainWindow.qml"_s));
    ASSERT_FALSE(engine.rootObjects().isEmpty());
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->minimumSize(), QSize(900, 600));
    window->requestActivate();
    // Shortcuts are matched against the active window, so keys sent before this could reach no
    // command.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    QTest::keyClick(window, Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(AppRouter::shared().module(), Case::Instruments);
    QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
    // If two enabled shortcuts shared Ctrl+0, Qt would call it ambiguous and activate neither, and
    // the router would still say Instruments.
    EXPECT_EQ(AppRouter::shared().module(), Case::Offline) << "Ctrl+0 belongs to one command only";
    QTest::keyClick(window, Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(AppRouter::shared().module(), Case::Regatta) << "the menu lists switched-off modules too";

    // findChild() follows object ownership, not visibility, so it finds the settings window while
    // hidden; the window exists before the shortcut is pressed, and the key only shows it.
    auto *settings = window->findChild<QQuickWindow *>(u"settingsWindow"_s);
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->isVisible());
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    TestAsync::spin();
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->minimumSize(), QSize(640, 520));
}
