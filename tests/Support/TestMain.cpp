// The main of every test executable: a QApplication on the offscreen platform, then GoogleTest.

#include "Core/Clock.h"
#include "Core/JSONParser.h"
#include "Core/Keychain.h"
#include "Engine/MapEngine.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtWebEngineQuick/QtWebEngineQuick>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

/**
 * ctest runs a program's cases as a few shards, many cases in one process and in any order
 * (shuffled): each case starts as a case of its own process would. Its keychain items live
 * under a service of its own. When it ends, those items, the objects it left for deletion and
 * the JSON parser's kept buffers go, the clock is back on real time, and its settings and its
 * files in the process's folders are gone (the web engine's profile stays, as in the program).
 */
class CaseIsolation : public ::testing::EmptyTestEventListener
{
public:
    explicit CaseIsolation(QString home) : m_home(std::move(home)) {}

    void OnTestStart(const ::testing::TestInfo &) override
    {
        ++m_case;
        Keychain::useServiceForTests(QStringLiteral("com.pelorinlink.app.test.%1.%2")
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(m_case));
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Keychain::removeTestItems();
        // The parser's kept buffers would time their release on the next case's clock.
        JSONParser::releaseLargeIdle();
        if (Clock::shared().isVirtual())
            Clock::shared().useRealTime();
        QSettings().clear();
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            empty(m_home + u'/' + QString::fromLatin1(name));
    }

private:
    /** Deletes what `path` holds, but the web engine's profile folders, which its processes keep using. */
    static void empty(const QString &path)
    {
        const QDir folder(path);
        for (const QFileInfo &entry : folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink()) {
                if (entry.fileName() == u"QtWebEngine")
                    continue;
                empty(entry.filePath());
                QDir().rmdir(entry.filePath()); // left when it holds the web engine's folder
            } else {
                QFile::remove(entry.filePath());
            }
        }
    }

    QString m_home;
    int m_case = 0;
};

/** Under PLK_TEST_FAIL_ON_SKIP (CI) a skipped case fails the run: names them, and counts them. */
int failSkipped()
{
    if (!qEnvironmentVariableIsSet("PLK_TEST_FAIL_ON_SKIP"))
        return 0;
    int skipped = 0;
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite &suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo &info = *suite.GetTestInfo(t);
            if (info.should_run() && info.result()->Skipped()) {
                std::fprintf(stderr, "skipped, which fails this run: %s.%s\n", info.test_suite_name(), info.name());
                ++skipped;
            }
        }
    }
    return skipped;
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen, unless a test that needs a display (WebGL drawing) is run under a virtual X
    // server with PLK_TEST_QPA=xcb.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("PLK_TEST_QPA") ? qgetenv("PLK_TEST_QPA") : QByteArray("offscreen"));
    // French formatting must not depend on the machine running the tests, whatever locale
    // its environment names: LC_ALL outranks LANG, and LANGUAGE orders the interface languages.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    qputenv("LANG", "fr_FR.UTF-8");
    qputenv("LANGUAGE", "fr_FR:fr");
    qputenv("TZ", "Europe/Paris");
    // ctest runs several test processes at once: each gets its own settings, data and cache
    // folders, so no test sees another's files or the user's.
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
    // Qt reads the system locale before main (a logging category's set-up looks for its
    // configuration files), so before the variables above: the formats' locale is set outright.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QCoreApplication::setOrganizationName(QStringLiteral("PelorinLinkTests"));
    QCoreApplication::setApplicationName(QStringLiteral("PelorinLinkTests"));
    // Keychain items of this process stay apart from those of the tests running beside it.
    Keychain::useServiceForTests(QStringLiteral("com.pelorinlink.app.test.") + QString::number(QCoreApplication::applicationPid()));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseIsolation(home.path()));
    const int status = RUN_ALL_TESTS();
    if (failSkipped() > 0)
        return 1;
    return status;
}
