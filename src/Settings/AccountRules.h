#pragma once

#include "Core/PLUser.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

/**
 * The account pane's rules: what counts as a pending change, the checks of a save, the texts
 * of its summary and failures, the export file names and the checks of its two sheets.
 * Edited texts are trimmed of spaces and tabs (never line breaks); lengths are counted in
 * characters as the user sees them. Pure.
 */
namespace AccountRules {

inline constexpr int kMinFirstName = 2;
inline constexpr int kMaxName = 40;
inline constexpr int kMaxVesselName = 60;
inline constexpr int kMinPassword = 10;

/** Edited vessel names by vessel id. */
using VesselNames = QHash<QString, QString>;

/** The first `count` user-perceived characters of `text`. */
[[nodiscard]] QString firstCharacters(const QString &text, int count);
/** The vessel's edited name, else its stored name. */
[[nodiscard]] QString editedName(const PLVessel &vessel, const VesselNames &names);
/** The vessels whose trimmed edited name differs from the stored one, in the account's order. */
[[nodiscard]] std::vector<PLVessel> changedVessels(const PLUser &user, const VesselNames &names);
/** The pending changes: each name that differs once trimmed, and each changed vessel. */
[[nodiscard]] int changeCount(const PLUser &user, const QString &firstName, const QString &lastName,
                              const VesselNames &names);
/** "Toutes les modifications sont enregistrées" or "1 modification à enregistrer", "N modifications à enregistrer". */
[[nodiscard]] QString changeSummary(int count);
/** Why the edits cannot be saved, checked in order (first name, last name, vessel names); none when they can. */
[[nodiscard]] std::optional<QString> saveRefusal(const PLUser &user, const QString &firstName, const QString &lastName,
                                                 const VesselNames &names);
/** The save's end: the success sentence, or the failures in call order and the advice to retry. */
[[nodiscard]] QString saveOutcome(const QStringList &failures);

/** The traces export's proposed file name: "traces-" + the name without "/", "\", controls or leading dots + ".csv". */
[[nodiscard]] QString traceFileName(const QString &vesselName);

/** The e-mail sheet may send: a current password, an "@", and an address other than the account's (case aside). */
[[nodiscard]] bool emailChangeValid(const QString &email, const QString &current, const std::optional<QString> &userEmail);
/** The password sheet may send: a current password, a new one of 10+ characters and the same confirmation. */
[[nodiscard]] bool passwordChangeValid(const QString &current, const QString &password, const QString &confirmation);
/** The mismatch line shows: a confirmation typed that is not the new password. */
[[nodiscard]] bool confirmationMismatch(const QString &password, const QString &confirmation);
/** The deletion may be sent: not saving, a password, and "SUPPRIMER" exactly once trimmed. */
[[nodiscard]] bool deletionAllowed(bool saving, const QString &password, const QString &word);

} // namespace AccountRules
