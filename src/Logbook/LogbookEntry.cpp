/*
 * Turns logbook entries, drafts and archived revisions into JSON and back, and implements the
 * copy-on-write key/value list that holds their details. Entries from the server are read
 * leniently, with fallbacks for nearly every field, while drafts are read strictly and refuse
 * unknown values. Details arrive through the JSON reader, are sorted once with duplicates dropped,
 * and are then searched by bisection, so every writer must keep the list sorted with unique keys.
 * Writers detach from a shared list before touching it, which is why reading a copy costs nothing.
 * The only state outside the values is a per-thread cache of key texts.
 */
#include "Logbook/LogbookEntry.h"

#include "Core/JSONEncode.h"

#include <QtCore/QHashFunctions>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

/** Details as a JSON object. */
JSONValue detailsJSON(const LogbookDetails &details)
{
    JSONValue::Object object;
    for (const auto &[key, value] : details)
        object.insert_or_assign(key, value);
    return JSONValue(std::move(object));
}

// An absent number becomes a null value rather than a missing key, so a draft's body still carries
// its "lat" and "lng".
JSONValue optionalNumber(const std::optional<double> &value)
{
    return value ? JSONValue(*value) : JSONValue();
}

} // namespace

// A std::map already iterates in ascending key order without duplicates, so its content is copied
// as is, with no sort. An empty map leaves the list unallocated.
LogbookDetails::LogbookDetails(const Map &map)
{
    if (!map.empty())
        m_items = std::make_shared<Items>(map.begin(), map.end());
}

LogbookDetails::LogbookDetails(std::initializer_list<value_type> values)
    : LogbookDetails(fromItems(Items(values)))
{
}

LogbookDetails LogbookDetails::fromItems(Items items)
{
    LogbookDetails details;
    if (items.empty())
        return details;
    // The sort must be stable: it keeps equal keys in the order they were written, and the loop
    // below relies on that to find the latest. For b:1, a:2, b:3 it gives a:2, b:1, b:3; b:1 is
    // then skipped because another b follows, leaving a:2, b:3.
    std::stable_sort(items.begin(), items.end(), [](const value_type &a, const value_type &b) { return a.first < b.first; });
    // of each run of equal keys the last one written stays, as insert_or_assign would keep it
    Items kept;
    kept.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        if (i + 1 < items.size() && items[i + 1].first == items[i].first)
            continue;
        // Moving out is harmless to the comparison above, which looks only at this item and the
        // next, neither of them moved yet.
        kept.push_back(std::move(items[i]));
    }
    details.m_items = std::make_shared<Items>(std::move(kept));
    return details;
}

// One list serves all empty values, so begin() and end(), obtained by separate calls, belong to
// the same vector and can be compared.
const LogbookDetails::Items &LogbookDetails::none()
{
    static const Items kEmpty;
    return kEmpty;
}

LogbookDetails::const_iterator LogbookDetails::find(const QString &key) const
{
    const Items &all = items();
    const auto at = std::lower_bound(all.begin(), all.end(), key,
                                     [](const value_type &item, const QString &wanted) { return item.first < wanted; });
    // lower_bound gives the first key not less than the wanted one, which may be a neighbour:
    // looking for "b" among "a" and "c" stops at "c". Hence the equality test.
    return at != all.end() && at->first == key ? at : all.end();
}

const JSONValue &LogbookDetails::at(const QString &key) const
{
    const auto found = find(key);
    if (found == end())
        throw std::out_of_range("LogbookDetails::at");
    return found->second;
}

// Gives a list that this value alone owns: a new one if there was none, a clone if copies share
// it, else the present one. Call it before taking an iterator to write through, since it may
// replace the list.
LogbookDetails::Items &LogbookDetails::edit()
{
    if (!m_items)
        m_items = std::make_shared<Items>();
    else if (m_items.use_count() > 1)
        m_items = std::make_shared<Items>(*m_items);
    return *m_items;
}

LogbookDetails::Items::iterator LogbookDetails::place(Items &list, const QString &key)
{
    return std::lower_bound(list.begin(), list.end(), key,
                            [](const value_type &item, const QString &wanted) { return item.first < wanted; });
}

// The returned reference is for immediate use: a later insertion or removal can invalidate it, and
// if this value is copied meanwhile, writing through it would change the copy too.
JSONValue &LogbookDetails::operator[](const QString &key)
{
    Items &list = edit();
    auto at = place(list, key);
    if (at == list.end() || at->first != key)
        at = list.insert(at, value_type(key, JSONValue()));
    return at->second;
}

void LogbookDetails::emplace(const QString &key, JSONValue value)
{
    Items &list = edit();
    const auto at = place(list, key);
    if (at == list.end() || at->first != key)
        list.insert(at, value_type(key, std::move(value)));
}

LogbookDetails::size_type LogbookDetails::erase(const QString &key)
{
    // Checked before edit(), so that removing an absent key neither allocates nor clones a list.
    // It also guarantees that place() points at the key itself and not at its neighbour or the
    // end.
    if (!contains(key))
        return 0;
    Items &list = edit();
    list.erase(place(list, key));
    return 1;
}

namespace {

// Together with std::equal_to<>, is_transparent lets the cache be searched by string_view, without
// building a std::string for each lookup.
struct DetailKeyHash
{
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>()(key); }
};

/**
 * The text of a details key, shared with the entries read before on this thread: a long journal
 * repeats the same few keys in each of its entries. At most kSharedDetailKeys are kept.
 */
QString sharedDetailKey(std::string_view key)
{
    constexpr size_t kSharedDetailKeys = 256;
    // Being thread_local, the cache needs no lock. Clearing it leaves the texts already handed out
    // intact, as each QString holds its own reference to the shared data.
    thread_local std::unordered_map<std::string, QString, DetailKeyHash, std::equal_to<>> known;
    if (const auto found = known.find(key); found != known.end())
        return found->second;
    QString text = QString::fromUtf8(key.data(), qsizetype(key.size()));
    // Tested only once a key is known to be new: the 257th distinct key empties the cache and
    // becomes its sole content.
    if (known.size() >= kSharedDetailKeys)
        known.clear(); // a reply of ever new keys: the ones that come back are shared again
    known.emplace(std::string(key), text);
    return text;
}

} // namespace

LogbookDetails JSONDecode::Reader<LogbookDetails>::read(const Element &element)
{
    const Object object = element.toObject();
    LogbookDetails::Items members;
    object.forEach([&members](std::string_view key, const Element &member) {
        // Members are gathered in the order they are delivered and left unsorted; fromItems()
        // orders them in one go, cheaper than placing each in a sorted list.
        members.emplace_back(sharedDetailKey(key), Reader<JSONValue>::read(member));
    });
    return LogbookDetails::fromItems(std::move(members));
}

QString LogbookOrigins::rawValue(LogbookEntryOrigin origin)
{
    switch (origin) {
    case LogbookEntryOrigin::manual: return QStringLiteral("manual");
    case LogbookEntryOrigin::replay: return QStringLiteral("replay");
    case LogbookEntryOrigin::mob_button: return QStringLiteral("mob_button");
    case LogbookEntryOrigin::ais_mob: return QStringLiteral("ais_mob");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("manual");
}

std::optional<LogbookEntryOrigin> LogbookOrigins::origin(const QString &rawValue)
{
    // A new enumerator must be added to this list as well as to rawValue(). Otherwise its text is
    // not recognised: entries would read it back as manual, and drafts would be refused.
    for (const auto candidate : {LogbookEntryOrigin::manual, LogbookEntryOrigin::replay, LogbookEntryOrigin::mob_button,
                                 LogbookEntryOrigin::ais_mob}) {
        if (LogbookOrigins::rawValue(candidate) == rawValue)
            return candidate;
    }
    return std::nullopt;
}

LogbookLenientInt JSONDecode::Reader<LogbookLenientInt>::read(const Element &element)
{
    if (element.kind() != JSONValue::Kind::Number)
        element.fail(QStringLiteral("expected a number"));
    const double value = element.toDouble();
    // 2^63 is exactly representable; every double below it in magnitude truncates into range.
    constexpr double kLimit = 9223372036854775808.0;
    // Must come before the casts below, since converting a double outside the range to qint64 is
    // undefined. The bounds differ because -2^63 fits in the type and 2^63 does not; isfinite is
    // needed for NaN, which passes both comparisons.
    if (!std::isfinite(value) || std::trunc(value) >= kLimit || std::trunc(value) < -kLimit)
        element.fail(QStringLiteral("expected a time in the signed 64-bit range"));
    // Whole numbers try the exact read first: 9007199254740993 would be 9007199254740992 as a
    // double. A fraction goes straight to truncation, so 1500.9 gives 1500 and -1.5 gives -1.
    if (std::trunc(value) == value) {
        try {
            // Exact for integers beyond 2^53, which the double has rounded.
            return {element.toInt64(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max())};
        } catch (const JSONDecodeError &) {
            // written with an exponent or a ".0": the double's value is the integer
        }
    }
    return {qint64(std::trunc(value))};
}

LogbookEntry LogbookEntry::decode(const JSONDecode::Object &o)
{
    LogbookEntry entry;
    entry.id = o.required<QString>("id");
    // A category the catalog does not know becomes observation, and an unknown origin becomes
    // manual. The received text is not kept, so toJSON() writes the fallback.
    entry.category = LogbookCatalog::category(o.lenient<QString>("category", {})).value_or(LogbookCategory::observation);
    entry.action = o.lenient<QString>("action", {});
    entry.occurredAt = o.required<LogbookLenientInt>("occurredAt").value;
    entry.lat = o.lenient<std::optional<double>>("lat", std::nullopt);
    entry.lng = o.lenient<std::optional<double>>("lng", std::nullopt);
    entry.note = o.lenient<QString>("note", {});
    entry.details = o.lenient<LogbookDetails>("details", {});
    entry.origin = LogbookOrigins::origin(o.lenient<QString>("origin", {})).value_or(LogbookEntryOrigin::manual);
    entry.revision = o.lenient<int>("revision", 1);
    // The order of these reads matters, as each time defaults to the one before. With occurredAt
    // 1000 and neither of the others, both become 1000; with createdAt 1500 alone added, updatedAt
    // becomes 1500.
    entry.createdAt = o.lenient<LogbookLenientInt>("createdAt", {entry.occurredAt}).value;
    entry.updatedAt = o.lenient<LogbookLenientInt>("updatedAt", {entry.createdAt}).value;
    // An unreadable deletion time falls back to none, so the entry then counts as live.
    if (const auto deleted = o.lenient<std::optional<LogbookLenientInt>>("deletedAt", std::nullopt))
        entry.deletedAt = deleted->value;
    entry.pending = o.lenient<bool>("pending", false);
    return entry;
}

JSONValue LogbookEntry::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"category", LogbookCatalog::rawValue(category)},
                               {"action", action},
                               {"occurredAt", occurredAt},
                               {"lat", lat},
                               {"lng", lng},
                               {"note", note},
                               {"details", detailsJSON(details)},
                               {"origin", LogbookOrigins::rawValue(origin)},
                               {"revision", revision},
                               {"createdAt", createdAt},
                               {"updatedAt", updatedAt},
                               {"deletedAt", deletedAt},
                               {"pending", pending}});
}

bool LogbookEntry::isMob() const
{
    // The origin plays no part: an entry from mob_button counts only if its category and action
    // match.
    return category == LogbookCategory::safety && action == u"mob" && !deletedAt;
}

QString LogbookEntry::revisionMention() const
{
    if (revision < 2)
        return {};
    return QStringLiteral("Modifiée (rév. ") + QString::number(revision) + u')';
}

QString LogbookEntry::actionLabel() const
{
    const LogbookCategoryMeta meta = LogbookCatalog::meta(category);
    // decode() does not check the action against the catalog, so an entry may carry one without a
    // label.
    return meta.actionLabel(action).value_or(meta.label);
}

LogbookEntryDraft LogbookEntryDraft::decode(const JSONDecode::Object &o)
{
    LogbookEntryDraft draft;
    const QString category = o.required<QString>("category");
    const auto known = LogbookCatalog::category(category);
    // Unlike an entry, a draft has no fallback category. The dereference below relies on fail()
    // not returning.
    if (!known)
        o.fail("category", QStringLiteral("unknown category"));
    draft.category = *known;
    draft.action = o.required<QString>("action");
    draft.occurredAt = o.required<qint64>("occurredAt");
    draft.lat = o.optional<double>("lat");
    draft.lng = o.optional<double>("lng");
    draft.note = o.required<QString>("note");
    draft.details = o.required<LogbookDetails>("details");
    // A missing origin stays none, but a text that is present must be a known one.
    if (const auto origin = o.optional<QString>("origin")) {
        draft.origin = LogbookOrigins::origin(*origin);
        if (!draft.origin)
            o.fail("origin", QStringLiteral("unknown origin"));
    }
    return draft;
}

// Keys already in the object are replaced if the draft has them, and others are left alone.
// Without an origin the key is not touched, so one already there stays.
void LogbookEntryDraft::writeInto(JSONValue::Object &object) const
{
    object.insert_or_assign(QStringLiteral("category"), JSONValue(LogbookCatalog::rawValue(category)));
    object.insert_or_assign(QStringLiteral("action"), JSONValue(action));
    object.insert_or_assign(QStringLiteral("occurredAt"), JSONValue(occurredAt));
    object.insert_or_assign(QStringLiteral("lat"), optionalNumber(lat));
    object.insert_or_assign(QStringLiteral("lng"), optionalNumber(lng));
    object.insert_or_assign(QStringLiteral("note"), JSONValue(note));
    object.insert_or_assign(QStringLiteral("details"), detailsJSON(details));
    if (origin)
        object.insert_or_assign(QStringLiteral("origin"), JSONValue(LogbookOrigins::rawValue(*origin)));
}

JSONValue LogbookEntryDraft::toJSON() const
{
    JSONValue::Object object;
    writeInto(object);
    return JSONValue(std::move(object));
}

LogbookEntryRevision LogbookEntryRevision::decode(const JSONDecode::Object &o)
{
    LogbookEntryRevision revision;
    revision.revision = o.lenient<int>("revision", 0);
    revision.change = o.lenient<QString>("change", QStringLiteral("update"));
    revision.archivedAt = o.lenient<LogbookLenientInt>("archivedAt", {0}).value;
    revision.reason = o.lenient<QString>("reason", {});
    // The one required part: a revision whose entry lacks its id or time is refused, whereas its
    // own fields have defaults.
    revision.entry = o.required<LogbookEntry>("entry");
    return revision;
}

JSONValue LogbookEntryRevision::toJSON() const
{
    return JSONEncode::object({{"revision", revision},
                               {"change", change},
                               {"archivedAt", archivedAt},
                               {"reason", reason},
                               {"entry", entry}});
}

size_t qHash(const LogbookEntry &entry, size_t seed)
{
    // Equal entries have equal ids, so the id alone is a consistent hash.
    return qHash(entry.id, seed);
}

size_t qHash(const LogbookEntryDraft &draft, size_t seed)
{
    // Position, details and origin are left out. Equal drafts still hash alike, and drafts
    // differing only in those fields collide and are told apart by operator==.
    return qHashMulti(seed, int(draft.category), draft.action, draft.occurredAt, draft.note);
}
