#include "Logbook/LogbookScreenModel.h"

#include "Core/NetworkMonitor.h"
#include "Logbook/LogbookStore.h"

LogbookScreenModel::LogbookScreenModel(LogbookStore &store, NetworkMonitor &network, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_network(network)
{
    connect(&store, &LogbookStore::modeChanged, this, &LogbookScreenModel::resetVisible);
    connect(&store, &LogbookStore::rangeDaysChanged, this, &LogbookScreenModel::resetVisible);
    for (auto signal : {&LogbookStore::listsChanged, &LogbookStore::isLoadingChanged, &LogbookStore::isStaleChanged,
                        &LogbookStore::savedAtChanged})
        connect(&store, signal, this, &LogbookScreenModel::changed);
    connect(&network, &NetworkMonitor::isOnlineChanged, this, &LogbookScreenModel::changed);
}

void LogbookScreenModel::resetVisible()
{
    m_visibleCount = LogbookScreenTexts::kPageStep;
    Q_EMIT changed();
}

void LogbookScreenModel::showMore()
{
    const int next = LogbookScreenTexts::nextVisible(int(m_store.outings().size()), m_visibleCount);
    if (next == m_visibleCount)
        return;
    m_visibleCount = next;
    Q_EMIT changed();
}

QString LogbookScreenModel::modeLabel() const
{
    return LogbookScreenTexts::modeLabel(int(m_store.navigations().size()));
}

QVariantList LogbookScreenModel::tiles() const
{
    QVariantList tiles;
    if (const std::optional<LogbookSummary> summary = LogbookSummary::of(m_store.outings())) {
        for (const LogbookScreenTexts::Tile &tile : LogbookScreenTexts::tiles(*summary, m_store.mode()))
            tiles.append(QVariantMap{{QStringLiteral("label"), tile.label},
                                     {QStringLiteral("value"), tile.value},
                                     {QStringLiteral("unit"), tile.unit}});
    }
    return tiles;
}

QString LogbookScreenModel::recordId() const
{
    return LogbookScreenTexts::recordId(LogbookSummary::of(m_store.outings())).value_or(QString());
}

QVariantList LogbookScreenModel::sections() const
{
    const QString record = recordId();
    QVariantList sections;
    for (const LogbookScreenTexts::MonthSection &section : LogbookScreenTexts::sections(m_store.outings(), m_visibleCount)) {
        QVariantList outings;
        for (const LogbookOuting &outing : section.outings) {
            const QString id = outing.id();
            outings.append(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("record"), !record.isEmpty() && id == record}});
        }
        sections.append(QVariantMap{{QStringLiteral("key"), section.key},
                                    {QStringLiteral("label"), section.label},
                                    {QStringLiteral("totals"), section.totals},
                                    {QStringLiteral("outings"), outings}});
    }
    return sections;
}

bool LogbookScreenModel::pagerShown() const
{
    return LogbookScreenTexts::pagerShown(int(m_store.outings().size()), m_visibleCount);
}

QString LogbookScreenModel::pagerButton() const
{
    return pagerShown() ? LogbookScreenTexts::pagerButton(int(m_store.outings().size()), m_visibleCount) : QString();
}

QString LogbookScreenModel::pagerLine() const
{
    return pagerShown() ? LogbookScreenTexts::pagerLine(int(m_store.outings().size()), m_visibleCount) : QString();
}

QString LogbookScreenModel::offlineBanner() const
{
    return LogbookScreenTexts::offlineBanner(m_network.isOnline(), m_store.isStale(), m_store.savedAt(), m_store.isLoading())
        .value_or(QString());
}
