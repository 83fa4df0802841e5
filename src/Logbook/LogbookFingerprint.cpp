#include "Logbook/LogbookFingerprint.h"

#include "Logbook/LogbookJournal.h"

#include <QtCore/QCryptographicHash>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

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

/** The value of `key` when `object` is an object with at least one key and holds it. */
const JSONValue *fingerprintMember(const JSONValue &object, const char *key)
{
    const JSONValue::Object *members = object.asObject();
    if (!members || members->empty())
        return nullptr;
    const auto found = members->find(QLatin1StringView(key));
    return found == members->end() ? nullptr : &found->second;
}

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

void appendEntries(CanonicalText &out, const JSONValue *entries)
{
    out.append('[');
    if (entries && entries->asArray()) {
        for (const JSONValue &entry : *entries->asArray()) {
            const qsizetype mark = out.size();
            if (mark > 1 && out.back() != '[')
                out.append(',');
            const JSONValue::Object *object = entry.asObject();
            if (!object) {
                appendCanonical(out, entry);
                continue;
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
    }
    out.append(']');
}

void appendRevisions(CanonicalText &out, const JSONValue *revisions)
{
    out.append('{');
    if (revisions && revisions->asObject()) {
        bool first = true;
        for (const auto &[entryId, list] : *revisions->asObject()) {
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

/** The member's canonical text, or the fallback's. */
void appendMember(CanonicalText &out, const JSONValue &raw, const char *key, const char *fallback)
{
    if (const JSONValue *found = fingerprintMember(raw, key))
        appendCanonical(out, *found);
    else
        out.append(fallback);
}

void appendNumberMember(CanonicalText &out, const JSONValue &raw, const char *key, double fallback)
{
    if (const JSONValue *found = fingerprintMember(raw, key))
        appendCanonical(out, *found);
    else
        appendJsNumber(out, fallback);
}

/** The content's canonical text: its ten keys in their canonical order. */
QByteArray canonicalContent(const QString &title, const LogbookJournal &journal)
{
    const JSONValue &raw = journal.raw;
    // About 300 bytes an entry: room for most journals at once (pages not written stay untouched).
    const JSONValue *entries = fingerprintMember(raw, "entries");
    const qsizetype listed = entries && entries->asArray() ? qsizetype(entries->asArray()->size()) : 0;
    CanonicalText out(4096 + 512 * listed);
    out.append("{\"cadence\":");
    appendNumberMember(out, raw, "cadence", double(journal.cadence));
    out.append(",\"days\":");
    appendMember(out, raw, "days", "[]");
    out.append(",\"entries\":");
    appendEntries(out, entries);
    out.append(",\"format\":");
    appendJsString(out, QString::fromLatin1(LogbookFingerprint::kFormat));
    out.append(",\"period\":{\"end\":");
    appendNumberMember(out, raw, "end", double(journal.end));
    out.append(",\"start\":");
    appendNumberMember(out, raw, "start", double(journal.start));
    out.append("},\"periodic\":");
    appendMember(out, raw, "periodic", "[]");
    out.append(",\"revisions\":");
    appendRevisions(out, fingerprintMember(raw, "revisions"));
    out.append(",\"title\":");
    appendJsString(out, title);
    out.append(",\"vessel\":");
    appendMember(out, raw, "profile", "null");
    out.append(",\"voyage\":");
    const JSONValue *state = fingerprintMember(raw, "voyage");
    const JSONValue *sheet = state ? fingerprintMember(*state, "sheet") : nullptr;
    if (sheet)
        appendCanonical(out, *sheet);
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
