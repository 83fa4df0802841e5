#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/** Small text helpers of the endpoints; texts are UTF-8. */
namespace Text {

/** Shortest password the server accepts, in characters (the sign-up form asks the same). */
inline constexpr std::size_t kMinPasswordLength = 10;

/**
 * `text` without blanks at both ends. Blanks are every Unicode white space (line breaks,
 * no-break and ideographic spaces included) and the zero-width characters, which show nothing either.
 */
[[nodiscard]] std::string trimmed(std::string_view text);

/** Whether `text` is empty or holds blanks only (as trimmed() counts them). */
[[nodiscard]] bool isBlank(std::string_view text);

/** Whether `text` holds a control character (U+0000–U+001F, U+007F–U+009F), line breaks and tabs included. */
[[nodiscard]] bool hasControlCharacter(std::string_view text);

/** Passes a person's or a vessel's name without control characters; a 400 HttpError otherwise. */
void requirePrintableName(std::string_view name);

/** Characters of UTF-8 text: every byte except continuation bytes starts one. */
[[nodiscard]] std::size_t characterCount(std::string_view text);

} // namespace Text
