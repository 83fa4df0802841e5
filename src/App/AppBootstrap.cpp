#include "App/AppBootstrap.h"

#include "Account/AuthStore.h"
#include "App/AppSession.h"
#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookStore.h"
#include "Shared/NavDataStore.h"

namespace {

/** The logbook's outbox follows the signed-in account; its store empties at every sign-out. */
void installLogbook()
{
    AuthStore &auth = AuthStore::shared();
    const auto followUser = [&auth] {
        const auto &user = auth.user();
        LogbookOutbox::shared().setUser(user ? std::optional(user->id) : std::nullopt);
    };
    QObject::connect(&auth, &AuthStore::userChanged, &LogbookOutbox::shared(), followUser);
    followUser();
    auth.onReset([] { LogbookStore::shared().reset(); });
}

} // namespace

void AppBootstrap::run()
{
    AppSession &session = AppSession::shared();
    NavDataStore::install([&session](NavDataStore::StartHook hook) { session.onStart(std::move(hook)); },
                          [](std::function<void()> handler) { AuthStore::shared().onReset(std::move(handler)); },
                          []() -> std::optional<QString> {
                              const auto &user = AuthStore::shared().user();
                              return user ? std::optional(user->id) : std::nullopt;
                          });
    installLogbook();
}
