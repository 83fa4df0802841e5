/*
 * Holds the typed address and the latest probe, and runs the test, the save and the return to the
 * default as coroutines that the form may not outlive. Each keeps a QPointer to the form and
 * checks it after waiting, before touching members. Saving and restoring share m_isSaving, so one
 * excludes the other.
 */
#include "Auth/ServerSettingsForm.h"

#include "Account/AuthStore.h"
#include "Auth/ServerAddress.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"

#include <QtCore/QPointer>

ServerSettingsForm::ServerSettingsForm(QObject *parent)
    : ServerSettingsForm(AuthStore::shared(), Clock::shared(), parent)
{
}

ServerSettingsForm::ServerSettingsForm(AuthStore &store, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_clock(clock)
    , m_field(AppConfig::baseURL().toString())
{
}

void ServerSettingsForm::setField(const QString &field)
{
    if (m_field == field)
        return;
    m_field = field;
    Q_EMIT fieldChanged();
    Q_EMIT configChanged();
    // setProbe() emits nothing when the probe is already idle, hence the separate signal after it.
    setProbe(ServerProbe::idle());
    Q_EMIT probeChanged(); // canTest follows the field
}

QString ServerSettingsForm::problem() const
{
    return ServerAddress::problem(m_field).value_or(QString());
}

bool ServerSettingsForm::canTest() const
{
    return ServerAddress::normalized(m_field).has_value() && m_probe.kind() != ServerProbe::Case::Running;
}

// Compares normalized addresses, so a trailing "/" added to the stored address is no change; a
// refused address counts as unchanged too.
bool ServerSettingsForm::hasChanged() const
{
    const auto url = ServerAddress::normalized(m_field);
    return url && *url != AppConfig::baseURL();
}

// Needs both the stored and the typed address to be the default; a refused one leaves url empty,
// which equals no address.
bool ServerSettingsForm::isDefault() const
{
    const auto url = ServerAddress::normalized(m_field);
    return AppConfig::baseURL() == AppConfig::defaultBaseURL() && url == AppConfig::defaultBaseURL();
}

QString ServerSettingsForm::currentAddress()
{
    return AppConfig::baseURL().toString();
}

QString ServerSettingsForm::apiRootPath()
{
    return AppConfig::apiRoot().path(QUrl::FullyEncoded);
}

QString ServerSettingsForm::defaultAddress()
{
    return AppConfig::defaultBaseURL().toString();
}

void ServerSettingsForm::test()
{
    Async::spawn(runTest());
}

QCoro::Task<> ServerSettingsForm::runTest()
{
    const auto url = ServerAddress::normalized(m_field);
    if (!url)
        co_return;
    const QPointer<ServerSettingsForm> self(this);
    setProbe(ServerProbe::running());
    ServerProbe outcome = co_await ServerAddress::health(*url, m_clock);
    // The test that ends last is shown, even after an edit of the field.
    if (self)
        setProbe(std::move(outcome));
}

void ServerSettingsForm::save()
{
    if (m_isSaving)
        return;
    // A QCoro task runs up to its first wait when called, so m_isSaving is set before save()
    // returns and a second call is ignored.
    Async::spawn(runSave());
}

QCoro::Task<> ServerSettingsForm::runSave()
{
    const auto url = ServerAddress::normalized(m_field);
    if (!url || *url == AppConfig::baseURL())
        co_return;
    const QPointer<ServerSettingsForm> self(this);
    AuthStore &store = m_store;
    setIsSaving(true);
    co_await store.logout(); // still against the old server: the new address is stored after it
    // Runs even if the form was destroyed during the logout, since it needs only the local url.
    AppConfig::setBaseURL(url->toString());
    if (!self)
        co_return;
    Q_EMIT configChanged();
    Q_EMIT dismissRequested();
    setIsSaving(false);
}

void ServerSettingsForm::restoreDefault()
{
    if (m_isSaving)
        return;
    Async::spawn(runRestoreDefault());
}

QCoro::Task<> ServerSettingsForm::runRestoreDefault()
{
    const QPointer<ServerSettingsForm> self(this);
    AuthStore &store = m_store;
    setIsSaving(true);
    if (AppConfig::baseURL() != AppConfig::defaultBaseURL())
        co_await store.logout();
    AppConfig::resetBaseURL();
    if (!self)
        co_return;
    setField(AppConfig::defaultBaseURL().toString());
    // setField() returns early when the field already shows the default, so the probe reset and
    // the signal are repeated here.
    setProbe(ServerProbe::idle());
    Q_EMIT configChanged();
    setIsSaving(false);
}

void ServerSettingsForm::setProbe(ServerProbe probe)
{
    if (m_probe == probe)
        return;
    m_probe = std::move(probe);
    Q_EMIT probeChanged();
}

void ServerSettingsForm::setIsSaving(bool saving)
{
    if (m_isSaving == saving)
        return;
    m_isSaving = saving;
    Q_EMIT isSavingChanged();
}
