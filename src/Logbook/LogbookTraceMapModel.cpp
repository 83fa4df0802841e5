/*
 * Turns an outing's track and journal entries into overlays for a map page, and decides when to
 * send them. The free functions filter and unwrap positions, build the page's arguments and read
 * its taps back. In the model, setters store the data, feed the static canvas and recompute a key,
 * and a changed key restarts the drawing while the view is active. Being active takes a shown
 * view, an engine and two mappable points, so updateActive() follows the setters and setup steps
 * that can alter these. A drawing is a coroutine that waits for the page, sends the track, then
 * the entries, then fits the view; a cancel token ends it early.
 */
#include "Logbook/LogbookTraceMapModel.h"

#include "Core/Angle.h"
#include "Core/Async.h"
#include "Core/JSONWriter.h"
#include "Engine/MapEngine.h"
#include "Logbook/LogbookCatalog.h"
#include "Logbook/LogbookEntrySummary.h"
#include "Logbook/LogbookHistoryModel.h"
#include "Logbook/LogbookJournalModel.h"
#include "Logbook/LogbookTraceCanvas.h"

#include <QtQml/QQmlEngine>

#include <algorithm>
#include <cmath>

namespace LogbookTraceMapRules {

namespace {

// The longitude only has to be finite: 190 passes, because unwrapped() works from differences
// between longitudes. A latitude of 90.5 is refused, and so are NaN and infinities on either axis.
bool traceMapPlaceable(double lat, double lng)
{
    return std::isfinite(lat) && std::isfinite(lng) && std::abs(lat) <= 90;
}

/**
 * To a millionth of a degree (about 11 cm), finer than any map shows: the page's tables then
 * send each position as small steps, and the text of a long track or journal stays short.
 */
double toMillionth(double degrees)
{
    return std::round(degrees * 1e6) / 1e6;
}

} // namespace

std::vector<LogbookTracePoint> mappable(std::span<const LogbookTracePoint> trace)
{
    std::vector<LogbookTracePoint> kept;
    kept.reserve(trace.size());
    for (const LogbookTracePoint &point : trace) {
        if (traceMapPlaceable(point.lat, point.lng))
            kept.push_back(point);
    }
    return kept;
}

// Each step is measured from the longitude already unwrapped, not from the raw one before it, so a
// shift past 180 carries on down the track. From 179.9 to -179.9 the raw difference is -359.8,
// taken as +0.2, which places the second point at 180.1. The first point keeps its own longitude.
std::vector<GeoPosition> unwrapped(std::span<const LogbookTracePoint> trace)
{
    std::vector<GeoPosition> positions;
    positions.reserve(trace.size());
    for (const LogbookTracePoint &point : trace) {
        if (positions.empty()) {
            positions.push_back({point.lat, point.lng});
            continue;
        }
        const double before = positions.back().lon;
        positions.push_back({point.lat, before + Angle::signedDegrees(point.lng - before)});
    }
    return positions;
}

// Two points and one entry with id "a", revision 2 and no deletion give "2-a20". An edit that
// raises the revision, or a deletion, therefore changes the key and leads to a new drawing.
QString overlayKey(std::size_t tracePoints, std::span<const LogbookEntry> entries)
{
    QString key = QString::number(tracePoints) + u'-';
    key.reserve(key.size() + qsizetype(entries.size()) * 24);
    for (const LogbookEntry &entry : entries) {
        key += entry.id;
        key += QString::number(entry.revision);
        key += QString::number(entry.deletedAt.value_or(0));
    }
    return key;
}

JSONValue::Object initialValues(const LogbookTracePoint &first, const QString &theme)
{
    return {{QStringLiteral("lat"), first.lat},
            {QStringLiteral("lon"), first.lng},
            {QStringLiteral("zoom"), 9},
            {QStringLiteral("base"), "standard"},
            {QStringLiteral("theme"), theme}};
}

std::vector<GeoFeature> traceFeatures(std::span<const LogbookTracePoint> trace)
{
    if (trace.empty())
        return {};
    std::vector<GeoPosition> positions = unwrapped(trace);
    // Rounding comes after unwrapping, so the steps are worked out at full precision and rounding
    // errors do not add up along the track.
    for (GeoPosition &position : positions)
        position = {toMillionth(position.lat), toMillionth(position.lon)};
    // Both ends are copied here because the vector is moved into the line feature below and cannot
    // be read afterwards.
    const GeoPosition first = positions.front();
    const GeoPosition last = positions.back();
    std::vector<GeoFeature> features;
    features.reserve(3);
    features.push_back(GeoFeature::line(std::move(positions), {{QStringLiteral("color"), QString::fromUtf16(kTraceColor)},
                                                               {QStringLiteral("width"), 4},
                                                               {QStringLiteral("casing"), true}}));
    features.push_back(GeoFeature::point(first.lat, first.lon, {{QStringLiteral("icon"), "start"}}));
    features.push_back(GeoFeature::point(last.lat, last.lon, {{QStringLiteral("icon"), "finish"}}));
    return features;
}

QByteArray traceOverlayArguments(std::span<const LogbookTracePoint> trace)
{
    const std::vector<GeoFeature> features = traceFeatures(trace);
    // a long track's steps take a few digits each where its positions take twenty: the text the
    // web channel carries and the page reads is a third as long
    return MapEngine::overlayArguments(QString::fromUtf16(kTraceOverlay), kTraceZ, GeoFeature::textSizeHint(features) / 3,
                                       [&features](JSONWriter &writer) {
                                           // The compact tables are tried first; when
                                           // writeTables() returns false, the same features are
                                           // written as an ordinary collection instead.
                                           if (!GeoFeature::writeTables(writer, features))
                                               GeoFeature::writeCollection(writer, features);
                                       });
}

std::vector<GeoFeature> entryFeatures(std::span<const LogbookEntry> entries)
{
    std::vector<GeoFeature> features;
    features.reserve(entries.size());
    // one catalogue lookup per category, not per entry: the label is LogbookEntry::actionLabel()'s
    std::map<LogbookCategory, LogbookCategoryMeta> metas;
    for (const LogbookEntry &entry : entries) {
        // Both optionals are tested before they are dereferenced, so this order matters. An entry
        // at latitude 0 or longitude 0 is kept, since only a missing value is passed over.
        if (entry.deletedAt || !entry.lat || !entry.lng || !traceMapPlaceable(*entry.lat, *entry.lng))
            continue;
        auto meta = metas.find(entry.category);
        if (meta == metas.end())
            meta = metas.emplace(entry.category, LogbookCatalog::meta(entry.category)).first;
        // The label is the action's own where the category has one for it, else the category's.
        // The id goes with the marker so that a tap on it can be matched to its entry in handle().
        features.push_back(GeoFeature::point(toMillionth(*entry.lat), toMillionth(*entry.lng),
                                             {{QStringLiteral("id"), entry.id},
                                              {QStringLiteral("icon"), "entry"},
                                              {QStringLiteral("color"), meta->second.colorHex},
                                              {QStringLiteral("size"), entry.isMob() ? kMobSize : 1.0},
                                              {QStringLiteral("label"), meta->second.actionLabel(entry.action).value_or(meta->second.label)}}));
    }
    return features;
}

QByteArray entriesOverlayArguments(std::span<const LogbookEntry> entries)
{
    return MapEngine::tableOverlayArguments(QString::fromUtf16(kEntriesOverlay), kEntriesZ, entryFeatures(entries),
                                            GeoFeature::TableTexts::Shared);
}

std::optional<Bounds> bounds(std::span<const LogbookTracePoint> trace)
{
    if (trace.empty())
        return std::nullopt;
    const std::vector<GeoPosition> positions = unwrapped(trace);
    // The box starts on the first position, not on zeros, which would stretch it to latitude and
    // longitude 0. With longitudes 179.5 and -179.5 the unwrapped values are 179.5 and 180.5, so
    // the box is 1 degree wide, not 359.
    Bounds box{positions.front().lat, positions.front().lon, positions.front().lat, positions.front().lon};
    for (const GeoPosition &position : positions) {
        box.south = std::min(box.south, position.lat);
        box.north = std::max(box.north, position.lat);
        box.west = std::min(box.west, position.lon);
        box.east = std::max(box.east, position.lon);
    }
    return box;
}

JSONValue fitArguments(const Bounds &box)
{
    return JSONValue::object({{"south", box.south},
                              {"west", box.west},
                              {"north", box.north},
                              {"east", box.east},
                              {"padding", 20},
                              {"maxZoom", 12}});
}

std::optional<QString> tappedEntryId(const QString &type, const JSONValue &body)
{
    if (type != u"tap")
        return std::nullopt;
    const JSONValue *hits = body["hits"];
    if (!hits || !hits->asArray())
        return std::nullopt;
    // Hits on other overlays, such as the track's line, are skipped, so a marker is found even
    // when the line is listed before it. The first hit of the entries overlay settles the answer:
    // without an id the search ends there, and later hits are not tried.
    for (const JSONValue &hit : *hits->asArray()) {
        if (!hit.asObject())
            continue;
        const JSONValue *overlay = hit["overlay"];
        if (!overlay || overlay->asString() != QString::fromUtf16(kEntriesOverlay))
            continue;
        const JSONValue *id = hit["id"];
        if (!id)
            return std::nullopt;
        return id->asString();
    }
    return std::nullopt;
}

} // namespace LogbookTraceMapRules

LogbookTraceMapModel::LogbookTraceMapModel(QObject *parent)
    : QObject(parent)
{
    // Gives the key its value for an empty model, "0-", before anything reads it.
    updateKey();
}

LogbookTraceMapModel::LogbookTraceMapModel(MapEngine &engine, QObject *parent)
    : QObject(parent)
    , m_engine(&engine)
{
    updateKey();
    // No QML parser completes a model built this way, so the constructor does it; the engine is
    // already set, and none is created.
    componentComplete();
}

LogbookTraceMapModel::~LogbookTraceMapModel()
{
    disconnect(m_readyFollowed);
    // taken out first: cancelling resumes the drawing at once, which must find nothing to do
    CancelToken drawing = std::exchange(m_drawing, CancelToken());
    drawing.cancel();
    if (m_engine && m_listening)
        m_engine->unlisten(m_listener);
}

void LogbookTraceMapModel::componentComplete()
{
    if (!m_engine) {
        MapEngine::Options options;
        options.qmlEngine = qmlEngine(this);
        m_engine = new MapEngine(QStringLiteral("logbook"), MapEngine::Surface::View, options, this);
        // The theme may have been set before there was an engine to receive it, so it is passed on
        // now.
        if (!m_theme.isEmpty())
            m_engine->setTheme(m_theme);
        Q_EMIT engineChanged();
    }
    // a page loaded again (its process ended) has lost what was drawn
    m_readyFollowed = connect(m_engine, &MapEngine::isReadyChanged, this, [this] {
        // The drawn key is empty until a first drawing has been sent. That first drawing waits for
        // the page by itself, so without this test the page becoming ready would start it a second
        // time.
        if (m_engine && m_engine->isReady() && m_active && m_drawnKey)
            startDraw();
    });
    // The track and the shown state may have been set before the engine existed, when the model
    // could not become active.
    updateActive();
}

void LogbookTraceMapModel::setHistory(LogbookHistoryModel *history)
{
    if (m_history == history)
        return;
    // The former model is let go first, otherwise its later changes would still call this one's
    // handler. With a null history the stored track stays and nothing follows it.
    disconnect(m_historyFollowed);
    m_history = history;
    if (history) {
        m_historyFollowed = connect(history, &LogbookHistoryModel::pointsChanged, this, [this] {
            if (m_history)
                setTrace(m_history->trace());
        });
        // The signal only tells of later changes, so the points already there are taken at once.
        setTrace(history->trace());
    }
    Q_EMIT historyChanged();
}

void LogbookTraceMapModel::setJournal(LogbookJournalModel *journal)
{
    if (m_journal == journal)
        return;
    disconnect(m_journalFollowed);
    m_journal = journal;
    if (journal) {
        m_journalFollowed = connect(journal, &LogbookJournalModel::journalChanged, this, [this] {
            if (m_journal)
                setEntries(m_journal->entries());
        });
        setEntries(journal->entries());
    }
    Q_EMIT journalChanged();
}

void LogbookTraceMapModel::setCanvas(LogbookTraceCanvas *canvas)
{
    if (m_canvas == canvas)
        return;
    m_canvas = canvas;
    feedCanvas();
    Q_EMIT canvasChanged();
}

// The comparison is made on the filtered points, so a change that only touches unmappable ones
// does nothing. From one point to three, updateKey() draws nothing as the model is not yet active,
// and updateActive() then starts the one drawing. From three to one, startDraw() declines and
// updateActive() stops the rest.
void LogbookTraceMapModel::setTrace(std::span<const LogbookTracePoint> trace)
{
    std::vector<LogbookTracePoint> kept = LogbookTraceMapRules::mappable(trace);
    if (kept == m_trace)
        return;
    // Must be read before the track is replaced, as mapShown() looks at the stored points. The
    // signal below announces mapShown, so it is sent only when the two-point limit is crossed.
    const bool wasMapped = mapShown();
    m_trace = std::move(kept);
    feedCanvas();
    updateKey();
    if (wasMapped != mapShown()) {
        updateActive();
        Q_EMIT traceChanged();
    }
}

void LogbookTraceMapModel::setEntries(std::vector<LogbookEntry> entries)
{
    if (entries == m_entries)
        return;
    m_entries = std::move(entries);
    feedCanvas();
    updateKey();
}

void LogbookTraceMapModel::setTheme(const QString &theme)
{
    if (m_theme == theme)
        return;
    m_theme = theme;
    if (m_engine)
        m_engine->setTheme(theme);
    Q_EMIT themeChanged();
}

void LogbookTraceMapModel::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    updateActive();
    Q_EMIT shownChanged();
}

// Acts only on a change of state, so repeated calls neither listen twice nor restart a drawing.
void LogbookTraceMapModel::updateActive()
{
    const bool active = m_shown && m_engine && mapShown();
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        configure();
        startDraw();
    } else {
        stopDraw();
        if (m_engine && m_listening)
            m_engine->unlisten(m_listener);
        // Reset even when the engine is gone. The listener id keeps its old value, so this flag is
        // what tells whether it is in use.
        m_listening = false;
    }
}

void LogbookTraceMapModel::configure()
{
    if (m_trace.empty())
        return;
    // The starting values are handed over once per model, even if the view is hidden and shown
    // again; later themes reach the engine through setTheme().
    if (!m_configured) {
        m_configured = true;
        m_engine->configureOnLoad(LogbookTraceMapRules::initialValues(m_trace.front(), m_theme));
    }
    // Listening again each time the view is back on screen: a page covered by another and
    // shown again still answers its taps.
    if (!m_listening) {
        m_listener = m_engine->listen([this](const EngineEvent &event) { handle(event); });
        m_listening = true;
    }
}

// An event that selects nothing leaves the selection alone, while an id no longer among the
// entries clears it. The selected entry is a copy, so replacing the entries does not alter it.
void LogbookTraceMapModel::handle(const EngineEvent &event)
{
    const std::optional<QString> id = LogbookTraceMapRules::tappedEntryId(event.type, event.body);
    if (!id)
        return;
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const LogbookEntry &entry) { return entry.id == *id; });
    setSelected(found == m_entries.end() ? std::nullopt : std::optional<LogbookEntry>(*found));
}

QVariantMap LogbookTraceMapModel::selectedSummary() const
{
    return m_selected ? LogbookEntrySummary::describe(*m_selected) : QVariantMap();
}

void LogbookTraceMapModel::clearSelection()
{
    setSelected(std::nullopt);
}

void LogbookTraceMapModel::setSelected(std::optional<LogbookEntry> entry)
{
    if (m_selected == entry)
        return;
    m_selected = std::move(entry);
    Q_EMIT selectionChanged();
}

void LogbookTraceMapModel::updateKey()
{
    QString key = LogbookTraceMapRules::overlayKey(m_trace.size(), m_entries);
    if (key == m_overlayKey)
        return;
    m_overlayKey = std::move(key);
    Q_EMIT overlayKeyChanged();
    // While inactive only the key is kept up to date; becoming active draws from the current track
    // and entries, so no change is lost.
    if (m_active)
        startDraw();
}

void LogbookTraceMapModel::startDraw()
{
    if (!mapShown())
        return;
    // Has to come before draw(), which copies the token: the earlier drawing is cancelled and the
    // new one gets a fresh token.
    stopDraw();
    Async::spawn(draw());
}

void LogbookTraceMapModel::stopDraw()
{
    CancelToken drawing = std::exchange(m_drawing, CancelToken());
    drawing.cancel();
}

QCoro::Task<> LogbookTraceMapModel::draw()
{
    // The model and its engine can both be destroyed while the coroutine is suspended, so each is
    // held through a guarded pointer and tested after the wait. The token is copied because
    // stopDraw() replaces the member.
    QPointer<LogbookTraceMapModel> self(this);
    QPointer<MapEngine> engine = m_engine;
    const CancelToken token = m_drawing;
    if (!engine || !mapShown())
        co_return;
    try {
        co_await engine->ready();
    } catch (const std::exception &) {
        co_return; // the page never got ready, or went with its engine
    }
    // The model is tested before any member is read. The track and entries are read after the
    // wait, so the page gets their latest state and not the one at the start.
    if (!self || !engine || token.isCancelled())
        co_return;
    engine->sendData(QStringLiteral("setOverlay"), LogbookTraceMapRules::traceOverlayArguments(m_trace));
    // thousands of entries of one shape: sent as the page's table of points
    engine->sendData(QStringLiteral("setOverlay"), LogbookTraceMapRules::entriesOverlayArguments(m_entries));
    // Recorded before the fit, so a failed fit still counts as drawn and a reloaded page is drawn
    // again. No member is touched after the next wait, when the model may be gone.
    m_drawnKey = m_overlayKey;
    const std::optional<LogbookTraceMapRules::Bounds> box = LogbookTraceMapRules::bounds(m_trace);
    if (!box)
        co_return;
    try {
        QCoro::Task<JSONValue> fitting =
            engine->call(QStringLiteral("fitBounds"), LogbookTraceMapRules::fitArguments(*box), token);
        (void)co_await std::move(fitting);
    } catch (const std::exception &) {
        // the overlays stay drawn; a map that cannot frame them is left where it is
    }
}

void LogbookTraceMapModel::feedCanvas()
{
    // The canvas is not fed while the map is shown. It misses nothing by that: when the track
    // drops below two points, setTrace() calls this with the new track in place, and the entries
    // are handed over with it.
    if (!m_canvas || mapShown())
        return;
    m_canvas->setTrace(m_trace);
    m_canvas->setEntries(m_entries);
}
