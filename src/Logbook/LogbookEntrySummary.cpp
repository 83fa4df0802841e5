#include "Logbook/LogbookEntrySummary.h"

#include "Logbook/LogbookRules.h"

#include <QtCore/QStringList>

QVariantMap LogbookEntrySummary::describe(const LogbookEntry &entry)
{
    const LogbookCategoryMeta meta = LogbookCatalog::meta(entry.category);
    QVariantList details;
    for (const LogbookDetailLine &line : LogbookRules::describeDetails(entry))
        details.append(QVariantMap{{QStringLiteral("label"), line.label}, {QStringLiteral("value"), line.value}});
    QStringList status;
    if (const QString mention = entry.revisionMention(); !mention.isEmpty())
        status << mention;
    if (entry.pending)
        status << QStringLiteral("En attente d’envoi");
    return {
        {QStringLiteral("category"), LogbookCatalog::rawValue(entry.category)},
        {QStringLiteral("categoryLabel"), meta.label.toUpper()},
        {QStringLiteral("colorHex"), meta.colorHex},
        {QStringLiteral("actionLabel"), entry.actionLabel()},
        {QStringLiteral("timePosition"),
         QString(LogbookDates::dayTime(entry.occurredAt) + u" · " + LogbookRules::formatPosition(entry.lat, entry.lng))},
        {QStringLiteral("note"), entry.note},
        {QStringLiteral("details"), details},
        {QStringLiteral("snapshot"), LogbookRules::describeSnapshot(entry.details)},
        {QStringLiteral("status"), status.join(QStringLiteral(" · "))},
    };
}

QVariantMap LogbookViews::category(const QString &rawValue) const
{
    const auto category = LogbookCatalog::category(rawValue);
    if (!category)
        return {};
    const LogbookCategoryMeta meta = LogbookCatalog::meta(*category);
    return {{QStringLiteral("label"), meta.label},
            {QStringLiteral("colorHex"), meta.colorHex},
            {QStringLiteral("symbol"), meta.symbol}};
}
