#pragma once

#include "Core/AtomicFile.h"
#include "Design/FileDialogs.h"
#include "Design/FileExport.h"
#include "Settings/AccountRules.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QVariantMap>
#include <QtQml/qqml.h>

#include <functional>

class APIClient;
class AuthStore;

/**
 * The account pane's state: the edited names against the signed-in account, the save of all
 * pending edits, the choice of the active vessel, the sign-out, and the exports of "Mes
 * données" (the bytes fetched, then the save panel, then the file written off the GUI thread).
 * Edits are kept by vessel id, so a name typed for one vessel goes to that vessel alone. The
 * account stays in the store; the pane only compares with it. Main thread.
 */
class AccountSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY accountChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY accountChanged)
    Q_PROPERTY(QString email READ email NOTIFY accountChanged)
    Q_PROPERTY(QString accountId READ accountId NOTIFY accountChanged)
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY editsChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY editsChanged)
    /** The account's vessels in its order; rows are read with `vessel(index)`. */
    Q_PROPERTY(int vesselCount READ vesselCount NOTIFY accountChanged)
    /** Raised by every change of the account, the selection or the edits: rows read again. */
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(QString selectedVesselId READ selectedVesselId NOTIFY revisionChanged)
    Q_PROPERTY(int changeCount READ changeCount NOTIFY editsChanged)
    Q_PROPERTY(QString changeSummary READ changeSummary NOTIFY editsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY statusChanged)
    Q_PROPERTY(bool statusOk READ statusOk NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    /** "account" or a vessel id while that export is fetched; empty otherwise. */
    Q_PROPERTY(QString exportBusy READ exportBusy NOTIFY exportChanged)
    /** True from an export's start until its file is written or given up: the section is disabled. */
    Q_PROPERTY(bool exportRunning READ exportRunning NOTIFY exportChanged)

public:
    static inline const QString kWriteFailedText = AtomicFile::kUserFileFailedText;

    struct Services
    {
        AuthStore &auth;
        APIClient &client;
        FileDialogs::SaveOne saveFile;
        FileExport::Writer writeFile;

        /** Over the shared account store and client, the program's save panel and user-file writer. */
        [[nodiscard]] static Services program();
    };

    explicit AccountSettingsModel(QObject *parent = nullptr);
    AccountSettingsModel(Services services, QObject *parent);

    /** For view tests: the save panel the exports ask. */
    void setSavePanel(FileDialogs::SaveOne saveFile) { m_services.saveFile = std::move(saveFile); }

    [[nodiscard]] bool signedIn() const;
    [[nodiscard]] QString displayName() const;
    [[nodiscard]] QString email() const;
    [[nodiscard]] QString accountId() const;
    [[nodiscard]] const QString &firstName() const { return m_firstName; }
    void setFirstName(const QString &text);
    [[nodiscard]] const QString &lastName() const { return m_lastName; }
    void setLastName(const QString &text);
    [[nodiscard]] int vesselCount() const;
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] QString selectedVesselId() const;
    /** {id, storedName, name (as edited), active, busy (its traces export runs)} of the vessel at `index`. */
    [[nodiscard]] Q_INVOKABLE QVariantMap vessel(int index) const;
    [[nodiscard]] const AccountRules::VesselNames &vesselNames() const { return m_vesselNames; }
    [[nodiscard]] int changeCount() const;
    [[nodiscard]] QString changeSummary() const { return AccountRules::changeSummary(changeCount()); }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool hasStatus() const { return m_status.has_value(); }
    [[nodiscard]] bool statusOk() const { return m_status && m_status->ok; }
    [[nodiscard]] QString statusText() const { return m_status ? m_status->text : QString(); }
    [[nodiscard]] const QString &exportBusy() const { return m_exportBusy; }
    [[nodiscard]] bool exportRunning() const { return m_exportRunning; }

    /** Stores the first 60 characters of `text` as the vessel's edited name and returns them, for the field. */
    Q_INVOKABLE QString setVesselName(const QString &vesselId, const QString &text);
    /** Loads the edited values from the account; the status and the save stay as they are. */
    Q_INVOKABLE void reset();
    /** "Annuler": the account's values back in the fields and the status line cleared. */
    Q_INVOKABLE void cancelEdits();
    /** Checks the edits and starts their save (profile, then each changed vessel in order). */
    Q_INVOKABLE void save();
    /** Makes the account's vessel with that id the active one; nothing for the one already active. */
    Q_INVOKABLE void selectVessel(const QString &vesselId);
    /** Signs out (after the pane's confirmation). */
    Q_INVOKABLE void logout();
    /** A sheet has saved: its sentence in green on the status line. */
    Q_INVOKABLE void showSaved(const QString &text);
    /** "Exporter mes données": the account as JSON, proposed as "pelorin-export.json". */
    Q_INVOKABLE void exportAccount();
    /** The vessel's traces as CSV, proposed as "traces-<name>.csv". */
    Q_INVOKABLE void exportTraces(const QString &vesselId);

Q_SIGNALS:
    void accountChanged();
    void editsChanged();
    void revisionChanged();
    void savingChanged();
    void statusChanged();
    void exportChanged();

private:
    struct Status
    {
        bool ok = false;
        QString text;
    };
    struct SaveJob
    {
        QString first;
        QString last;
        PLUser user;
        std::vector<PLVessel> changed;
    };

    QCoro::Task<> runSave(SaveJob job);
    QCoro::Task<> runExport(QString key, QString title, QString name, QStringList filters,
                            std::function<QCoro::Task<QByteArray>()> fetch);
    void offerFile(QByteArray bytes, const QString &title, const QString &name, const QStringList &filters);
    void followAccount();
    void bump();
    void setSaving(bool saving);
    void setStatus(std::optional<Status> status);
    void setExport(QString busy, bool running);

    Services m_services;
    QString m_accountId;
    QString m_firstName;
    QString m_lastName;
    AccountRules::VesselNames m_vesselNames;
    bool m_saving = false;
    std::optional<Status> m_status;
    QString m_exportBusy;
    bool m_exportRunning = false;
    int m_revision = 0;
};
