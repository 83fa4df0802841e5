#include "Core/JSONParser.h"

#include "Core/Clock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <mutex>
#include <optional>
#include <vector>

using simdjson::internal::tape_ref;
using simdjson::internal::tape_type;

struct JSONParser::Slot
{
    simdjson::dom::parser parser;
    simdjson::dom::document document;
    quint64 returned = 0; ///< the number of its last return to the shared idle parsers

    [[nodiscard]] size_t capacity() const { return std::max(parser.capacity(), document.capacity()); }
};

namespace {

// More than a few parsers are only ever needed by deeply nested parses, so the surplus
// is freed rather than kept with its buffers.
constexpr size_t kIdleParsers = 4;

/** The shared idle parsers of large documents; any thread takes and returns them. */
struct LargeIdle
{
    std::mutex mutex;
    std::vector<std::unique_ptr<JSONParser::Slot>> slots;
    quint64 returns = 0;
    bool releaseDue = false; ///< a release is timed: one at a time, whatever the returns
};

QString stringAt(const tape_ref &tape)
{
    return QString::fromUtf8(tape.get_c_str(), qsizetype(tape.get_string_length()));
}

JSONValue arrayAt(const tape_ref &tape)
{
    JSONValue::Array array;
    array.reserve(tape.scope_count());
    const size_t end = tape.after_element() - 1;
    for (tape_ref element(tape.doc, tape.json_index + 1); element.json_index != end;
         element.json_index = element.after_element())
        array.push_back(JSONParser::value(*tape.doc, element.json_index));
    return JSONValue(std::move(array));
}

JSONValue objectAt(const tape_ref &tape)
{
    JSONValue::Object object;
    const size_t end = tape.after_element() - 1;
    tape_ref key(tape.doc, tape.json_index + 1);
    while (key.json_index != end) {
        const tape_ref value(tape.doc, key.json_index + 1);
        // A repeated key replaces the earlier one, as it would in any map filled in order.
        object.insert_or_assign(JSONValue::canonicalKey(stringAt(key)),
                                JSONParser::value(*tape.doc, value.json_index));
        key.json_index = value.after_element();
    }
    return JSONValue(std::move(object));
}

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// True when an integer literal fits a signed or an unsigned 64-bit integer, as the reader takes it.
bool fitsInteger(QByteArrayView token)
{
    const char *end = token.data() + token.size();
    qint64 signedValue = 0;
    if (const auto parsed = std::from_chars(token.data(), end, signedValue); parsed.ec == std::errc() && parsed.ptr == end)
        return true;
    quint64 unsignedValue = 0;
    const auto parsed = std::from_chars(token.data(), end, unsignedValue);
    return parsed.ec == std::errc() && parsed.ptr == end;
}

// The reader takes integers only within 64 bits, yet any JSON number is a valid double.
// Giving the integer literals beyond 64 bits a fraction makes the reader take them as doubles;
// the others stay integers, read exactly.
QByteArray widenLongIntegers(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 64);
    bool inString = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            out.append(c);
            if (c == '\\' && i + 1 < bytes.size())
                out.append(bytes[++i]);
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"' || !isNumberChar(c)) {
            inString = c == '"';
            out.append(c);
            continue;
        }
        qsizetype end = i;
        while (end < bytes.size() && isNumberChar(bytes[end]))
            ++end;
        const QByteArrayView token(bytes.constData() + i, end - i);
        out.append(token);
        const bool integer = std::none_of(token.begin(), token.end(), [](char t) { return t == '.' || t == 'e' || t == 'E'; });
        if (integer && token.size() >= 19 && !fitsInteger(token))
            out.append(".0");
        i = end - 1;
    }
    return out;
}

// Where the first number the reader cannot take lies, as in "points[3].sog": one beyond the
// range of a double, or one that is not a number at all. Empty when there is none. Only a
// refused document is scanned, so the reason can name its place.
QString unreadableNumberPath(const QByteArray &bytes)
{
    struct Frame
    {
        bool object = false;
        bool expectKey = false;
        QByteArray key;
        qint64 index = 0;
    };
    std::vector<Frame> frames;
    const auto path = [&frames] {
        QString text;
        for (const Frame &frame : frames) {
            if (!frame.object) {
                text += u'[' + QString::number(frame.index) + u']';
                continue;
            }
            if (!text.isEmpty())
                text += u'.';
            text += QString::fromUtf8(frame.key);
        }
        return text;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        switch (c) {
        case '{': frames.push_back({true, true, {}, 0}); continue;
        case '[': frames.push_back({false, false, {}, 0}); continue;
        case '}':
        case ']':
            if (!frames.empty())
                frames.pop_back();
            continue;
        case ':':
            if (!frames.empty())
                frames.back().expectKey = false;
            continue;
        case ',':
            if (!frames.empty()) {
                ++frames.back().index;
                frames.back().expectKey = frames.back().object;
            }
            continue;
        case '"': {
            const qsizetype start = i + 1;
            for (++i; i < bytes.size() && bytes[i] != '"'; ++i) {
                if (bytes[i] == '\\')
                    ++i;
            }
            if (!frames.empty() && frames.back().object && frames.back().expectKey)
                frames.back().key = bytes.sliced(start, std::min(i, bytes.size()) - start);
            continue;
        }
        default: break;
        }
        if (!isNumberChar(c) || c == 'e' || c == 'E') // the last letter of "true", "false"
            continue;
        qsizetype end = i;
        while (end < bytes.size() && isNumberChar(bytes[end]))
            ++end;
        double value = 0;
        const char *first = bytes.constData() + i;
        const char *last = bytes.constData() + end;
        const auto parsed = std::from_chars(first, last, value);
        if (parsed.ec != std::errc() || parsed.ptr != last || c == '+')
            return path();
        i = end - 1;
    }
    return {};
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The UTF-16 unit of the escape "\uXXXX" at `at` (the backslash), or -1 when there is none there.
int escapedUnit(const QByteArray &bytes, qsizetype at)
{
    if (at + 6 > bytes.size() || bytes[at] != '\\' || bytes[at + 1] != 'u')
        return -1;
    int unit = 0;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        const int digit = hexValue(bytes[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool isHighSurrogate(int unit)
{
    return unit >= 0xd800 && unit <= 0xdbff;
}

bool isLowSurrogate(int unit)
{
    return unit >= 0xdc00 && unit <= 0xdfff;
}

// The reader refuses a whole document for one escaped surrogate that is not half of a pair
// (a name cut in the middle of an emoji); each such escape becomes U+FFFD, a pair stays one
// character. None when the text holds no such escape. The escape is as long as the original,
// so nothing else moves.
std::optional<QByteArray> replaceLoneSurrogates(const QByteArray &bytes)
{
    std::optional<QByteArray> out;
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != '\\')
            continue;
        const int unit = escapedUnit(bytes, i);
        if (unit < 0) {
            ++i; // any other escape, "\\" included, is two characters
            continue;
        }
        if (isHighSurrogate(unit) && isLowSurrogate(escapedUnit(bytes, i + 6))) {
            i += 11;
            continue;
        }
        if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            if (!out)
                out = bytes;
            out->replace(i, 6, "\\ufffd", 6);
        }
        i += 5;
    }
    return out;
}

// The reader also refuses a whole document for one byte that is not UTF-8; Qt's decoder puts
// U+FFFD in its place. Outside a string the result stays invalid JSON, as it was.
QByteArray replaceInvalidUTF8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).toUtf8();
}

} // namespace

std::vector<std::unique_ptr<JSONParser::Slot>> &JSONParser::idleSlots()
{
    thread_local std::vector<std::unique_ptr<Slot>> slots;
    return slots;
}

namespace {

LargeIdle &largeIdle()
{
    static LargeIdle idle;
    return idle;
}

// The size class of a document: the power of two of bytes at or above its size.
size_t sizeClass(size_t bytes)
{
    return std::bit_ceil(std::max<size_t>(bytes, 1));
}

} // namespace

std::unique_ptr<JSONParser::Slot> JSONParser::takeLarge(size_t bytes)
{
    const size_t wanted = sizeClass(bytes);
    {
        LargeIdle &idle = largeIdle();
        const std::lock_guard lock(idle.mutex);
        const auto found = std::find_if(idle.slots.begin(), idle.slots.end(),
                                        [wanted](const auto &slot) { return sizeClass(slot->capacity()) == wanted; });
        if (found != idle.slots.end()) {
            std::unique_ptr<Slot> slot = std::move(*found);
            idle.slots.erase(found);
            return slot;
        }
    }
    // Allocated to the top of its class: the next document of the class fits. The pages past
    // what a document touches are never faulted in.
    auto slot = std::make_unique<Slot>();
    if (slot->document.allocate(wanted) != simdjson::SUCCESS || slot->parser.allocate(wanted) != simdjson::SUCCESS)
        return std::make_unique<Slot>(); // the parse then allocates what it needs, or says why it cannot
    return slot;
}

void JSONParser::keepLarge(std::unique_ptr<Slot> slot)
{
    LargeIdle &idle = largeIdle();
    {
        const std::lock_guard lock(idle.mutex);
        const size_t size = sizeClass(slot->capacity());
        // One parser a class; the newest replaces an older one of its class.
        std::erase_if(idle.slots, [size](const auto &kept) { return sizeClass(kept->capacity()) == size; });
        slot->returned = ++idle.returns;
        idle.slots.push_back(std::move(slot));
        // Within the bounds, the oldest returned go first.
        size_t bytes = 0;
        for (const auto &kept : idle.slots)
            bytes += kept->capacity();
        while (idle.slots.size() > kLargeIdleParsers || (bytes > kLargeIdleBytes && idle.slots.size() > 1)) {
            bytes -= idle.slots.front()->capacity();
            idle.slots.erase(idle.slots.begin());
        }
        if (bytes > kLargeIdleBytes)
            idle.slots.clear(); // one document above the bound alone: not kept
        if (idle.slots.empty() || idle.releaseDue || !QCoreApplication::instance())
            return;
        idle.releaseDue = true;
    }
    scheduleRelease();
}

void JSONParser::scheduleRelease()
{
    // Timed on the main thread, where the program's clock runs: what was returned by then and
    // not taken again meanwhile goes once the time is up; what came back since waits for the
    // next round.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {
        quint64 returned = 0;
        {
            LargeIdle &idle = largeIdle();
            const std::lock_guard lock(idle.mutex);
            if (!idle.releaseDue)
                return; // everything went meanwhile (releaseLargeIdle)
            returned = idle.returns;
        }
        Clock::shared().schedule(kLargeIdleRelease, nullptr, [returned] {
            if (releaseLargeSince(returned))
                scheduleRelease();
        });
    }, Qt::QueuedConnection);
}

bool JSONParser::releaseLargeSince(quint64 returned)
{
    std::vector<std::unique_ptr<Slot>> released; // freed outside the lock
    LargeIdle &idle = largeIdle();
    const std::lock_guard lock(idle.mutex);
    for (auto it = idle.slots.begin(); it != idle.slots.end();) {
        if ((*it)->returned <= returned) {
            released.push_back(std::move(*it));
            it = idle.slots.erase(it);
        } else {
            ++it;
        }
    }
    idle.releaseDue = !idle.slots.empty();
    return idle.releaseDue;
}

void JSONParser::releaseLargeIdle()
{
    std::vector<std::unique_ptr<Slot>> released;
    LargeIdle &idle = largeIdle();
    const std::lock_guard lock(idle.mutex);
    released.swap(idle.slots);
    idle.releaseDue = false; // a release still timed finds nothing
}

size_t JSONParser::largeIdleBytes()
{
    LargeIdle &idle = largeIdle();
    const std::lock_guard lock(idle.mutex);
    size_t bytes = 0;
    for (const auto &slot : idle.slots)
        bytes += slot->parser.capacity() + slot->document.capacity();
    return bytes;
}

JSONParser::JSONParser()
{
    auto &slots = idleSlots();
    if (slots.empty()) {
        m_slot = std::make_unique<Slot>();
    } else {
        m_slot = std::move(slots.back());
        slots.pop_back();
    }
}

JSONParser::~JSONParser()
{
    if (m_slot->capacity() > kKeptCapacity) {
        keepLarge(std::move(m_slot));
        return;
    }
    auto &slots = idleSlots();
    if (slots.size() < kIdleParsers)
        slots.push_back(std::move(m_slot));
}

size_t JSONParser::idleBytes()
{
    size_t bytes = 0;
    for (const auto &slot : idleSlots())
        bytes += slot->parser.capacity() + slot->document.capacity();
    return bytes;
}

const simdjson::dom::document *JSONParser::parse(const QByteArray &bytes, QString *error, QString *errorPath)
{
    // A large document takes a shared parser of its class in place of this thread's small one,
    // which goes back to this thread's idle parsers.
    if (size_t(bytes.size()) > kKeptCapacity && sizeClass(m_slot->capacity()) != sizeClass(size_t(bytes.size()))) {
        std::unique_ptr<Slot> previous = std::exchange(m_slot, takeLarge(size_t(bytes.size())));
        if (previous->capacity() > kKeptCapacity)
            keepLarge(std::move(previous));
        else if (auto &slots = idleSlots(); slots.size() < kIdleParsers)
            slots.push_back(std::move(previous));
    }
    // The reader reads up to SIMDJSON_PADDING bytes past the text; a text whose allocation holds
    // that much more is read where it lies, any other is first copied into the parser's own
    // padded buffer (as simdjson does for a std::string).
    const auto parseText = [this](const QByteArray &text) {
        const bool padded = text.capacity() - text.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
        return m_slot->parser.parse_into_document(m_slot->document, text.constData(), size_t(text.size()), !padded);
    };
    auto result = parseText(bytes);
    // A valid document is parsed once. A refused one is repaired and parsed again only for
    // what the reader refuses but JSON allows or what one string alone holds; each repair at
    // most once, in the order the reader meets them. The document holds no pointer into its
    // text, so a repaired text need not outlive this call.
    QByteArray repaired;
    bool utf8Repaired = false, escapesRepaired = false, numbersWidened = false;
    for (;;) {
        const QByteArray &text = repaired.isNull() ? bytes : repaired;
        std::optional<QByteArray> next;
        if (result.error() == simdjson::UTF8_ERROR && !utf8Repaired) {
            utf8Repaired = true;
            next = replaceInvalidUTF8(text);
        } else if (result.error() == simdjson::STRING_ERROR && !escapesRepaired) {
            escapesRepaired = true;
            next = replaceLoneSurrogates(text);
        } else if (result.error() == simdjson::NUMBER_ERROR && !numbersWidened) {
            numbersWidened = true;
            next = widenLongIntegers(text);
        } else {
            break;
        }
        if (!next)
            break;
        repaired = std::move(*next);
        result = parseText(repaired);
    }
    if (result.error() != simdjson::SUCCESS) {
        if (error)
            *error = QString::fromUtf8(simdjson::error_message(result.error()));
        if (errorPath)
            *errorPath = result.error() == simdjson::NUMBER_ERROR
                ? unreadableNumberPath(repaired.isNull() ? bytes : repaired)
                : QString();
        return nullptr;
    }
    return &m_slot->document;
}

// Recursion is bounded by the parser's depth limit: a document never nests deeper.
JSONValue JSONParser::value(const simdjson::dom::document &document, size_t index)
{
    const tape_ref tape(&document, index);
    switch (tape.tape_ref_type()) {
    case tape_type::TRUE_VALUE: return JSONValue(true);
    case tape_type::FALSE_VALUE: return JSONValue(false);
    case tape_type::INT64: return JSONValue(double(tape.next_tape_value<int64_t>()));
    case tape_type::UINT64: return JSONValue(double(tape.next_tape_value<uint64_t>()));
    case tape_type::DOUBLE: return JSONValue(tape.next_tape_value<double>());
    case tape_type::STRING: return JSONValue(stringAt(tape));
    case tape_type::START_ARRAY: return arrayAt(tape);
    case tape_type::START_OBJECT: return objectAt(tape);
    case tape_type::NULL_VALUE:
    case tape_type::ROOT:
    case tape_type::END_ARRAY:
    case tape_type::END_OBJECT: break;
    }
    return JSONValue();
}
