#pragma once

#include "Core/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>

#include <functional>
#include <optional>

class APIClient;

/**
 * One JSON document of a kind, cached on the device and kept in step with the server's
 * copy under "account/sync/" + kind by revision. A save is cached at once (through
 * `CacheWriter`, off the main thread), marked pending
 * and pushed in the background; a push that meets a newer revision merges with the
 * server's copy through `merge` and tries again, at most four writes in all. A pending
 * change is never replaced by the server's copy: a pull merges it instead and it is sent
 * again. No server error leaves the document; a cache file that cannot be written shows
 * in `saveError` and is written again by the next pull. Main thread only.
 */
class SyncDocument : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(bool pendingUpload READ pendingUpload NOTIFY pendingUploadChanged)
    Q_PROPERTY(QString saveError READ saveErrorText NOTIFY saveErrorChanged)

public:
    /** Builds the value to send again after a conflict, from the value being sent and the server's. */
    using Merge = std::function<JSONValue(const JSONValue &pushing, const JSONValue &server)>;

    static constexpr double kTimeout = 20;
    static inline const QString kWriteFailedText =
        QStringLiteral("Impossible d'enregistrer les données synchronisées sur cet appareil.");
    /** Conflict retries after the first write. */
    static constexpr int kMaxRetries = 3;

    /** Restores the document from its cache file in `cacheFolder`; starts no network activity. */
    SyncDocument(QString kind, APIClient &client, QString cacheFolder, QObject *parent = nullptr);
    /** The program's form: the shared client and the cache under the application's data folder. */
    explicit SyncDocument(QString kind, QObject *parent = nullptr);

    [[nodiscard]] const QString &kind() const { return m_kind; }
    [[nodiscard]] const std::optional<JSONValue> &json() const { return m_json; }
    [[nodiscard]] qint64 revision() const { return m_revision; }
    [[nodiscard]] bool isSyncing() const { return m_pushes > 0; }
    [[nodiscard]] bool pendingUpload() const { return m_pendingUpload; }
    /** The French text shown while the last cache write failed; none once one succeeds. */
    [[nodiscard]] const std::optional<QString> &saveError() const { return m_saveError; }
    [[nodiscard]] QString saveErrorText() const { return m_saveError.value_or(QString()); }
    /** Replaces the conflict rule; the default keeps the value being sent. */
    void setMerge(Merge merge) { m_merge = std::move(merge); }
    /** The cache file of the document. */
    [[nodiscard]] QString cachePath() const;

    /** Sends a pending change, then adopts the server's copy when it is at least as recent. */
    QCoro::Task<> pull();
    /** Replaces the local copy, marks it pending, caches it and pushes it in the background. */
    void save(JSONValue value);
    /** Replaces the local copy, marks it pending and caches it, sending nothing: the next pull sends it. */
    void keep(JSONValue value);

Q_SIGNALS:
    void jsonChanged();
    void revisionChanged();
    void isSyncingChanged();
    void pendingUploadChanged();
    void saveErrorChanged();

private:
    struct Envelope
    {
        JSONValue json;
        qint64 revision = 0;
    };

    QCoro::Task<> push(JSONValue value, int attempt);
    QCoro::Task<std::optional<Envelope>> fetch();
    void restore();
    void persist();
    void setJson(std::optional<JSONValue> json);
    void setRevision(qint64 revision);
    void setPendingUpload(bool pending);
    void addPush(int delta);
    void setSaveError(std::optional<QString> text);

    QString m_kind;
    APIClient &m_client;
    QString m_cacheFolder;
    std::optional<JSONValue> m_json;
    qint64 m_revision = 0;
    bool m_pendingUpload = false;
    int m_pushes = 0;
    std::optional<QString> m_saveError;
    Merge m_merge;
};
