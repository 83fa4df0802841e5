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

} // namespace

Json::Value Json::parseObject(std::string_view body)
{
    // Writing a document back out recurses once per level: a deeper one is refused on the way in.
    const Value::parser_callback_t limitDepth = [](int depth, Value::parse_event_t event, Value &) {
        if ((event == Value::parse_event_t::object_start || event == Value::parse_event_t::array_start)
            && depth >= kMaxDepth)
            throw HttpError::badRequest("Le document JSON est trop profondément imbriqué.");
        return true;
    };
    Value value = Value::parse(body, limitDepth, /*allow_exceptions=*/false);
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
