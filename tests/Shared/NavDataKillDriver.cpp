// A program instance that a test kills with SIGKILL at any moment: signed in to the account
// server given on its command line, it adds waypoints one by one to the navigation data cached
// in the given folder, syncing after each. It prints "edit <id>" once an edit is on disk,
// so the test knows which edits the user saw saved.
//
// navdata-kill-driver <server URL> <email> <password> <cache folder> <id prefix>

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Keychain.h"
#include "Shared/CacheWriter.h"
#include "Shared/NavDataStore.h"

#include <QtCore/QCoreApplication>

#include <cstdio>

namespace {

QCoro::Task<> editForever(const QStringList &arguments)
{
    APIClient client(Clock::shared());
    const PLUser user = co_await client.login(arguments[2], arguments[3]);
    NavDataStore store(NavDataStore::Services{client, Clock::shared(), [id = user.id] { return std::optional(id); },
                                              arguments[4]});
    co_await store.sync();
    for (int i = 1;; ++i) {
        const QString id = arguments[5] + QString::number(i);
        store.updateLibrary([&](WaypointLibrary &library) { library.waypoints.push_back({id, id, 47.0, -3.0}); });
        CacheWriter::shared().waitForWrites(); // saved once on disk; the next write may be cut anywhere
        std::printf("edit %s\n", qPrintable(id));
        std::fflush(stdout);
        co_await store.sync();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("PelorinLinkTests"));
    QCoreApplication::setApplicationName(QStringLiteral("PelorinLinkKillDriver"));
    Keychain::useServiceForTests(QStringLiteral("com.pelorinlink.app.test.") + QString::number(QCoreApplication::applicationPid()));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 6 || !AppConfig::setBaseURL(arguments[1])) {
        std::fputs("usage: navdata-kill-driver <server URL> <email> <password> <cache folder> <id prefix>\n", stderr);
        return 2;
    }
    [](QStringList args) -> QCoro::Task<> {
        try {
            co_await editForever(args);
        } catch (...) {
            std::fputs("the driver failed\n", stderr);
            QCoreApplication::exit(1);
        }
    }(arguments);
    return QCoreApplication::exec();
}
