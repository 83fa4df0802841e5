#include "devserver/Json.h"

#include "devserver/HttpError.h"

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
    if (!value->is_number_integer())
        throw invalidField(key);
    return value->get<std::int64_t>();
}
