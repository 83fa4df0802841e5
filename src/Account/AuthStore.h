#pragma once

#include "Account/InviteCheck.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/PLUser.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class APIClient;
class NetworkMonitor;

/**
 * The account store: who is signed in, which vessel is selected and its device key, and
 * whether a sign-in, a registration or the start-up restore is under way. It restores and
 * ends sessions, signs in and up, switches vessels, runs the account operations, and tells
 * every other store to drop its per-account and per-vessel state through reset handlers.
 * Main thread only.
 */
class AuthStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY userChanged)
    Q_PROPERTY(QString selectedVesselId READ selectedVesselId NOTIFY selectedVesselChanged)
    Q_PROPERTY(QString selectedVesselName READ selectedVesselName NOTIFY selectedVesselChanged)
    Q_PROPERTY(bool isRestoring READ isRestoring NOTIFY isRestoringChanged)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    Q_PROPERTY(QString notice READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(bool hasDeviceKey READ hasDeviceKey NOTIFY deviceKeyChanged)
    Q_PROPERTY(QString deviceKeyError READ deviceKeyErrorText NOTIFY deviceKeyErrorChanged)
    Q_PROPERTY(bool isSigningOut READ isSigningOut NOTIFY isSigningOutChanged)

public:
    using ResetHandler = std::function<void()>;
    using DeviceKeyHandler = std::function<void(const QString &vesselId, const QString &deviceKey)>;

    /** The user default holding the id of the last selected vessel. */
    static constexpr char16_t kVesselIdKey[] = u"pl.vesselId";
    /** The keychain item holding the signed-in account as JSON text. */
    static constexpr char16_t kUserKey[] = u"pl.user";
    /** The user default listing the vessels whose device key this program put in the keychain. */
    static constexpr char16_t kDeviceKeyVesselsKey[] = u"pl.deviceKeyVessels";
    static constexpr char16_t kExpiredNotice[] = u"Votre session a expiré. Reconnectez-vous.";
    static constexpr char16_t kDeletedNotice[] = u"Votre compte a été supprimé.";
    /** Longest wait for the hidden map page at sign-out; the secrets are cleared after it anyway. */
    static constexpr std::chrono::seconds kEngineWaitLimit{5};

    /**
     * What signing out asks of the map engine and its offline store, which this area does not
     * link: the program sets them at start (AppBootstrap), tests pass their own. One not set has
     * nothing to forget.
     */
    struct SignOutHooks
    {
        /** The hidden map page forgets the account's offline data, waiting at most the given time for the page. */
        std::function<QCoro::Task<>(std::chrono::seconds limit)> forgetMapData;
        /** Deletes the offline weather; true when none is left. */
        std::function<QCoro::Task<bool>()> wipeOfflineWeather;
    };

    /** The services a store works with; tests pass their own. */
    struct Services
    {
        APIClient &client;
        Clock &clock;
        NetworkMonitor &network;
        SignOutHooks signOut;
    };

    /** Installs the session-expired hook on `services.client`, replacing any set before. */
    explicit AuthStore(Services services, QObject *parent = nullptr);

    /** The program's instance, created on first use, with no sign-out hooks until the program sets them. */
    [[nodiscard]] static AuthStore &shared();
    /** Replaces the sign-out hooks; main thread, before the next sign-out starts. */
    void setSignOutHooks(SignOutHooks hooks);

    // State.
    [[nodiscard]] const std::optional<PLUser> &user() const { return m_user; }
    [[nodiscard]] const std::optional<PLVessel> &selectedVessel() const { return m_selectedVessel; }
    [[nodiscard]] bool isRestoring() const { return m_isRestoring; }
    /**
     * For tests of the program's shared store, once signed out: restoring again, as the program
     * starts, so that the next test finds the splash a fresh start shows.
     */
    void resetForTests();
    [[nodiscard]] bool isWorking() const { return m_isWorking; }
    [[nodiscard]] const std::optional<QString> &lastError() const { return m_lastError; }
    [[nodiscard]] const std::optional<QString> &notice() const { return m_notice; }
    [[nodiscard]] const std::optional<QString> &deviceKey() const { return m_deviceKey; }
    /** Why the last renewal of the device key failed; none after a renewal that succeeded. */
    [[nodiscard]] const std::optional<QString> &deviceKeyError() const { return m_deviceKeyError; }
    [[nodiscard]] QString deviceKeyErrorText() const { return m_deviceKeyError.value_or(QString()); }
    /** True from the start of a sign-out until its last step. */
    [[nodiscard]] bool isSigningOut() const { return m_isSigningOut; }

    [[nodiscard]] bool hasUser() const { return m_user.has_value(); }
    [[nodiscard]] QString displayName() const { return m_user ? m_user->displayName : QString(); }
    [[nodiscard]] QString selectedVesselId() const { return m_selectedVessel ? m_selectedVessel->id : QString(); }
    [[nodiscard]] QString selectedVesselName() const { return m_selectedVessel ? m_selectedVessel->name : QString(); }
    [[nodiscard]] QString lastErrorText() const { return m_lastError.value_or(QString()); }
    [[nodiscard]] QString noticeText() const { return m_notice.value_or(QString()); }
    [[nodiscard]] bool hasDeviceKey() const { return m_deviceKey.has_value(); }

    // Session restore (never throw).
    /** Shows the cached account at once, then checks the session with the server. */
    QCoro::Task<> restore();
    /** Checks an open session again, when online; a session the server no longer knows expires. */
    QCoro::Task<> revalidate();

    // Sign-in, registration, vessel and device key.
    /** True when signed in; false when refused or while another sign-in runs (text in lastError). */
    QCoro::Task<bool> login(QString email, QString password);
    /** Creates the account from an invitation and signs in, as login() does. */
    QCoro::Task<bool> registerAccount(QString firstName, QString lastName, QString email, QString password,
                                      QString inviteToken);
    /**
     * Takes a new record of the signed-in account and keeps the selected vessel when it is
     * still there; when the selection falls to another vessel, that is a vessel switch.
     */
    void replaceUser(PLUser user);
    /** Switches to `vessel`: reset handlers, then its device key. Nothing when it is the selected one. */
    QCoro::Task<> selectVessel(PLVessel vessel);
    /**
     * Fetches a new key for the selected vessel; the working key stays stored and in use
     * until the new one is stored, and a failure leaves it so with deviceKeyError set.
     */
    QCoro::Task<> refreshDeviceKey();
    /** The server refused the key: fetch a new one. */
    QCoro::Task<> handleDeviceKeyRejected();
    /** Called with (vessel id, key) after each key is obtained for the selected vessel. */
    void onDeviceKey(DeviceKeyHandler handler);
    /** The sign-in flow moved to another screen: the error shown on the one left goes. */
    void clearLastError();

    // Sign-out and reset handlers (never throw).
    /** Runs at every sign-out and at every switch of vessel, in registration order. */
    void onReset(ResetHandler handler);
    /**
     * Signs out: reset handlers, map page, server, then every local secret of the account.
     * Runs once at a time: a call while one runs waits for it to end and does nothing more.
     */
    QCoro::Task<> logout();
    /** Signs out once and leaves the expiry notice; nothing while signed out or already expiring. */
    QCoro::Task<> expireSession();
    /**
     * Signs out, then wipes the offline weather, the program's data and cache folders, the
     * keychain items of the account and of every vessel key, and every setting of the program.
     * Every step is tried; those that failed are named in `notice`.
     */
    QCoro::Task<> forgetEverything();

    // Account operations: throw the client's APIError; leave isWorking, lastError and notice alone.
    QCoro::Task<PLUser> updateProfile(QString firstName, QString lastName);
    QCoro::Task<PLUser> updateEmail(QString email, QString currentPassword);
    /** Returns the name the server stored, which the vessel then carries. */
    QCoro::Task<QString> renameVessel(QString vesselId, QString name);
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword);
    /** Deletes the account on the server, then forgets everything on this machine. */
    QCoro::Task<> deleteAccount(QString password);
    /** The vessel's telemetry as CSV bytes, unchanged. */
    QCoro::Task<QByteArray> exportTelemetryCSV(QString vesselId);
    /** Never throws: any failure reads as an invalid invitation. */
    QCoro::Task<InviteCheck> checkInvite(QString token);
    /** The server's message, if any. */
    QCoro::Task<std::optional<QString>> requestPasswordReset(QString email);
    QCoro::Task<> resetPassword(QString token, QString password);

    /** The French text of any error. */
    [[nodiscard]] static QString describe(std::exception_ptr error);

Q_SIGNALS:
    /** Every assignment of the account, also of an equal one. */
    void userChanged();
    void selectedVesselChanged();
    void isRestoringChanged();
    void isWorkingChanged();
    void lastErrorChanged();
    void noticeChanged();
    void deviceKeyChanged();
    void deviceKeyErrorChanged();
    void isSigningOutChanged();

private:
    /** Sends a PATCH whose reply is the updated user, and adopts that user. */
    QCoro::Task<PLUser> patchUser(QString path, JSONValue body);
    QCoro::Task<bool> openSession(QCoro::Task<PLUser> call);
    void adoptSignedInUser(const PLUser &user);
    void applySelection(const std::optional<QString> &preferred);
    QCoro::Task<> ensureDeviceKey();
    void resetModules();
    void removeDeviceKeys();
    void rememberDeviceKeyVessel(const QString &vesselId);
    [[nodiscard]] std::optional<PLUser> cachedUser() const;
    void cache(const PLUser &user);
    [[nodiscard]] static std::optional<QString> savedVesselId();

    void setUser(std::optional<PLUser> user);
    void setSelectedVessel(std::optional<PLVessel> vessel);
    void setIsRestoring(bool value);
    void setIsWorking(bool value);
    void setLastError(std::optional<QString> text);
    void setNotice(std::optional<QString> text);
    void setDeviceKey(std::optional<QString> key);
    void setDeviceKeyError(std::optional<QString> text);
    void setIsSigningOut(bool value);

    Services m_services;
    std::optional<PLUser> m_user;
    std::optional<PLVessel> m_selectedVessel;
    bool m_isRestoring = true;
    bool m_isWorking = false;
    std::optional<QString> m_lastError;
    std::optional<QString> m_notice;
    std::optional<QString> m_deviceKey;
    std::optional<QString> m_deviceKeyError;
    bool m_isExpiring = false;
    bool m_accountDeleted = false; // until the next sign-in: a late 401 is no expiry
    bool m_isSigningOut = false;
    /** restore() is waiting for the server's session check. */
    bool m_isCheckingSession = false;
    std::vector<ResetHandler> m_resetHandlers;
    std::vector<DeviceKeyHandler> m_deviceKeyHandlers;
    /** Bumped at every change of the selected vessel: a key fetched for an earlier one is not adopted. */
    Generation m_selection;
    /** Bumped when a sign-out begins and when a sign-in opens a session: a late reply about an
     *  earlier session is dropped. */
    Generation m_session;
};
