/*
 * Holds the edited names beside the account kept in AuthStore and turns user actions into
 * coroutines that save or export. Edits are compared with the store on each read, so a successful
 * save needs no step here to clear them: the count falls once the store holds the new values.
 * Saves and exports each have their own flag that refuses a second run, and both write to the same
 * status line. A coroutine may outlive the model, so after each wait it checks a QPointer before
 * touching members. Store changes come in through followAccount, which drops the edits only when
 * the account id changes.
 */
#include "Settings/AccountSettingsModel.h"

#include "Account/AuthStore.h"
#include "Auth/AuthForms.h"
#include "Core/APIClient.h"
#include "Core/Async.h"

#include <QtCore/QPointer>

using AuthForms::trimSpacesAndTabs;

AccountSettingsModel::Services AccountSettingsModel::Services::program()
{
    return {AuthStore::shared(), APIClient::shared(), FileDialogs::saveOne, FileExport::userFile()};
}

AccountSettingsModel::AccountSettingsModel(QObject *parent)
    : AccountSettingsModel(Services::program(), parent)
{
}

AccountSettingsModel::AccountSettingsModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    connect(&m_services.auth, &AuthStore::userChanged, this, &AccountSettingsModel::followAccount);
    connect(&m_services.auth, &AuthStore::selectedVesselChanged, this, &AccountSettingsModel::bump);
    // Recorded before any userChanged arrives, so that followAccount does not take the first
    // refresh of the same account for a switch and discard what was typed.
    m_accountId = accountId();
    reset();
}

bool AccountSettingsModel::signedIn() const
{
    return m_services.auth.user().has_value();
}

QString AccountSettingsModel::displayName() const
{
    return m_services.auth.displayName();
}

QString AccountSettingsModel::email() const
{
    const auto &user = m_services.auth.user();
    return user ? user->email : QString();
}

QString AccountSettingsModel::accountId() const
{
    const auto &user = m_services.auth.user();
    return user ? user->id : QString();
}

void AccountSettingsModel::setFirstName(const QString &text)
{
    if (m_firstName == text)
        return;
    m_firstName = text;
    Q_EMIT editsChanged();
}

void AccountSettingsModel::setLastName(const QString &text)
{
    if (m_lastName == text)
        return;
    m_lastName = text;
    Q_EMIT editsChanged();
}

int AccountSettingsModel::vesselCount() const
{
    const auto &user = m_services.auth.user();
    return user ? int(user->vessels.size()) : 0;
}

QString AccountSettingsModel::selectedVesselId() const
{
    return m_services.auth.selectedVesselId();
}

QVariantMap AccountSettingsModel::vessel(int index) const
{
    const auto &user = m_services.auth.user();
    // A row asked for after the list has shrunk, or after sign-out, gets an empty map instead of
    // an out-of-range read.
    if (!user || index < 0 || index >= int(user->vessels.size()))
        return {};
    const PLVessel &vessel = user->vessels[size_t(index)];
    return {{QStringLiteral("id"), vessel.id},
            {QStringLiteral("storedName"), vessel.name},
            {QStringLiteral("name"), AccountRules::editedName(vessel, m_vesselNames)},
            {QStringLiteral("active"), vessel.id == selectedVesselId()},
            {QStringLiteral("busy"), m_exportBusy == vessel.id},
            {QStringLiteral("exportLabel"), QString(QStringLiteral("Traces de ") + vessel.name + QStringLiteral(" (CSV)"))}};
}

int AccountSettingsModel::changeCount() const
{
    const auto &user = m_services.auth.user();
    return user ? AccountRules::changeCount(*user, m_firstName, m_lastName, m_vesselNames) : 0;
}

QString AccountSettingsModel::setVesselName(const QString &vesselId, const QString &text)
{
    // Cut before the comparison, so typing past the 60th character stores nothing new and raises
    // no signal, while the shortened text is still returned for the field to show.
    const QString kept = AccountRules::firstCharacters(text, AccountRules::kMaxVesselName);
    const auto &user = m_services.auth.user();
    const bool known = user && std::any_of(user->vessels.begin(), user->vessels.end(),
                                           [&](const PLVessel &v) { return v.id == vesselId; });
    if (known && m_vesselNames.value(vesselId) != kept) {
        m_vesselNames.insert(vesselId, kept);
        Q_EMIT editsChanged();
        // Rows are read through vessel(index), an invokable without a notify signal of its own;
        // the revision tells them to read again.
        bump();
    }
    return kept;
}

void AccountSettingsModel::reset()
{
    const auto &user = m_services.auth.user();
    m_firstName = user ? user->firstName : QString();
    m_lastName = user ? user->lastName : QString();
    m_vesselNames.clear();
    if (user) {
        // Every vessel gets an entry equal to its stored name, so a field the user clears is kept
        // as an empty edit, distinct from a vessel without an entry, for which editedName falls
        // back to the stored name.
        for (const PLVessel &vessel : user->vessels)
            m_vesselNames.insert(vessel.id, vessel.name);
    }
    Q_EMIT editsChanged();
    bump();
}

void AccountSettingsModel::cancelEdits()
{
    if (!signedIn())
        return;
    reset();
    setStatus(std::nullopt);
}

void AccountSettingsModel::save()
{
    const auto &user = m_services.auth.user();
    if (!user || m_saving)
        return;
    // Checked before anything is sent and before the saving flag rises, so a refusal leaves the
    // pane ready for another try.
    if (const auto refusal = AccountRules::saveRefusal(*user, m_firstName, m_lastName, m_vesselNames)) {
        setStatus(Status{false, *refusal});
        return;
    }
    // The job holds its own copy of the user and of the changed vessels, because the store's
    // account can be replaced while the requests are awaited. The list of vessels to rename is
    // therefore fixed at this point.
    SaveJob job{trimSpacesAndTabs(m_firstName), trimSpacesAndTabs(m_lastName), *user,
                AccountRules::changedVessels(*user, m_vesselNames)};
    setSaving(true);
    setStatus(std::nullopt);
    Async::spawn(runSave(std::move(job)));
}

QCoro::Task<> AccountSettingsModel::runSave(SaveJob job)
{
    const QPointer<AccountSettingsModel> self(this);
    // Taken while the model is surely alive: after the first wait, reading m_services through a
    // destroyed model would be invalid, yet the remaining renames still need the store.
    AuthStore &auth = m_services.auth;
    // Names typed during the save are taken when their vessel's turn comes; once the pane is
    // gone, the names it had when the save started.
    AccountRules::VesselNames names = m_vesselNames;
    QStringList failures;
    // The profile request is skipped when only vessels changed.
    if (job.first != job.user.firstName || job.last != job.user.lastName) {
        try {
            (void)co_await auth.updateProfile(job.first, job.last);
        } catch (...) {
            // A failure is collected and the work goes on, so one refused rename does not stop the
            // next ones. With three vessels and the second refused, the first and third are still
            // sent and the status carries one failure.
            failures.append(AuthStore::describe(std::current_exception()));
        }
    }
    for (const PLVessel &vessel : job.changed) {
        if (self)
            names = self->m_vesselNames;
        const QString name = trimSpacesAndTabs(names.value(vessel.id));
        try {
            (void)co_await auth.renameVessel(vessel.id, name);
        } catch (...) {
            failures.append(vessel.name + QStringLiteral(" : ") + AuthStore::describe(std::current_exception()));
        }
    }
    if (!self)
        co_return;
    setStatus(Status{failures.isEmpty(), AccountRules::saveOutcome(failures)});
    setSaving(false);
}

void AccountSettingsModel::selectVessel(const QString &vesselId)
{
    const auto &user = m_services.auth.user();
    if (!user)
        return;
    for (const PLVessel &vessel : user->vessels) {
        if (vessel.id == vesselId) {
            Async::spawn(m_services.auth.selectVessel(vessel));
            return;
        }
    }
}

void AccountSettingsModel::logout()
{
    Async::spawn(m_services.auth.logout());
}

void AccountSettingsModel::showSaved(const QString &text)
{
    setStatus(Status{true, text});
}

void AccountSettingsModel::exportAccount()
{
    // The closure captures the client, not the model, so the fetch does not depend on the pane
    // staying open.
    APIClient *client = &m_services.client;
    Async::spawn(runExport(QStringLiteral("account"), QStringLiteral("Exporter mes données"),
                           QStringLiteral("pelorin-export.json"), {QStringLiteral("JSON (*.json)")},
                           [client] { return client->accountExport(); }));
}

void AccountSettingsModel::exportTraces(const QString &vesselId)
{
    const auto &user = m_services.auth.user();
    if (!user)
        return;
    const auto found = std::find_if(user->vessels.begin(), user->vessels.end(),
                                    [&](const PLVessel &v) { return v.id == vesselId; });
    if (found == user->vessels.end())
        return;
    AuthStore *auth = &m_services.auth;
    Async::spawn(runExport(vesselId, QStringLiteral("Exporter les traces"), AccountRules::traceFileName(found->name),
                           {QStringLiteral("CSV (*.csv)")},
                           [auth, vesselId] { return auth->exportTelemetryCSV(vesselId); }));
}

QCoro::Task<> AccountSettingsModel::runExport(QString key, QString title, QString name, QStringList filters,
                                              std::function<QCoro::Task<QByteArray>()> fetch)
{
    // Tested before any state is touched, so a refused second export leaves the first one's key
    // and status as they are.
    if (m_exportRunning)
        co_return; // one export at a time: the section is disabled meanwhile
    const QPointer<AccountSettingsModel> self(this);
    setExport(key, true);
    setStatus(std::nullopt);
    QByteArray bytes;
    try {
        // Called inside the try, so an exception thrown while the fetch is being created is
        // reported like one thrown while it is awaited.
        QCoro::Task<QByteArray> fetching = fetch();
        bytes = co_await std::move(fetching);
    } catch (...) {
        if (self) {
            setStatus(Status{false, AuthStore::describe(std::current_exception())});
            setExport(QString(), false);
        }
        co_return;
    }
    if (!self)
        co_return;
    // The key is cleared but running stays true: the row stops showing as busy while the save
    // panel is open, and a new export is still refused until offerFile finishes.
    setExport(QString(), true);
    offerFile(std::move(bytes), title, name, filters);
}

void AccountSettingsModel::offerFile(QByteArray bytes, const QString &title, const QString &name,
                                     const QStringList &filters)
{
    // With no save panel to ask, the export ends here; the flag must still be lowered or every
    // later export would be refused.
    if (!m_services.saveFile) {
        setExport(QString(), false);
        return;
    }
    FileExport::saveAndWrite(this, m_services.saveFile, title, name, filters, [bytes = std::move(bytes)] { return bytes; },
                             m_services.writeFile, [this](std::optional<bool> written) {
                                 // Three outcomes arrive: empty for a cancelled panel, false for a
                                 // failed write, true for success. An empty optional does not
                                 // equal false, so only the failed write sets a status.
                                 if (written == false)
                                     setStatus(Status{false, kWriteFailedText});
                                 setExport(QString(), false); // cancelled: nothing written, nothing said
                             });
}

void AccountSettingsModel::followAccount()
{
    const QString id = accountId();
    if (id != m_accountId) {
        m_accountId = id;
        reset(); // another account: none of the edits belong to it
    }
    // Raised even when the id is unchanged, since the address, the vessels or the stored names
    // that the edits are compared with may be new.
    Q_EMIT accountChanged();
    Q_EMIT editsChanged();
    bump();
}

void AccountSettingsModel::bump()
{
    ++m_revision;
    Q_EMIT revisionChanged();
}

void AccountSettingsModel::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT savingChanged();
}

void AccountSettingsModel::setStatus(std::optional<Status> status)
{
    // Only clearing an already empty status is silent. Setting one notifies even if its text is
    // the same as before.
    if (!m_status && !status)
        return;
    m_status = std::move(status);
    Q_EMIT statusChanged();
}

void AccountSettingsModel::setExport(QString busy, bool running)
{
    if (m_exportBusy == busy && m_exportRunning == running)
        return;
    m_exportBusy = std::move(busy);
    m_exportRunning = running;
    Q_EMIT exportChanged();
    // The "busy" entry of vessel(index) depends on the export key, so the rows have to be read
    // again.
    bump();
}
