#pragma once

#include "Core/Async.h"
#include "Core/CancelToken.h"
#include "Core/Clock.h"
#include "Core/JSONDecode.h"
#include "Core/JSONEncode.h"
#include "Core/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

class APIClient;
class SyncDocument;

/**
 * Small pieces of user-interface state that follow the signed-in account from device to
 * device: a map from text keys to texts, each key with the time of its last change, mirrored
 * into the account's "ui_state" sync document. A cleared key is kept (as none) so that the
 * clearing travels too. Local changes are saved 1.5 s after the last one; the poll loop pulls
 * the server copy at once and then 60 s after each pull. Two copies are merged key by key,
 * the newest change winning; the accepted chart terms are merged as a union.
 *
 * The state belongs to one account: each account's document is cached in its own folder,
 * and while nobody is signed in changes stay in memory and go nowhere. The program hands it
 * the signed-in user (`setUser`) and calls `reset()` at sign-out and at a change of vessel,
 * which stops the poll loop; a change still waiting to be saved is first kept in the
 * account's own cached document, pending (its next pull sends it), so that it is neither
 * lost nor ever reaches the next account's server document. Main thread only.
 */
class UiStateSync : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int appliedRevision READ appliedRevision NOTIFY appliedRevisionChanged)

public:
    /** Key to text; none for a cleared key. */
    using Values = std::map<QString, std::optional<QString>>;
    /** Key to the time of its last change, milliseconds since 1970. */
    using Stamps = std::map<QString, double>;

    /** The document form read back: every entry with a text or null value and a numeric stamp. */
    struct Parsed
    {
        Values values;
        Stamps stamps;

        friend bool operator==(const Parsed &, const Parsed &) = default;
    };

    /** What a store works with; tests pass their own client, clock and cache folder. */
    struct Services
    {
        APIClient &client;
        Clock &clock;
        /** Holds one folder per account. */
        QString cacheFolder;
    };

    static inline const QString kKind = QStringLiteral("ui_state");
    /** Merged as a union of the two lists rather than by stamp. */
    static inline const QString kChartTermsKey = QStringLiteral("pelorin-chart-terms-v1");
    static constexpr std::chrono::milliseconds kSaveDelay{1500};
    static constexpr std::chrono::milliseconds kPollInterval{60'000};

    /** Nobody signed in: empty, with no document until setUser(). */
    explicit UiStateSync(Services services, QObject *parent = nullptr);
    ~UiStateSync() override;

    /** The program's store, created on first use, caching under the data folder "uistate". */
    [[nodiscard]] static UiStateSync &shared();

    [[nodiscard]] const Values &values() const { return m_values; }
    [[nodiscard]] const Stamps &stamps() const { return m_stamps; }
    /** Raised by one by each pull or change of account that changed `values()`. */
    [[nodiscard]] int appliedRevision() const { return m_appliedRevision; }
    /** The text of the key; none when it is absent or cleared. */
    [[nodiscard]] std::optional<QString> value(const QString &key) const;
    /** True only for the text "1", false for any other text; `fallback` when absent or cleared. */
    [[nodiscard]] bool flag(const QString &key, bool fallback) const;
    /** The account the state belongs to; none while nobody is signed in. */
    [[nodiscard]] const std::optional<QString> &userId() const { return m_userId; }
    /** The account's sync document; null while nobody is signed in. */
    [[nodiscard]] SyncDocument *document() const { return m_document.get(); }

    /** Stores (or, with none, clears) the key, stamped now, and saves soon; an equal value changes nothing. */
    void set(const QString &key, const std::optional<QString> &value);
    /** Stores the JSON text of `record`; nothing happens when it cannot be written. */
    template<typename T>
    void setEncodable(const QString &key, const T &record)
    {
        const QByteArray bytes = JSONEncode::value(record).data();
        if (bytes != "null")
            set(key, QString::fromUtf8(bytes));
    }
    /** The key read back as a T; none when it is absent, cleared or does not decode. */
    template<typename T>
    [[nodiscard]] std::optional<T> decode(const QString &key) const
    {
        const std::optional<QString> text = value(key);
        if (!text)
            return std::nullopt;
        try {
            return JSONDecode::decode<T>(text->toUtf8());
        } catch (const JSONDecodeError &) {
            return std::nullopt;
        }
    }

    /**
     * The key's text read as one JSON value, a bare scalar included ("null" gives the null
     * value); none when the key is absent, cleared or its text is not JSON. Never changes the store.
     */
    [[nodiscard]] std::optional<JSONValue> json(const QString &key) const;
    /**
     * Stores `value` as compact JSON text under `key`, as set() does (an equal text changes
     * nothing); a value holding a non-finite number is stored as the text "null".
     */
    void setJSON(const QString &key, const JSONValue &value);

    /**
     * Makes the state that of `userId`'s account (none: nobody signed in): the change waiting
     * to be saved is kept, pending, in the previous account's cached document, the previous account's document is let go (its answers still on
     * the way are ignored) and the new account's cached document is read. An equal user
     * changes nothing.
     */
    void setUser(const std::optional<QString> &userId);
    /** Sign-out: stops the poll loop and lets the account go as setUser(none) does. */
    void reset();

    /** Starts the poll loop unless it runs: a pull now, then one 60 s after each. */
    void start();
    /** Sends a saved change that waits, fetches the server copy and applies it; never throws. */
    QCoro::Task<> pull();

    /** The document form read back; none unless it is an object with the objects "values" and "stamps". */
    [[nodiscard]] static std::optional<Parsed> parse(const std::optional<JSONValue> &json);
    /** The merge of the local document with the server's after a refused upload (local first). */
    [[nodiscard]] static JSONValue merge(const JSONValue &local, const JSONValue &remote);
    /** The document form of a state: {"values": text or null per key, "stamps": number per key}. */
    [[nodiscard]] static JSONValue documentForm(const Values &values, const Stamps &stamps);

Q_SIGNALS:
    void valuesChanged();
    void stampsChanged();
    void appliedRevisionChanged();

private:
    [[nodiscard]] JSONValue documentJSON() const { return documentForm(m_values, m_stamps); }
    /** Applies a document: each entry whose stamp is not older than the local one. */
    void read(const std::optional<JSONValue> &json);
    void scheduleSave();
    void cancelSave();
    QCoro::Task<> saveLater(CancelToken cancel, Generation::Ticket ticket);
    QCoro::Task<> polling(CancelToken cancel);

    APIClient &m_client;
    Clock &m_clock;
    QString m_cacheFolder;
    Values m_values;
    Stamps m_stamps;
    int m_appliedRevision = 0;
    std::optional<QString> m_userId;
    std::unique_ptr<SyncDocument> m_document;
    CancelToken m_save;
    /** A change waits for its save (scheduled, not yet handed to the document). */
    bool m_saveWaiting = false;
    std::optional<CancelToken> m_poll;
    /** Bumped at each change of account: a pull's result adopts only while its ticket is current. */
    Generation m_generation;
};
