/*
 * Shows the account store and the network monitor to QML as one object. Getters read the store at
 * each call and nothing is cached, so the relayed signals are what keeps the views current.
 * Actions go to the store through Async::spawn and return no result; progress and errors come back
 * through properties such as isWorking and lastError.
 */
#include "Auth/AccountState.h"

#include "Account/AuthStore.h"
#include "Auth/AuthForms.h"
#include "Auth/LegalLinks.h"
#include "Core/AppConfig.h"
#include "Core/ExternalLink.h"
#include "Core/NetworkMonitor.h"

#include <QtQml/QQmlEngine>

// Both services are held by reference and must outlive this object.
AccountState::AccountState(AuthStore &store, NetworkMonitor &network, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_network(network)
{
    connect(&store, &AuthStore::userChanged, this, &AccountState::userChanged);
    connect(&store, &AuthStore::selectedVesselChanged, this, &AccountState::selectedVesselChanged);
    connect(&store, &AuthStore::isRestoringChanged, this, &AccountState::isRestoringChanged);
    connect(&store, &AuthStore::isWorkingChanged, this, &AccountState::isWorkingChanged);
    connect(&store, &AuthStore::lastErrorChanged, this, &AccountState::lastErrorChanged);
    connect(&store, &AuthStore::noticeChanged, this, &AccountState::noticeChanged);
    connect(&store, &AuthStore::isSigningOutChanged, this, &AccountState::isSigningOutChanged);
    connect(&network, &NetworkMonitor::isOnlineChanged, this, &AccountState::isOnlineChanged);
    // isOnline() combines two values of the monitor, so both signals lead to the same
    // notification. If the first reading finds no network, the answer turns from true to false
    // although the monitor's own isOnline() may have been false all along.
    connect(&network, &NetworkMonitor::hasResolvedChanged, this, &AccountState::isOnlineChanged);
}

AccountState &AccountState::shared()
{
    // Created at the first call and not deleted here, so the reference stays valid until the
    // program ends.
    static AccountState *instance = new AccountState(AuthStore::shared(), NetworkMonitor::shared());
    return *instance;
}

AccountState *AccountState::create(QQmlEngine *, QJSEngine *)
{
    AccountState *instance = &shared();
    // Keeps the engine from deleting an object that C++ code also reaches through shared().
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

bool AccountState::hasUser() const { return m_store.hasUser(); }
// The user is absent when signed out, so it is tested before its id is read; the id is then empty.
QString AccountState::userId() const { return m_store.user() ? m_store.user()->id : QString(); }
QString AccountState::displayName() const { return m_store.displayName(); }
QString AccountState::selectedVesselId() const { return m_store.selectedVesselId(); }
QString AccountState::selectedVesselName() const { return m_store.selectedVesselName(); }
bool AccountState::isRestoring() const { return m_store.isRestoring(); }
bool AccountState::isWorking() const { return m_store.isWorking(); }
QString AccountState::lastError() const { return m_store.lastErrorText(); }
QString AccountState::notice() const { return m_store.noticeText(); }
bool AccountState::isSigningOut() const { return m_store.isSigningOut(); }
bool AccountState::isOnline() const
{
    // Before the monitor's first reading nothing says the network is missing.
    return !m_network.hasResolved() || m_network.isOnline();
}

QList<AccountVesselRow> AccountState::vessels() const
{
    // Rows are copies with just the id and name, so a view holds no reference into the store's
    // user. Without a user the list is empty.
    QList<AccountVesselRow> list;
    if (const auto &user = m_store.user()) {
        for (const PLVessel &vessel : user->vessels)
            list.append({.id = vessel.id, .name = vessel.name});
    }
    return list;
}

QString AccountState::serverLabel() const
{
    return AuthForms::serverLabel(AppConfig::baseURL());
}

QString AccountState::webAppAddress() const
{
    return LegalLinks::webAppAddress();
}

void AccountState::openLegal(const QString &which) const
{
    // The names are a contract with the QML callers: matching is exact, and any other name opens
    // nothing.
    if (which == u"privacy")
        ExternalLink::open(LegalLinks::privacy());
    else if (which == u"terms")
        ExternalLink::open(LegalLinks::terms());
    else if (which == u"support")
        ExternalLink::open(LegalLinks::support());
    else if (which == u"waitlist")
        ExternalLink::open(LegalLinks::waitlist());
}

void AccountState::selectVessel(const QString &vesselId)
{
    // The view passes only an id, while the store wants the whole vessel, so it is looked up among
    // the user's own vessels. An unknown id, or no user, changes nothing.
    if (const auto &user = m_store.user()) {
        for (const PLVessel &vessel : user->vessels) {
            if (vessel.id == vesselId) {
                Async::spawn(m_store.selectVessel(vessel));
                // The first match ends the search: one selection is started at most, and the list
                // is not walked further once the store has begun its work.
                return;
            }
        }
    }
}

void AccountState::logout()
{
    // The flag belongs to the store, so a sign-out begun elsewhere also makes this call do
    // nothing.
    if (m_store.isSigningOut())
        return; // one sign-out at a time
    Async::spawn(m_store.logout());
}
