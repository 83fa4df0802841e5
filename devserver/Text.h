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

/**
 * Whether `text` holds a character that no stored name or title may hold: a control character,
 * the line or paragraph separator, a bidirectional embedding, override or isolate (which would
 * turn the text of its neighbours around), or the byte-order mark.
 */
[[nodiscard]] bool hasForbiddenCharacter(std::string_view text);

/** Whether `text` is not empty yet shows nothing: blanks, zero-width and other invisible characters only. */
[[nodiscard]] bool isOnlyInvisible(std::string_view text);

/**
 * The one rule of every stored name and title (people, vessels, navigations, moments, roles,
 * saved routes): no forbidden character, and not made of invisible characters alone. Whether
 * an empty text is allowed is the caller's. A 400 HttpError with `refusal` otherwise.
 */
void requireShowableText(std::string_view text, const std::string &refusal);

/** requireShowableText() for a person's or a vessel's name: "Le nom contient des caractères non autorisés.". */
void requirePrintableName(std::string_view name);

/** Characters of UTF-8 text: every byte except continuation bytes starts one. */
[[nodiscard]] std::size_t characterCount(std::string_view text);

} // namespace Text
