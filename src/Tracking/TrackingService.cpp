/*
 * Turns positions from this computer's location tracker or the boat's NMEA link into track points,
 * queues them per vessel and uploads them in batches. Both sources meet in commit(), which updates
 * the session totals and appends to the queue; the chosen source and its freshness decide which
 * one is heard. A loop sleeps, then calls flush(), which reads a batch, sends it and removes it
 * from the queue only after a response, while failures lengthen the next sleep. Only one flush
 * uploads at a time, so a stop during an upload leaves its target for that flush to send last. The
 * session is mirrored in QSettings, so it can resume once vessel, key and permission are there.
 */
#include "Tracking/TrackingService.h"

#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Core/Keychain.h"
#include "Core/NetworkMonitor.h"
#include "Core/PoolWork.h"
#include "NMEA/GPS/GPSSourceStore.h"
#include "NMEA/GPS/NMEANotifier.h"
#include "NMEA/GPS/NMEASourcePreferences.h"
#include "NMEA/Net/NMEAConnectionManager.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Tracking/RelayIngest.h"

#include <QCoro/QCoroSignal>
#include <QtCore/QPointer>
#include <QtCore/QSettings>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

const QString kNoVesselText = QStringLiteral("Aucun bateau associé : connectez-vous pour récupérer la clé du bord.");
const QString kPositionRefusedText = QStringLiteral(
    "Position refusée. Autorisez la localisation de cet ordinateur dans les réglages du système pour tracer votre navigation.");
const QString kAccessRefusedText = QStringLiteral("Accès à la position refusé : la collecte est arrêtée.");
const QString kFeedLostText = QStringLiteral("Flux NMEA perdu — bascule sur la position de cet ordinateur. Reconnexion en cours.");
const QString kMissingKeyText = QStringLiteral("Clé du bord manquante : reconnectez-vous depuis les réglages.");
const QString kKeyRejectedText = QStringLiteral("Clé du bord refusée. Tentative de reconnexion…");

// Longest single sleep of the upload loop. A 30 s wait is cut into six slices, and between them
// the loop can notice a clock step, a shorter interval or the end of a back-off.
constexpr auto kTrackingSleepSlice = std::chrono::milliseconds(5000);

TrackerState trackerState(TrackerState::Kind kind, QString message = {})
{
    return {kind, std::move(message)};
}

QString offlineText(qint64 waiting)
{
    // French keeps the singular for 0 and 1, so the plural starts at 2.
    return QStringLiteral("Hors ligne : %1 point%2 en attente, envoi au retour du réseau.")
        .arg(waiting)
        .arg(waiting >= 2 ? QStringLiteral("s") : QString());
}

QString futureSetAsideText(qint64 count)
{
    return Fmt::count(count, QStringLiteral("point daté dans le futur"), QStringLiteral("points datés dans le futur"))
           + (count >= 2 ? QStringLiteral(" ont été écartés") : QStringLiteral(" a été écarté"))
           + QStringLiteral(" du suivi : l’heure de cet ordinateur a sauté.");
}

int storedInterval(const char *key, int fallback)
{
    const int stored = QSettings().value(QLatin1String(key)).toInt();
    // toInt() gives 0 for a missing or non-numeric value, so 0 means the fallback. A negative
    // stored value ends up as 1.
    return std::max(stored == 0 ? fallback : stored, 1);
}

} // namespace

TrackingService::TrackingService(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // As a child object the tracker is deleted by Qt together with the service.
    m_services.tracker->setParent(this);
    m_sampleInterval = storedInterval(kSampleIntervalKey, 1);
    m_sendInterval = storedInterval(kSendIntervalKey, 30);
    const QString vessel = QSettings().value(QStringLiteral("pl.vesselId")).toString();
    if (!vessel.isEmpty()) {
        m_vesselId = vessel;
        m_deviceKey = Keychain::get(PLStorageKey::device(vessel));
    }
    // The order matters: the queue's folder depends on the vessel read above, and the callbacks
    // must be in place before a resumed session starts the tracker.
    openQueue();
    bindSources();
    resumeIfNeeded();
}

TrackingService::~TrackingService()
{
    // Ends a loop that is asleep, which would otherwise wake and use a destroyed service.
    m_loopToken.cancel();
}

TrackingService &TrackingService::shared()
{
    // Built on the first call and never deleted, so no destructor runs for it at exit. Building it
    // may already resume a session.
    static TrackingService *instance = [] {
        Clock &clock = Clock::shared();
        auto *service = new TrackingService({clock, APIClient::shared(), NetworkMonitor::shared(), BoatDataStore::shared(),
                                             GPSSourceStore::shared(), LocationTracker::createDefault(clock),
                                             &NMEAConnectionManager::shared(),
                                             [](const QString &vesselId) { return PointQueue::folderFor(vesselId); }, {}, {}});
        return service;
    }();
    return *instance;
}

void TrackingService::bindSources()
{
    LocationTracker &tracker = *m_services.tracker;
    // The callbacks hold a guarded pointer, since the link is passed in from outside and may
    // outlive this service.
    const QPointer<TrackingService> self(this);
    // Given as a function rather than a number, so a changed setting counts the next time the
    // tracker asks.
    tracker.sampleInterval = [self] { return self ? double(self->m_sampleInterval) : 1.0; };
    tracker.onSample = [self](const TrackLocation &location) {
        if (self)
            self->record(location);
    };
    tracker.onLive = [self](const TrackLocation &location) {
        if (self)
            self->observe(location);
    };
    tracker.onAuthorization = [self](LocationTracker::Authorization) {
        if (self)
            self->refreshState();
    };
    // The failure text is set directly and stays until the next refreshState() works out the state
    // afresh.
    tracker.onFailure = [self](const QString &text) {
        if (self)
            self->setState(trackerState(TrackerState::Kind::Degraded, text));
    };
    if (NMEAConnectionManager *link = m_services.link) {
        link->onFix = [self](const NMEAFix &fix) {
            if (self)
                self->ingestNMEA(fix);
        };
        link->onReceivingChanged = [self](bool receiving) {
            if (self)
                self->handleNMEAReceiving(receiving);
        };
    }
}

// Starts a session that the settings still mark as active, which means stop() did not end it.
// Permission is tested here so that an automatic resume never makes start() ask the user for it.
void TrackingService::resumeIfNeeded()
{
    if (m_isTracking || !QSettings().value(QLatin1String(kActiveKey)).toBool() || !m_vesselId || !m_deviceKey
        || !m_services.tracker->isAuthorized())
        return;
    start();
}

void TrackingService::openQueue()
{
    // The queue left behind, if nobody else holds it, stores and closes on its own writer; one
    // opened again on its folder reads the file once that is done. An upload may still hold
    // it, and give it back when the vessel returns: it tells this service nothing meanwhile.
    if (m_queue)
        disconnect(m_queue.get(), nullptr, this, nullptr);
    // Without a vessel there is no queue, and commit() then drops every position.
    m_queue = m_vesselId ? PointQueue::open(m_services.queueFolder(*m_vesselId)) : nullptr;
    if (m_queue) {
        // The cap may drop the oldest points once the newest are stored.
        connect(m_queue.get(), &PointQueue::diskUpdated, this,
                [this] { setQueuedCount(m_queue ? m_queue->count() : 0); });
    }
    setQueuedCount(m_queue ? m_queue->count() : 0);
}

void TrackingService::setCredentials(std::optional<QString> vesselId, std::optional<QString> deviceKey)
{
    // An empty id counts as no vessel, and a key without a vessel is dropped, so the two are never
    // held as a key alone.
    if (vesselId && vesselId->isEmpty())
        vesselId.reset();
    if (!vesselId)
        deviceKey.reset();
    if (vesselId != m_vesselId) {
        // What was kept for the vessel left behind is not this one's: its queue stays on disk
        // for it, and its live point and last fix go.
        m_vesselId = std::move(vesselId);
        m_livePoint.reset();
        m_lastFix.reset();
        m_lastNMEASampleMs.reset();
        // Comes after m_vesselId is replaced, because the folder is derived from it.
        openQueue();
    }
    if (deviceKey && deviceKey != m_deviceKey)
        m_deviceKeyRefreshRequested = false; // served
    m_deviceKey = std::move(deviceKey);
    refreshState();
    // A session left running resumes as soon as its vessel and key are known, also after the start.
    resumeIfNeeded();
}

void TrackingService::setSampleIntervalSec(int seconds)
{
    m_sampleInterval = std::max(seconds, 1);
    QSettings().setValue(QLatin1String(kSampleIntervalKey), m_sampleInterval);
}

// A lower value reaches a loop already asleep at the end of its current slice; a higher one counts
// from the next sleep.
void TrackingService::setSendIntervalSec(int seconds)
{
    m_sendInterval = std::max(seconds, 1);
    QSettings().setValue(QLatin1String(kSendIntervalKey), m_sendInterval);
}

// Begins a session or takes up the one the settings describe. Each early return leaves the active
// flag as it was, so a session that could not resume now can still do so later.
void TrackingService::start()
{
    if (m_isTracking)
        return;
    if (!m_vesselId || !m_deviceKey) {
        setState(trackerState(TrackerState::Kind::Degraded, kNoVesselText));
        return;
    }
    LocationTracker &tracker = *m_services.tracker;
    if (!tracker.isAuthorized()) {
        setState(trackerState(TrackerState::Kind::RequestingPermission));
        if (!tracker.requestAuthorization()) {
            setState(trackerState(TrackerState::Kind::Degraded, kPositionRefusedText));
            return;
        }
    }
    QSettings settings;
    const QVariant startedAt = settings.value(QLatin1String(kStartedAtKey));
    bool restored = false;
    // The flag is still set only when the last session was not stopped. Its start time and totals
    // then carry on; after a stop() the next start counts from zero.
    if (settings.value(QLatin1String(kActiveKey)).toBool() && startedAt.isValid()) {
        bool isNumber = false;
        const double seconds = startedAt.toDouble(&isNumber);
        if (isNumber) {
            m_sessionStartedAtMs = qint64(seconds * 1000);
            m_sessionDistanceNm = settings.value(QLatin1String(kDistanceKey), 0.0).toDouble();
            m_sessionMaxSog = settings.value(QLatin1String(kMaxSogKey), 0.0).toDouble();
            restored = true;
        }
    }
    if (!restored) {
        resetSession();
        m_sessionStartedAtMs = m_services.clock.epochMs();
    }
    // Repeated here for a restored session, which does not pass through resetSession().
    m_backoffStep = 0;
    m_failedAttemptStreak = 0;
    m_lastUploadError.reset();
    m_futureSetAside = 0;
    setIsTracking(true);
    // The flag and the start time are stored before any source runs, so a session cut short from
    // here on can be taken up again.
    settings.setValue(QLatin1String(kActiveKey), true);
    persistSession();
    // Makes the first NMEA fix of the session due at once.
    m_lastNMEASampleMs.reset();
    // The tracker runs whichever source is chosen, so that record() can take over while the NMEA
    // feed is silent.
    tracker.start();
    if (m_services.gpsSource.source() == GPSSourceStore::Source::Nmea)
        applyGPSSource();
    startUploadLoop();
    refreshState();
}

// Ends the session and sends what is left. Cancelling the token ends the loop's sleep but not an
// upload under way, which runs to its end.
void TrackingService::stop()
{
    m_services.tracker->stop();
    m_loopToken.cancel();
    setIsTracking(false);
    QSettings().setValue(QLatin1String(kActiveKey), false);
    persistSession();
    setState(trackerState(TrackerState::Kind::Idle));
    // The points still queued go out once more; after the upload in flight when there is one,
    // whose points are then no longer in the queue.
    UploadTarget target = currentTarget();
    if (m_isFlushing) {
        // A flush started now would return at once because one is running, so the target is left
        // for that one to send when it finishes.
        m_finalUpload = std::move(target);
        return;
    }
    Async::spawn(flush(true, std::move(target)));
}

void TrackingService::stopForSignOut(const QString &accountId, const std::optional<QString> &vesselId)
{
    if (!m_isTracking)
        return;
    // The note joins account and vessel, as in "a1/v2". It is needed because stop() clears the
    // active flag, after which resumeIfNeeded() no longer starts anything.
    if (vesselId && !accountId.isEmpty())
        QSettings().setValue(QLatin1String(kResumeAfterSignInKey), QString(accountId + u'/' + *vesselId));
    stop();
}

void TrackingService::resumeAfterSignIn(const QString &accountId)
{
    QSettings settings;
    const QString noted = settings.value(QLatin1String(kResumeAfterSignInKey)).toString();
    // Both account and vessel must match. On a mismatch the note stays, so a later call can still
    // use it once the right vessel is set.
    if (noted.isEmpty() || !m_vesselId || noted != accountId + u'/' + *m_vesselId)
        return;
    // Removed before start(), so one sign-out leads to one attempt at resuming, whatever start()
    // comes to.
    settings.remove(QLatin1String(kResumeAfterSignInKey));
    start();
}

void TrackingService::clearQueue()
{
    if (m_queue)
        m_queue->clear();
    setQueuedCount(m_queue ? m_queue->count() : 0);
}

void TrackingService::applyGPSSource()
{
    if (NMEAConnectionManager *link = m_services.link) {
        if (m_services.gpsSource.source() == GPSSourceStore::Source::Nmea) {
            if (const auto saved = NMEASourcePreferences::saved())
                link->connectTo(NMEASourceCandidate::fromSaved(*saved));
        } else {
            link->disconnect();
        }
    }
    if (m_services.gpsSource.source() == GPSSourceStore::Source::Phone)
        m_nmeaFresh = false;
    refreshState();
}

QCoro::Task<> TrackingService::flushNow()
{
    co_await flush(true, currentTarget());
}

std::optional<TrackLocation> TrackingService::currentCoordinate() const
{
    // The live fix is the newest position seen, kept or not; the last fix is the newest one that
    // commit() took.
    return m_liveFix ? m_liveFix : m_lastFix;
}

// True only when the NMEA source is chosen and its feed is arriving. While it is false, the
// tracker's positions are shown and recorded, even with the NMEA source chosen.
bool TrackingService::nmeaAuthoritative() const
{
    return m_services.gpsSource.source() == GPSSourceStore::Source::Nmea && m_nmeaFresh;
}

// ---- Capture ----

void TrackingService::setLiveFix(const TrackLocation &location)
{
    m_liveFix = location;
    m_horizontalAccuracy = location.horizontalAccuracy;
    m_fixQuality = TrackCapture::quality(location.horizontalAccuracy);
}

void TrackingService::observe(const TrackLocation &location)
{
    if (!nmeaAuthoritative())
        setLiveFix(location);
}

void TrackingService::record(const TrackLocation &location)
{
    if (nmeaAuthoritative())
        return;
    std::optional<NMEAInstruments> instruments;
    const BoatDataStore &boat = m_services.boat;
    // Instruments older than the freshness limit are left off, so an old wind or heading is not
    // stored as if measured at this position.
    if (const auto validAt = boat.lastValidAt();
        validAt && NMEAInstant::now(m_services.clock).secondsSince(*validAt) <= kInstrumentsFreshness)
        instruments = boat.instruments();
    commit(location, instruments);
}

void TrackingService::ingestNMEA(const NMEAFix &fix)
{
    // Tests the choice of source alone, not freshness, so a fix that comes before the link reports
    // reception still counts.
    if (m_services.gpsSource.source() != GPSSourceStore::Source::Nmea)
        return;
    const TrackLocation location = TrackCapture::makeLocation(fix);
    setLiveFix(location);
    // The live fix above is updated by every fix, even with no session running. The cadence
    // applies only to what is kept: record() has no such test, so this path makes its own.
    if (!m_isTracking || !TrackCapture::isDue(m_lastNMEASampleMs, location.timestampMs, m_sampleInterval))
        return;
    // Moves only for a kept fix. Were it moved by skipped ones too, a feed of several fixes a
    // second would never reach the minimum gap.
    m_lastNMEASampleMs = location.timestampMs;
    commit(location, fix.instruments);
}

void TrackingService::commit(const TrackLocation &location, const std::optional<NMEAInstruments> &instruments)
{
    // Without a selected vessel a point would belong to no one, or later to the wrong boat.
    if (!m_queue)
        return;
    // Must run before m_lastFix is replaced, or each step would measure zero. A step of 926 m adds
    // 0.5 NM, one of 4000 m adds nothing.
    m_sessionDistanceNm += TrackCapture::sailedNm(m_lastFix, location);
    m_lastFix = location;
    RelayPoint point = TrackCapture::makePoint(location);
    if (instruments)
        point.apply(*instruments);
    // The boat's own figures replace those worked out from the accuracy. A dilution of 0.3, for
    // instance, becomes 2 m in makeLocation() and would come back as 0.4. Dilution and altitude
    // keep the earlier value when the store has none, while the satellite count becomes absent.
    if (nmeaAuthoritative()) {
        const BoatDataStore &boat = m_services.boat;
        point.sats = boat.satelliteCount() ? std::optional(double(*boat.satelliteCount())) : std::nullopt;
        if (boat.hdop())
            point.hdop = boat.hdop();
        if (boat.altitude())
            point.alt = boat.altitude();
    }
    // Also travels as the live point of the next upload, beside the queued ones.
    m_livePoint = point;
    if (point.sog && *point.sog > m_sessionMaxSog)
        m_sessionMaxSog = *point.sog;
    m_recentTrack.push_back(location);
    m_recentPoints.push_back(point);
    // Both lists grow and shrink together, so one excess serves both and equal indexes stay the
    // same moment. The oldest entries go first.
    if (qsizetype(m_recentTrack.size()) > kRecentLimit) {
        const auto excess = qsizetype(m_recentTrack.size()) - kRecentLimit;
        m_recentTrack.erase(m_recentTrack.begin(), m_recentTrack.begin() + excess);
        m_recentPoints.erase(m_recentPoints.begin(), m_recentPoints.begin() + excess);
    }
    m_queue->append(point);
    setQueuedCount(m_queue->count());
    refreshState();
}

// ---- Link and state ----

void TrackingService::handleNMEAReceiving(bool receiving)
{
    // Set first, because refreshState() and nmeaAuthoritative() read it.
    m_nmeaFresh = receiving;
    const bool nmeaSource = m_services.gpsSource.source() == GPSSourceStore::Source::Nmea;
    // A loss is announced only for a feed that once worked, is the chosen source and serves a
    // running session. The first connection is therefore silent, and the return is announced only
    // after an announced loss.
    if (!receiving && m_nmeaEverReceived && nmeaSource && m_isTracking) {
        m_nmeaHadDrop = true;
        NMEANotifier::postFallback();
    }
    if (receiving) {
        if (m_nmeaHadDrop) {
            NMEANotifier::postRestored();
            m_nmeaHadDrop = false;
        }
        m_nmeaEverReceived = true;
    }
    refreshState();
}

// Picks the state from the stored facts; the first match wins, so the order is the priority. With
// the network down and an older upload error kept, the crew reads the offline text. The network
// counts only once its monitor has resolved, so a start does not flash as offline.
void TrackingService::refreshState()
{
    const NetworkMonitor &network = m_services.network;
    if (!m_isTracking)
        setState(trackerState(TrackerState::Kind::Idle));
    else if (m_services.tracker->authorization() == LocationTracker::Authorization::Denied)
        setState(trackerState(TrackerState::Kind::Degraded, kAccessRefusedText));
    else if (m_services.gpsSource.source() == GPSSourceStore::Source::Nmea && m_nmeaEverReceived && !m_nmeaFresh)
        setState(trackerState(TrackerState::Kind::Degraded, kFeedLostText));
    else if (network.hasResolved() && !network.isOnline())
        setState(trackerState(TrackerState::Kind::Degraded, offlineText(m_queuedCount)));
    else if (m_lastUploadError)
        setState(trackerState(TrackerState::Kind::Degraded, *m_lastUploadError));
    else if (m_futureSetAside > 0)
        setState(trackerState(TrackerState::Kind::Degraded, futureSetAsideText(m_futureSetAside)));
    else
        setState(trackerState(TrackerState::Kind::Tracking));
}

void TrackingService::setState(TrackerState state)
{
    // refreshState() runs after every kept point, so equal states are filtered out here to spare
    // listeners.
    if (m_state == state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void TrackingService::setIsTracking(bool value)
{
    if (m_isTracking == value)
        return;
    m_isTracking = value;
    Q_EMIT isTrackingChanged();
}

void TrackingService::setQueuedCount(qint64 count)
{
    if (m_queuedCount == count)
        return;
    m_queuedCount = count;
    Q_EMIT queuedCountChanged();
}

// Clears the figures of one session but not the queue, whose points still have to be sent.
void TrackingService::resetSession()
{
    m_sessionStartedAtMs.reset();
    m_sessionDistanceNm = 0;
    m_sessionMaxSog = 0;
    m_recentTrack.clear();
    m_recentPoints.clear();
    // Keeps the first point of the new session from adding the distance from the end of the old
    // one.
    m_lastFix.reset();
    m_livePoint.reset();
    m_sentPoints = 0;
    m_uplinkAttempts = 0;
    m_uplinkSuccesses = 0;
    m_uplinkFailures = 0;
    m_failedAttemptStreak = 0;
    m_lastUploadAtMs.reset();
    m_lastUploadError.reset();
}

void TrackingService::persistSession()
{
    QSettings settings;
    // Kept in memory as milliseconds but stored as seconds, which start() multiplies back. Without
    // a start time the entry is removed, so start() finds nothing to restore.
    if (m_sessionStartedAtMs)
        settings.setValue(QLatin1String(kStartedAtKey), double(*m_sessionStartedAtMs) / 1000.0);
    else
        settings.remove(QLatin1String(kStartedAtKey));
    settings.setValue(QLatin1String(kDistanceKey), m_sessionDistanceNm);
    settings.setValue(QLatin1String(kMaxSogKey), m_sessionMaxSog);
}

// ---- Upload ----

TrackingService::UploadTarget TrackingService::currentTarget() const
{
    // A snapshot: an upload keeps its vessel, key and queue even if another vessel is selected
    // while it runs. The shared pointer keeps that queue alive.
    return {m_vesselId, m_deviceKey, m_queue, m_livePoint};
}

double TrackingService::nextDelaySeconds() const
{
    if (m_backoffStep <= 0)
        return std::max(m_sendInterval, 1);
    // The wait doubles from 5 s: steps 1 to 5 give 5, 10, 20, 40 and 80 s, and a step of 6 would
    // give 160 s, held to 120.
    return std::min(5.0 * double(1 << (m_backoffStep - 1)), 120.0);
}

void TrackingService::startUploadLoop()
{
    // The old loop is cancelled through the token it was given, and the new one gets a fresh
    // token, so two loops never go on side by side.
    m_loopToken.cancel();
    m_loopToken = CancelToken();
    Async::spawn(runUploadLoop(m_loopToken));
}

QCoro::Task<> TrackingService::runUploadLoop(CancelToken token)
{
    // Sleeps before it sends, so the first upload comes one interval after the start.
    for (;;) {
        // A cancelled sleep throws and ends the loop; the service outlives every sleep that returns.
        const bool slept = co_await sleepUntilNextSend(token);
        if (!slept || token.isCancelled())
            co_return;
        co_await flush(false, currentTarget());
        // An upload may outlast a stop or the service itself. The token is this coroutine's own
        // copy, so it can still be tested then.
        if (token.isCancelled())
            co_return;
    }
}

QCoro::Task<bool> TrackingService::sleepUntilNextSend(CancelToken token)
{
    const auto wait = std::chrono::milliseconds(qint64(nextDelaySeconds() * 1000));
    auto elapsed = std::chrono::milliseconds(0);
    const Clock &clock = m_services.clock;
    // The difference between the two clocks stays steady while the wall clock runs normally and
    // shifts only when it is set. With readings of 900 s and 400 s it is 500 s; after the wall
    // clock goes back 60 s it is 440 s.
    const qint64 wallOffset = clock.epochMs() - clock.monotonicMs();
    // The wait is fixed on entry and can only be cut short. In an 80 s back-off with a 30 s
    // interval, a manual upload that succeeds resets the step, and the sleep ends at the next
    // slice end at or past 30 s.
    while (elapsed < wait) {
        const auto slice = std::min(wait - elapsed, kTrackingSleepSlice);
        co_await m_services.clock.sleep(slice, token);
        if (token.isCancelled())
            co_return false;
        elapsed += slice;
        // The wall clock stepped: the failures before were judged under the other time, and the
        // points it stamped may now be set aside, so the track resumes without the back-off.
        if (std::abs(clock.epochMs() - clock.monotonicMs() - wallOffset) >= kClockStepMs) {
            m_backoffStep = 0;
            break;
        }
        // A lowered send interval, or a success elsewhere that ended a back-off, counts from here.
        if (m_backoffStep == 0 && elapsed >= std::chrono::seconds(m_sendInterval))
            break;
    }
    co_return true;
}

// Sends one batch of the target's queue and then any final upload left by stop(). A forced call
// goes out even when the network is reported down. Every co_await may see the service destroyed or
// the vessel changed, so members are used only after a guard test, and the queue through a local
// pointer.
QCoro::Task<> TrackingService::flush(bool force, UploadTarget target)
{
    if (m_isFlushing)
        co_return;
    if (!target.vesselId || !target.deviceKey || !target.queue) {
        m_lastUploadError = kMissingKeyText;
        refreshState();
        co_return;
    }
    const NetworkMonitor &network = m_services.network;
    // Not counted as a failed attempt, so time spent offline does not lengthen the back-off.
    if (!force && network.hasResolved() && !network.isOnline()) {
        refreshState();
        co_return;
    }
    const std::shared_ptr<PointQueue> queue = target.queue;
    if (queue->waitingCount() > 0 || !queue->isOpen()) {
        // The points being written, and those the queue is still reading, go with this upload.
        const QPointer<TrackingService> guard(this);
        // One signal may cover only part of the waiting points, so the condition is tested again
        // after each. A failed write ends the wait, since more signals might not come, and the
        // upload goes on with what can be read.
        while ((queue->waitingCount() > 0 || !queue->isOpen()) && !queue->lastWriteFailed())
            co_await qCoro(queue.get(), &PointQueue::diskUpdated);
        // The busy flag is not yet set during the wait, so another flush may have started
        // meanwhile. No co_await lies between this test and setting the flag, so only one gets
        // through.
        if (!guard || m_isFlushing)
            co_return;
    }
    // The batch is read from the file on a worker; this flush holds the queue meanwhile.
    m_isFlushing = true;
    const QPointer<TrackingService> self(this);
    QCoro::Task<PointQueue::Batch> reading = PoolWork::run([queue] { return queue->peek(kBatchLimit); });
    PointQueue::Batch batch = co_await std::move(reading);
    if (!self)
        co_return;
    // A point dated further ahead than the server takes was stamped by a wall clock that has
    // been set back since: sent, it would have every upload refused until its time comes. It
    // is left out, leaves the queue with the lines the upload covers, and the crew is told.
    const qint64 latest = m_services.clock.epochMs() + kFutureSlackMs;
    // Only the points are filtered, not the record of what was read. If 50 are read and 3 lie too
    // far ahead, 47 are sent, 3 are counted and all 50 leave the queue.
    const auto future = std::erase_if(batch.points, [latest](const RelayPoint &point) { return point.ts > latest; });
    if (target.live && target.live->ts > latest)
        target.live.reset();
    // A batch made up only of set-aside points still goes on, because it is the response that lets
    // removeSent() take them out of the queue.
    if (batch.points.empty() && future == 0 && !target.live) {
        // Must be cleared before the final upload, which would otherwise return at once. The
        // exchange empties the member first, so the nested flush does not send it again.
        m_isFlushing = false;
        // A final upload asked for meanwhile still goes.
        if (std::optional<UploadTarget> final = std::exchange(m_finalUpload, std::nullopt)) {
            final->live = final->vesselId == m_vesselId ? m_livePoint : final->live;
            co_await flush(true, *std::move(final));
        }
        co_return;
    }
    // Counted before the status is built, so an upload includes itself: the third try reports
    // three attempts.
    ++m_uplinkAttempts;
    const IngestStatus status = makeStatus(queue->count());
    std::exception_ptr failure;
    std::optional<IngestResponse> response;
    try {
        response = co_await RelayIngest::ingestRelay(m_services.api, *target.vesselId, *target.deviceKey, batch.points,
                                                     target.live, status, AppConfig::firmwareTag());
    } catch (...) {
        // Held back rather than handled here, so that the test for a living service comes before
        // any member is changed.
        failure = std::current_exception();
    }
    if (response) // the points are the server's whether or not the service is still there
        queue->removeSent(batch);
    if (!self)
        co_return;
    if (response) {
        m_sentPoints += std::max<qint64>(response->accepted, 0);
        m_futureSetAside += qint64(future);
        // The count shown is that of the selected vessel, which may not be the one just sent.
        setQueuedCount(m_queue ? m_queue->count() : 0);
        if (queue->count() == 0 && m_services.queueDrained)
            m_services.queueDrained();
        m_lastUploadAtMs = m_services.clock.epochMs();
        m_lastUploadError.reset();
        ++m_uplinkSuccesses;
        // A recovery is noted only when failures came before, so an ordinary success leaves the
        // last one in place.
        if (m_failedAttemptStreak > 0) {
            m_lastRecovery = m_services.clock.now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            m_failedAttemptStreak = 0;
        }
        // A loop asleep in a back-off sees this at its next slice and returns to the normal
        // interval.
        m_backoffStep = 0;
    } else {
        ++m_uplinkFailures;
        ++m_failedAttemptStreak;
        m_backoffStep = std::min(m_backoffStep + 1, kLargestBackoffStep);
        bool rejected = false;
        // Rethrown only to learn its kind. Any other exception leaves the flag false and is put
        // into words below.
        try {
            std::rethrow_exception(failure);
        } catch (const APIError &error) {
            rejected = error.kind() == APIError::Kind::DeviceKeyRejected;
        } catch (...) {
        }
        if (rejected) {
            m_lastUploadError = kKeyRejectedText;
            // A rejection of a vessel left behind says nothing of the selected one's key.
            if (target.vesselId == m_vesselId)
                requestDeviceKeyRefresh();
        } else {
            m_lastUploadError = APIError::describe(failure);
        }
    }
    // commit() does not write the settings, so this is where the distance and top speed of a
    // running session are saved.
    persistSession();
    m_isFlushing = false;
    refreshState();
    if (std::optional<UploadTarget> final = std::exchange(m_finalUpload, std::nullopt)) {
        // The live point may have moved on since the stop, so the newest is taken, but only for
        // the same vessel; otherwise the one noted with the target is kept.
        final->live = final->vesselId == m_vesselId ? m_livePoint : final->live;
        co_await flush(true, *std::move(final));
    }
}

void TrackingService::requestDeviceKeyRefresh()
{
    // One request at a time: further rejections are ignored until this one ends or
    // setCredentials() brings a different key.
    if (m_deviceKeyRefreshRequested || !m_services.refreshDeviceKey)
        return;
    m_deviceKeyRefreshRequested = true;
    const QPointer<TrackingService> self(this);
    // Everything is passed as parameters, which are copied into the coroutine's frame. Captures
    // would die with this temporary lambda while the coroutine is still suspended.
    Async::spawn([](QPointer<TrackingService> service, QCoro::Task<> refresh) -> QCoro::Task<> {
        try {
            co_await std::move(refresh);
        } catch (...) {
        }
        // Served, whatever came of it: a later rejection may ask again.
        if (service)
            service->m_deviceKeyRefreshRequested = false;
    }(self, m_services.refreshDeviceKey()));
}

// Describes the device for one upload. The queue size comes from the caller because the queue
// being sent may belong to another vessel than the selected one.
IngestStatus TrackingService::makeStatus(qint64 queueSize) const
{
    IngestStatus status;
    const qint64 now = m_services.clock.epochMs();
    status.fix = m_lastFix && double(now - m_lastFix->timestampMs) / 1000.0 < kFixFreshness;
    const BoatDataStore &boat = m_services.boat;
    if (nmeaAuthoritative() && boat.satelliteCount())
        status.sats = double(*boat.satelliteCount());
    // Prefers the boat's measured dilution; otherwise it is estimated from the live accuracy, so
    // 15 m gives 3.
    if (nmeaAuthoritative() && boat.hdop())
        status.hdop = boat.hdop();
    else if (m_horizontalAccuracy)
        status.hdop = TrackCapture::hdopFor(*m_horizontalAccuracy);
    const QString kind = m_services.network.kind();
    if (!kind.isEmpty())
        status.networkType = kind;
    // False in the upload that follows a stop, since stop() clears the tracking flag before it
    // sends.
    status.gpsEnabled = m_isTracking && (nmeaAuthoritative() || m_services.tracker->isAuthorized());
    status.queue = queueSize;
    status.catchingUp = queueSize > kCatchingUpAbove;
    status.wifiConnected = kind == QStringLiteral("Wi-Fi");
    status.uplinkAttempts = m_uplinkAttempts;
    status.uplinkSuccesses = m_uplinkSuccesses;
    // The streak returns to 0 at each success, while the failure total below runs for the whole
    // session: three failures, a success and one more failure give 1 and 4.
    status.uplinkFailedAttempts = m_failedAttemptStreak;
    status.uplinkFailures = m_uplinkFailures;
    status.lastRecovery = m_lastRecovery;
    if (m_sessionStartedAtMs)
        status.uptimeSec = double(now - *m_sessionStartedAtMs) / 1000.0;
    return status;
}
