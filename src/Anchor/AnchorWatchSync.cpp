#include "Anchor/AnchorWatch.h"

#include "Anchor/AnchorAPI.h"
#include "Core/APIError.h"
#include "Shared/CacheFile.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QDir>

#include <cmath>

QCoro::Task<> AnchorWatch::poll()
{
    if (!m_vesselId || !m_services.api)
        co_return;
    const QPointer<AnchorWatch> self(this);
    const QString id = *m_vesselId;
    const Generation::Ticket generation = m_generation.ticket();
    const std::optional<AnchorView> held = m_view;
    APIClient &api = *m_services.api;
    m_polling = true;

    std::optional<double> cursor;
    if (held && held->watch && !held->track.empty())
        cursor = held->track.back().ts();

    bool refetch = false;
    try {
        std::optional<AnchorView> reply = co_await AnchorAPI::anchorWatch(api, id, cursor);
        if (!self)
            co_return;
        if (isCurrent(generation, id)) {
            setOffline(false);
            if (!reply || !reply->watch) {
                apply(std::nullopt);
                pushAccountSettingsIfNeeded();
            } else if (!cursor) {
                apply(std::move(reply));
                pushAccountSettingsIfNeeded();
            } else if (held->watch && held->watch->id == reply->watch->id) {
                reply->track = mergeAnchorTrack(held->track, reply->track);
                apply(std::move(reply));
                pushAccountSettingsIfNeeded();
            } else {
                // Another watch on the server: fetch it whole at the next tick. The held view stays
                // meanwhile, so the watch does not fall silent for that one second.
                refetch = true;
            }
        }
    } catch (const APIError &error) {
        if (!self)
            co_return;
        if (isCurrent(generation, id)) {
            if (error.kind() == APIError::Kind::Cancelled) {
                // nothing to report
            } else if (error.isNetworkFailure()) {
                setOffline(true);
            } else {
                setError(error.errorDescription().value_or(APIError::describe(std::current_exception())));
            }
        }
    } catch (...) {
        if (!self)
            co_return;
        if (isCurrent(generation, id))
            setOffline(true);
    }
    m_polling = false;
    if (refetch)
        m_lastPollAt.reset();
    else
        m_lastPollAt = m_clock.monotonicMs();
}

bool AnchorWatch::isCurrent(quint64 generation, const QString &vesselId) const
{
    return m_generation.isCurrent(generation) && m_vesselId == vesselId;
}

void AnchorWatch::apply(std::optional<AnchorView> view)
{
    double lastServer = 0;
    double startedAt = 0;
    if (view) {
        // The measure moves with each reply's latency; alarm times derive from it, so a jitter
        // must not re-date (and re-announce) an alarm: only a real change of clock is taken.
        const double measured = view->serverTime - localNow();
        if (!m_skewMeasured || std::abs(measured - m_skew) > double(kSkewTolerance)) {
            m_skew = measured;
            m_skewMeasured = true;
        }
        lastServer = view->track.empty() ? 0 : view->track.back().ts();
        startedAt = view->watch ? view->watch->startedAt : 0;
    }
    setView(std::move(view));
    // compared on the server's clock: a local time plus the skew
    std::erase_if(m_localFixes, [&](const AnchorFix &fix) {
        const double serverTs = fix.ts + m_skew;
        return serverTs <= lastServer || serverTs < startedAt;
    });
    if (m_vesselId)
        saveCache(m_services.cacheFolder, m_view, *m_vesselId);
    refreshDerived();
    saveLocalFixes();
}

QString AnchorWatch::fixesPath(const QString &folder, const QString &vesselId)
{
    return QDir(folder).filePath(QStringLiteral("fixes-") + CacheFile::safeName(vesselId) + QStringLiteral(".json"));
}

void AnchorWatch::saveLocalFixes()
{
    if (!m_vesselId)
        return;
    const QString path = fixesPath(m_services.cacheFolder, *m_vesselId);
    m_fixesSavedAt = m_clock.monotonicMs();
    m_fixesSavedKey = alarmKey();
    if (!watch()) {
        CacheFile::remove(path);
        return;
    }
    JSONValue::Array rows;
    rows.reserve(m_localFixes.size());
    for (const AnchorFix &fix : m_localFixes)
        rows.push_back(AnchorTrackRow{{fix.ts, fix.lat, fix.lng, fix.sog, fix.tws, fix.twd}}.toJSON());
    CacheFile::write(path, JSONValue(std::move(rows)).data());
}

void AnchorWatch::loadLocalFixes()
{
    m_localFixes.clear();
    if (!m_vesselId || !watch())
        return;
    const auto bytes = CacheFile::read(fixesPath(m_services.cacheFolder, *m_vesselId));
    if (!bytes)
        return;
    try {
        const auto rows = JSONDecode::decode<JSONDecode::LossyArray<AnchorTrackRow>>(*bytes).items;
        for (const AnchorTrackRow &row : rows) {
            const auto fix = row.fix();
            if (fix && std::isfinite(fix->ts) && (m_localFixes.empty() || fix->ts > m_localFixes.back().ts))
                m_localFixes.push_back(*fix);
        }
    } catch (const JSONDecodeError &) {
        m_localFixes.clear();
    }
    while (m_localFixes.size() > kLocalFixLimit)
        m_localFixes.pop_front();
}

QString AnchorWatch::defaultCacheFolder()
{
    return CacheFile::dataFolder(QStringLiteral("anchor"));
}

QString AnchorWatch::cachePath(const QString &folder, const QString &vesselId)
{
    return QDir(folder).filePath(QStringLiteral("view-") + CacheFile::safeName(vesselId) + QStringLiteral(".json"));
}

void AnchorWatch::saveCache(const QString &folder, const std::optional<AnchorView> &view, const QString &vesselId)
{
    const QString path = cachePath(folder, vesselId);
    if (view && (!view->watch || !view->watch->endedAt))
        CacheFile::write(path, view->toJSON().data());
    else
        CacheFile::remove(path);
}

std::optional<AnchorView> AnchorWatch::loadCache(const QString &folder, const QString &vesselId)
{
    const auto bytes = CacheFile::read(cachePath(folder, vesselId));
    if (!bytes)
        return std::nullopt;
    try {
        return JSONDecode::decode<AnchorView>(*bytes);
    } catch (const JSONDecodeError &) {
        return std::nullopt;
    }
}

std::optional<double> AnchorWatch::preferenceNumber(const QString &key) const
{
    if (!m_services.preferences)
        return std::nullopt;
    const auto &settings = m_services.preferences->settings();
    const auto it = settings.find(key);
    return it == settings.end() ? std::nullopt : it->second.asDouble();
}

void AnchorWatch::pushAccountSettingsIfNeeded()
{
    const AnchorWatchInfo *w = watch();
    PreferencesStore *preferences = m_services.preferences;
    if (!m_vesselId || !w || !preferences || !preferences->isLoaded())
        return;
    const auto &settings = preferences->settings();
    const QString lostKey = QStringLiteral("anchorGpsLostMin");
    const QString stepKey = QStringLiteral("anchorLogStepMin");
    const QString emailsKey = QStringLiteral("anchorAlertEmails");
    if (!settings.contains(lostKey) && !settings.contains(stepKey))
        return;
    const double lost = preferenceNumber(lostKey).value_or(w->settings.gpsLostMin);
    const double step = preferenceNumber(stepKey).value_or(w->settings.logStepMin);
    const QStringList watchEmails = w->settings.alertEmails.value_or(QStringList());
    const QStringList emails = settings.contains(emailsKey) ? preferences->strings(emailsKey) : watchEmails;
    if (lost == w->settings.gpsLostMin && step == w->settings.logStepMin && emails == watchEmails)
        return;
    const QString key = w->id + QLatin1Char('|') + QString::number(lost) + QLatin1Char('|') + QString::number(step)
                        + QLatin1Char('|') + emails.join(QLatin1Char('\n'));
    if (key == m_lastSettingsPush)
        return;
    m_lastSettingsPush = key;
    JSONValue::Array emailValues;
    for (const QString &email : emails)
        emailValues.emplace_back(email);
    AnchorPatch patch;
    patch.settings = JSONValue::Object{{QStringLiteral("gpsLostMin"), lost},
                                       {QStringLiteral("logStepMin"), step},
                                       {QStringLiteral("alertEmails"), JSONValue(std::move(emailValues))}};
    Async::spawn(pushTask(*m_vesselId, m_generation.ticket(), std::move(patch)), [](std::exception_ptr) {});
}

QCoro::Task<> AnchorWatch::pushTask(QString vesselId, Generation::Ticket generation, AnchorPatch patch)
{
    const QPointer<AnchorWatch> self(this);
    AnchorView view = co_await AnchorAPI::updateAnchorWatch(*m_services.api, vesselId, std::move(patch));
    if (self && self->isCurrent(generation, vesselId))
        self->apply(std::move(view));
}
