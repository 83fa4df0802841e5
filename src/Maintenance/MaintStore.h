#pragma once

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/AtomicFile.h"
#include "Core/CancelToken.h"
#include "Core/Clock.h"
#include "Core/JSONValue.h"
#include "Maintenance/MaintAPI.h"
#include "Maintenance/MaintRecords.h"

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class StorageRoot;

/**
 * The maintenance log of the selected vessel, the one way the program reads or changes it.
 * Cache-first: the vessel's file under the offline storage ("maintenance/<safe id>.json") is
 * read, decoded and shown, then the server's copy replaces it; when the server cannot be
 * reached the cached log stays, marked stale. The file is read, encoded and written on the
 * offline store's file thread, one job after the other, so the latest write lands last.
 *
 * Every change goes through the write frame: it is sent to the server and only the server's
 * reply changes the snapshot (in place) and the cache file. Writes on one record run one after
 * the other, each from the state the previous one left. A change of vessel or account bumps the
 * generation and cancels the running fetches, so a late reply never lands in another vessel's
 * log. Main thread only.
 */
class MaintStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString vesselId READ vesselId NOTIFY vesselIdChanged)
    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY snapshotChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool isStale READ isStale NOTIFY isStaleChanged)
    Q_PROPERTY(QDateTime cachedAt READ cachedAt NOTIFY cachedAtChanged)
    Q_PROPERTY(QString error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)

public:
    static inline const QString kUnavailableText = QStringLiteral("Le module entretien est momentanément indisponible.");
    static inline const QString kSaveFailedText = QStringLiteral("Le journal d’entretien n’a pas pu être enregistré sur cet ordinateur.");
    static inline const QString kBudgetAmountText = QStringLiteral("Le budget doit être un montant positif ou nul.");
    /** A cache file larger than this is not read: it is set aside, and the server's copy is awaited. */
    static constexpr qint64 kMaxCacheBytes = 64 * 1024 * 1024;

    /** Replaces a file with the bytes given (AtomicFile::write unless a test hands another). File thread. */
    using FileWriter = std::function<bool(const QString &path, const QByteArray &bytes, AtomicFile::WriteError *error)>;

    MaintStore(APIClient &api, Clock &clock, StorageRoot &storage, QObject *parent = nullptr);
    ~MaintStore() override;

    /** The program's store; forgets its vessel at every sign-out and vessel switch. */
    [[nodiscard]] static MaintStore &shared();

    [[nodiscard]] QString vesselId() const { return m_vesselId.value_or(QString()); }
    [[nodiscard]] bool hasVessel() const { return m_vesselId.has_value(); }
    [[nodiscard]] bool hasSnapshot() const { return m_snapshot.has_value(); }
    [[nodiscard]] const std::optional<MaintSnapshot> &snapshot() const { return m_snapshot; }
    /** The snapshot, or an empty log when none is held. */
    [[nodiscard]] const MaintSnapshot &data() const;
    [[nodiscard]] bool isLoading() const { return m_loadCount > 0; }
    [[nodiscard]] bool busy() const { return m_busyCount > 0; }
    [[nodiscard]] bool isStale() const { return m_isStale; }
    [[nodiscard]] QDateTime cachedAt() const { return m_cachedAt; }
    [[nodiscard]] QString error() const { return m_error; }
    void setError(const QString &text);
    [[nodiscard]] QString saveError() const { return m_saveError; }

    /** The vessel's cache file: "maintenance/" + CacheFile::safeName(vesselId) + ".json". */
    [[nodiscard]] QString cachePath(const QString &vesselId) const;
    void setFileWriter(FileWriter writer) { m_writeFile = std::move(writer); }

    /** The cache file's text of a log: the six lists as the server's fetch sends them. Any thread. */
    [[nodiscard]] static QByteArray encodeCache(const MaintSnapshot &log);

    /** Shows the vessel's cached log (a new vessel) and fetches the current one. Never throws. */
    QCoro::Task<> load(QString vesselId);
    /** Forgets the vessel and its log; the cache files stay. Run at sign-out and vessel switch. */
    void reset();

    // Tickets.
    QCoro::Task<bool> saveTicket(std::optional<QString> editing, MaintFields input);
    QCoro::Task<> updateTicketInline(MaintTicket ticket, MaintFields fields);
    QCoro::Task<> advance(MaintTicket ticket);
    QCoro::Task<> reprioritize(MaintTicket ticket, MaintPriority priority);
    QCoro::Task<> deleteTicket(QString ticketId);
    QCoro::Task<> setRequiredItem(MaintTicket ticket, MaintRequiredItem item, bool acquired);

    // Interventions, invoices, shopping items, budgets.
    /** Where a document went once uploaded: the vessel and the address the server gave. */
    struct Upload
    {
        QString vesselId;
        QString url;
    };
    /**
     * An invoice's attached document: its bytes and media type, and where the upload of these
     * bytes is kept. A save refused after the upload fills `uploaded`; a retry with the same
     * holder names that document again instead of sending the bytes a second time.
     */
    struct Document
    {
        QByteArray data;
        QString contentType;
        std::shared_ptr<Upload> uploaded;
    };
    QCoro::Task<bool> saveEvent(std::optional<QString> editing, MaintFields input, bool completeTicket);
    QCoro::Task<> deleteEvent(QString eventId);
    QCoro::Task<bool> saveInvoice(std::optional<QString> editing, MaintFields input, std::optional<Document> file);
    /**
     * Asks the server to delete an uploaded document that no invoice will name (its form was
     * cancelled, or another file taken in its place). Quiet: a failure leaves it on the server,
     * which keeps any document an invoice names.
     */
    void discardDocument(Upload upload);
    QCoro::Task<> deleteInvoice(QString invoiceId);
    QCoro::Task<bool> addShoppingItem(QString name, QString note, QString purchaseUrl, std::optional<QString> ticketId);
    QCoro::Task<> updateShoppingItem(MaintShoppingItem item, MaintFields fields);
    QCoro::Task<> deleteShoppingItem(QString itemId);
    QCoro::Task<bool> saveBudget(int year, MaintMoney amount);
    QCoro::Task<bool> saveBudgetLine(int year, MaintExpenseFamily family, MaintMoney amount);

Q_SIGNALS:
    void vesselIdChanged();
    void snapshotChanged();
    void isLoadingChanged();
    void busyChanged();
    void isStaleChanged();
    void cachedAtChanged();
    void errorChanged();
    void saveErrorChanged();

private:
    /** A change applied in place to the log; true when it changed something. */
    using Change = std::function<bool(MaintSnapshot &)>;
    /** What a write's body hands back once the server accepted it. */
    struct Step
    {
        Change change;
        /** True: the server holds the change but the log could not be read again; false: the whole log was just read. */
        std::optional<bool> stale;
    };
    using Body = std::function<QCoro::Task<Step>(QString vesselId)>;

    /**
     * The write frame: false at once without a vessel; else runs `body` (after the writes
     * before it on the same `chain` key, when given), applies its step to the log held then
     * and clears `error`, or puts the failure's French text in `error`. A reply that comes
     * after a change of vessel or account is dropped.
     */
    QCoro::Task<bool> perform(QString failureText, bool showBusy, QString chain, Body body);
    /** Applies a change to the log held (an empty one when none is), then writes the cache file. */
    void mutate(const Change &change);
    /** The vessel's whole log from the server, refused when it is not that vessel's. */
    QCoro::Task<MaintSnapshot> refetch(QString vesselId);
    /**
     * The log read again after the server accepted a change; when that read fails, the accepted
     * change is mirrored by `accepted` and the log marked stale instead.
     */
    QCoro::Task<Step> reread(QString vesselId, Change accepted);
    /** Writes the current vessel's log on the file thread; a failure shows in saveError. */
    void persist();
    QCoro::Task<> loadCache(QString vesselId, Generation::Ticket ticket);
    /** The failure's text for the write frame; none for a cancelled call. */
    [[nodiscard]] static std::optional<QString> writeFailureText(const APIError &error, const QString &failureText);
    /** Throws APIError::decoding when a fetched log holds records of another vessel. */
    static void checkOwnership(const MaintSnapshot &log, const QString &vesselId);

    void setVesselId(std::optional<QString> id);
    void setSnapshot(std::optional<MaintSnapshot> snapshot);
    void setStale(bool stale);
    void setCachedAt(const QDateTime &at);
    void setSaveError(const QString &text);
    void countLoad(int delta);
    void countBusy(int delta);
    /** A token for one running call, cancelled at the next change of vessel or account. */
    CancelToken startCall(quint64 &id);
    void endCall(quint64 id);

    APIClient &m_api;
    Clock &m_clock;
    StorageRoot &m_storage;
    FileWriter m_writeFile;
    Generation m_generation;
    std::map<quint64, CancelToken> m_calls;
    quint64 m_nextCall = 0;
    /** Per chain key: the turns handed out and the turns ended. */
    std::map<QString, std::pair<quint64, quint64>> m_chains;
    /** Per chain key: the writes waiting for their turn, woken each time one of the chain ends. */
    std::map<QString, std::vector<std::coroutine_handle<>>> m_chainWaiters;
    /** Suspends a write until the next write of its chain ends. */
    struct ChainTurn
    {
        MaintStore *store;
        const QString *key;
        [[nodiscard]] bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { store->m_chainWaiters[*key].push_back(waiting); }
        void await_resume() const noexcept {}
    };
    std::optional<QString> m_vesselId;
    std::optional<MaintSnapshot> m_snapshot;
    int m_loadCount = 0;
    int m_busyCount = 0;
    bool m_isStale = false;
    QDateTime m_cachedAt;
    QString m_error;
    QString m_saveError;
    /** The order of cache writes; a write's outcome counts only when it is the latest. */
    quint64 m_persistCount = 0;
    bool m_cacheDirty = false;
};
