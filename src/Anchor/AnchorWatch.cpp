#include "Anchor/AnchorWatch.h"

#include "Account/AuthStore.h"
#include "Anchor/AnchorNotifications.h"
#include "Anchor/AnchorSiren.h"
#include "Anchor/AnchorText.h"
#include "Core/APIClient.h"
#include "Engine/MapEngine.h"
#include "Shared/CacheFile.h"
#include "Shared/PhoneLocation.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryStore.h"

#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

QString anchorMeasure(double value)
{
    return AnchorText::rounded(value);
}

} // namespace

AnchorWatch::AnchorWatch(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_clock(m_services.clock ? *m_services.clock : Clock::shared())
{
    m_now = localNow();
}

AnchorWatch::~AnchorWatch()
{
    m_clock.cancel(m_loopTimer);
}

AnchorWatch &AnchorWatch::shared()
{
    static AnchorWatch *watch = [] {
        Services services;
        services.api = &APIClient::shared();
        services.clock = &Clock::shared();
        services.selectedVesselId = []() -> std::optional<QString> {
            const auto &vessel = AuthStore::shared().selectedVessel();
            return vessel ? std::optional<QString>(vessel->id) : std::nullopt;
        };
        services.boat = [] { return TelemetryStore::shared().boat(); };
        services.preferences = &PreferencesStore::shared();
        services.siren = &AnchorSiren::shared();
        services.notifications = &AnchorNotifications::shared();
        services.isApplicationActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
        services.cacheFolder = defaultCacheFolder();
        services.setBackgroundUpdates = [](bool on) { PhoneLocation::shared().setBackgroundUpdates(on); };
        services.startLocation = [] { PhoneLocation::shared().start(); };
        auto *created = new AnchorWatch(std::move(services));
        QPointer<AnchorWatch> weak(created);
        AuthStore::shared().onReset([weak] {
            if (weak)
                weak->reset();
        });
        // A map attached before a vessel was chosen (a session being restored) starts the
        // watch once one is.
        QObject::connect(&AuthStore::shared(), &AuthStore::selectedVesselChanged, created, [created] {
            if (created->attachedEngines() > 0)
                created->start();
        });
        return created;
    }();
    return *watch;
}

double AnchorWatch::localNow() const
{
    return double(m_clock.epochMs());
}

const AnchorWatchInfo *AnchorWatch::watch() const
{
    if (!m_view || !m_view->watch || m_view->watch->endedAt)
        return nullptr;
    return &*m_view->watch;
}

std::optional<AnchorPoint> AnchorWatch::boat() const
{
    const BoatState state = m_services.boat ? m_services.boat() : BoatState();
    if (!state.lat || !state.lon)
        return std::nullopt;
    return AnchorPoint{*state.lat, *state.lon};
}

std::optional<double> AnchorWatch::boatDistance() const
{
    std::optional<AnchorPoint> anchor = m_draft.anchor;
    if (const AnchorWatchInfo *w = watch())
        anchor = w->anchor;
    const auto position = boat();
    if (anchor && position)
        return AnchorWatchRules::distanceM(*anchor, *position);
    return m_evaluation ? m_evaluation->lastDistanceM : std::nullopt;
}

std::optional<QString> AnchorWatch::alarmKey() const
{
    if (!m_evaluation || !m_evaluation->alarm)
        return std::nullopt;
    const AnchorAlarm &alarm = *m_evaluation->alarm;
    const QString since = std::isfinite(alarm.since) ? QString::number(qint64(std::trunc(alarm.since))) : QStringLiteral("0");
    return AnchorKinds::rawValue(alarm.kind) + QLatin1Char(':') + since;
}

bool AnchorWatch::showsAlarmOverlay() const
{
    return watch() && m_evaluation && m_evaluation->alarm && m_minimizedAlarmKey != alarmKey();
}

std::optional<double> AnchorWatch::positionAgeMs() const
{
    std::optional<double> newest;
    if (!m_localFixes.empty())
        newest = m_localFixes.back().ts;
    double serverEnd = serverTrackEnd();
    if (m_view && m_view->latest)
        serverEnd = std::max(serverEnd, m_view->latest->ts);
    if (serverEnd > 0)
        newest = std::max(newest.value_or(serverEnd - m_skew), serverEnd - m_skew); // on the local clock
    if (!newest)
        return std::nullopt;
    return m_now - *newest;
}

double AnchorWatch::serverTrackEnd() const
{
    return m_view && !m_view->track.empty() ? m_view->track.back().ts() : 0;
}

void AnchorWatch::start()
{
    const std::optional<QString> id = m_services.selectedVesselId ? m_services.selectedVesselId() : std::nullopt;
    if (id != m_vesselId) {
        reset();
        m_vesselId = id;
        if (id) {
            setView(loadCache(m_services.cacheFolder, *id));
            loadLocalFixes();
            m_now = localNow();
            refreshDerived();
        }
    }
    if (!m_looping && m_vesselId) {
        m_looping = true;
        scheduleTick(0);
    }
}

void AnchorWatch::scheduleTick(qint64 delayMs)
{
    m_loopTimer = m_clock.schedule(std::chrono::milliseconds(delayMs), this, [this] {
        m_loopTimer = 0;
        tick();
        // a tick that followed a new vessel has already started the new loop
        if (m_looping && m_loopTimer == 0)
            scheduleTick(1000);
    });
}

void AnchorWatch::reset()
{
    m_clock.cancel(m_loopTimer);
    m_loopTimer = 0;
    m_looping = false;
    m_generation.bump();

    m_vesselId.reset();
    m_cacheWritten.reset();
    setView(std::nullopt);
    setEvaluation(std::nullopt);
    m_localFixes.clear();

    setDraft(AnchorDraft());
    setPlacing(false);
    setSilencedUntil(0);
    setMinimizedAlarmKey(std::nullopt);
    setError(std::nullopt);
    m_lastPollAt.reset();

    setActive(false);
    if (m_services.siren)
        m_services.siren->stop();
    setStatusText(std::nullopt);
    for (const EngineSlot &slot : m_engines) {
        if (slot.engine)
            slot.engine->clearOverlay(QString::fromUtf16(kOverlayId));
    }
}

void AnchorWatch::tick()
{
    const std::optional<QString> id = m_services.selectedVesselId ? m_services.selectedVesselId() : std::nullopt;
    if (id != m_vesselId) {
        start();
        return;
    }
    const double now = localNow();
    if (m_now != now) {
        m_now = now;
        Q_EMIT nowChanged();
    }
    collectLocalFix();
    refreshDerived();
    if (!m_fixesSavedAt || m_clock.monotonicMs() - *m_fixesSavedAt >= kFixesSaveMs || m_fixesSavedKey != alarmKey())
        saveLocalFixes();
    const qint64 interval = watch() || m_panelOpen ? kArmedPollMs : kIdlePollMs;
    const bool due = !m_lastPollAt || m_clock.monotonicMs() - *m_lastPollAt >= interval;
    if (!m_polling && due && m_services.api) {
        // the poll runs beside the loop: a slow server never holds up the next evaluation
        Async::spawn(poll());
    }
}

void AnchorWatch::collectLocalFix()
{
    if (!watch() || !m_services.boat)
        return;
    const BoatState state = m_services.boat();
    if (!state.lat || !state.lon || !state.date || !state.date->isValid())
        return;
    const double ts = double(state.date->toMSecsSinceEpoch());
    if (!std::isfinite(*state.lat) || !std::isfinite(*state.lon))
        return;
    // A fix dated far ahead would stand as the newest for ever and shut out every true one.
    if (!(ts <= m_now + AnchorWatchRules::kFutureToleranceMs))
        return;
    double newest = m_localFixes.empty() ? 0 : m_localFixes.back().ts;
    const double serverEnd = serverTrackEnd();
    if (serverEnd > 0)
        newest = std::max(newest, serverEnd - m_skew); // the server's time on the local clock
    if (ts <= newest || ts <= 0)
        return;
    if (m_localFixes.size() >= kLocalFixLimit)
        m_localFixes.erase(m_localFixes.begin(),
                           m_localFixes.begin() + std::ptrdiff_t(m_localFixes.size() - kLocalFixLimit + 1));
    m_localFixes.push_back({ts, *state.lat, *state.lon, state.sog, state.tws, state.twd});
}

void AnchorWatch::refreshDerived()
{
    if (const AnchorWatchInfo *w = watch()) {
        if (m_serverFixesStale) {
            m_serverFixes.clear();
            m_serverFixes.reserve(m_view->track.size());
            for (const AnchorTrackRow &row : m_view->track) {
                if (auto fix = row.fix())
                    m_serverFixes.push_back(*fix);
            }
            m_serverFixesStale = false;
        }
        std::vector<AnchorFix> &fixes = m_evaluatedFixes;
        fixes.assign(m_serverFixes.begin(), m_serverFixes.end());
        const double lastServer = fixes.empty() ? 0 : fixes.back().ts;
        // Local fixes carry the local clock's times: on the server's clock they are ts + skew.
        for (AnchorFix fix : m_localFixes) {
            fix.ts += m_skew;
            if (fix.ts > lastServer)
                fixes.push_back(fix);
        }
        // The history is the fixes since the watch began: mostly all of them, then no copy.
        const bool allSinceStart =
            std::all_of(fixes.begin(), fixes.end(), [w](const AnchorFix &fix) { return fix.ts >= w->startedAt; });
        std::vector<AnchorFix> history;
        if (!allSinceStart) {
            history.reserve(fixes.size());
            for (const AnchorFix &fix : fixes) {
                if (fix.ts >= w->startedAt)
                    history.push_back(fix);
            }
        }
        setEvaluation(AnchorWatchRules::evaluate(w->evaluation, w->anchor, w->settings.rules(), fixes, m_now + m_skew,
                                                 allSinceStart ? &fixes : &history));
    } else {
        setEvaluation(std::nullopt);
    }
    setActive(watch() != nullptr);
    updateStatus();
    driveAlarm();
    render(false);
}

void AnchorWatch::setActive(bool on)
{
    if (on == m_isActive)
        return;
    m_isActive = on;
    if (m_services.setBackgroundUpdates)
        m_services.setBackgroundUpdates(on);
    if (!on) {
        if (m_services.siren)
            m_services.siren->stop();
        if (m_services.notifications)
            m_services.notifications->clear();
    } else if (m_services.startLocation) {
        m_services.startLocation();
    }
    Q_EMIT isActiveChanged();
}

void AnchorWatch::updateStatus()
{
    const AnchorWatchInfo *w = watch();
    if (!w) {
        setStatusText(std::nullopt);
        return;
    }
    const auto distance = boatDistance();
    const QString measure = (distance ? anchorMeasure(*distance) : QStringLiteral("—")) + QStringLiteral(" / ")
                            + anchorMeasure(w->settings.radiusM) + QStringLiteral(" m");
    QString text;
    if (m_evaluation && m_evaluation->alarm)
        text = measure + QStringLiteral(" · ") + AnchorText::alarm(m_evaluation->alarm->kind);
    else if (m_evaluation && m_evaluation->warning)
        text = measure + QStringLiteral(" · ") + AnchorText::warning(*m_evaluation->warning);
    else
        text = QStringLiteral("Dans le cercle · ") + measure;
    if (isSilenced())
        text += QStringLiteral(" · son coupé");
    setStatusText(text);
}

void AnchorWatch::driveAlarm()
{
    std::optional<AnchorSiren::Level> level;
    if (m_evaluation && m_evaluation->alarm)
        level = AnchorSiren::Level::Alarm;
    else if (m_evaluation && m_evaluation->warning == AnchorWarningKind::Dragging)
        level = AnchorSiren::Level::Warning;
    if (!watch() || m_now < m_silencedUntil)
        level.reset();
    if (m_services.siren)
        m_services.siren->update(level);

    const auto key = alarmKey();
    if (key && m_evaluation && m_evaluation->alarm) {
        if (m_notifiedAlarmKey == key)
            return;
        m_notifiedAlarmKey = key;
        if (m_services.isApplicationActive && m_services.isApplicationActive())
            return;
        const AnchorAlarm &alarm = *m_evaluation->alarm;
        QString body;
        if (alarm.kind == AnchorAlarmKind::Wind) {
            body = QStringLiteral("Vent réel ") + AnchorText::rounded(alarm.tws.value_or(0)) + QStringLiteral(" nd");
        } else {
            const auto d = m_evaluation->lastDistanceM;
            body = QStringLiteral("Bateau à ") + (d ? AnchorText::rounded(*d) : QStringLiteral("—"))
                   + QStringLiteral(" m de l’ancre");
        }
        if (m_services.notifications)
            m_services.notifications->post(QStringLiteral("Alarme de mouillage · ") + AnchorText::alarm(alarm.kind), body,
                                           true);
        return;
    }
    if (m_notifiedAlarmKey && m_services.notifications)
        m_services.notifications->clear();
    m_notifiedAlarmKey.reset();
}

void AnchorWatch::setView(std::optional<AnchorView> view)
{
    if (m_view == view)
        return;
    withOverlayCheck([&] { m_view = std::move(view); });
    m_serverFixesStale = true;
    Q_EMIT viewChanged();
}

void AnchorWatch::setEvaluation(std::optional<AnchorEvaluation> evaluation)
{
    if (m_evaluation == evaluation)
        return;
    withOverlayCheck([&] { m_evaluation = std::move(evaluation); });
    Q_EMIT evaluationChanged();
}

void AnchorWatch::setStatusText(std::optional<QString> text)
{
    if (m_statusText == text)
        return;
    m_statusText = std::move(text);
    Q_EMIT statusTextChanged();
}

void AnchorWatch::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void AnchorWatch::setError(std::optional<QString> error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void AnchorWatch::setOffline(bool offline)
{
    if (m_isOffline == offline)
        return;
    m_isOffline = offline;
    Q_EMIT isOfflineChanged();
}

void AnchorWatch::setDraft(AnchorDraft draft)
{
    if (m_draft == draft)
        return;
    m_draft = std::move(draft);
    Q_EMIT draftChanged();
}

void AnchorWatch::setPlacing(bool placing)
{
    if (m_placing == placing)
        return;
    m_placing = placing;
    Q_EMIT placingChanged();
}

void AnchorWatch::setPanelOpen(bool open)
{
    if (m_panelOpen == open)
        return;
    m_panelOpen = open;
    Q_EMIT panelOpenChanged();
    render(true);
    if (open)
        frame(false);
}

void AnchorWatch::setSilencedUntil(double until)
{
    if (m_silencedUntil == until)
        return;
    m_silencedUntil = until;
    Q_EMIT silencedUntilChanged();
}

void AnchorWatch::setMinimizedAlarmKey(std::optional<QString> key)
{
    if (m_minimizedAlarmKey == key)
        return;
    withOverlayCheck([&] { m_minimizedAlarmKey = std::move(key); });
    Q_EMIT minimizedAlarmKeyChanged();
}

void AnchorWatch::withOverlayCheck(const std::function<void()> &change)
{
    const bool before = showsAlarmOverlay();
    change();
    if (showsAlarmOverlay() != before)
        Q_EMIT showsAlarmOverlayChanged();
}
