#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Logbook/LogbookCatalog.h"

#include <QtCore/QString>

#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>
#include <optional>

/** How an entry came to be written. */
enum class LogbookEntryOrigin { manual, replay, mob_button, ais_mob };

namespace LogbookOrigins {
[[nodiscard]] QString rawValue(LogbookEntryOrigin origin);
/** The origin of an exact raw value; none for any other text. */
[[nodiscard]] std::optional<LogbookEntryOrigin> origin(const QString &rawValue);
} // namespace LogbookOrigins

/**
 * An epoch-millisecond time read from any JSON number: a fraction is truncated toward zero;
 * a non-number, or a number that is not finite or outside the signed 64-bit range, is refused.
 */
struct LogbookLenientInt
{
    qint64 value = 0;
    friend bool operator==(const LogbookLenientInt &, const LogbookLenientInt &) = default;
};

template<>
struct JSONDecode::Reader<LogbookLenientInt>
{
    static LogbookLenientInt read(const Element &element);
};

/**
 * The extra values of an entry, by key, in the order of their keys. An entry is copied far more
 * often than its details are written (the journal's lists, rows and documents), so copies share
 * one list until one of them is changed; the list is a sorted array, a few entries long, which
 * takes a third of the room of a tree. A value: any thread, as a std::map is.
 */
class LogbookDetails
{
public:
    using Map = std::map<QString, JSONValue>;
    using key_type = QString;
    using mapped_type = JSONValue;
    using value_type = std::pair<QString, JSONValue>;
    using Items = std::vector<value_type>;
    using size_type = Items::size_type;
    using const_iterator = Items::const_iterator;
    using iterator = Items::const_iterator;

    LogbookDetails() = default;
    LogbookDetails(const Map &map);
    LogbookDetails(std::initializer_list<value_type> values);
    /** `items` in any order; of two equal keys the later one stays. */
    [[nodiscard]] static LogbookDetails fromItems(Items items);

    [[nodiscard]] const_iterator begin() const { return items().begin(); }
    [[nodiscard]] const_iterator end() const { return items().end(); }
    [[nodiscard]] const_iterator find(const QString &key) const;
    [[nodiscard]] bool contains(const QString &key) const { return find(key) != end(); }
    [[nodiscard]] size_type count(const QString &key) const { return contains(key) ? 1 : 0; }
    /** Throws std::out_of_range without `key`, as a std::map does. */
    [[nodiscard]] const JSONValue &at(const QString &key) const;
    [[nodiscard]] size_type size() const { return items().size(); }
    [[nodiscard]] bool empty() const { return items().empty(); }
    /** The same keys and values as a std::map. */
    [[nodiscard]] Map toMap() const { return Map(begin(), end()); }

    /** The writers: each takes a list of this value's own first. */
    JSONValue &operator[](const QString &key);
    void insert_or_assign(const QString &key, JSONValue value) { (*this)[key] = std::move(value); }
    /** Adds `value` under `key` unless the key is there already. */
    void emplace(const QString &key, JSONValue value);
    size_type erase(const QString &key);
    void clear() { m_items.reset(); }

    friend bool operator==(const LogbookDetails &a, const LogbookDetails &b)
    {
        return a.m_items == b.m_items || a.items() == b.items();
    }

private:
    [[nodiscard]] const Items &items() const { return m_items ? *m_items : none(); }
    static const Items &none();
    Items &edit();
    /** Where `key` is or would go in the list being written. */
    Items::iterator place(Items &items, const QString &key);

    /** None while empty; shared by the copies until one writes. */
    std::shared_ptr<Items> m_items;
};

/** Details read as a JSON object; the keys, the same few in every entry, share one text per thread. */
template<>
struct JSONDecode::Reader<LogbookDetails>
{
    static LogbookDetails read(const Element &element);
};

/**
 * One line of a vessel's logbook as the server returns it; times in epoch milliseconds,
 * positions in degrees. Read leniently: only `id` and `occurredAt` are required, every
 * other field takes its default when missing, null or ill-typed.
 */
struct LogbookEntry
{
    QString id;
    LogbookCategory category = LogbookCategory::observation;
    QString action;
    qint64 occurredAt = 0;
    std::optional<double> lat;
    std::optional<double> lng;
    QString note;
    LogbookDetails details;
    LogbookEntryOrigin origin = LogbookEntryOrigin::manual;
    int revision = 1;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    std::optional<qint64> deletedAt;
    /** Waiting in the outbox: the server has not confirmed it. */
    bool pending = false;

    static LogbookEntry decode(const JSONDecode::Object &o);
    /** Every key; lat, lng and deletedAt only when present. */
    [[nodiscard]] JSONValue toJSON() const;

    /** A live man-overboard entry: safety, action "mob", not deleted. */
    [[nodiscard]] bool isMob() const;
    /** "Modifiée (rév. N)" from revision 2 on, else empty. */
    [[nodiscard]] QString revisionMention() const;
    /** The label of the action in its category's list, else the category's label. */
    [[nodiscard]] QString actionLabel() const;

    friend bool operator==(const LogbookEntry &, const LogbookEntry &) = default;
};

/**
 * The content of an entry being created or corrected: the keys of the create and update
 * bodies and of the outbox file. Read strictly; lat and lng are written as null when absent.
 */
struct LogbookEntryDraft
{
    LogbookCategory category = LogbookCategory::observation;
    QString action;
    qint64 occurredAt = 0;
    std::optional<double> lat;
    std::optional<double> lng;
    QString note;
    LogbookDetails details;
    std::optional<LogbookEntryOrigin> origin;

    static LogbookEntryDraft decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    /** The draft's keys added to `object` (the flat bodies of the server calls). */
    void writeInto(JSONValue::Object &object) const;

    friend bool operator==(const LogbookEntryDraft &, const LogbookEntryDraft &) = default;
};

/** One archived version of an entry: "update" for a correction, "delete" for a deletion. */
struct LogbookEntryRevision
{
    int revision = 0;
    QString change = QStringLiteral("update");
    qint64 archivedAt = 0;
    QString reason;
    LogbookEntry entry;

    static LogbookEntryRevision decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const LogbookEntryRevision &, const LogbookEntryRevision &) = default;
};

[[nodiscard]] size_t qHash(const LogbookEntry &entry, size_t seed = 0);
[[nodiscard]] size_t qHash(const LogbookEntryDraft &draft, size_t seed = 0);
