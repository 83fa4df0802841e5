#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONEncode.h"
#include "Core/JSONParser.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/** Where a durable queue keeps its two files, and what it does with one it cannot read. */
struct DurableQueueOptions
{
    /** The queue file: a JSON array of items, oldest first. */
    QString path;
    /** The refused items, kept aside with the server's message: a JSON array of {key: item, "message"}. */
    QString refusedPath;
    /** The key of the item in a refused record. */
    std::string refusedItemKey = "item";
    /** The epoch ms that names an unreadable file moved aside. */
    std::function<qint64()> now;
    /**
     * Moves an unreadable file out of the way, keeping it whole; false when it cannot.
     * By default it becomes "<file>.unreadable-<ms>" beside itself.
     */
    std::function<bool(const QString &path, qint64 ms)> moveAside;

    /**
     * The options of a queue "<stem>.json" with its refused items in "<refusedStem>.json", in the
     * account's own folder under `root` (the account id made safe, "anonymous" when signed out).
     */
    [[nodiscard]] static DurableQueueOptions inAccountFolder(const QString &root, const std::optional<QString> &account,
                                                             const QString &stem, const QString &refusedStem);
    /** The account's folder under `root`. */
    [[nodiscard]] static QString accountFolder(const QString &root, const std::optional<QString> &account);
};

/**
 * One file of a durable queue: read once, replaced atomically (AtomicFile) at each change. A
 * file that exists but does not read or decode is moved aside whole; when that fails it is
 * blocked: never written over nor removed for the life of this object. A write that fails
 * leaves the file dirty, to be written again, and the last good file as it was. Main thread only.
 */
class DurableQueueFile
{
public:
    /** DiskFull is a write that failed for lack of space or quota, WriteFailed any other. */
    enum class Problem { None, MovedAside, Blocked, WriteFailed, DiskFull };

    DurableQueueFile(QString path, std::function<qint64()> now, std::function<bool(const QString &, qint64)> moveAside);

    [[nodiscard]] const QString &path() const { return m_path; }
    /** The file's bytes; none when there is no file or it does not read (then it is set aside). */
    [[nodiscard]] std::optional<QByteArray> read();
    /** Sets aside a file whose bytes did not decode. */
    void setUnreadable();
    /** Replaces the file with `bytes`, or removes it when `empty`; false when it is blocked or the write failed. */
    bool store(const QByteArray &bytes, bool empty);
    [[nodiscard]] bool isDirty() const { return m_dirty; }
    void markDirty() { m_dirty = true; }
    [[nodiscard]] Problem problem() const { return m_problem; }

private:
    QString m_path;
    std::function<qint64()> m_now;
    std::function<bool(const QString &, qint64)> m_moveAside;
    bool m_dirty = false;
    Problem m_problem = Problem::None;
};

/**
 * A durable queue of records of type T (a record with a QString `id`, `decode` and `toJSON`)
 * in one file, with the items the server refused for good kept aside in a second file with
 * the server's message until the user dismisses them: never deleted by the queue itself.
 * Memory holds the truth: every change is made in memory first, then written whole; a write
 * that fails keeps the change in memory (problem() tells it) and is written again at the next
 * change or save(), so a sender always sends from memory. An item refused goes to the refused
 * file before it leaves the queue file, so a crash between the two keeps it twice, never
 * nowhere. Files are read on first use. Main thread only.
 */
template<typename T>
class DurableQueue
{
public:
    /** An item refused for good, with the server's message. */
    struct Refused
    {
        T item;
        QString message;
        friend bool operator==(const Refused &, const Refused &) = default;
    };

    explicit DurableQueue(DurableQueueOptions options)
        : m_itemKey(std::move(options.refusedItemKey))
        , m_queue(options.path, options.now, options.moveAside)
        , m_aside(options.refusedPath, options.now, options.moveAside)
    {
    }

    /** The waiting items, oldest first. */
    [[nodiscard]] const std::vector<T> &items()
    {
        load();
        return m_items;
    }
    [[nodiscard]] const std::vector<Refused> &refused()
    {
        load();
        return m_refused;
    }
    [[nodiscard]] bool isEmpty() { return items().empty(); }
    /** The oldest waiting item. */
    [[nodiscard]] std::optional<T> peek()
    {
        return items().empty() ? std::nullopt : std::optional<T>(m_items.front());
    }
    [[nodiscard]] std::optional<T> find(const QString &id)
    {
        const auto at = position(items(), id);
        return at < 0 ? std::nullopt : std::optional<T>(m_items[size_t(at)]);
    }
    [[nodiscard]] bool contains(const QString &id) { return position(items(), id) >= 0; }
    [[nodiscard]] bool isRefused(const QString &id) { return position(refused(), id) >= 0; }

    /** Adds an item at the end; false when it did not reach the disk (it is kept in memory). */
    bool append(T item) { return insert(qsizetype(items().size()), std::move(item)); }
    /** Adds an item at `index` (clamped), replacing any item of the same id. */
    bool insert(qsizetype index, T item)
    {
        load();
        std::erase_if(m_items, [&](const T &known) { return known.id == item.id; });
        index = std::clamp<qsizetype>(index, 0, qsizetype(m_items.size()));
        m_items.insert(m_items.begin() + index, std::move(item));
        return writeQueue();
    }
    /** Replaces the waiting item of the same id; false when there is none or it did not reach the disk. */
    bool update(const T &item)
    {
        const auto at = position(items(), item.id);
        if (at < 0)
            return false;
        m_items[size_t(at)] = item;
        return writeQueue();
    }
    /** Takes an item out of the queue (delivered or abandoned); true when it was there. */
    bool remove(const QString &id)
    {
        load();
        if (std::erase_if(m_items, [&](const T &known) { return known.id == id; }) == 0)
            return false;
        writeQueue();
        return true;
    }
    /** Moves a waiting item aside with the server's message; false when it was not waiting. */
    bool markRefused(const QString &id, const QString &message)
    {
        const auto at = position(items(), id);
        if (at < 0)
            return false;
        const T item = m_items[size_t(at)];
        std::erase_if(m_refused, [&](const Refused &r) { return r.item.id == id; });
        m_refused.push_back({item, message});
        m_items.erase(m_items.begin() + at);
        m_aside.markDirty();
        m_queue.markDirty();
        save();
        return true;
    }
    /** Forgets a refused item, at the user's request; true when it was there. */
    bool dismissRefused(const QString &id)
    {
        load();
        if (std::erase_if(m_refused, [&](const Refused &r) { return r.item.id == id; }) == 0)
            return false;
        m_aside.markDirty();
        save();
        return true;
    }
    /** Writes what has not reached the disk yet (the refused file first); true when both files are on disk. */
    bool save()
    {
        load();
        if (m_aside.isDirty())
            m_aside.store(refusedBytes(), m_refused.empty());
        // The queue file may drop a refused item only once the refused file holds it.
        if (m_queue.isDirty() && !m_aside.isDirty())
            m_queue.store(JSONEncode::value(m_items).data(), m_items.empty());
        return !m_queue.isDirty() && !m_aside.isDirty();
    }
    /** True when memory holds changes the disk does not. */
    [[nodiscard]] bool hasUnsavedChanges() const { return m_queue.isDirty() || m_aside.isDirty(); }
    /** The worst problem of the two files: blocked before disk full before write failed before moved aside. */
    [[nodiscard]] DurableQueueFile::Problem problem() const
    {
        using P = DurableQueueFile::Problem;
        for (const P p : {P::Blocked, P::DiskFull, P::WriteFailed, P::MovedAside}) {
            if (m_queue.problem() == p || m_aside.problem() == p)
                return p;
        }
        return P::None;
    }
    [[nodiscard]] const QString &path() const { return m_queue.path(); }
    [[nodiscard]] const QString &refusedPath() const { return m_aside.path(); }

private:
    template<typename List>
    static qsizetype position(const List &list, const QString &id)
    {
        for (size_t i = 0; i < list.size(); ++i) {
            if (itemOf(list[i]).id == id)
                return qsizetype(i);
        }
        return -1;
    }
    static const T &itemOf(const T &item) { return item; }
    static const T &itemOf(const Refused &refused) { return refused.item; }

    void load()
    {
        if (m_loaded)
            return;
        m_loaded = true;
        if (const auto bytes = m_queue.read()) {
            try {
                m_items = JSONDecode::list<T>(*bytes);
            } catch (const JSONDecodeError &) {
                m_queue.setUnreadable(); // the items in it are the user's, never ours to drop
            }
        }
        if (const auto bytes = m_aside.read()) {
            try {
                m_refused = decodeRefused(*bytes);
            } catch (const JSONDecodeError &) {
                m_aside.setUnreadable();
            }
        }
    }

    bool writeQueue()
    {
        m_queue.markDirty();
        return save();
    }

    std::vector<Refused> decodeRefused(const QByteArray &bytes) const
    {
        JSONParser parser;
        std::vector<Refused> list;
        JSONDecode::Element(JSONDecode::parse(parser, bytes), 1, nullptr).toArray().forEach([&](const JSONDecode::Element &e) {
            const JSONDecode::Object o = e.toObject();
            list.push_back({o.required<T>(m_itemKey), o.required<QString>("message")});
        });
        return list;
    }

    QByteArray refusedBytes() const
    {
        JSONValue::Array array;
        for (const Refused &r : m_refused) {
            array.push_back(JSONValue::object(
                {{QString::fromStdString(m_itemKey), JSONEncode::value(r.item)}, {QStringLiteral("message"), JSONValue(r.message)}}));
        }
        return JSONValue(std::move(array)).data();
    }

    std::string m_itemKey;
    DurableQueueFile m_queue;
    DurableQueueFile m_aside;
    bool m_loaded = false;
    std::vector<T> m_items;
    std::vector<Refused> m_refused;
};
