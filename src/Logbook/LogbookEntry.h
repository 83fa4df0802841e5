#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Logbook/LogbookCatalog.h"

#include <QtCore/QString>

#include <initializer_list>
#include <map>
#include <memory>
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
 * The extra values of an entry, by key, read as a std::map. An entry is copied far more often
 * than its details are written (the journal's lists, rows and documents), so copies share one
 * map until one of them is changed. A value: any thread, as a std::map is.
 */
class LogbookDetails
{
public:
    using Map = std::map<QString, JSONValue>;
    using key_type = Map::key_type;
    using mapped_type = Map::mapped_type;
    using value_type = Map::value_type;
    using size_type = Map::size_type;
    using const_iterator = Map::const_iterator;
    using iterator = Map::const_iterator;

    LogbookDetails() = default;
    LogbookDetails(Map map)
        : m_map(map.empty() ? nullptr : std::make_shared<Map>(std::move(map)))
    {
    }
    LogbookDetails(std::initializer_list<value_type> values)
        : LogbookDetails(Map(values))
    {
    }

    [[nodiscard]] const Map &map() const { return m_map ? *m_map : none(); }
    operator const Map &() const { return map(); }

    [[nodiscard]] const_iterator begin() const { return map().begin(); }
    [[nodiscard]] const_iterator end() const { return map().end(); }
    [[nodiscard]] const_iterator find(const QString &key) const { return map().find(key); }
    [[nodiscard]] bool contains(const QString &key) const { return map().contains(key); }
    [[nodiscard]] size_type count(const QString &key) const { return map().count(key); }
    [[nodiscard]] const JSONValue &at(const QString &key) const { return map().at(key); }
    [[nodiscard]] size_type size() const { return map().size(); }
    [[nodiscard]] bool empty() const { return map().empty(); }

    /** The writers: each takes a map of this value's own first. */
    JSONValue &operator[](const QString &key) { return edit()[key]; }
    template<typename Value>
    void insert_or_assign(const QString &key, Value &&value)
    {
        edit().insert_or_assign(key, std::forward<Value>(value));
    }
    template<typename... Args>
    void emplace(Args &&...args)
    {
        edit().emplace(std::forward<Args>(args)...);
    }
    size_type erase(const QString &key) { return m_map && m_map->contains(key) ? edit().erase(key) : 0; }
    void clear() { m_map.reset(); }

    friend bool operator==(const LogbookDetails &a, const LogbookDetails &b)
    {
        return a.m_map == b.m_map || a.map() == b.map();
    }

private:
    static const Map &none();
    Map &edit();

    /** None while empty; shared by the copies until one writes. */
    std::shared_ptr<Map> m_map;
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
