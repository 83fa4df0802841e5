/*
 * Mirrors parts of the routing store for the notices through three observers: one for the error,
 * one for the model notice with the result warnings, one for the offline status. Reading with
 * get() inside an observer records the value as something to follow, while peek() reads it without
 * that. The last two observers build the new content first, compare it with what is held and
 * signal only on a difference.
 */
#include "Routing/Results/RoutingNoticesModel.h"

#include "Routing/Store/RtObservation.h"

RoutingNoticesModel::RoutingNoticesModel(RoutingModel &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    m_errorObserver = std::make_unique<RtObserver>([this] {
        ++m_errorBuilds;
        std::optional<RoutingErrorDescription> error = m_store.error.get();
        // "no arrival" is over as soon as the form has one: the card goes, and the store's error after this turn
        if (error && error->code == RoutingModel::kNoDestinationCode && m_store.destination.get()) {
            error.reset();
            // Queued so that the store's error is not written while this observer is still
            // reacting to it. With `this` as context, Qt drops the call if the model is destroyed
            // first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Both conditions are tested again because the error may have been replaced,
                    // or the destination removed, before the queued call runs.
                    const std::optional<RoutingErrorDescription> &held = m_store.error.peek();
                    if (held && held->code == RoutingModel::kNoDestinationCode && m_store.destination.peek())
                        m_store.error.set(std::nullopt);
                },
                Qt::QueuedConnection);
        }
        m_error.show(std::move(error));
    });
    m_noticeObserver = std::make_unique<RtObserver>([this] {
        ++m_noticeBuilds;
        QString notice = m_store.modelNotice.get();
        QStringList warnings = RoutingNoticeTexts::warnings(m_store.result.get());
        // The build counter has already gone up here, so it counts runs of the observer, not
        // signals sent.
        if (notice == m_modelNotice && warnings == m_warnings)
            return;
        m_modelNotice = std::move(notice);
        m_warnings = std::move(warnings);
        Q_EMIT noticesChanged();
    });
    m_offlineObserver = std::make_unique<RtObserver>([this] {
        std::optional<RoutingNoticeTexts::OfflineLines> lines;
        if (const std::optional<RtOfflineRoutingStatus> &status = m_store.offlineStatus.get()) {
            const RoutingUserPresets &settings = m_store.settings();
            lines = RoutingNoticeTexts::offlineLines(*status, settings.selectedWeatherModels, settings.useWaves,
                                                     settings.useCurrents);
        }
        // Two absent values compare equal, so nothing is signalled while the store stays without
        // an offline status.
        if (lines == m_offline)
            return;
        m_offline = std::move(lines);
        Q_EMIT offlineChanged();
    });
    m_errorObserver->start();
    m_noticeObserver->start();
    m_offlineObserver->start();
}

RoutingNoticesModel::~RoutingNoticesModel()
{
    // The observers are declared before m_offline, m_error and the texts, so they are destroyed
    // after them. Stopping them first keeps a callback from touching members already gone.
    m_errorObserver->stop();
    m_noticeObserver->stop();
    m_offlineObserver->stop();
}

QStringList RoutingNoticesModel::offlineRows() const
{
    QStringList rows;
    if (!m_offline)
        return rows;
    // The header is left out because it has its own property, and the missing rows because
    // offlineWarnings gives them.
    for (const QString &row : {m_offline->network, m_offline->download, m_offline->models, m_offline->marine})
        if (!row.isEmpty())
            rows.append(row);
    return rows;
}

QStringList RoutingNoticesModel::offlineWarnings() const
{
    QStringList rows;
    if (!m_offline)
        return rows;
    for (const QString &row : {m_offline->missingModels, m_offline->missingWaves, m_offline->missingCurrents})
        if (!row.isEmpty())
            rows.append(row);
    return rows;
}
