/*
 * Holds a JSON reply as text with a map of replaced members beside it, and parses the text only
 * when a member or the patched whole is asked for. The constructor decides once, from the first
 * significant character, whether the text is an object, and set() and member() obey that flag. A
 * lookup tries the map before the text; data() joins the two, and tree() parses what data()
 * returns.
 */
#include "Logbook/LogbookRawReply.h"

#include "Core/JSONDecode.h"
#include "Core/JSONParser.h"

#include <simdjson.h>

namespace {

/** True when the first character of the text that is not white space opens an object. */
bool rawTextIsObject(const QByteArray &text)
{
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        return c == '{';
    }
    return false;
}

} // namespace

// m_object is computed from m_text, not from the parameter already moved from; this relies on
// m_text being declared before m_object in the class.
LogbookRawReply::LogbookRawReply(QByteArray text)
    : m_text(std::move(text))
    , m_object(rawTextIsObject(m_text))
{
}

LogbookRawReply::LogbookRawReply(const JSONValue &value)
    : LogbookRawReply(value.isNull() ? QByteArray() : value.data())
{
}

void LogbookRawReply::set(const QString &key, JSONValue value)
{
    if (m_object)
        m_patches.insert_or_assign(key, std::move(value));
}

std::optional<JSONValue> LogbookRawReply::member(QStringView key) const
{
    if (const auto patched = m_patches.find(key); patched != m_patches.end())
        return patched->second;
    if (!m_object)
        return std::nullopt;
    JSONParser parser;
    const simdjson::dom::document *document = parser.parse(m_text);
    if (!document)
        return std::nullopt;
    std::optional<JSONValue> found;
    // simdjson hands out member names as UTF-8, so the key is converted once here and compared as
    // bytes.
    const QByteArray wanted = key.toUtf8();
    JSONDecode::Element(*document, 1, nullptr).toObject().forEach([&](std::string_view name, const JSONDecode::Element &value) {
        if (name == std::string_view(wanted.constData(), size_t(wanted.size())))
            found = value.toValue(); // a key the text repeats is its last occurrence, as a tree reads it
    });
    return found;
}

QByteArray LogbookRawReply::data() const
{
    if (m_patches.empty())
        return m_text;
    // The put members are written first, then those of the text that were not replaced:
    // {"a":1,"b":2} with "b" put as 3 becomes {"b":3,"a":1}.
    QByteArray out("{");
    bool first = true;
    for (const auto &[key, value] : m_patches) {
        if (!first)
            out += ',';
        first = false;
        out += JSONValue(key).data() + ':' + value.data();
    }
    JSONParser parser;
    if (const simdjson::dom::document *document = m_text.isEmpty() ? nullptr : parser.parse(m_text)) {
        simdjson::dom::object members;
        if (document->root().get(members) == simdjson::SUCCESS) {
            for (const auto field : members) {
                const QString key = QString::fromUtf8(field.key.data(), qsizetype(field.key.size()));
                if (m_patches.contains(JSONValue::canonicalKey(key)))
                    continue;
                if (!first)
                    out += ',';
                first = false;
                const std::string value = simdjson::to_string(field.value);
                out += JSONValue(key).data() + ':' + QByteArray(value.data(), qsizetype(value.size()));
            }
        }
    }
    out += '}';
    return out;
}

JSONValue LogbookRawReply::tree() const
{
    return JSONValue::from(data()).value_or(JSONValue());
}
