// The account store's sign-out, session expiry, wipe of the device's data and reset handlers.

#include "Account/AuthStore.h"

#include "Core/APIClient.h"
#include "Core/Keychain.h"
#include "Core/PoolWork.h"

#include <QCoro/QCoroSignal>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

void AuthStore::onReset(ResetHandler handler)
{
    m_resetHandlers.push_back(std::move(handler));
}

void AuthStore::resetModules()
{
    setDeviceKeyError(std::nullopt); // a failed renewal concerns the vessel or account being left
    const auto handlers = m_resetHandlers; // a handler may register another: it runs next time
    for (const ResetHandler &handler : handlers)
        handler();
}

QCoro::Task<> AuthStore::logout()
{
    const QPointer<AuthStore> self(this);
    if (m_isSigningOut) {
        // A second sign-out would clear whatever session is opened after the first one ends.
        while (self && self->m_isSigningOut)
            co_await qCoro(this, &AuthStore::isSigningOutChanged);
        co_return;
    }
    setIsSigningOut(true);
    m_session.bump();
    resetModules();
    // The map page forgets its offline data; a page that never gets ready must not keep the
    // account's secrets on this machine, so the wait is bounded. Without a page there is
    // nothing to forget.
    if (m_services.signOut.forgetMapData) {
        QCoro::Task<> forgetting = m_services.signOut.forgetMapData(kEngineWaitLimit);
        try {
            co_await std::move(forgetting);
        } catch (const std::exception &) {
            // the page's answer changes nothing here
        }
        if (!self)
            co_return;
    }
    co_await m_services.client.logout();
    if (!self)
        co_return;
    removeDeviceKeys();
    Keychain::remove(QString::fromUtf16(kUserKey));
    QSettings().remove(QString::fromUtf16(kVesselIdKey));
    setUser(std::nullopt);
    setSelectedVessel(std::nullopt);
    setDeviceKey(std::nullopt);
    setLastError(std::nullopt);
    if (m_isCheckingSession)
        setIsRestoring(false); // the restore's server check no longer matters: the state is known
    setIsSigningOut(false);
}

void AuthStore::removeDeviceKeys()
{
    QSettings settings;
    QStringList ids = settings.value(QString::fromUtf16(kDeviceKeyVesselsKey)).toStringList();
    if (m_selectedVessel)
        ids.append(m_selectedVessel->id);
    if (m_user) {
        for (const PLVessel &vessel : m_user->vessels)
            ids.append(vessel.id);
    }
    const QSet<QString> unique(ids.begin(), ids.end());
    for (const QString &id : unique)
        Keychain::remove(PLStorageKey::device(id));
    settings.remove(QString::fromUtf16(kDeviceKeyVesselsKey));
}

void AuthStore::rememberDeviceKeyVessel(const QString &vesselId)
{
    QSettings settings;
    QStringList ids = settings.value(QString::fromUtf16(kDeviceKeyVesselsKey)).toStringList();
    if (ids.contains(vesselId))
        return;
    ids.append(vesselId);
    settings.setValue(QString::fromUtf16(kDeviceKeyVesselsKey), ids);
}

QCoro::Task<> AuthStore::expireSession()
{
    if (!m_user || m_isExpiring)
        co_return; // a burst of 401 answers ends the session once
    const QPointer<AuthStore> self(this);
    m_isExpiring = true;
    co_await logout();
    if (!self)
        co_return;
    if (!m_accountDeleted)
        setNotice(QString::fromUtf16(kExpiredNotice));
    m_isExpiring = false;
}

QCoro::Task<> AuthStore::forgetEverything()
{
    const QPointer<AuthStore> self(this);
    // The secrets the sign-out removes are checked afterwards, so their keys are read first.
    QStringList secrets{QString::fromUtf16(kUserKey), QString::fromUtf16(APIClient::kSessionKey)};
    QStringList vesselIds = QSettings().value(QString::fromUtf16(kDeviceKeyVesselsKey)).toStringList();
    if (m_user) {
        for (const PLVessel &vessel : m_user->vessels)
            vesselIds.append(vessel.id);
    }
    if (m_selectedVessel)
        vesselIds.append(m_selectedVessel->id);
    for (const QString &id : vesselIds)
        secrets.append(PLStorageKey::device(id));
    co_await logout();
    if (!self)
        co_return;
    // Every step is tried whatever the one before it did; what could not be done is said on
    // the sign-in screen, never left silently on this computer.
    QStringList failures;
    if (m_services.signOut.wipeOfflineWeather) {
        QCoro::Task<bool> wiping = m_services.signOut.wipeOfflineWeather();
        const bool wiped = co_await std::move(wiping);
        if (!self)
            co_return;
        if (!wiped)
            failures.append(QStringLiteral("la météo hors ligne"));
    }
    const QStringList folders{QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                              QStandardPaths::writableLocation(QStandardPaths::CacheLocation)};
    QCoro::Task<bool> removing = PoolWork::run([folders] {
        bool removed = true;
        for (const QString &folder : folders) {
            if (!folder.isEmpty())
                removed = QDir(folder).removeRecursively() && removed;
        }
        return removed;
    });
    const bool filesRemoved = co_await std::move(removing);
    if (!self)
        co_return;
    if (!filesRemoved)
        failures.append(QStringLiteral("les fichiers du compte"));
    bool secretsRemoved = true;
    for (const QString &key : secrets) {
        Keychain::remove(key);
        secretsRemoved = !Keychain::get(key) && secretsRemoved;
    }
    if (!secretsRemoved)
        failures.append(QStringLiteral("le trousseau"));
    QSettings settings;
    settings.clear(); // the program's own settings only: the server address and the theme go too
    settings.sync();
    if (settings.status() != QSettings::NoError)
        failures.append(QStringLiteral("les réglages"));
    if (!failures.isEmpty()) {
        setNotice(QStringLiteral("Votre compte est supprimé, mais cet ordinateur n’a pas pu effacer ")
                  + failures.join(QStringLiteral(", ")) + QStringLiteral(". Effacez-les avant de confier cet ordinateur."));
    } else {
        setNotice(QString::fromUtf16(kDeletedNotice));
    }
}
