#include "Routing/Results/RoutingNoticeTexts.h"

#include "Routing/RoutingCatalog.h"

using namespace Qt::StringLiterals;

namespace RoutingNoticeTexts {

QStringList suggestionLines(const QList<QString> &suggestions)
{
    QStringList lines;
    lines.reserve(suggestions.size());
    for (const QString &suggestion : suggestions)
        lines.append(u"\u2022 "_s + suggestion);
    return lines;
}

QString codeLine(const QString &code)
{
    return u"Code : "_s + code;
}

QString serverLine(const std::optional<QString> &technicalMessage)
{
    return technicalMessage ? u"Message du serveur : "_s + *technicalMessage : QString();
}

QString copyLabel(bool copied)
{
    return copied ? u"Référence copiée"_s : u"Copier la référence"_s;
}

QStringList warnings(const std::optional<RoutingResult> &result)
{
    QStringList lines;
    if (!result)
        return lines;
    for (const QString &warning : RoutingCatalog::actionableWarnings(result->warnings))
        lines.append(warning);
    return lines;
}

} // namespace RoutingNoticeTexts
