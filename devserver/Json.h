#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/**
 * JSON for the server: nlohmann's tree, plus readers of request bodies that refuse a bad
 * body with a 400 HttpError naming the field, so endpoints never check types by hand.
 */
namespace Json {

using Value = nlohmann::json;

/** Deepest nesting of objects and arrays a request body may have. */
inline constexpr int kMaxDepth = 512;

/** The request body as one JSON object; anything else (empty, not JSON, an array, nested deeper than kMaxDepth) is a 400. */
[[nodiscard]] Value parseObject(std::string_view body);

/** Compact UTF-8 text; a string holding invalid UTF-8 is written with U+FFFD, never throws. */
[[nodiscard]] std::string write(const Value &value);

/** The string member `key` of `object`; missing, null or another type is a 400. */
[[nodiscard]] std::string text(const Value &object, const std::string &key);
/** The string member `key`, or nullopt when missing or null; another type is a 400. */
[[nodiscard]] std::optional<std::string> optionalText(const Value &object, const std::string &key);
/** The integer member `key`, or nullopt when missing or null; another type or a value outside int64 is a 400. */
[[nodiscard]] std::optional<std::int64_t> optionalInteger(const Value &object, const std::string &key);

} // namespace Json
