/*
 * Pure functions that compare the edited texts with the stored account and decide what counts as
 * pending, what may be saved or sent, and what a file may be called. The change count and the save
 * check both go through changedVessels, which takes each vessel's text from editedName, so the two
 * agree on which vessels changed. Names are trimmed before they are compared or measured, while
 * passwords are used as typed. Nothing is kept between calls.
 */
#include "Settings/AccountRules.h"

#include "Auth/AuthForms.h"
#include "Core/Fmt.h"

#include <QtCore/QTextBoundaryFinder>

using AuthForms::graphemeCount;
using AuthForms::trimSpacesAndTabs;

QString AccountRules::firstCharacters(const QString &text, int count)
{
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    // toNextBoundary returns -1 past the end, which also leaves position at -1, so a text shorter
    // than count comes back whole. With count 2, "abc" stops at position 2 and gives "ab". A
    // letter followed by a combining accent is one step, so a cut never separates them.
    while (seen < count && finder.toNextBoundary() >= 0)
        ++seen;
    return finder.position() >= 0 && seen == count ? text.left(finder.position()) : text;
}

QString AccountRules::editedName(const PLVessel &vessel, const VesselNames &names)
{
    const auto found = names.constFind(vessel.id);
    return found == names.cend() ? vessel.name : *found;
}

std::vector<PLVessel> AccountRules::changedVessels(const PLUser &user, const VesselNames &names)
{
    std::vector<PLVessel> changed;
    for (const PLVessel &vessel : user.vessels) {
        if (trimSpacesAndTabs(editedName(vessel, names)) != vessel.name)
            changed.push_back(vessel);
    }
    return changed;
}

int AccountRules::changeCount(const PLUser &user, const QString &firstName, const QString &lastName,
                              const VesselNames &names)
{
    int count = 0;
    if (trimSpacesAndTabs(firstName) != user.firstName)
        ++count;
    if (trimSpacesAndTabs(lastName) != user.lastName)
        ++count;
    // Each changed vessel weighs as much as a changed name: a new first name and two renamed
    // vessels give 3.
    return count + int(changedVessels(user, names).size());
}

QString AccountRules::changeSummary(int count)
{
    if (count == 0)
        return QStringLiteral("Toutes les modifications sont enregistrées");
    // the count agrees with its noun: "1 modification", "2 modifications"
    return Fmt::count(count, QStringLiteral("modification"), QStringLiteral("modifications"))
        + QStringLiteral(" à enregistrer");
}

std::optional<QString> AccountRules::saveRefusal(const PLUser &user, const QString &firstName, const QString &lastName,
                                                 const VesselNames &names)
{
    // Measured after trimming, so " A " counts as one character and is refused.
    const int first = graphemeCount(trimSpacesAndTabs(firstName));
    if (first < kMinFirstName || first > kMaxName)
        return QStringLiteral("Indiquez un prénom de 2 à 40 caractères.");
    if (graphemeCount(trimSpacesAndTabs(lastName)) > kMaxName)
        return QStringLiteral("Le nom ne peut pas dépasser 40 caractères.");
    for (const PLVessel &vessel : changedVessels(user, names)) {
        // Only emptiness is tested here. The upper bound of 60 is applied when the text is stored,
        // by AccountSettingsModel::setVesselName through firstCharacters.
        if (trimSpacesAndTabs(names.value(vessel.id)).isEmpty())
            return QStringLiteral("Indiquez un nom de bateau de 1 à 60 caractères.");
    }
    return std::nullopt;
}

QString AccountRules::saveOutcome(const QStringList &failures)
{
    if (failures.isEmpty())
        return QStringLiteral("Toutes vos modifications ont été enregistrées.");
    return failures.join(u' ') + QStringLiteral(" Les changements restants sont conservés ; vous pouvez réessayer.");
}

QString AccountRules::traceFileName(const QString &vesselName)
{
    // The server's name goes into a file name the save panel proposes: no folder separator,
    // no control character and no leading dot (a hidden file) may come from it.
    QString safe;
    safe.reserve(vesselName.size());
    for (const QChar c : vesselName) {
        if (c == u'/' || c == u'\\')
            safe.append(u'-');
        else if (c.category() != QChar::Other_Control && c.category() != QChar::Separator_Line
                 && c.category() != QChar::Separator_Paragraph)
            safe.append(c);
    }
    // Leading dots are counted after the filter, so a dot that comes first only because a control
    // character before it was dropped goes too. "..a/b" becomes "traces-a-b.csv".
    qsizetype dots = 0;
    while (dots < safe.size() && safe[dots] == u'.')
        ++dots;
    safe.remove(0, dots);
    return QStringLiteral("traces-") + safe + QStringLiteral(".csv");
}

bool AccountRules::emailChangeValid(const QString &email, const QString &current,
                                    const std::optional<QString> &userEmail)
{
    if (current.isEmpty() || !email.contains(u'@'))
        return false;
    // Without a known account address there is nothing to compare with, and the "@" test alone
    // decides.
    return !userEmail || email.toLower() != userEmail->toLower();
}

bool AccountRules::passwordChangeValid(const QString &current, const QString &password, const QString &confirmation)
{
    return !current.isEmpty() && graphemeCount(password) >= kMinPassword && confirmation == password;
}

bool AccountRules::confirmationMismatch(const QString &password, const QString &confirmation)
{
    // An empty confirmation is not a mismatch, so no message shows before the user starts typing
    // it; passwordChangeValid still refuses it.
    return !confirmation.isEmpty() && confirmation != password;
}

bool AccountRules::deletionAllowed(bool saving, const QString &password, const QString &word)
{
    // The case must match: " SUPPRIMER " passes, "supprimer" does not.
    return !saving && !password.isEmpty() && trimSpacesAndTabs(word) == QStringLiteral("SUPPRIMER");
}
