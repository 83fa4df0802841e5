#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/** Small text helpers of the endpoints. */
namespace Text {

/** Shortest password the server accepts, in characters (the sign-up form asks the same). */
inline constexpr std::size_t kMinPasswordLength = 10;

/** `text` without the given characters at both ends (by default white space and line breaks). */
[[nodiscard]] std::string trimmed(std::string_view text, std::string_view blanks = " \t\r\n\v\f");

/** Characters of UTF-8 text: every byte except continuation bytes starts one. */
[[nodiscard]] std::size_t characterCount(std::string_view text);

} // namespace Text
