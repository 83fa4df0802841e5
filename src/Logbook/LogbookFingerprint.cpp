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
constexpr std::array<std::string_view, 11> kFingerprintEntryKeys = {"action", "category", "deletedAt",  "details",
                                                                     "id",     "lat",      "lng",        "note",
                                                                     "occurredAt", "origin", "revision"};
/** The entry keys walked in one pass over an entry of the list: the kept ones and "pending". */
constexpr std::array<std::string_view, 12> kFingerprintListedEntryKeys = {
    "action", "category", "deletedAt", "details", "id", "lat", "lng", "note", "occurredAt", "origin", "pending",
    "revision"};
constexpr std::array<std::string_view, 5> kFingerprintCorrectionKeys = {"archivedAt", "change", "entry", "reason",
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

/** Writes the escape of a character JSON.stringify escapes: a quote, a backslash or a control character. */
char *writeEscape(char *p, char16_t unit)
{
    switch (unit) {
    case u'"': *p++ = '\\', *p++ = '"'; return p;
    case u'\\': *p++ = '\\', *p++ = '\\'; return p;
    case u'\b': *p++ = '\\', *p++ = 'b'; return p;
    case u'\f': *p++ = '\\', *p++ = 'f'; return p;
    case u'\n': *p++ = '\\', *p++ = 'n'; return p;
    case u'\r': *p++ = '\\', *p++ = 'r'; return p;
    case u'\t': *p++ = '\\', *p++ = 't'; return p;
    default: return writeHex4(p, unit);
    }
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
        } else if (unit < 0x80) {
            p = writeEscape(p, unit);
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

/** Whether one of the eight bytes of `word` is one JSON.stringify escapes: below 0x20, a quote or a backslash. */
constexpr bool holdsEscaped(quint64 word)
{
    constexpr quint64 kOnes = 0x0101010101010101;
    constexpr quint64 kHighs = 0x8080808080808080;
    // A byte's high bit is set when it was below the subtracted one and had no high bit itself:
    // exact for the word as a whole, whatever the borrows between bytes.
    const auto below = [](quint64 bytes, quint64 bound) { return (bytes - kOnes * bound) & ~bytes & kHighs; };
    return (below(word, 0x20) | below(word ^ (kOnes * '"'), 1) | below(word ^ (kOnes * '\\'), 1)) != 0;
}
static_assert(!holdsEscaped(0x6162636465666768) && holdsEscaped(0x616263640a666768) && holdsEscaped(0x6122636465666768)
              && holdsEscaped(0x5c62636465666768) && !holdsEscaped(0xc3a9e280a8f09f98) && holdsEscaped(0x00ffffffffffffff));

/**
 * The same for a text in UTF-8 as the reader leaves it: valid, with no lone surrogate, so
 * every byte but the escaped ones is copied as it is.
 */
void appendJsString(CanonicalText &out, std::string_view text)
{
    char *p = out.room(6 * qsizetype(text.size()) + 2);
    *p++ = '"';
    const char *at = text.data();
    const char *const end = at + text.size();
    while (at != end) {
        // Eight bytes at a time while none is to be escaped, which is most of most texts.
        if (end - at >= 8) {
            quint64 word;
            std::memcpy(&word, at, sizeof word);
            if (!holdsEscaped(word)) {
                std::memcpy(p, at, sizeof word);
                p += sizeof word;
                at += sizeof word;
                continue;
            }
        }
        const char c = *at++;
        if (uchar(c) >= 0x20 && c != '"' && c != '\\')
            *p++ = c;
        else
            p = writeEscape(p, uchar(c));
    }
    *p++ = '"';
    out.advance(p);
}

/**
 * Writes a number of at most 15 significant digits and kShortDecimals decimals (positions,
 * speeds), which is most of a journal's fractions, without the general shortest-digits search;
 * false, writing nothing, for any other. Below 10^15 two decimals of as many places cannot
 * read back as the same double, so the fewest places that read back exactly give the only
 * shortest form: ECMAScript's digits, here all after "0." or a whole part.
 */
bool appendShortDecimal(CanonicalText &out, double value)
{
    static constexpr int kShortDecimals = 9;
    static constexpr std::array<double, kShortDecimals + 1> kScale = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr std::array<quint64, kShortDecimals + 1> kUnit = {1,       10,        100,        1000,
                                                                      10000,   100000,    1000000,    10000000,
                                                                      100000000, 1000000000};
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-3 && magnitude < 1e15))
        return false;
    for (int places = 1; places <= kShortDecimals; ++places) {
        const double scaled = magnitude * kScale[size_t(places)];
        if (scaled >= 1e15)
            return false;
        const quint64 digits = quint64(scaled + 0.5);
        // Both exact below 2^53, so the quotient is the double the decimal text reads as.
        if (double(digits) / kScale[size_t(places)] != magnitude)
            continue;
        if (digits % 10 == 0)
            return false; // never so (its shorter form reads back too), but a trailing zero must not be written
        const quint64 whole = digits / kUnit[size_t(places)];
        quint64 fraction = digits % kUnit[size_t(places)];
        char *p = out.room(24);
        if (value < 0)
            *p++ = '-';
        p = std::to_chars(p, p + 16, whole).ptr;
        *p++ = '.';
        for (int i = places - 1; i >= 0; --i, fraction /= 10)
            p[i] = char('0' + fraction % 10);
        out.advance(p + places);
        return true;
    }
    return false;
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
    if (appendShortDecimal(out, value))
        return;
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
int compareFingerprintKey(const QString &key, std::string_view name)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(key.constData());
    const size_t size = size_t(key.size());
    size_t i = 0;
    for (; i < size && i < name.size(); ++i) {
        if (units[i] != char16_t(name[i]))
            return units[i] < char16_t(name[i]) ? -1 : 1;
    }
    return i < size ? 1 : (i < name.size() ? -1 : 0);
}

/** Calls `take` with each listed key the object holds, walking both in their common order. */
template<size_t N, typename Take>
void forKeptMembers(const JSONValue::Object &object, const std::array<std::string_view, N> &keys, Take take)
{
    auto member = object.begin();
    for (const std::string_view key : keys) {
        int order = -1;
        while (member != object.end() && (order = compareFingerprintKey(member->first, key)) < 0)
            ++member;
        if (member == object.end())
            return;
        if (order == 0)
            take(key, member->second);
    }
}

void appendKey(CanonicalText &out, bool &first, std::string_view key)
{
    char *p = out.room(qsizetype(key.size()) + 4);
    if (!first)
        *p++ = ',';
    first = false;
    *p++ = '"';
    p = std::copy(key.begin(), key.end(), p);
    *p++ = '"';
    *p++ = ':';
    out.advance(p);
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
    forKeptMembers(*object, kFingerprintEntryKeys, [&](std::string_view key, const JSONValue &value) {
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
        forKeptMembers(*object, kFingerprintCorrectionKeys, [&](std::string_view key, const JSONValue &value) {
            appendKey(out, first, key);
            if (key == "entry")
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
    forKeptMembers(*object, kFingerprintListedEntryKeys, [&](std::string_view key, const JSONValue &value) {
        if (key == "pending") {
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

void appendCanonical(CanonicalText &out, const JSONDecode::Element &value);

/** The order of two keys by their bytes, inline: keys are a few letters, most told apart by the first. */
int compareKeys(std::string_view a, std::string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return uchar(a[i]) < uchar(b[i]) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

/** A member of an object read in the reply's text, with its place among the object's members. */
struct TextMember
{
    std::string_view key;
    size_t place;
    JSONDecode::Element value;
};

/**
 * Writes an object read in the reply's text with its members by key, a repeated key by its
 * last occurrence, each value through `write`; false, writing nothing, when a key is not ASCII.
 */
template<typename Write>
bool appendAsciiKeyedObject(CanonicalText &out, const JSONDecode::Element &object, Write write)
{
    // One list for all the objects written on this thread, used as a stack: the members of an
    // object lie above those of the objects that hold it, so no object allocates its own.
    thread_local std::vector<TextMember> members;
    const size_t base = members.size();
    bool ascii = true;
    object.toObject().forEach([&](std::string_view key, const JSONDecode::Element &member) {
        ascii = ascii && std::all_of(key.begin(), key.end(), [](char c) { return uchar(c) < 0x80; });
        members.push_back({key, members.size(), member});
    });
    const auto below = members.begin() + std::ptrdiff_t(base);
    if (!ascii) {
        members.erase(below, members.end());
        return false;
    }
    // ASCII keys: their canonical form is their own, and their order by bytes is by UTF-16 units.
    std::sort(below, members.end(), [](const TextMember &a, const TextMember &b) {
        const int order = compareKeys(a.key, b.key);
        return order < 0 || (order == 0 && a.place < b.place);
    });
    const size_t end = members.size();
    out.append('{');
    bool first = true;
    for (size_t i = base; i < end; ++i) {
        if (i + 1 < end && compareKeys(members[i + 1].key, members[i].key) == 0)
            continue; // a repeated key counts by its last occurrence
        if (!first)
            out.append(',');
        first = false;
        const TextMember member = members[i]; // the list grows and shrinks back while its value is written
        appendJsString(out, member.key);
        out.append(':');
        write(member.value);
    }
    out.append('}');
    members.erase(members.begin() + std::ptrdiff_t(base), members.end());
    return true;
}

/**
 * A text read in the reply's text as the program holds it: Qt's decoder, through which the
 * program reads every text, drops one byte order mark that opens a text.
 */
std::string_view heldText(const JSONDecode::Element &text)
{
    std::string_view utf8 = text.toUtf8();
    if (utf8.starts_with("\xef\xbb\xbf"))
        utf8.remove_prefix(3);
    return utf8;
}

/**
 * The canonical text of a value read in the reply's text, as appendCanonical writes its tree.
 * Everything is written from the text but an object with a key past ASCII, whose keys take
 * their canonical form through its tree.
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
    case JSONValue::Kind::Object:
        if (!appendAsciiKeyedObject(out, value, [&out](const JSONDecode::Element &member) { appendCanonical(out, member); }))
            appendCanonical(out, value.toValue());
        return;
    case JSONValue::Kind::String: appendJsString(out, heldText(value)); return;
    case JSONValue::Kind::Number: appendJsNumber(out, value.toDouble()); return;
    case JSONValue::Kind::Bool: out.append(value.toBool() ? "true" : "false"); return;
    case JSONValue::Kind::Null: out.append("null"); return;
    }
}

/**
 * The members of an object read in the reply's text whose names are listed (ASCII, so their
 * canonical form is their own; a repeated key counts by its last occurrence), by list position.
 */
template<size_t N>
std::array<std::optional<JSONDecode::Element>, N> pickedMembers(const JSONDecode::Element &object,
                                                                const std::array<std::string_view, N> &keys)
{
    std::array<std::optional<JSONDecode::Element>, N> kept;
    object.toObject().forEach([&](std::string_view key, const JSONDecode::Element &value) {
        for (size_t i = 0; i < N; ++i) {
            if (key == keys[i]) {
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
                  const std::array<std::string_view, N> &keys, size_t skip, Write write)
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
                 [&out](std::string_view, const JSONDecode::Element &value) { appendCanonical(out, value); });
}

/** A correction read in the reply's text, as appendCorrection does its tree. */
void appendCorrection(CanonicalText &out, const JSONDecode::Element &correction)
{
    if (correction.kind() != JSONValue::Kind::Object) {
        out.append("{}");
        return;
    }
    appendPicked(out, pickedMembers(correction, kFingerprintCorrectionKeys), kFingerprintCorrectionKeys,
                 kFingerprintCorrectionKeys.size(), [&out](std::string_view key, const JSONDecode::Element &value) {
                     if (key == "entry")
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
    static_assert(kFingerprintListedEntryKeys[kPending] == "pending");
    if (kept[kPending] && kept[kPending]->kind() == JSONValue::Kind::Bool && kept[kPending]->toBool())
        return; // not yet on the server: not part of the record
    if (out.size() > 1 && out.back() != '[')
        out.append(',');
    appendPicked(out, kept, kFingerprintListedEntryKeys, kPending,
                 [&out](std::string_view, const JSONDecode::Element &value) { appendCanonical(out, value); });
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
            const auto appendCorrections = [&out](const JSONDecode::Element &list) {
                out.append('[');
                if (list.kind() == JSONValue::Kind::Array) {
                    bool first = true;
                    list.toArray().forEach([&](const JSONDecode::Element &correction) {
                        if (!first)
                            out.append(',');
                        first = false;
                        appendCorrection(out, correction);
                    });
                }
                out.append(']');
            };
            if (appendAsciiKeyedObject(out, *map, appendCorrections))
                return;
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
                out.append(':');
                appendCorrections(list);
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
