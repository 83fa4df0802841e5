/*
 * Forwards the navigation code's reads and writes to the one shared UiStateSync and builds its
 * per-account keys.
 */
#include "Navigation/NavUIState.h"

namespace NavUIState {

UiStateSync &store()
{
    return UiStateSync::shared();
}

QString scope()
{
    // Read anew on each call: a key built before a sign-in keeps naming the earlier scope.
    return store().userId().value_or(QStringLiteral("anonymous"));
}

int revision()
{
    return store().appliedRevision();
}

std::optional<QString> string(const QString &key)
{
    return store().value(key);
}

bool flag(const QString &key, bool fallback)
{
    return store().flag(key, fallback);
}

void set(const QString &key, const std::optional<QString> &value)
{
    store().set(key, value);
}

void setFlag(const QString &key, bool value)
{
    store().set(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QCoro::Task<> pull()
{
    // Started before the pull is awaited, so polling does not depend on how that pull ends.
    store().start();
    co_await store().pull();
}

} // namespace NavUIState

namespace NavKeys {

QString stats(const QString &scope)
{
    return QStringLiteral("pelorin-navigation-stats:") + scope;
}

QString statsWide(const QString &scope)
{
    // Scope "u1" gives "pelorin-navigation-stats:u1:wide".
    return stats(scope) + QStringLiteral(":wide");
}

QString mapReadings(const QString &scope)
{
    return QStringLiteral("pelorin-map-readings-v1:") + scope;
}

} // namespace NavKeys
