#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

/**
 * The enabling rules of the sign-in flow's forms. Lengths are counted in characters as the
 * user sees them (grapheme clusters), so a letter with a combining accent counts once. Pure.
 */
namespace AuthForms {

inline constexpr int kMinimumPasswordLength = 10;
inline constexpr int kMinimumFirstNameLength = 2;

[[nodiscard]] int graphemeCount(const QString &text);
/** `text` without Unicode spaces and tabs at both ends; line breaks are kept. */
[[nodiscard]] QString trimSpacesAndTabs(const QString &text);

/** Sign-in: a non-blank e-mail, a non-empty password (spaces count), no sign-in under way. */
[[nodiscard]] bool canSignIn(const QString &email, const QString &password, bool working);
/** Sign-up: a valid invitation, a first name of 2+, a password of 10+, an e-mail, not working. */
[[nodiscard]] bool canRegister(bool inviteValid, const QString &firstName, const QString &password,
                               const QString &email, bool working);
/** The "10 caractères minimum" hint: a password typed but still too short. */
[[nodiscard]] bool isPasswordTooShort(const QString &password);
/** Reset-link request: an "@" anywhere in the address as typed, and no request under way. */
[[nodiscard]] bool canRequestReset(const QString &email, bool busy);
/** True when both texts differ as Unicode text (canonically equivalent texts are equal). */
[[nodiscard]] bool passwordsDiffer(const QString &password, const QString &confirmation);
/** New password: 10+ characters, equal confirmation, not busy; the token is checked by the caller. */
[[nodiscard]] bool canChangePassword(const QString &password, const QString &confirmation, bool busy);
/** The host of `base` as shown on the server button, or its whole address when it has none. */
[[nodiscard]] QString serverLabel(const QUrl &base);

} // namespace AuthForms
