#include "App/AppBootstrap.h"

#include "Account/AuthStore.h"
#include "App/AppSession.h"
#include "Shared/NavDataStore.h"

void AppBootstrap::run()
{
    AppSession &session = AppSession::shared();
    NavDataStore::install([&session](NavDataStore::StartHook hook) { session.onStart(std::move(hook)); },
                          [](std::function<void()> handler) { AuthStore::shared().onReset(std::move(handler)); },
                          []() -> std::optional<QString> {
                              const auto &user = AuthStore::shared().user();
                              return user ? std::optional(user->id) : std::nullopt;
                          });
}
