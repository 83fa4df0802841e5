// The main of every test executable: a QApplication on the offscreen platform, then GoogleTest.

#include "Core/Keychain.h"
#include "Engine/MapEngine.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWebEngineQuick/QtWebEngineQuick>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Offscreen, unless a test that needs a display (WebGL drawing) is run under a virtual X
    // server with PLK_TEST_QPA=xcb.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("PLK_TEST_QPA") ? qgetenv("PLK_TEST_QPA") : QByteArray("offscreen"));
    // French formatting must not depend on the machine running the tests.
    qputenv("LANG", "fr_FR.UTF-8");
    qputenv("TZ", "Europe/Paris");
    // ctest runs every test in its own process, several at once: each gets its own settings,
    // data and cache folders, so no test sees another's files or the user's.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/plk-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.filePath(QString::fromLatin1(name)).toUtf8());

    // Tests run as root, where Chromium's sandbox cannot start; the program keeps it.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QtWebEngineQuick::initialize();
    // Tests that use the hidden map engine install its bridge themselves; the map's own tests
    // create engines with a page.
    MapEngine::setServicesSurface(MapEngine::Surface::None);

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("PelorinLinkTests"));
    QCoreApplication::setApplicationName(QStringLiteral("PelorinLinkTests"));
    // Keychain items of this process stay apart from those of the tests running beside it.
    Keychain::useServiceForTests(QStringLiteral("com.pelorinlink.app.test.") + QString::number(QCoreApplication::applicationPid()));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
