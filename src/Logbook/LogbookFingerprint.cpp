#include "Logbook/LogbookFingerprint.h"

#include "Core/JSONDecode.h"
#include "Core/JSONParser.h"
#include "Logbook/LogbookJournal.h"

#include <QtCore/QCryptographicHash>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The kept keys, in the canonical order (UTF-16 code units).
constexpr std::array<const char *, 11> kFingerprintEntryKeys = {"action",   "category", "deletedAt", "details",
                                                                 "id",       "lat",      "lng",       "note",
                                                                 "occurredAt", "origin", "revision"};
/** The entry keys walked in one pass over an entry of the list: the kept ones and "pending". */
constexpr std::array<const char *, 12> kFingerprintListedEntryKeys = {
    "action", "category", "deletedAt", "details", "id", "lat", "lng", "note", "occurredAt", "origin", "pending",
    "revision"};
constexpr std::array<const char *, 5> kFingerprintCorrectionKeys = {"archivedAt", "change", "entry", "reason",
                                                                    "revision"};

/**
 * The canonical text as it is written: a journal's text runs to megabytes in many small pieces,
 * so the pieces are copied into room grown geometrically, with no call into QByteArray per piece.
 */
class CanonicalText
{
public:
    explicit CanonicalText(qsizetype expected = 256)
    {
        m_bytes.resize(std::max<qsizetype>(expected, 64));
        m_at = m_bytes.data();
        m_end = m_at + m_bytes.size();
    }

    /** Room for `bytes` more bytes at `cursor()`; `advance` then says how many were written. */
    char *room(qsizetype bytes)
    {
        if (m_end - m_at < bytes)
            grow(bytes);
        return m_at;
    }
    void advance(char *to) { m_at = to; }

    void append(char c) { *room(1) = c, ++m_at; }
    void append(const char *text, qsizetype length)
    {
        std::memcpy(room(length), text, size_t(length));
        m_at += length;
    }
    void append(const char *text) { append(text, qsizetype(std::strlen(text))); }
    void appendFill(char c, qsizetype count)
    {
        std::memset(room(count), c, size_t(count));
        m_at += count;
    }

    qsizetype size() const { return m_at - m_bytes.constData(); }
    char back() const { return m_at[-1]; }
    void truncate(qsizetype size) { m_at = m_bytes.data() + size; }

    QByteArray take() &&
    {
        m_bytes.truncate(size());
        return std::move(m_bytes);
    }

private:
    void grow(qsizetype bytes)
    {
        const qsizetype used = size();
        m_bytes.resize(std::max(used + bytes, m_bytes.size() * 2));
        m_at = m_bytes.data() + used;
        m_end = m_bytes.data() + m_bytes.size();
    }

    QByteArray m_bytes;
    char *m_at = nullptr;
    char *m_end = nullptr;
};

char *writeHex4(char *p, char16_t unit)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    *p++ = '\\';
    *p++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *p++ = kDigits[(unit >> shift) & 0xF];
    return p;
}

char *writeUtf8(char *p, char32_t c)
{
    if (c < 0x80) {
        *p++ = char(c);
    } else if (c < 0x800) {
        *p++ = char(0xC0 | (c >> 6));
        *p++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = char(0xE0 | (c >> 12));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    } else {
        *p++ = char(0xF0 | (c >> 18));
        *p++ = char(0x80 | ((c >> 12) & 0x3F));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    }
    return p;
}

void appendJsString(CanonicalText &out, QStringView text)
{
    const qsizetype size = text.size();
    char *p = out.room(6 * size + 2); // a \u escape is the longest form of one unit
    *p++ = '"';
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit >= 0x20 && unit < 0x80 && unit != u'"' && unit != u'\\') {
            *p++ = char(unit);
            continue;
        }
        switch (unit) {
        case u'"': *p++ = '\\', *p++ = '"'; continue;
        case u'\\': *p++ = '\\', *p++ = '\\'; continue;
        case u'\b': *p++ = '\\', *p++ = 'b'; continue;
        case u'\f': *p++ = '\\', *p++ = 'f'; continue;
        case u'\n': *p++ = '\\', *p++ = 'n'; continue;
        case u'\r': *p++ = '\\', *p++ = 'r'; continue;
        case u'\t': *p++ = '\\', *p++ = 't'; continue;
        default: break;
        }
        if (unit < 0x20) {
            p = writeHex4(p, unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            p = writeUtf8(p, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            p = writeHex4(p, unit); // a lone half has no UTF-8 form: escaped, as JSON.stringify does
        } else {
            p = writeUtf8(p, unit);
        }
    }
    *p++ = '"';
    out.advance(p);
}

/** The same for a text of ASCII characters. */
void appendAsciiJsString(CanonicalText &out, std::string_view text)
{
    bool plain = true;
    for (const char c : text)
        plain = plain && uchar(c) >= 0x20 && c != '"' && c != '\\';
    if (!plain) {
        appendJsString(out, QString::fromLatin1(text.data(), qsizetype(text.size())));
        return;
    }
    out.append('"');
    out.append(text.data(), qsizetype(text.size()));
    out.append('"');
}

void appendJsNumber(CanonicalText &out, double value)
{
    if (!std::isfinite(value)) {
        out.append("null");
        return;
    }
    if (value == 0) {
        out.append('0');
        return;
    }
    if (std::fabs(value) < 9007199254740992.0 && value == std::trunc(value)) {
        // A whole number below 2^53: its plain digits (times, counts).
        char whole[24];
        const auto end = std::to_chars(whole, whole + sizeof whole, qint64(value)).ptr;
        out.append(whole, end - whole);
        return;
    }
    // The shortest digits that read back as the same double, and where the point goes.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
    const std::string_view scientific(text, size_t(written.ptr - text));
    const size_t e = scientific.find('e');
    char digits[24];
    int k = 0;
    for (const char c : scientific.substr(0, e)) {
        if (c != '.')
            digits[k++] = c;
    }
    while (k > 1 && digits[k - 1] == '0')
        --k;
    int exponent = 0;
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+' ? 1 : 0), scientific.data() + scientific.size(),
                    exponent);
    const int n = exponent + 1;
    if (value < 0)
        out.append('-');
    if (k <= n && n <= 21) {
        out.append(digits, k);
        out.appendFill('0', n - k);
    } else if (0 < n && n <= 21) {
        out.append(digits, n);
        out.append('.');
        out.append(digits + n, k - n);
    } else if (-6 < n && n <= 0) {
        out.append("0.");
        out.appendFill('0', -n);
        out.append(digits, k);
    } else {
        out.append(digits[0]);
        if (k > 1) {
            out.append('.');
            out.append(digits + 1, k - 1);
        }
        out.append('e');
        out.append(n - 1 >= 0 ? '+' : '-');
        char power[8];
        const auto powerEnd = std::to_chars(power, power + sizeof power, std::abs(n - 1)).ptr;
        out.append(power, powerEnd - power);
    }
}

// Recursion is bounded by the reader's depth limit: a tree read from text never nests deeper.
void appendCanonical(CanonicalText &out, const JSONValue &value)
{
    switch (value.kind()) {
    case JSONValue::Kind::Null: out.append("null"); return;
    case JSONValue::Kind::Bool: out.append(*value.asBool() ? "true" : "false"); return;
    case JSONValue::Kind::Number: appendJsNumber(out, *value.asDouble()); return;
    case JSONValue::Kind::String: appendJsString(out, *value.asString()); return;
    case JSONValue::Kind::Array: {
        out.append('[');
        bool first = true;
        for (const JSONValue &element : *value.asArray()) {
            if (!first)
                out.append(',');
            first = false;
            appendCanonical(out, element);
        }
        out.append(']');
        return;
    }
    case JSONValue::Kind::Object: {
        // The object's own order is QString's: UTF-16 code units, unit by unit.
        out.append('{');
        bool first = true;
        for (const auto &[key, member] : *value.asObject()) {
            if (!first)
                out.append(',');
            first = false;
            appendJsString(out, key);
            out.append(':');
            appendCanonical(out, member);
        }
        out.append('}');
        return;
    }
    }
}

/** The order of a key against an ASCII name, by UTF-16 units. */
int compareFingerprintKey(const QString &key, const char *name)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(key.constData());
    const qsizetype size = key.size();
    qsizetype i = 0;
    for (; i < size && name[i]; ++i) {
        if (units[i] != char16_t(name[i]))
            return units[i] < char16_t(name[i]) ? -1 : 1;
    }
    return i < size ? 1 : (name[i] ? -1 : 0);
}

/** Calls `take` with each listed key the object holds, walking both in their common order. */
template<size_t N, typename Take>
void forKeptMembers(const JSONValue::Object &object, const std::array<const char *, N> &keys, Take take)
{
    auto member = object.begin();
    for (const char *key : keys) {
        int order = -1;
        while (member != object.end() && (order = compareFingerprintKey(member->first, key)) < 0)
            ++member;
        if (member == object.end())
            return;
        if (order == 0)
            take(key, member->second);
    }
}

void appendKey(CanonicalText &out, bool &first, const char *key)
{
    if (!first)
        out.append(',');
    first = false;
    out.append('"');
    out.append(key);
    out.append("\":");
}

/** An entry reduced to the kept keys; any other value as it is. */
void appendEntry(CanonicalText &out, const JSONValue &entry)
{
    const JSONValue::Object *object = entry.asObject();
    if (!object) {
        appendCanonical(out, entry);
        return;
    }
    out.append('{');
    bool first = true;
    forKeptMembers(*object, kFingerprintEntryKeys, [&](const char *key, const JSONValue &value) {
        appendKey(out, first, key);
        appendCanonical(out, value);
    });
    out.append('}');
}

/** A correction: its kept keys and its archived entry reduced; anything but an object is an empty object. */
void appendCorrection(CanonicalText &out, const JSONValue &correction)
{
    const JSONValue::Object *object = correction.asObject();
    out.append('{');
    bool first = true;
    if (object) {
        forKeptMembers(*object, kFingerprintCorrectionKeys, [&](const char *key, const JSONValue &value) {
            appendKey(out, first, key);
            if (std::strcmp(key, "entry") == 0)
                appendEntry(out, value);
            else
                appendCanonical(out, value);
        });
    }
    out.append('}');
}

/** One element of the entry list, reduced; nothing at all for an entry still pending. */
void appendListedEntry(CanonicalText &out, const JSONValue &entry)
{
    const qsizetype mark = out.size();
    if (mark > 1 && out.back() != '[')
        out.append(',');
    const JSONValue::Object *object = entry.asObject();
    if (!object) {
        appendCanonical(out, entry);
        return;
    }
    out.append('{');
    bool first = true;
    bool pending = false;
    forKeptMembers(*object, kFingerprintListedEntryKeys, [&](const char *key, const JSONValue &value) {
        if (std::strcmp(key, "pending") == 0) {
            pending = value.asBool() == true;
            return;
        }
        appendKey(out, first, key);
        appendCanonical(out, value);
    });
    out.append('}');
    if (pending)
        out.truncate(mark); // not yet on the server: not part of the record
}

void appendRevisions(CanonicalText &out, const JSONValue::Object *revisions)
{
    out.append('{');
    if (revisions) {
        bool first = true;
        for (const auto &[entryId, list] : *revisions) {
            if (!first)
                out.append(',');
            first = false;
            appendJsString(out, entryId);
            out.append(":[");
            if (const JSONValue::Array *corrections = list.asArray()) {
                bool firstCorrection = true;
                for (const JSONValue &correction : *corrections) {
                    if (!firstCorrection)
                        out.append(',');
                    firstCorrection = false;
                    appendCorrection(out, correction);
                }
            }
            out.append(']');
        }
    }
    out.append('}');
}

/**
 * The canonical text of a value read in the reply's text, as appendCanonical writes its tree.
 * Objects whose keys are all ASCII (their canonical form, in the same order as UTF-16 units)
 * are written from the text; any other goes through its tree.
 */
void appendCanonical(CanonicalText &out, const JSONDecode::Element &value)
{
    switch (value.kind()) {
    case JSONValue::Kind::Array: {
        out.append('[');
        bool first = true;
        value.toArray().forEach([&](const JSONDecode::Element &element) {
            if (!first)
                out.append(',');
            first = false;
            appendCanonical(out, element);
        });
        out.append(']');
        return;
    }
    case JSONValue::Kind::Object: {
        std::vector<std::pair<std::string_view, JSONDecode::Element>> members;
        bool ascii = true;
        value.toObject().forEach([&](std::string_view key, const JSONDecode::Element &member) {
            ascii = ascii && std::all_of(key.begin(), key.end(), [](char c) { return uchar(c) < 0x80; });
            members.emplace_back(key, member);
        });
        if (!ascii) {
            appendCanonical(out, value.toValue());
            return;
        }
        std::stable_sort(members.begin(), members.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        out.append('{');
        bool first = true;
        for (size_t i = 0; i < members.size(); ++i) {
            if (i + 1 < members.size() && members[i + 1].first == members[i].first)
                continue; // a repeated key counts by its last occurrence
            if (!first)
                out.append(',');
            first = false;
            appendAsciiJsString(out, members[i].first);
            out.append(':');
            appendCanonical(out, members[i].second);
        }
        out.append('}');
        return;
    }
    default:
        appendCanonical(out, value.toValue());
        return;
    }
}

/**
 * The members of an object read in the reply's text whose names are listed (ASCII, so their
 * canonical form is their own; a repeated key counts by its last occurrence), by list position.
 */
template<size_t N>
std::array<std::optional<JSONDecode::Element>, N> pickedMembers(const JSONDecode::Element &object,
                                                                const std::array<const char *, N> &keys)
{
    std::array<std::string_view, N> names;
    for (size_t i = 0; i < N; ++i)
        names[i] = keys[i];
    std::array<std::optional<JSONDecode::Element>, N> kept;
    object.toObject().forEach([&](std::string_view key, const JSONDecode::Element &value) {
        for (size_t i = 0; i < N; ++i) {
            if (key.size() == names[i].size() && key == names[i]) {
                kept[i] = value;
                return;
            }
        }
    });
    return kept;
}

/** Writes the picked members in list order (the canonical one), but the one at `skip`. */
template<size_t N, typename Write>
void appendPicked(CanonicalText &out, const std::array<std::optional<JSONDecode::Element>, N> &kept,
                  const std::array<const char *, N> &keys, size_t skip, Write write)
{
    out.append('{');
    bool first = true;
    for (size_t i = 0; i < N; ++i) {
        if (i == skip || !kept[i])
            continue;
        appendKey(out, first, keys[i]);
        write(keys[i], *kept[i]);
    }
    out.append('}');
}

/** An entry read in the reply's text reduced to the kept keys, as appendEntry does its tree. */
void appendEntry(CanonicalText &out, const JSONDecode::Element &entry)
{
    if (entry.kind() != JSONValue::Kind::Object) {
        appendCanonical(out, entry);
        return;
    }
    appendPicked(out, pickedMembers(entry, kFingerprintEntryKeys), kFingerprintEntryKeys, kFingerprintEntryKeys.size(),
                 [&out](const char *, const JSONDecode::Element &value) { appendCanonical(out, value); });
}

/** A correction read in the reply's text, as appendCorrection does its tree. */
void appendCorrection(CanonicalText &out, const JSONDecode::Element &correction)
{
    if (correction.kind() != JSONValue::Kind::Object) {
        out.append("{}");
        return;
    }
    appendPicked(out, pickedMembers(correction, kFingerprintCorrectionKeys), kFingerprintCorrectionKeys,
                 kFingerprintCorrectionKeys.size(), [&out](const char *key, const JSONDecode::Element &value) {
                     if (std::strcmp(key, "entry") == 0)
                         appendEntry(out, value);
                     else
                         appendCanonical(out, value);
                 });
}

/** One element of the entry list read in the reply's text, as appendListedEntry does its tree. */
void appendListedEntry(CanonicalText &out, const JSONDecode::Element &entry)
{
    if (entry.kind() != JSONValue::Kind::Object) {
        appendListedEntry(out, entry.toValue());
        return;
    }
    const auto kept = pickedMembers(entry, kFingerprintListedEntryKeys);
    static constexpr size_t kPending = 10;
    static_assert(std::string_view(kFingerprintListedEntryKeys[kPending]) == "pending");
    if (kept[kPending] && kept[kPending]->kind() == JSONValue::Kind::Bool && kept[kPending]->toBool())
        return; // not yet on the server: not part of the record
    if (out.size() > 1 && out.back() != '[')
        out.append(',');
    appendPicked(out, kept, kFingerprintListedEntryKeys, kPending,
                 [&out](const char *, const JSONDecode::Element &value) { appendCanonical(out, value); });
}

/**
 * The top-level members of a raw reply, read from its text in one pass: a member put in place
 * of the text's own first, else the text's last of that key. The long lists are walked element
 * by element, so the reply is never held as a whole tree.
 */
class FingerprintReply
{
public:
    explicit FingerprintReply(const LogbookRawReply &raw)
        : m_raw(raw)
    {
        if (!raw.isObject() || raw.text().isEmpty())
            return;
        m_document = m_parser.parse(raw.text());
        if (!m_document)
            return;
        JSONDecode::Element(*m_document, 1, nullptr).toObject().forEach(
            [this](std::string_view key, const JSONDecode::Element &value) {
                m_members.insert_or_assign(std::string(key), value);
            });
    }

    /** True when the reply holds `key` (an object with at least one key, that one among them). */
    [[nodiscard]] bool has(const char *key) const
    {
        return m_raw.patches().contains(QLatin1StringView(key)) || m_members.contains(key);
    }
    [[nodiscard]] std::optional<JSONValue> value(const char *key) const
    {
        if (const auto patched = m_raw.patches().find(QLatin1StringView(key)); patched != m_raw.patches().end())
            return patched->second;
        if (const auto found = m_members.find(key); found != m_members.end())
            return found->second.toValue();
        return std::nullopt;
    }
    /** The member read in the text, none when it was put or is missing. */
    [[nodiscard]] const JSONDecode::Element *element(const char *key) const
    {
        if (m_raw.patches().contains(QLatin1StringView(key)))
            return nullptr;
        const auto found = m_members.find(key);
        return found == m_members.end() ? nullptr : &found->second;
    }

    /** The member's canonical text, or the fallback's. */
    void append(CanonicalText &out, const char *key, const char *fallback) const
    {
        if (const JSONDecode::Element *list = element(key); list && list->kind() == JSONValue::Kind::Array) {
            out.append('[');
            bool first = true;
            list->toArray().forEach([&](const JSONDecode::Element &item) {
                if (!first)
                    out.append(',');
                first = false;
                appendCanonical(out, item);
            });
            out.append(']');
        } else if (const auto found = value(key)) {
            appendCanonical(out, *found);
        } else {
            out.append(fallback);
        }
    }
    void appendNumber(CanonicalText &out, const char *key, double fallback) const
    {
        if (const auto found = value(key))
            appendCanonical(out, *found);
        else
            appendJsNumber(out, fallback);
    }
    void appendEntries(CanonicalText &out) const
    {
        out.append('[');
        if (const JSONDecode::Element *list = element("entries"); list && list->kind() == JSONValue::Kind::Array) {
            list->toArray().forEach([&](const JSONDecode::Element &entry) { appendListedEntry(out, entry); });
        } else if (const auto entries = value("entries"); entries && entries->asArray()) {
            for (const JSONValue &entry : *entries->asArray())
                appendListedEntry(out, entry);
        }
        out.append(']');
    }
    void appendRevisions(CanonicalText &out) const
    {
        if (const JSONDecode::Element *map = element("revisions"); map && map->kind() == JSONValue::Kind::Object) {
            // Keys in their canonical form, a later one replacing an equivalent earlier one, as a tree holds them.
            std::map<QString, JSONDecode::Element> revisions;
            map->toObject().forEach([&](std::string_view key, const JSONDecode::Element &list) {
                revisions.insert_or_assign(JSONValue::canonicalKey(QString::fromUtf8(key.data(), qsizetype(key.size()))),
                                           list);
            });
            out.append('{');
            bool first = true;
            for (const auto &[entryId, list] : revisions) {
                if (!first)
                    out.append(',');
                first = false;
                appendJsString(out, entryId);
                out.append(":[");
                if (list.kind() == JSONValue::Kind::Array) {
                    bool firstCorrection = true;
                    list.toArray().forEach([&](const JSONDecode::Element &correction) {
                        if (!firstCorrection)
                            out.append(',');
                        firstCorrection = false;
                        appendCorrection(out, correction);
                    });
                }
                out.append(']');
            }
            out.append('}');
            return;
        }
        const auto revisions = value("revisions");
        ::appendRevisions(out, revisions ? revisions->asObject() : nullptr);
    }

private:
    const LogbookRawReply &m_raw;
    JSONParser m_parser;
    const simdjson::dom::document *m_document = nullptr;
    std::map<std::string, JSONDecode::Element, std::less<>> m_members;
};

/** The content's canonical text: its ten keys in their canonical order. */
QByteArray canonicalContent(const QString &title, const LogbookJournal &journal)
{
    const FingerprintReply raw(journal.raw);
    // About 300 bytes an entry: room for most journals at once (pages not written stay untouched).
    CanonicalText out(4096 + qsizetype(journal.entries.size()) * 512);
    out.append("{\"cadence\":");
    raw.appendNumber(out, "cadence", double(journal.cadence));
    out.append(",\"days\":");
    raw.append(out, "days", "[]");
    out.append(",\"entries\":");
    raw.appendEntries(out);
    out.append(",\"format\":");
    appendJsString(out, QString::fromLatin1(LogbookFingerprint::kFormat));
    out.append(",\"period\":{\"end\":");
    raw.appendNumber(out, "end", double(journal.end));
    out.append(",\"start\":");
    raw.appendNumber(out, "start", double(journal.start));
    out.append("},\"periodic\":");
    raw.append(out, "periodic", "[]");
    out.append(",\"revisions\":");
    raw.appendRevisions(out);
    out.append(",\"title\":");
    appendJsString(out, title);
    out.append(",\"vessel\":");
    raw.append(out, "profile", "null");
    out.append(",\"voyage\":");
    const auto state = raw.value("voyage");
    const JSONValue::Object *voyage = state ? state->asObject() : nullptr;
    const auto sheet = voyage && !voyage->empty() ? voyage->find(QStringLiteral("sheet")) : JSONValue::Object::const_iterator();
    if (voyage && !voyage->empty() && sheet != voyage->end())
        appendCanonical(out, sheet->second);
    else
        out.append("null");
    out.append('}');
    return std::move(out).take();
}

} // namespace

QByteArray LogbookFingerprint::canonicalJSON(const JSONValue &value)
{
    CanonicalText out;
    appendCanonical(out, value);
    return std::move(out).take();
}

QByteArray LogbookFingerprint::jsNumber(double value)
{
    CanonicalText out;
    appendJsNumber(out, value);
    return std::move(out).take();
}

QByteArray LogbookFingerprint::jsString(QStringView text)
{
    CanonicalText out;
    appendJsString(out, text);
    return std::move(out).take();
}

QString LogbookFingerprint::sha256Hex(const QByteArray &bytes)
{
    // OpenSSL's digest: a long journal's text is megabytes, and Qt's own SHA-256 takes
    // several times as long over it.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &length, EVP_sha256(), nullptr) != 1)
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

QString LogbookFingerprint::fingerprint(const QString &title, const LogbookJournal &journal)
{
    return sha256Hex(canonicalContent(title, journal));
}

QByteArray LogbookFingerprint::canonicalContent(const QString &title, const LogbookJournal &journal)
{
    return ::canonicalContent(title, journal);
}

JSONValue LogbookFingerprint::content(const QString &title, const LogbookJournal &journal)
{
    return JSONValue::from(::canonicalContent(title, journal)).value_or(JSONValue());
}

JSONValue LogbookFingerprint::entryContent(const JSONValue &entry)
{
    CanonicalText out;
    appendEntry(out, entry);
    return JSONValue::from(std::move(out).take()).value_or(JSONValue());
}
