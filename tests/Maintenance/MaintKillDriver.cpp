// A program instance that a test kills with SIGKILL at any moment: signed in to the account
// server given on its command line, it loads the first vessel's maintenance log into the cache
// under the given offline root, then adds shopping items with long notes (3,000 characters) one after the other,
// each rewriting the cache file. It prints "saved <n>" once an item was saved.
//
// maint-kill-driver <server URL> <email> <offline root> (password on standard input)

#include "../Support/KillDriverMain.h"

#include "Core/APIClient.h"
#include "Core/StorageRoot.h"
#include "Maintenance/MaintStore.h"

namespace {

QCoro::Task<> saveForever(QStringList arguments, QString password)
{
    APIClient client(Clock::shared());
    const PLUser user = co_await client.login(arguments[2], password);
    StorageRoot offline(arguments[3]);
    MaintStore store(client, Clock::shared(), offline);
    co_await store.load(user.vessels.at(0).id);
    const QString note(3'000, u'n'); // within the server's limit for a text
    for (int i = 1;; ++i) {
        if (!co_await store.addShoppingItem(QStringLiteral("Article ") + QString::number(i), note, {}, std::nullopt))
            throw std::runtime_error(store.error().toStdString());
        std::printf("saved %d\n", i);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return KillDriver::run<QCoreApplication>(
        argc, argv, "PelorinLinkMaintKillDriver", 4,
        "usage: maint-kill-driver <server URL> <email> <offline root> (password on standard input)\n",
        [](QStringList args, QString secret) { return saveForever(std::move(args), std::move(secret)); });
}
