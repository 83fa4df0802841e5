/*
 * Runs the anchor watch on this computer. A loop of about one second takes the boat's newest
 * reading, merges the boat's fixes with the server's track, evaluates the rules and passes the
 * result to the siren, the notifications, the status text and the map. start() binds the loop to
 * the selected vessel and reset() drops all that belonged to the previous one. Two clocks meet
 * here: m_now and the local fixes hold local time, the view holds server time, and server time is
 * local time plus m_skew. State changes go through setters that signal only when the value
 * differs.
 */
#include "Anchor/AnchorWatch.h"

#include "Account/AuthStore.h"
#include "Anchor/AnchorNotifications.h"
#include "Anchor/AnchorSiren.h"
#include "Anchor/AnchorText.h"
#include "Core/APIClient.h"
#include "Core/Fmt.h"
#include "Engine/MapEngine.h"
#include "Shared/CacheFile.h"
#include "Shared/PhoneLocation.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QSettings>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlEngine>

#include <algorithm>
#include <cmath>


AnchorWatch::AnchorWatch(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_clock(m_services.clock ? *m_services.clock : Clock::shared())
{
    // This first reading also records the wall clock's offset, against which later calls detect a
    // step.
    m_now = localNow();
    // The siren can become unheard between two ticks, for instance when an output is unplugged, so
    // its signal is followed as well as the loop.
    if (m_services.siren)
        connect(m_services.siren, &AnchorSiren::unheardChanged, this, &AnchorWatch::followSiren);
}

AnchorWatch::~AnchorWatch()
{
    // The pending callback uses this object, so it must not outlive it.
    m_clock.cancel(m_loopTimer);
}

// Built on the first call and held by a plain pointer that nothing here deletes. The services read
// the stores each time they are called, so a change of vessel or account is seen at the next use
// without rewiring.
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
        services.userId = []() -> std::optional<QString> {
            const auto &user = AuthStore::shared().user();
            return user ? std::optional<QString>(user->id) : std::nullopt;
        };
        services.setBackgroundUpdates = [](bool on) { PhoneLocation::shared().setBackgroundUpdates(on); };
        services.startLocation = [] { PhoneLocation::shared().start(); };
        auto *created = new AnchorWatch(std::move(services));
        // The reset callback stays registered with the store, so it checks that the watch still
        // exists before calling it.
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

AnchorWatch *AnchorWatch::create(QQmlEngine *, QJSEngine *)
{
    AnchorWatch *instance = &shared();
    // Without explicit C++ ownership the QML engine would delete the singleton along with itself,
    // and shared() would go on returning a dangling reference.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

// The wall clock minus the monotonic clock stays constant while the wall clock runs evenly, so a
// jump in that difference means the clock was set. If the offset goes from 1 000 000 to 4 600 000,
// the step is 3 600 000 ms, one hour forward. The offset is stored on each call, so slow drift
// below the limit does not add up to a step.
double AnchorWatch::localNow()
{
    const qint64 epoch = m_clock.epochMs();
    const qint64 offset = epoch - m_clock.monotonicMs();
    if (m_wallOffset && std::abs(offset - *m_wallOffset) > kClockStepMs)
        rebaseOnClockStep(double(offset - *m_wallOffset));
    m_wallOffset = offset;
    return double(epoch);
}

void AnchorWatch::rebaseOnClockStep(double stepMs)
{
    // The fixes are ordered and aged by when they were seen: shifted with the clock, a fix
    // after the step is still newer than every fix before it, and the age of the last one
    // stays true. The server's times do not move, so the skew takes the step back out.
    for (AnchorFix &fix : m_localFixes)
        fix.ts += stepMs;
    // With a skew of 200 and a step of 3 600 000, the skew becomes -3 599 800: a local fix moved
    // forward by the step still lands on the same server time.
    m_skew -= stepMs;
    if (m_evaluatedFor)
        m_evaluatedFor->skew = m_skew; // the same evaluation runs on
    // Moved along with the fixes, so that ages computed before the caller stores the new time stay
    // right.
    m_now += stepMs;
    // Zero means that no silence was asked for, so it must not be shifted into a real time.
    if (m_silencedUntil > 0)
        setSilencedUntil(m_silencedUntil + stepMs); // five minutes of silence stay five minutes
    m_fixesOnDisk.reset();                          // the file is written anew with the new times
    m_fixesSavedAt.reset();
}

// An ended watch counts as none. The pointer reaches into m_view, so it must not be kept across
// setView().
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

// While the evaluation reports a jump, the current reading is the refused one and no position is
// given; boatDistance() then falls back to the last evaluated distance.
std::optional<AnchorPoint> AnchorWatch::trustedBoat() const
{
    if (watch() && m_evaluation && m_evaluation->jumpDistanceM)
        return std::nullopt;
    return boat();
}

// A running watch's anchor takes precedence over the draft's. The live position is preferred, and
// the evaluation's last distance serves when the anchor or the position is missing.
std::optional<double> AnchorWatch::boatDistance() const
{
    std::optional<AnchorPoint> anchor = m_draft.anchor;
    if (const AnchorWatchInfo *w = watch())
        anchor = w->anchor;
    const auto position = trustedBoat();
    if (anchor && position)
        return AnchorWatchRules::distanceM(*anchor, *position);
    return m_evaluation ? m_evaluation->lastDistanceM : std::nullopt;
}

QString AnchorWatch::boatStaleness() const
{
    const BoatState state = m_services.boat ? m_services.boat() : BoatState();
    if (!state.lat || !state.lon)
        return {};
    if (!state.date || !state.date->isValid())
        return QStringLiteral(" · position sans date");
    const double dated = double(state.date->toMSecsSinceEpoch());
    double age = m_now - dated;
    // The date alone can make an old reading look new when it lies ahead of this clock. The time
    // since that date was first seen is a lower bound: a reading dated 60 s ahead but unchanged
    // for 90 s counts as 90 s old.
    if (m_seenBoatDate == dated && m_seenBoatChangedAt)
        age = std::max(age, double(m_clock.monotonicMs() - *m_seenBoatChangedAt));
    if (age <= double(kFreshFixMs))
        return {};
    return QStringLiteral(" · position d’il y a ") + AnchorText::age(age);
}

// Identifies one alarm by its kind and start, for the overlay, the notifications and the saving of
// fixes. A later alarm of the same kind has another start and so another key, which is why
// refreshDerived() carries the start over when it restarts an evaluation.
std::optional<QString> AnchorWatch::alarmKey() const
{
    if (!m_evaluation || !m_evaluation->alarm)
        return std::nullopt;
    const AnchorAlarm &alarm = *m_evaluation->alarm;
    const QString since = std::isfinite(alarm.since) ? QString::number(qint64(std::trunc(alarm.since))) : QStringLiteral("0");
    return AnchorKinds::rawValue(alarm.kind) + QLatin1Char(':') + since;
}

// Minimising stores the key of the current alarm, so the next alarm, with its different key, shows
// the overlay again.
bool AnchorWatch::showsAlarmOverlay() const
{
    return watch() && m_evaluation && m_evaluation->alarm && m_minimizedAlarmKey != alarmKey();
}

// Compares the newest local fix with the newest server time brought back to the local clock. With
// a server time of 10 000, a skew of 4 000, a local fix at 5 500 and m_now at 9 000, the newest is
// 6 000 and the age 3 000 ms.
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
    // Zero stands for no track, and positionAgeMs() ignores it.
    return m_view && !m_view->track.empty() ? m_view->track.back().ts() : 0;
}

// May be called repeatedly: for the same vessel it just makes sure the loop runs. For another one,
// reset() comes first because it clears m_vesselId, and the id is set before the stored notice is
// read because the notice's key contains it.
void AnchorWatch::start()
{
    const std::optional<QString> id = m_services.selectedVesselId ? m_services.selectedVesselId() : std::nullopt;
    if (id != m_vesselId) {
        reset();
        m_vesselId = id;
        if (id) {
            setView(loadCache(m_services.cacheFolder, *id));
            loadLocalFixes();
            // a refusal told before a restart and not yet read is told again
            const QString unread = QSettings().value(commandNoticeKey()).toString();
            if (!unread.isEmpty())
                setCommandNotice(unread);
            m_now = localNow();
            // The cached watch is evaluated at once, without waiting for the first tick.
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
        // Cleared before the tick, so that a non-zero value afterwards shows that start() has
        // scheduled a new loop. Testing it keeps two loops from running side by side.
        m_loopTimer = 0;
        tick();
        // a tick that followed a new vessel has already started the new loop
        if (m_looping && m_loopTimer == 0)
            scheduleTick(1000);
    });
}

// Leaves the object as if no vessel had been chosen, with the loop stopped; start() is needed to
// run again.
void AnchorWatch::reset()
{
    m_clock.cancel(m_loopTimer);
    m_loopTimer = 0;
    m_looping = false;
    m_generation.bump();

    m_vesselId.reset();
    m_commands.reset();
    m_cacheWritten.reset();
    setView(std::nullopt);
    setEvaluation(std::nullopt);
    m_localFixes.clear();
    m_fixesOnDisk.reset();
    m_lastBoatDate = 0;

    setDraft(AnchorDraft());
    setPlacing(false);
    setSilencedUntil(0);
    setMinimizedAlarmKey(std::nullopt);
    setError(std::nullopt);
    // This clears the notice on screen but not its stored copy, so start() can show it again when
    // the vessel comes back.
    setCommandNotice(std::nullopt); // the refusals of another vessel's or account's commands
    m_lastPollAt.reset();

    // The view and evaluation are already empty here. Stopping the siren can call followSiren() at
    // once, and that call must find neither a watch nor an alarm.
    setActive(false);
    // setActive() does nothing when the watch was already inactive, so the siren is stopped here
    // in either case.
    if (m_services.siren)
        m_services.siren->stop();
    setStatusText(std::nullopt);
    for (const EngineSlot &slot : m_engines) {
        if (slot.engine && m_trackDrawn)
            slot.engine->clearOverlay(QString::fromUtf16(kTrackOverlayId));
        if (slot.engine)
            slot.engine->clearOverlay(QString::fromUtf16(kOverlayId));
    }
    m_trackDrawn.reset();
    m_overlayDrawn = false;
}

void AnchorWatch::tick()
{
    const std::optional<QString> id = m_services.selectedVesselId ? m_services.selectedVesselId() : std::nullopt;
    // start() replaces the vessel and its loop, so the rest of this tick, meant for the old one,
    // is skipped.
    if (id != m_vesselId) {
        start();
        return;
    }
    const double now = localNow();
    if (m_now != now) {
        m_now = now;
        Q_EMIT nowChanged();
    }
    if (m_services.boat) {
        const BoatState state = m_services.boat();
        const std::optional<double> dated = state.date && state.date->isValid()
                                                ? std::optional<double>(double(state.date->toMSecsSinceEpoch()))
                                                : std::nullopt;
        if (dated != m_seenBoatDate) {
            m_seenBoatDate = dated;
            // Monotonic time, so that boatStaleness() can age an unchanged reading even when the
            // wall clock is set.
            m_seenBoatChangedAt = m_clock.monotonicMs();
        }
    }
    if (m_error == QString::fromUtf16(kNoFreshFixText) && hasFreshBoatReading(now))
        setError(std::nullopt); // the reading it waited for has come
    // The reading is collected before the evaluation, so that it counts in this tick and not in
    // the next.
    collectLocalFix();
    refreshDerived();
    // A change of alarm saves at once instead of waiting for the interval, and that includes an
    // alarm that ends.
    if (!m_fixesSavedAt || m_clock.monotonicMs() - *m_fixesSavedAt >= kFixesSaveMs || m_fixesSavedKey != alarmKey())
        saveLocalFixes();
    CommandQueue *queue = commands();
    // Changes that did not reach the disk are tried again on each tick until the queue reports
    // none.
    if (queue && queue->hasUnsavedChanges()) {
        queue->save();
        showCommandsState();
    }
    // The shorter interval applies while a watch runs, the panel is open or commands are still
    // waiting to be sent.
    const qint64 interval = watch() || m_panelOpen || (queue && !queue->isEmpty()) ? kArmedPollMs : kIdlePollMs;
    const bool due = !m_lastPollAt || m_clock.monotonicMs() - *m_lastPollAt >= interval;
    if (!m_polling && due && m_services.api) {
        // the poll runs beside the loop: a slow server never holds up the next evaluation
        Async::spawn(poll());
    }
}

// Adds the boat's current reading to the local fixes when it is dated, finite and newer than the
// last one. The list stays in strictly rising time order, which the binary search in mergeFixes()
// depends on.
void AnchorWatch::collectLocalFix()
{
    if (!watch() || !m_services.boat)
        return;
    const BoatState state = m_services.boat();
    if (!state.lat || !state.lon || !state.date || !state.date->isValid())
        return;
    const double dated = double(state.date->toMSecsSinceEpoch());
    if (!std::isfinite(*state.lat) || !std::isfinite(*state.lon))
        return;
    // A fix dated far ahead would stand as the newest for ever and shut out every true one.
    if (!(dated <= m_now + AnchorWatchRules::kFutureToleranceMs))
        return;
    // The same reading seen again is no new fix, whatever the clock did meanwhile.
    if (dated == m_lastBoatDate)
        return;
    // Noted before the checks below, so a reading they refuse is not examined again on the next
    // tick.
    m_lastBoatDate = dated;
    // A reading taken just before the wall clock stepped back is dated ahead of it: it is
    // held as seen now, so that the readings after it still come later.
    const double ts = std::min(dated, m_now);
    // Ordered among the boat's own fixes only: a server track running ahead never holds them back.
    const double newest = m_localFixes.empty() ? 0 : m_localFixes.back().ts;
    if (ts <= newest || ts <= 0)
        return;
    // Drops enough of the oldest fixes to leave room for one more: at the limit one goes, and
    // three above it four go.
    if (m_localFixes.size() >= kLocalFixLimit)
        m_localFixes.erase(m_localFixes.begin(),
                           m_localFixes.begin() + std::ptrdiff_t(m_localFixes.size() - kLocalFixLimit + 1));
    m_localFixes.push_back({ts, *state.lat, *state.lon, state.sog, state.tws, state.twd});
}

// Merges two lists into one history on the server's clock, oldest first. Where both sides know the
// same moment the boat's own fix wins, and server fixes fill the gaps in which this computer
// recorded nothing.
void AnchorWatch::mergeFixes(std::vector<AnchorFix> &fixes) const
{
    // Local fixes carry the local clock's times: on the server's clock they are ts + skew.
    std::vector<double> localTimes;
    localTimes.reserve(m_localFixes.size());
    for (const AnchorFix &fix : m_localFixes)
        localTimes.push_back(fix.ts + m_skew);
    const auto coveredByLocal = [&](double ts) {
        // Finds the first local time not before the window and tests whether it is still inside.
        // With a cover of 5 000 ms, a server fix at 20 000 is dropped for a local one at 24 000
        // but kept if the next is at 26 000.
        const auto after = std::lower_bound(localTimes.begin(), localTimes.end(), ts - double(kLocalCoverMs));
        return after != localTimes.end() && *after <= ts + double(kLocalCoverMs);
    };
    fixes.clear();
    fixes.reserve(m_serverFixes.size() + m_localFixes.size());
    auto local = m_localFixes.begin();
    for (const AnchorFix &server : m_serverFixes) {
        for (; local != m_localFixes.end() && local->ts + m_skew <= server.ts; ++local) {
            fixes.push_back(*local);
            fixes.back().ts += m_skew;
        }
        if (!coveredByLocal(server.ts))
            fixes.push_back(server);
    }
    // Local fixes later than the whole server track are still to be added, with the same shift.
    for (; local != m_localFixes.end(); ++local) {
        fixes.push_back(*local);
        fixes.back().ts += m_skew;
    }
    // a server track out of order still gives a history oldest first
    if (!std::is_sorted(fixes.begin(), fixes.end(), [](const AnchorFix &a, const AnchorFix &b) { return a.ts < b.ts; }))
        std::stable_sort(fixes.begin(), fixes.end(), [](const AnchorFix &a, const AnchorFix &b) { return a.ts < b.ts; });
}

// Recomputes what follows from the view, the local fixes and the time. The evaluation must be
// stored before the status, the siren and the map are updated, since they read it.
void AnchorWatch::refreshDerived()
{
    if (const AnchorWatchInfo *w = watch()) {
        // The rows are converted again only after setView() has brought a different view; rows
        // without a position are left out.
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
        mergeFixes(fixes);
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
        // The evaluation runs on from its own last state, so that fixes leaving the bounded
        // list or a late server view never re-date an alarm. It starts again from the
        // server's stored state only for another watch, anchor or rules, or another skew.
        const EvaluatedWatch evaluated{w->id, w->anchor, w->settings.rules(), w->startedAt, m_skew};
        const bool restart = !m_evaluation || m_evaluatedFor != evaluated;
        // All times handed over are on the server's clock, hence m_now plus the skew. The fixes
        // may reach back before the watch, the history may not: with a start at 5 000, fixes at 4
        // 000, 5 000 and 6 000 leave the last two.
        AnchorEvaluation next =
            AnchorWatchRules::evaluate(restart ? w->evaluation : *m_evaluation, w->anchor, evaluated.rules, fixes,
                                       m_now + m_skew, allSinceStart ? &fixes : &history);
        // An alarm that is still in force when the evaluation starts again is the same alarm.
        if (restart && m_evaluation && m_evaluation->alarm && next.alarm && next.alarm->kind == m_evaluation->alarm->kind)
            next.alarm->since = m_evaluation->alarm->since;
        // The last log time is taken from the server's state, so the local evaluation does not
        // move it.
        next.lastLogTs = w->evaluation.lastLogTs;
        m_evaluatedFor = evaluated;
        setEvaluation(std::move(next));
    } else {
        // Forgetting what was evaluated makes the next watch start from the server's state.
        m_evaluatedFor.reset();
        setEvaluation(std::nullopt);
    }
    setActive(watch() != nullptr);
    updateStatus();
    driveAlarm();
    render(false);
}

// Switches what goes with a running watch: background location while it is on, and silence and no
// notification once it is off. The signal comes last, when all of that is done.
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
    // "12 / 20 m", the unit said once while both are in metres
    const Fmt::Measure boatMeasure = Fmt::distanceMeasure(distance);
    const QString measure = (boatMeasure.unit == QLatin1String("m") ? boatMeasure.number : Fmt::metres(distance))
                            + QStringLiteral(" / ") + Fmt::metres(w->settings.radiusM);
    QString text;
    // One message is shown, the most serious first: alarm, warning, refused position, then the
    // normal text.
    if (m_evaluation && m_evaluation->alarm)
        text = measure + QStringLiteral(" · ") + AnchorText::alarm(m_evaluation->alarm->kind);
    else if (m_evaluation && m_evaluation->warning)
        text = measure + QStringLiteral(" · ") + AnchorText::warning(*m_evaluation->warning);
    else if (m_evaluation && m_evaluation->jumpDistanceM)
        text = measure + QStringLiteral(" · ") + AnchorText::positionFault(*m_evaluation->jumpDistanceM);
    else
        text = QStringLiteral("Dans le cercle · ") + measure;
    text += boatStaleness();
    // A silence the user asked for hides the note about missing sound, which would not matter
    // during it.
    if (isSilenced())
        text += QStringLiteral(" · son coupé");
    else if (m_soundUnavailable)
        text += QStringLiteral(" · son indisponible");
    setStatusText(text);
}

void AnchorWatch::driveAlarm()
{
    // Of the warnings, dragging alone sounds; being near the edge appears in the status text
    // without a sound.
    std::optional<AnchorSiren::Level> level;
    if (m_evaluation && m_evaluation->alarm)
        level = AnchorSiren::Level::Alarm;
    else if (m_evaluation && m_evaluation->warning == AnchorWarningKind::Dragging)
        level = AnchorSiren::Level::Warning;
    // The silence covers alarm and warning alike and ends by itself, as this runs on each tick.
    if (!watch() || m_now < m_silencedUntil)
        level.reset();
    if (m_services.siren)
        m_services.siren->update(level);
    // Called directly because the siren signals just a change in being heard, while a new alarm
    // needs its notification in any case.
    followSiren();
}

void AnchorWatch::followSiren()
{
    const bool unavailable = m_services.siren && m_services.siren->unheard();
    if (unavailable != m_soundUnavailable) {
        // Stored before the status is rebuilt, because updateStatus() reads it.
        m_soundUnavailable = unavailable;
        updateStatus();
        Q_EMIT soundUnavailableChanged();
    }
    notifyAlarm();
}

// Posts one notification per alarm and a new one when the sound is lost or returns. An unset
// m_notifiedUnheard means that nothing was posted for this key. If an alarm starts heard and on
// screen, nothing is posted; unplugging the output posts it with the notice, and plugging it back
// posts it without.
void AnchorWatch::notifyAlarm()
{
    const auto key = alarmKey();
    if (key && m_evaluation && m_evaluation->alarm) {
        const bool unheard = m_soundUnavailable;
        if (m_notifiedAlarmKey != key) {
            m_notifiedAlarmKey = key;
            m_notifiedUnheard.reset();
            // the user at the screen sees the alarm and hears it: unless it cannot be heard
            if (!unheard && m_services.isApplicationActive && m_services.isApplicationActive())
                return;
        } else if (m_notifiedUnheard ? *m_notifiedUnheard == unheard : !unheard) {
            return;
        }
        m_notifiedUnheard = unheard;
        const AnchorAlarm &alarm = *m_evaluation->alarm;
        QString body;
        if (alarm.kind == AnchorAlarmKind::Wind) {
            body = QStringLiteral("Vent réel ") + AnchorText::rounded(alarm.tws.value_or(0)) + u' ' + Fmt::kKnots;
        } else {
            body = QStringLiteral("Bateau à ") + Fmt::metres(m_evaluation->lastDistanceM) + QStringLiteral(" de l’ancre");
        }
        if (unheard)
            body += QStringLiteral(". ") + QString::fromUtf16(AnchorText::kSoundUnavailableNotice);
        if (m_services.notifications)
            m_services.notifications->post(QStringLiteral("Alarme de mouillage · ") + AnchorText::alarm(alarm.kind), body,
                                           true);
        return;
    }
    // The alarm is over, so its notification goes; forgetting the key lets the next alarm be
    // announced.
    if (m_notifiedAlarmKey && m_services.notifications)
        m_services.notifications->clear();
    m_notifiedAlarmKey.reset();
    m_notifiedUnheard.reset();
}

void AnchorWatch::setView(std::optional<AnchorView> view)
{
    // An identical reply stops here, which spares the track's conversion and the redraw of bound
    // views.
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

// Called on each tick, mostly with the text already shown, so the comparison keeps the signal for
// real changes.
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

void AnchorWatch::setCommandNotice(std::optional<QString> notice)
{
    if (m_commandNotice == notice)
        return;
    m_commandNotice = std::move(notice);
    Q_EMIT commandNoticeChanged();
}

// Shows the text and stores it per account and vessel, so that it survives a restart until
// readCommandNotice() removes it. Without a vessel it is shown but not stored.
void AnchorWatch::tellCommand(const QString &text)
{
    setCommandNotice(text);
    if (m_vesselId)
        QSettings().setValue(commandNoticeKey(), text);
}

void AnchorWatch::readCommandNotice()
{
    setCommandNotice(std::nullopt);
    if (m_vesselId)
        QSettings().remove(commandNoticeKey());
}

QString AnchorWatch::commandNoticeKey() const
{
    // Accounts sharing this computer do not see each other's notices; without an account a common
    // name stands in.
    const std::optional<QString> account = m_services.userId ? m_services.userId() : std::nullopt;
    return QStringLiteral("pl.anchor.commandNotice/") + CacheFile::safeName(account.value_or(QStringLiteral("anonymous")))
           + u'/' + CacheFile::safeName(m_vesselId.value_or(QString()));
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
    // Redrawn on opening and closing alike, while the view is framed on opening alone.
    render(true);
    if (open)
        frame(false);
}

// A time on the local clock in milliseconds, 0 for none; rebaseOnClockStep() moves it when the
// clock is set.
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

// Whether the overlay shows follows from the view, the evaluation and the minimised key, so the
// setters of all three make their change inside this call. It compares the answer before and after
// and signals a difference once; a new setter for one of them must do the same.
void AnchorWatch::withOverlayCheck(const std::function<void()> &change)
{
    const bool before = showsAlarmOverlay();
    change();
    if (showsAlarmOverlay() != before)
        Q_EMIT showsAlarmOverlayChanged();
}
