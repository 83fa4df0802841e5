// The account store's state, its session restore, sign-in and registration, the vessel
// selection and the device key.

#include "Account/AuthStore.h"

#include "Core/APIClient.h"
#include "Core/Keychain.h"
#include "Core/NetworkMonitor.h"

#include <QtCore/QPointer>
#include <QtCore/QSettings>

#include <algorithm>

AuthStore::AuthStore(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    const QPointer<AuthStore> self(this);
    m_services.client.setOnSessionExpired([self] {
        // Called from inside the client's request; the expiry runs later, as its own task.
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self)
                    Async::spawn(self->expireSession());
            },
            Qt::QueuedConnection);
    });
}

AuthStore &AuthStore::shared()
{
    static AuthStore *instance = new AuthStore({APIClient::shared(), Clock::shared(), NetworkMonitor::shared(), {}});
    return *instance;
}

void AuthStore::setSignOutHooks(SignOutHooks hooks)
{
    m_services.signOut = std::move(hooks);
}

QCoro::Task<> AuthStore::restore()
{
    const QPointer<AuthStore> self(this);
    setIsRestoring(true);
    if (auto cached = cachedUser()) {
        setUser(std::move(cached));
        applySelection(savedVesselId());
    }
    if (!m_services.client.isAuthenticated()) {
        setIsRestoring(false); // a cached account without a session stays shown
        co_return;
    }
    const Generation::Ticket session = m_session.ticket();
    std::optional<PLUser> account;
    bool sessionGone = false;
    m_isCheckingSession = true;
    try {
        account = co_await m_services.client.me();
        sessionGone = !account;
    } catch (const APIError &error) {
        sessionGone = error.kind() == APIError::Kind::Unauthorized;
    }
    if (!self)
        co_return;
    m_isCheckingSession = false;
    if (!m_session.isCurrent(session)) {
        // A sign-out or a sign-in came first: the reply speaks of a session that is gone.
        setIsRestoring(false);
        co_return;
    }
    if (account) {
        setUser(account);
        cache(*account);
        applySelection(savedVesselId());
        co_await ensureDeviceKey();
    } else if (sessionGone) {
        co_await logout();
    } else {
        setLastError(std::nullopt); // offline or server trouble: the cached account stays, silently
    }
    if (self)
        setIsRestoring(false);
}

QCoro::Task<> AuthStore::revalidate()
{
    if (!m_user || !m_services.client.isAuthenticated() || !m_services.network.isOnline())
        co_return;
    const QPointer<AuthStore> self(this);
    const Generation::Ticket session = m_session.ticket();
    std::optional<PLUser> account;
    try {
        account = co_await m_services.client.me();
    } catch (const APIError &) {
        co_return; // a 401 has already reached expireSession() through the client
    }
    if (self && !account && m_session.isCurrent(session))
        co_await expireSession();
}

QCoro::Task<bool> AuthStore::login(QString email, QString password)
{
    if (m_isWorking)
        co_return false;
    setIsWorking(true);
    setLastError(std::nullopt);
    setNotice(std::nullopt);
    m_accountDeleted = false;
    co_return co_await openSession(m_services.client.login(std::move(email), std::move(password)));
}

QCoro::Task<bool> AuthStore::registerAccount(QString firstName, QString lastName, QString email, QString password,
                                             QString inviteToken)
{
    if (m_isWorking)
        co_return false;
    setIsWorking(true);
    setLastError(std::nullopt); // a pending expiry notice stays
    co_return co_await openSession(m_services.client.registerAccount(std::move(firstName), std::move(lastName),
                                                                     std::move(email), std::move(password),
                                                                     std::move(inviteToken)));
}

QCoro::Task<bool> AuthStore::openSession(QCoro::Task<PLUser> call)
{
    const QPointer<AuthStore> self(this);
    std::exception_ptr failure;
    try {
        const PLUser user = co_await std::move(call);
        if (!self)
            co_return false;
        adoptSignedInUser(user);
        co_await ensureDeviceKey();
        if (self)
            setIsWorking(false);
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    setLastError(describe(failure));
    setIsWorking(false);
    co_return false;
}

void AuthStore::adoptSignedInUser(const PLUser &user)
{
    m_session.bump();
    setUser(user);
    cache(user);
    // A fresh sign-in starts on the account's first vessel, whatever an earlier session chose.
    if (user.vessels.empty()) {
        setSelectedVessel(std::nullopt);
        return;
    }
    setSelectedVessel(user.vessels.front());
    QSettings().setValue(QString::fromUtf16(kVesselIdKey), user.vessels.front().id);
}

void AuthStore::replaceUser(PLUser user)
{
    const std::optional<QString> previous = m_selectedVessel ? std::optional(m_selectedVessel->id) : std::nullopt;
    const bool keepsSelection = !previous || std::any_of(user.vessels.begin(), user.vessels.end(), [&](const PLVessel &v) {
        return v.id == *previous;
    });
    // The selected vessel left the account: moving to another one is a switch of vessel,
    // so every store drops the old vessel's state and the new vessel gets its own key.
    if (!keepsSelection)
        resetModules();
    cache(user);
    setUser(std::move(user));
    applySelection(previous);
    if (keepsSelection)
        return;
    setDeviceKey(std::nullopt);
    Async::spawn(ensureDeviceKey());
}

void AuthStore::applySelection(const std::optional<QString> &preferred)
{
    if (!m_user || m_user->vessels.empty()) {
        setSelectedVessel(std::nullopt);
        return;
    }
    const auto &vessels = m_user->vessels;
    auto chosen = vessels.begin();
    if (preferred) {
        const auto match = std::find_if(vessels.begin(), vessels.end(), [&](const PLVessel &v) { return v.id == *preferred; });
        if (match != vessels.end())
            chosen = match;
    }
    const PLVessel vessel = *chosen;
    setSelectedVessel(vessel);
    QSettings().setValue(QString::fromUtf16(kVesselIdKey), vessel.id);
}

QCoro::Task<> AuthStore::selectVessel(PLVessel vessel)
{
    if (m_selectedVessel && m_selectedVessel->id == vessel.id)
        co_return;
    resetModules();
    const QString id = vessel.id;
    setSelectedVessel(std::move(vessel));
    setDeviceKey(std::nullopt);
    QSettings().setValue(QString::fromUtf16(kVesselIdKey), id);
    co_await ensureDeviceKey();
}

QCoro::Task<> AuthStore::ensureDeviceKey()
{
    if (!m_selectedVessel)
        co_return;
    const QString vesselId = m_selectedVessel->id;
    const QString item = PLStorageKey::device(vesselId);
    const Generation::Ticket ticket = m_selection.ticket();
    std::optional<QString> key = Keychain::get(item);
    if (!key) {
        const QPointer<AuthStore> self(this);
        try {
            key = co_await m_services.client.deviceKey(vesselId);
        } catch (const std::exception &) {
            if (self && m_selection.isCurrent(ticket))
                setDeviceKey(std::nullopt); // the next restore, sign-in, switch or refresh asks again
            co_return;
        }
        // A key that arrives after the user moved to another vessel (or signed out) is
        // neither adopted nor kept: the secret would outlive the selection it was asked for.
        if (!self || !m_selection.isCurrent(ticket))
            co_return;
        Keychain::set(*key, item);
        rememberDeviceKeyVessel(vesselId);
    }
    setDeviceKey(key);
    const auto handlers = m_deviceKeyHandlers; // a handler may register another
    for (const DeviceKeyHandler &handler : handlers)
        handler(vesselId, *key);
}

QCoro::Task<> AuthStore::refreshDeviceKey()
{
    if (!m_selectedVessel)
        co_return;
    // The working key stays in the keychain and in use until its successor is stored: a
    // renewal that fails (offline, server refusal) must not stop the tracker.
    const QString vesselId = m_selectedVessel->id;
    const Generation::Ticket ticket = m_selection.ticket();
    const QPointer<AuthStore> self(this);
    QString key;
    try {
        key = co_await m_services.client.deviceKey(vesselId);
    } catch (const std::exception &) {
        if (self && m_selection.isCurrent(ticket))
            setDeviceKeyError(QStringLiteral("La clé du bord n’a pas pu être renouvelée : %1")
                                  .arg(describe(std::current_exception())));
        co_return;
    }
    if (!self || !m_selection.isCurrent(ticket))
        co_return;
    Keychain::set(key, PLStorageKey::device(vesselId));
    rememberDeviceKeyVessel(vesselId);
    setDeviceKeyError(std::nullopt);
    setDeviceKey(key);
    const auto handlers = m_deviceKeyHandlers; // a handler may register another
    for (const DeviceKeyHandler &handler : handlers)
        handler(vesselId, key);
}

QCoro::Task<> AuthStore::handleDeviceKeyRejected()
{
    if (!m_selectedVessel)
        co_return;
    // A refused key is worth nothing: it goes at once and a new one is fetched.
    Keychain::remove(PLStorageKey::device(m_selectedVessel->id));
    setDeviceKey(std::nullopt);
    co_await ensureDeviceKey();
}

void AuthStore::onDeviceKey(DeviceKeyHandler handler)
{
    m_deviceKeyHandlers.push_back(std::move(handler));
}

std::optional<PLUser> AuthStore::cachedUser() const
{
    const auto text = Keychain::get(QString::fromUtf16(kUserKey));
    if (!text)
        return std::nullopt;
    try {
        return JSONDecode::decode<PLUser>(text->toUtf8());
    } catch (const JSONDecodeError &) {
        return std::nullopt; // an unreadable copy counts as none; the next sign-in replaces it
    }
}

void AuthStore::cache(const PLUser &user)
{
    Keychain::set(QString::fromUtf8(user.toJSON().data()), QString::fromUtf16(kUserKey));
}

std::optional<QString> AuthStore::savedVesselId()
{
    const QVariant value = QSettings().value(QString::fromUtf16(kVesselIdKey));
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

QString AuthStore::describe(std::exception_ptr error)
{
    return APIError::describe(std::move(error));
}

void AuthStore::setUser(std::optional<PLUser> user)
{
    m_user = std::move(user);
    Q_EMIT userChanged(); // the record has no equality: every assignment is news
}

void AuthStore::setSelectedVessel(std::optional<PLVessel> vessel)
{
    if (m_selectedVessel == vessel)
        return;
    const bool sameId = m_selectedVessel && vessel && m_selectedVessel->id == vessel->id;
    m_selectedVessel = std::move(vessel);
    if (!sameId)
        m_selection.bump();
    Q_EMIT selectedVesselChanged();
}

void AuthStore::resetForTests()
{
    setIsRestoring(true);
}

void AuthStore::setIsRestoring(bool value)
{
    if (m_isRestoring == value)
        return;
    m_isRestoring = value;
    Q_EMIT isRestoringChanged();
}

void AuthStore::setIsWorking(bool value)
{
    if (m_isWorking == value)
        return;
    m_isWorking = value;
    Q_EMIT isWorkingChanged();
}

void AuthStore::setDeviceKeyError(std::optional<QString> text)
{
    if (m_deviceKeyError == text)
        return;
    m_deviceKeyError = std::move(text);
    Q_EMIT deviceKeyErrorChanged();
}

void AuthStore::setLastError(std::optional<QString> text)
{
    if (m_lastError == text)
        return;
    m_lastError = std::move(text);
    Q_EMIT lastErrorChanged();
}

void AuthStore::setNotice(std::optional<QString> text)
{
    if (m_notice == text)
        return;
    m_notice = std::move(text);
    Q_EMIT noticeChanged();
}

void AuthStore::setDeviceKey(std::optional<QString> key)
{
    if (m_deviceKey == key)
        return;
    m_deviceKey = std::move(key);
    Q_EMIT deviceKeyChanged();
}

void AuthStore::setIsSigningOut(bool value)
{
    if (m_isSigningOut == value)
        return;
    m_isSigningOut = value;
    Q_EMIT isSigningOutChanged();
}

void AuthStore::clearLastError()
{
    setLastError(std::nullopt);
}
