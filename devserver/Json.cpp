#include "devserver/Json.h"

#include "devserver/HttpError.h"

#include <cstdint>
#include <limits>

namespace {

HttpError invalidField(const std::string &key)
{
    return HttpError::badRequest("Champ « " + key + " » manquant ou invalide.");
}

const Json::Value *member(const Json::Value &object, const std::string &key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

/**
 * Whether a JSON text opens more than `limit` objects and arrays within one another, counted
 * outside its strings. Text that is not JSON is counted as far as it goes: the parser refuses it.
 */
bool nestingDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit)
                return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

} // namespace

Json::Value Json::parseObject(std::string_view body)
{
    // Writing a document back out recurses once per level: a deeper one is refused on the way in.
    // The levels are counted in a pass of their own over the text: the parser's callback would
    // do it, but its parser looks over a whole array at the end of each object within it, which
    // makes a long array of objects cost the square of its length.
    if (nestingDeeperThan(body, kMaxDepth))
        throw HttpError::badRequest("Le document JSON est trop profondément imbriqué.");
    Value value = Value::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!value.is_object())
        throw HttpError::badRequest("Corps de requête JSON invalide.");
    return value;
}

std::string Json::write(const Value &value)
{
    return value.dump(-1, ' ', /*ensure_ascii=*/false, Value::error_handler_t::replace);
}

std::string Json::text(const Value &object, const std::string &key)
{
    if (auto value = optionalText(object, key))
        return *std::move(value);
    throw invalidField(key);
}

std::optional<std::string> Json::optionalText(const Value &object, const std::string &key)
{
    const Value *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw invalidField(key);
    return value->get<std::string>();
}

std::optional<std::int64_t> Json::optionalInteger(const Value &object, const std::string &key)
{
    const Value *value = member(object, key);
    if (!value)
        return std::nullopt;
    // A number above the signed range parses as unsigned: refuse it rather than let it wrap.
    if (!value->is_number_integer()
        || (value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())))
        throw invalidField(key);
    return value->get<std::int64_t>();
}
