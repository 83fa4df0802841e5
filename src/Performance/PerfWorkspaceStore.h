#pragma once

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/AtomicFile.h"
#include "Design/FileDialogs.h"
#include "Performance/PerfModels.h"
#include "Performance/PerfReadings.h"
#include "Performance/PerfSave.h"

#include <QCoro/QCoroTask>
#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;

/** The message line of the performance screen: a French text and whether it tells of a failure. */
struct PerfNotice
{
    QString text;
    bool error = false;
    /** Where it is told: beside the control that caused it ("import", "learning"), the screen's banner when empty. */
    QString place = {};

    friend bool operator==(const PerfNotice &, const PerfNotice &) = default;
};

/** The user and vessel a workspace belongs to; no user means this computer only. */
struct PerfWorkspaceKey
{
    std::optional<QString> user;
    QString vessel;

    friend bool operator==(const PerfWorkspaceKey &, const PerfWorkspaceKey &) = default;
};

/**
 * The performance workspace of one user and vessel while it is shown and edited, in three
 * copies kept in step: in memory with 30 steps of undo and redo, as the local draft (the
 * account's folder under the offline store's "performance", PerfFiles), and on the account
 * ("vessels/{id}/performance"), where each save adds a version and the server a revision.
 *
 * The draft is read, encoded and written on the file thread handed in (the offline store's),
 * one write at a time: a write asked while one runs waits, and a later one for the same file
 * takes its place, so the latest lands last and a kill loses at most the write under way and
 * the one waiting; the main thread only copies a pointer. A draft that does not read is moved aside whole, as
 * "<name>-unreadable-<ms>.json", and never written over. A change of key (attach, sign-out)
 * bumps the generation: a late reply of the account or the disk for another key is dropped.
 * One save or account reload runs at a time; a second one asked meanwhile is refused. Edits
 * made while a save runs are kept: the saved copy is installed only when none came.
 * Failures end in the French notice; none changes the account copy or loses the draft.
 * Main thread only.
 */
class PerfWorkspaceStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(bool noticeError READ noticeError NOTIFY noticeChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY stacksChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY stacksChanged)

public:
    static constexpr int kUndoLimit = 30;
    static constexpr size_t kVersionLimit = PerfSave::kVersionLimit;
    static constexpr qint64 kImportLimit = 2'000'000;
    /** A draft larger than this is no workspace of ours: it is moved aside unread. */
    static constexpr qint64 kDraftLimit = 16 * 1024 * 1024;
    static constexpr double kFetchTimeout = 20;
    static constexpr double kSaveTimeout = 30;

    static inline const QString kUnreadableDraftText = QStringLiteral(
        "Le brouillon local est illisible. Il n’a pas été remplacé ; importez une sauvegarde ou rechargez le compte.");
    static inline const QString kConflictText = QStringLiteral(
        "Une autre version existe sur le compte. Exportez votre brouillon, puis rechargez le compte pour éviter d’écraser une modification.");
    static inline const QString kBadRevisionText = QStringLiteral("Révision serveur invalide.");
    static inline const QString kBadLocalRevisionText = QStringLiteral("Révision locale invalide.");
    static inline const QString kNoAccountWorkspaceText = QStringLiteral("Aucun atelier enregistré sur le compte.");
    static inline const QString kImportTooLargeText = QStringLiteral("2 Mo maximum par import.");
    static inline const QString kImportUnreadableText = QStringLiteral("Ce fichier ne peut pas être lu.");
    static inline const QString kImportNotBackupText = QStringLiteral("Ce fichier n’est pas une sauvegarde d’atelier lisible.");
    static inline const QString kStorageText =
        QStringLiteral("Stockage local indisponible. Exportez votre atelier ou enregistrez-le sur votre compte.");
    static inline const QString kReadFailedText =
        QStringLiteral("Impossible de lire l’atelier du compte. Votre brouillon local est conservé.");
    static inline const QString kSaveFailedText =
        QStringLiteral("Impossible d’enregistrer l’atelier du compte. Votre brouillon local est conservé.");
    static inline const QString kExpiredText =
        QStringLiteral("Votre session a expiré. Reconnectez-vous ; votre brouillon local est conservé.");
    static inline const QString kForbiddenText =
        QStringLiteral("Ce bateau n’est pas associé à votre compte. Votre brouillon local est conservé.");
    static inline const QString kMissingRouteText = QStringLiteral(
        "La sauvegarde de performance est absente du serveur. Redémarrez le serveur Pelorin après sa mise à jour. Votre brouillon local est conservé.");
    static inline const QString kSavedAccountText =
        QStringLiteral("Version enregistrée sur votre compte et disponible sur vos appareils.");
    static inline const QString kSavedDeviceText =
        QStringLiteral("Version enregistrée sur cet appareil. Exportez une sauvegarde pour la partager.");
    static inline const QString kImportedText = QStringLiteral(
        "Polaire importée. Vos cibles et analyses utilisent maintenant cette référence ; Annuler revient en arrière.");
    static inline const QString kReloadedText =
        QStringLiteral("Version du compte chargée. Le brouillon précédent reste accessible avec Annuler.");
    static inline const QString kRestoredText = QStringLiteral("Polaire restaurée. Enregistrez pour créer une nouvelle version.");
    static inline const QString kFirstVersionLabel = PerfSave::kFirstVersionLabel;
    static inline const QString kNextVersionLabel = PerfSave::kNextVersionLabel;
    static inline const QString kImportTitle = QStringLiteral("Importer une polaire");

    /** Runs file work off the main thread, after the work handed before it (the offline store's file thread). */
    using FileThread = std::function<QFuture<void>(std::function<void()>)>;
    /** Replaces a file with the bytes given (AtomicFile::write unless a test hands another). File thread. */
    using FileWriter = std::function<bool(const QString &path, const QByteArray &bytes, AtomicFile::WriteError *error)>;

    /** `folder` is the offline store's "performance"; the account folders and drafts are made in it when written. */
    PerfWorkspaceStore(APIClient &api, Clock &clock, QString folder, FileThread fileThread, QObject *parent = nullptr);
    ~PerfWorkspaceStore() override;

    /** The program's store over the offline store's folder and file thread; forgets its key at every sign-out. */
    [[nodiscard]] static PerfWorkspaceStore &shared();

    [[nodiscard]] const PerfWorkspace &workspace() const { return *m_workspace; }
    [[nodiscard]] qint64 revision() const { return m_revision; }
    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool dirty() const { return m_dirty; }
    [[nodiscard]] const std::optional<PerfNotice> &notice() const { return m_notice; }
    void setNotice(std::optional<PerfNotice> notice);
    [[nodiscard]] QString noticeText() const { return m_notice ? m_notice->text : QString(); }
    [[nodiscard]] bool noticeError() const { return m_notice && m_notice->error; }
    [[nodiscard]] QString noticePlace() const { return m_notice ? m_notice->place : QString(); }
    /** Tells the notice standing now beside the control named `place` rather than in the screen's banner. */
    void placeNotice(const QString &place);
    [[nodiscard]] size_t undoCount() const { return m_undo.size(); }
    [[nodiscard]] size_t redoCount() const { return m_redo.size(); }
    [[nodiscard]] bool canUndo() const { return !m_undo.empty(); }
    [[nodiscard]] bool canRedo() const { return !m_redo.empty(); }
    [[nodiscard]] const std::optional<PerfWorkspaceKey> &key() const { return m_key; }
    [[nodiscard]] bool signedIn() const { return m_key && m_key->user; }
    /** False while the draft read last is unreadable: undo and redo then write no draft. */
    [[nodiscard]] bool localWritesEnabled() const { return m_localWritesEnabled; }
    /** The draft of the current key; empty without a key. */
    [[nodiscard]] QString draftPath() const;

    void setFileWriter(FileWriter writer) { m_writeFile = std::move(writer); }
    void setFileDialog(FileDialogs::OpenOne dialog) { m_openOne = std::move(dialog); }

    /** Makes (user, vessel) the current key and loads its workspace: draft first, then the account's copy. */
    QCoro::Task<> attach(std::optional<QString> user, QString vessel);
    /** Saves the workspace as a new version: to the account when signed in, else on this computer. */
    QCoro::Task<> save();
    /** Replaces the workspace by the edited copy, with an undo step, and writes the draft. */
    void change(PerfWorkspace next);
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    /** Sets speeds[wi][ai] of the current polar to `value` held within 0–60 kn, to two decimals. */
    Q_INVOKABLE void editSpeed(int wi, int ai, double value);
    /** Imports a backup (".json") or a polar grid (any other name), read on a worker; true on success. */
    QCoro::Task<bool> importFile(QString path);
    /** Opens the file panel and imports the file chosen; `done` gets importFile's result (false when none). */
    void chooseImport(std::function<void(bool)> done = {});
    /** The workspace as indented JSON, for the full backup file; empty when it cannot be encoded. */
    [[nodiscard]] QByteArray backupData() const;
    /** Replaces the workspace by the account's copy, with an undo step. */
    QCoro::Task<> reloadAccount();
    /** Makes the polar of saved version `index` the current polar. */
    Q_INVOKABLE void restore(int index);
    /** Sign-out: no key, the example workspace, revision 0, no undo history. Writes no file. */
    void reset();

    /** The notice text of a failed account read (`saving` false) or save. */
    [[nodiscard]] static QString accountError(std::exception_ptr error, bool saving);

    /** The account's copy: its validated workspace, none when it holds none, and its revision. */
    struct Remote
    {
        std::optional<PerfWorkspace> workspace;
        qint64 revision = 0;
    };
    QCoro::Task<Remote> fetchRemote(QString vessel);

Q_SIGNALS:
    void workspaceChanged();
    void revisionChanged();
    void readyChanged();
    void savingChanged();
    void dirtyChanged();
    void noticeChanged();
    void stacksChanged();
    /** A draft write handed to the file thread has ended (tests wait on it). */
    void draftWritten();

private:
    using Shared = std::shared_ptr<const PerfWorkspace>;

    /** The draft of the current key read on the file thread; throws PerfError when unreadable (then moved aside). */
    QCoro::Task<std::optional<PerfStored>> readLocal();
    /** One draft write: the file, the copy written and the order it was asked in. */
    struct DraftWrite
    {
        QString folder;
        QString path;
        FileWriter writer;
        Shared workspace;
        qint64 revision = 0;
        bool dirty = false;
        quint64 order = 0;
        Generation::Ticket ticket;
    };

    /** Writes the draft of the current key on the file thread; a failure shows the storage notice. */
    void writeLocal(Shared workspace, qint64 revision, bool dirty);
    void startDraft(DraftWrite write);
    /** Hands every waiting draft write to the file thread now (before a read, at the end). */
    void handOverQueuedDrafts();
    /** Writes the workspace as a dirty draft when the store is ready, dirty, allowed and the polar named. */
    void persistDraft();
    void announce(const QString &text, bool error);
    /** Undo and redo: a notice that told what was done no longer holds; an error stays. */
    void forgetDoneNotice();
    void install(Shared workspace);
    void pushUndo(Shared previous);
    void setRevision(qint64 revision);
    void setReady(bool ready);
    void setSaving(bool saving);
    void setDirty(bool dirty);
    void clearStacks();

    APIClient &m_api;
    Clock &m_clock;
    QString m_folder;
    FileThread m_fileThread;
    FileWriter m_writeFile;
    FileDialogs::OpenOne m_openOne = FileDialogs::openOne;
    Generation m_generation;
    std::optional<PerfWorkspaceKey> m_key;
    Shared m_workspace;
    std::vector<Shared> m_undo;
    std::vector<Shared> m_redo;
    qint64 m_revision = 0;
    bool m_ready = false;
    bool m_saving = false;
    bool m_dirty = false;
    bool m_localWritesEnabled = true;
    /** A save or an account reload runs: another one is refused. */
    bool m_busy = false;
    /** Counts the changes of the workspace, so a save tells whether edits came while it ran. */
    quint64 m_edits = 0;
    /** The order of draft writes; only the latest one's failure tells. */
    quint64 m_writes = 0;
    /** Draft writes on the file thread, and those waiting for it (at most one per file). */
    int m_draftsInFlight = 0;
    std::vector<DraftWrite> m_queuedDrafts;
    std::optional<PerfNotice> m_notice;
};
