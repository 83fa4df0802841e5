// The live trace on the navigation map: the recent history loaded once per model (the cached
// copy when the server cannot be reached), extended from the boat's recorded states, drawn
// as "nav-trace" cut at its holes.
#include "Core/PoolWork.h"
#include "Navigation/NavigationModel.h"

#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/Async.h"
#include "Core/AtomicFile.h"
#include "Core/Clock.h"
#include "Core/StorageRoot.h"
#include "Navigation/NavTrace.h"
#include "Shared/CacheFile.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryAPI.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QThreadPool>

// The client set for this model comes first, the shared one otherwise; the two getters below
// follow the same rule.
APIClient &NavigationModel::api() const
{
    return m_api ? *m_api : APIClient::shared();
}

PreferencesStore &NavigationModel::preferences() const
{
    return m_preferences ? *m_preferences : PreferencesStore::shared();
}

StorageRoot &NavigationModel::storage() const
{
    return m_storage ? *m_storage : StorageRoot::shared();
}

// Loads the recent track in three stages: ask the server, fall back to the cached copy, draw. A
// fresh answer is then written to the cache.
QCoro::Task<> NavigationModel::loadTrace()
{
    const QString vesselId = m_telemetry->vesselId();
    if (vesselId.isEmpty())
        co_return;
    const QPointer<NavigationModel> self(this);
    // Numbers this load so that a late answer is recognised. Load 1 is waiting when the vessel
    // changes: traceVesselChanged counts to 2, the new load to 3, and answer 1 no longer matches.
    const quint64 load = ++m_traceLoads;
    setTraceLoading(true);
    // Read once, so the window and the request end at the same moment.
    const qint64 now = m_clock.epochMs();
    const QString source = m_telemetry->positionSource();
    const PreferencesStore::Settings &settings = preferences().settings();
    const auto minutes = settings.find(QStringLiteral("traceHistoryMinutes"));
    const NavTrace::Window window = NavTrace::window(minutes == settings.end() ? nullptr : &minutes->second, now, source);
    // Worked out before the wait, so the samples are later written under the vessel they were
    // asked for.
    const QString cache = NavTrace::cachePath(storage().directory(QStringLiteral("navigation")), vesselId);

    std::optional<std::vector<TelemetryPoint>> samples;
    try {
        samples = co_await TelemetryAPI::historyPoints(api(), vesselId, window.start, now, window.resolution, source,
                                                       m_tasks);
    } catch (const APIError &error) {
        // A cancelled request is not an unreachable server: the cached copy is not tried. Any
        // other APIError leaves the samples empty and goes on to it.
        if (error.kind() == APIError::Kind::Cancelled) {
            if (self)
                self->setTraceLoading(false);
            co_return; // stopped: the next start loads again
        }
    }
    // The loading flag is left alone here, as it now belongs to the newer load.
    if (!self || self->m_traceLoads != load)
        co_return; // gone, or the track of a vessel chosen since is loading
    if (samples) {
        std::vector<NavTracePoint> points = NavTrace::points(*samples);
        // Sorted first, so that the trimming works on points in time order.
        NavTrace::sortByTime(points);
        NavTrace::keepNewest(points);
        self->setTrace(std::move(points));
    } else if (self->m_trace.empty()) {
        // Reached only with an empty trace: points already gathered live are not replaced by an
        // older copy.
        if (const std::optional<QByteArray> bytes = CacheFile::read(cache)) {
            if (const std::optional<std::vector<TelemetryPoint>> cached = NavTrace::decodeCache(*bytes)) {
                std::vector<NavTracePoint> points = NavTrace::points(*cached);
                // Drops from the front, so the last kLimit points stay.
                if (points.size() > NavTrace::kLimit)
                    points.erase(points.begin(), points.end() - std::ptrdiff_t(NavTrace::kLimit));
                self->setTrace(std::move(points));
            }
        }
    }
    self->renderTrace(true);
    self->setTraceLoading(false);
    if (samples) {
        // Once the track is drawn, and off the main thread: encoding and syncing a long history
        // take a second or more. A failed write only ages the copy.
        QCoro::Task<> writing = PoolWork::run(
            [cache, kept = std::move(*samples)] { (void)AtomicFile::write(cache, NavTrace::encodeCache(kept)); },
            self->m_fileWork);
        // The model is not used after this wait, so self needs no further check.
        co_await std::move(writing);
    }
}

// Empties the old vessel's track from the map at once instead of leaving it until the new one
// arrives.
void NavigationModel::traceVesselChanged()
{
    if (!m_attached)
        return; // the next start loads the track
    // loadTrace counts too, but it returns before that when no vessel is chosen; without this step
    // the old load's answer would still be accepted.
    ++m_traceLoads;
    // An outdated load does not reset the flag itself, and without a vessel no new load would.
    setTraceLoading(false);
    setTrace({});
    renderTrace(true);
    Async::spawn(loadTrace());
}

// Adds the newly recorded states to the trace and draws just the addition where it can. Nothing is
// added while a replay is shown.
void NavigationModel::appendLiveTrace()
{
    if (m_replay)
        return;
    if (NavTrace::appendLive(m_trace, m_telemetry->recent()) == 0)
        return;
    // a long watch keeps the newest points only; the oldest go in batches, not one per second
    if (m_trace.size() > NavTrace::kLimit + NavTrace::kLimit / 20) {
        // If kLimit were 1000, trimming would start at 1051 points and drop 51 in one go.
        const size_t dropped = m_trace.size() - NavTrace::kLimit;
        m_trace.erase(m_trace.begin(), m_trace.begin() + std::ptrdiff_t(dropped));
        if (m_scrubIndex) {
            // Moves the index with its point: with 51 dropped, 200 becomes 149. An index whose own
            // point was dropped, such as 30, goes to 0, the oldest one left.
            m_scrubIndex = std::max(0, *m_scrubIndex - int(dropped));
            Q_EMIT scrubIndexChanged();
        }
        m_traceDrawn.reset(); // its start moved: drawn whole again
    }
    Q_EMIT traceChanged();
    renderTraceAddition();
}

// Sends only the new part of the track to the map. Whenever that is not possible it falls back to
// renderTrace, which draws the whole.
void NavigationModel::renderTraceAddition()
{
    if (!m_engine || !m_engine->isReady())
        return;
    // Without m_traceDrawn it is not known what the map already shows, so there is nothing to
    // extend.
    if (m_replay || !m_traceDrawn) {
        renderTrace(false);
        return;
    }
    QString signature = NavTrace::signature(m_trace, std::nullopt);
    if (signature == m_traceSignature)
        return;
    const PreferencesStore &settings = preferences();
    const QString color = NavTrace::color(
        settings.string(QStringLiteral("traceColor"), QString::fromUtf16(NavTrace::kDefaultColor)), m_theme);
    const bool dashed = settings.string(QStringLiteral("traceGapStyle"), QString::fromUtf16(NavTrace::kDefaultGapStyle)) != u"solid";
    NavTrace::Drawn after;
    const std::optional<std::vector<GeoFeature>> added = NavTrace::extension(m_trace, *m_traceDrawn, color, dashed, after);
    // No value means the drawn track cannot be extended; an empty list means it can, but there is
    // nothing to add.
    if (!added) {
        renderTrace(true);
        return;
    }
    // Recorded before the empty check, so points that add no shape still count as handled and are
    // not worked through again.
    m_traceSignature = std::move(signature);
    m_traceDrawn = after;
    if (added->empty())
        return;
    const QString overlay = QString::fromUtf16(NavTrace::kOverlay);
    m_sent.drop(overlay); // the page's drawing is no longer the text last sent whole
    m_engine->sendData(QStringLiteral("extendOverlay"), MapEngine::overlayArguments(overlay, NavTrace::kZ, *added));
}

void NavigationModel::traceStyleChanged()
{
    if (m_traceStyle.isEmpty())
        return; // nothing drawn yet: the first drawing reads the preferences
    const PreferencesStore &settings = preferences();
    const QString color = NavTrace::color(
        settings.string(QStringLiteral("traceColor"), QString::fromUtf16(NavTrace::kDefaultColor)), m_theme);
    const bool dashed = settings.string(QStringLiteral("traceGapStyle"), QString::fromUtf16(NavTrace::kDefaultGapStyle)) != u"solid";
    // Must be put together exactly as renderTrace builds m_traceStyle, or the two would never
    // match and each call would redraw.
    if (color + (dashed ? u"|dashed"_qs : u"|solid"_qs) != m_traceStyle)
        renderTrace(true);
}

// Draws the replay's points or the live trace whole. Force draws even when the signature is
// unchanged, which a new colour or gap style needs.
void NavigationModel::renderTrace(bool force)
{
    // Returns before the signature is stored, so a drawing skipped here is not taken for done
    // later.
    if (!m_engine || !m_engine->isReady())
        return;
    const std::vector<NavTracePoint> &points = m_replay ? m_replayPoints : m_trace;
    // The replay's id goes into the signature along with the points; the live trace passes none.
    QString signature = NavTrace::signature(points, m_replay ? std::optional(m_replay->id) : std::nullopt);
    if (!force && signature == m_traceSignature)
        return;
    m_traceSignature = std::move(signature);
    const PreferencesStore &settings = preferences();
    const QString color = NavTrace::color(
        settings.string(QStringLiteral("traceColor"), QString::fromUtf16(NavTrace::kDefaultColor)), m_theme);
    const bool dashed = settings.string(QStringLiteral("traceGapStyle"), QString::fromUtf16(NavTrace::kDefaultGapStyle)) != u"solid";
    m_traceStyle = color + (dashed ? u"|dashed"_qs : u"|solid"_qs);
    sendOverlay(QString::fromUtf16(NavTrace::kOverlay), NavTrace::kZ, NavTrace::features(points, color, dashed));
    // A replay leaves nothing to extend, so the first live addition after it starts from a whole
    // drawing.
    m_traceDrawn = m_replay ? std::nullopt : std::optional(NavTrace::drawn(points));
}

// Stores and announces the trace but does not draw it; loadTrace and traceVesselChanged call
// renderTrace afterwards.
void NavigationModel::setTrace(std::vector<NavTracePoint> trace)
{
    if (m_trace == trace)
        return;
    m_trace = std::move(trace);
    Q_EMIT traceChanged();
}

void NavigationModel::setTraceLoading(bool loading)
{
    if (m_traceLoading == loading)
        return;
    m_traceLoading = loading;
    Q_EMIT traceLoadingChanged();
}

// Gives 0 for an index outside the trace, as replayTime does for the replay's points.
double NavigationModel::traceTime(int index) const
{
    return index >= 0 && size_t(index) < m_trace.size() ? double(m_trace[size_t(index)].ts) : 0;
}
