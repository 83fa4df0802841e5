/*
 * Draws the anchor watch on the attached map engines and turns their events back into moves of the
 * anchor. render() rebuilds a small overlay with the circle, the warning ring, the link to the
 * boat and the anchor symbol when a key made of its inputs changes. Before that it calls
 * renderTrack(), which keeps the track in an overlay of its own and sends only the additions when
 * it can. handle() takes drags and taps to moveAnchor() or placeAnchor(). Longitudes pass through
 * eastOf(), so that shapes stay in one piece across the 180th meridian.
 */
#include "Anchor/AnchorWatch.h"

#include "Anchor/AnchorText.h"
#include "Core/Fmt.h"
#include "Engine/GeoFeature.h"
#include "Engine/MapEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::vector<GeoPosition> anchorPositions(const std::vector<AnchorPoint> &points)
{
    std::vector<GeoPosition> positions;
    positions.reserve(points.size());
    for (const AnchorPoint &p : points)
        positions.push_back({p.lat, p.lng});
    return positions;
}

// Eight decimals of a degree are about a millimetre of latitude, so the render key follows any
// visible move of the anchor.
QString anchorCoordinate(double value)
{
    return QString::number(value, 'f', 8);
}

// A body that is not an object gives null, which callers handle like a missing member.
const JSONValue *anchorMember(const JSONValue &body, QAnyStringView key)
{
    return body.asObject() ? body[key] : nullptr;
}

// Both coordinates must be present and numeric: a body with only a latitude gives no point, rather
// than one at longitude 0.
std::optional<AnchorPoint> anchorEventPoint(const JSONValue &body)
{
    const JSONValue *lat = anchorMember(body, "lat");
    const JSONValue *lng = anchorMember(body, "lng");
    if (!lat || !lng || !lat->asDouble() || !lng->asDouble())
        return std::nullopt;
    return AnchorPoint{*lat->asDouble(), *lng->asDouble()};
}

} // namespace

void AnchorWatch::attach(MapEngine *engine)
{
    if (!engine)
        return;
    start();
    // The predicate also unsubscribes the engine's old handler, so this has to run before listen()
    // adds the new one. Slots whose engine is gone are dropped in the same pass.
    std::erase_if(m_engines, [engine](const EngineSlot &slot) {
        if (slot.engine == engine)
            engine->unlisten(slot.listener); // one handler per engine: a re-attach replaces it
        return !slot.engine || slot.engine == engine;
    });
    // The engine keeps the handler and may outlive this object, so the handler holds a weak
    // pointer and does nothing once it reads null.
    const QPointer<AnchorWatch> self(this);
    const QUuid listener = engine->listen([self](const EngineEvent &event) {
        if (self)
            self->handle(event);
    });
    m_engines.push_back({engine, listener});
    // Forced, because the key may be unchanged although this engine has not been given the drawing
    // yet.
    render(true);
}

void AnchorWatch::render(bool force)
{
    std::erase_if(m_engines, [](const EngineSlot &slot) { return !slot.engine; });
    if (m_engines.empty())
        return;
    // Called ahead of the key test, since new fixes of the track are not part of the key.
    renderTrack(force);
    // The key is made of what the drawing is made of, so nothing is built while it stands.
    const AnchorWatchInfo *w = watch();
    const auto position = trustedBoat();
    // Any input added to overlayFeatures() needs a part here, or a change in it would not be
    // redrawn. The boat's position is scaled by 100000 before rounding, a step of about a metre of
    // latitude, so slight jitter does not cause a redraw. Seventeen digits tell any two radii
    // apart.
    const QStringList parts{
        w ? w->id : QString(),
        m_draft.anchor ? anchorCoordinate(m_draft.anchor->lat) + QLatin1Char(',') + anchorCoordinate(m_draft.anchor->lng)
                       : QString(),
        w ? anchorCoordinate(w->anchor.lat) + QLatin1Char(',') + anchorCoordinate(w->anchor.lng) : QStringLiteral("0,0"),
        QString::number(w ? w->settings.radiusM : m_draft.settings.radiusM, 'g', 17),
        tone(),
        m_panelOpen ? QStringLiteral("true") : QStringLiteral("false"),
        position ? AnchorText::rounded(position->lat * 100000) + QLatin1Char(',') + AnchorText::rounded(position->lng * 100000)
                 : QString(),
        boatStaleness(),
    };
    const QString key = parts.join(QLatin1Char('|'));
    if (!force && key == m_lastRenderKey)
        return;
    // Stored ahead of the early return below, so that an empty drawing is not built again for the
    // same key.
    m_lastRenderKey = key;
    const std::vector<GeoFeature> features = overlayFeatures();
    const QString id = QString::fromUtf16(kOverlayId);
    // nothing to draw, as before: the maps hold no overlay to clear (a boat moving with no watch
    // changes the key every second)
    if (features.empty() && !force && !m_overlayDrawn)
        return;
    for (const EngineSlot &slot : m_engines) {
        if (!slot.engine)
            continue;
        if (features.empty())
            slot.engine->clearOverlay(id);
        else
            slot.engine->setOverlay(id, kOverlayZ, features);
    }
    m_overlayDrawn = !features.empty();
}

namespace {

// Longitudes are unwrapped around the anchor: with the anchor at 179.9, a fix at -179.9 is drawn
// at 180.1, and the line crosses the meridian in one short step.
GeoFeature anchorTrackLine(size_t segment, const QString &color, std::vector<AnchorPoint> points, double anchorLng)
{
    std::vector<GeoPosition> positions;
    positions.reserve(points.size());
    for (const AnchorPoint &p : points)
        positions.push_back({p.lat, AnchorWatch::eastOf(p.lng, anchorLng)});
    return GeoFeature::line(std::move(positions), {{QStringLiteral("id"), QStringLiteral("track-") + QString::number(segment)},
                                                   {QStringLiteral("color"), color},
                                                   {QStringLiteral("width"), 3},
                                                   {QStringLiteral("opacity"), 0.95}});
}

// Times are in milliseconds, so dividing by this and rounding down numbers the clock hour:
// 7,500,000 falls in hour 2, which starts at 7,200,000.
constexpr double kAnchorTrackHourMs = 3'600'000;

} // namespace

// Builds the whole track from the server's rows and the fixes kept on board. Rows that yield no
// fix are left out, and without a watch the result is empty.
std::vector<GeoFeature> AnchorWatch::trackFeatures() const
{
    const AnchorWatchInfo *w = watch();
    if (!w || !m_view)
        return {};
    std::vector<AnchorFix> fixes;
    fixes.reserve(m_view->track.size() + m_localFixes.size());
    for (const AnchorTrackRow &row : m_view->track) {
        if (auto fix = row.fix())
            fixes.push_back(*fix);
    }
    // Taken by copy, so the shift below leaves m_localFixes on the local clock.
    for (AnchorFix fix : m_localFixes) {
        fix.ts += m_skew; // drawn with the server's rows: on the server's clock
        fixes.push_back(fix);
    }
    std::vector<GeoFeature> features;
    const auto segments = AnchorWatchRules::trackByHour(std::move(fixes), w->startedAt);
    // The index also counts segments too short to draw, which keeps the line ids in step with the
    // segment number that renderTrack() works out.
    for (size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].points.size() >= 2)
            features.push_back(anchorTrackLine(i, segments[i].color, segments[i].points, w->anchor.lng));
    }
    return features;
}

// Draws the track whole when forced or when something that affects the lines already drawn has
// changed; otherwise it sends only what is new. m_trackDrawn remembers where the drawing stopped:
// time and place of the last fix, its hour and its segment number.
void AnchorWatch::renderTrack(bool force)
{
    const QString id = QString::fromUtf16(kTrackOverlayId);
    const AnchorWatchInfo *w = watch();
    if (!w || !m_view) {
        // Cleared once only: after the reset, further calls without a watch send nothing to the
        // maps.
        if (m_trackDrawn) {
            for (const EngineSlot &slot : m_engines) {
                if (slot.engine)
                    slot.engine->clearOverlay(id);
            }
        }
        m_trackDrawn.reset();
        return;
    }
    // Each of these alters lines already on the map: the start feeds the hour colours, the skew
    // shifts local fixes in time, and the anchor's longitude decides how the others are unwrapped.
    const bool extend = !force && m_trackDrawn && m_trackDrawn->watchId == w->id && m_trackDrawn->startedAt == w->startedAt
                        && m_trackDrawn->skew == m_skew && m_trackDrawn->anchorLng == w->anchor.lng;
    if (!extend) {
        // Whole: the page holds the overlay from here on (empty or not), so that additions extend it.
        const std::vector<GeoFeature> features = trackFeatures();
        // The last time starts at minus infinity, so the first finite fix always replaces it. With
        // no fix at all it stays there, and any later finite one counts as new.
        TrackDrawn drawn{w->id, w->startedAt, m_skew, w->anchor.lng, -std::numeric_limits<double>::infinity(), std::nullopt, 0, 0};
        std::vector<AnchorFix> all;
        for (const AnchorTrackRow &row : m_view->track) {
            if (auto fix = row.fix(); fix && std::isfinite(fix->ts) && fix->ts > drawn.lastTs)
                drawn.lastTs = fix->ts, drawn.last = AnchorPoint{fix->lat, fix->lng};
        }
        for (const AnchorFix &fix : m_localFixes) {
            if (std::isfinite(fix.ts) && fix.ts + m_skew > drawn.lastTs)
                drawn.lastTs = fix.ts + m_skew, drawn.last = AnchorPoint{fix.lat, fix.lng};
        }
        if (drawn.last) {
            drawn.hourStart = std::floor(drawn.lastTs / kAnchorTrackHourMs) * kAnchorTrackHourMs;
            // the segments trackByHour made: one per clock hour met, in order
            std::vector<double> hours;
            for (const AnchorTrackRow &row : m_view->track) {
                if (auto fix = row.fix(); fix && std::isfinite(fix->ts))
                    hours.push_back(std::floor(fix->ts / kAnchorTrackHourMs));
            }
            for (const AnchorFix &fix : m_localFixes) {
                if (std::isfinite(fix.ts))
                    hours.push_back(std::floor((fix.ts + m_skew) / kAnchorTrackHourMs));
            }
            // Sorting comes first because std::unique only drops equal neighbours. Hours 10, 11,
            // 10, 13 leave three distinct ones, so the last segment is number 2. The subtraction
            // cannot go below zero, since a last fix implies at least one hour in the list.
            std::sort(hours.begin(), hours.end());
            drawn.segment = size_t(std::unique(hours.begin(), hours.end()) - hours.begin()) - 1;
        }
        m_trackDrawn = drawn;
        for (const EngineSlot &slot : m_engines) {
            if (slot.engine)
                slot.engine->setOverlay(id, kTrackOverlayZ, features);
        }
        return;
    }
    // Only the fixes newer than the last one drawn, found from the ends of both lists.
    TrackDrawn &drawn = *m_trackDrawn;
    std::vector<AnchorFix> fresh;
    // Walking back from the end and stopping at the first row that is not newer keeps the cost to
    // the new rows, however long the track is. This relies on both lists being in time order.
    for (auto it = m_view->track.rbegin(); it != m_view->track.rend() && it->ts() > drawn.lastTs; ++it) {
        if (auto fix = it->fix(); fix && std::isfinite(fix->ts))
            fresh.push_back(*fix);
    }
    for (auto it = m_localFixes.rbegin(); it != m_localFixes.rend() && it->ts + m_skew > drawn.lastTs; ++it) {
        AnchorFix fix = *it;
        fix.ts += m_skew;
        if (std::isfinite(fix.ts))
            fresh.push_back(fix);
    }
    if (fresh.empty())
        return;
    // The fixes were gathered backwards and from two lists, while the loop below needs them in
    // time order. On equal times a server row stays ahead of a local fix.
    std::stable_sort(fresh.begin(), fresh.end(), [](const AnchorFix &a, const AnchorFix &b) { return a.ts < b.ts; });
    // One line per clock hour touched: the current one goes on from its last point, a new hour
    // starts a new line from that same point, as the whole drawing joins them.
    std::vector<GeoFeature> features;
    std::vector<AnchorPoint> line;
    QString color = AnchorWatchRules::hourColor(drawn.hourStart, w->startedAt);
    if (drawn.last)
        line.push_back(*drawn.last);
    for (const AnchorFix &fix : fresh) {
        const double hourStart = std::floor(fix.ts / kAnchorTrackHourMs) * kAnchorTrackHourMs;
        // With the last drawn fix at 10:58 and new ones at 10:59 and 11:01, the first line runs
        // from 10:58 to 10:59 under the current segment number. The second starts again at 10:59,
        // runs to 11:01 and takes the next number.
        if (drawn.last && hourStart != drawn.hourStart) {
            if (line.size() >= 2)
                features.push_back(anchorTrackLine(drawn.segment, color, line, w->anchor.lng));
            line = {*drawn.last};
            ++drawn.segment;
            color = AnchorWatchRules::hourColor(hourStart, w->startedAt);
        }
        drawn.hourStart = hourStart;
        drawn.last = AnchorPoint{fix.lat, fix.lng};
        drawn.lastTs = fix.ts;
        line.push_back(*drawn.last);
    }
    if (line.size() >= 2)
        features.push_back(anchorTrackLine(drawn.segment, color, line, w->anchor.lng));
    // A first fix alone makes no line, but it is already remembered in m_trackDrawn, so the next
    // one joins to it.
    if (features.empty())
        return;
    // The arguments are built once and the same bytes go to every engine.
    const QByteArray arguments = MapEngine::overlayArguments(id, kTrackOverlayZ, features);
    for (const EngineSlot &slot : m_engines) {
        if (slot.engine)
            slot.engine->sendData(QStringLiteral("extendOverlay"), arguments);
    }
}

// Alarm is tested before warning, so it wins when both are set. A watch not yet evaluated has the
// colour of a quiet one. The result is also part of the render key, so a change of tone redraws
// the overlay.
QString AnchorWatch::tone() const
{
    if (!watch())
        return QStringLiteral("#38bdf8");
    if (m_evaluation && m_evaluation->alarm)
        return QStringLiteral("#dc2626");
    if (!m_evaluation || !m_evaluation->warning)
        return QStringLiteral("#0369a1");
    return QStringLiteral("#d97706");
}

// Gives the same meridian as lng, written within 180 degrees of the reference, even if that passes
// ±180. For -179.5 seen from 179.5 the difference of -359 becomes 1, and the result is 180.5.
double AnchorWatch::eastOf(double lng, double reference)
{
    return reference + std::remainder(lng - reference, 360.0);
}

std::vector<AnchorPoint> AnchorWatch::circle(const AnchorPoint &center, double radius)
{
    std::vector<AnchorPoint> points;
    points.reserve(73);
    // Both 0 and 360 are included, so the ring closes on its first bearing; steps of 5 degrees
    // make the 73 points reserved above.
    for (int bearing = 0; bearing <= 360; bearing += 5) {
        AnchorPoint p = AnchorWatchRules::destinationPoint(center, bearing, radius);
        // one unbroken ring: beside the 180th meridian it runs on past ±180 rather than round the world
        p.lng = eastOf(p.lng, center.lng);
        points.push_back(p);
    }
    return points;
}

// A running watch is drawn whether or not the panel is open, a draft only while it is. An empty
// result tells render() to clear the overlay.
std::vector<GeoFeature> AnchorWatch::overlayFeatures() const
{
    const AnchorWatchInfo *w = watch();
    std::optional<AnchorPoint> anchor;
    if (w)
        anchor = w->anchor;
    else if (m_panelOpen)
        anchor = m_draft.anchor;
    if (!anchor)
        return {};
    const double radius = w ? w->settings.radiusM : m_draft.settings.radiusM;
    const QString color = tone();
    const bool alarm = m_evaluation && m_evaluation->alarm;
    std::vector<GeoFeature> features;
    // A dashed outline marks a draft and a solid one a running watch.
    features.push_back(GeoFeature::polygon(anchorPositions(circle(*anchor, radius)),
                                           {{QStringLiteral("id"), QStringLiteral("circle")},
                                            {QStringLiteral("color"), color},
                                            {QStringLiteral("width"), 2.5},
                                            {QStringLiteral("fill"), color},
                                            {QStringLiteral("fillOpacity"), alarm ? 0.16 : 0.08},
                                            {QStringLiteral("dashed"), w == nullptr}}));
    // The inner ring lies at 80 % of the radius: 40 m for a radius of 50 m.
    features.push_back(GeoFeature::line(anchorPositions(circle(*anchor, 0.8 * radius)),
                                        {{QStringLiteral("id"), QStringLiteral("warn")},
                                         {QStringLiteral("color"), color},
                                         {QStringLiteral("width"), 1},
                                         {QStringLiteral("opacity"), 0.55},
                                         {QStringLiteral("dashed"), true}}));
    // A reading refused as a jump is not where the boat is: no link is drawn to it.
    if (const auto position = trustedBoat()) {
        const double d = AnchorWatchRules::distanceM(*anchor, *position);
        const QString staleness = boatStaleness();
        const QString linkColor = staleness.isEmpty() ? color : QStringLiteral("#64748b"); // an old reading in grey
        features.push_back(GeoFeature::line({{anchor->lat, anchor->lng}, {position->lat, eastOf(position->lng, anchor->lng)}},
                                            {{QStringLiteral("id"), QStringLiteral("link")},
                                             {QStringLiteral("color"), linkColor},
                                             {QStringLiteral("width"), 1.5},
                                             {QStringLiteral("dashed"), true},
                                             {QStringLiteral("opacity"), 0.9},
                                             {QStringLiteral("label"), Fmt::metres(d) + QStringLiteral(" de l’ancre") + staleness},
                                             {QStringLiteral("labelColor"), linkColor},
                                             {QStringLiteral("labelSize"), 11}}));
    }
    const QString label = w ? QStringLiteral("Ancre · rayon ") + Fmt::metres(radius)
                            : QStringLiteral("Ancre · glissez pour ajuster");
    // handle() accepts drags by this id, so the two must stay the same. The symbol can be dragged
    // only while the panel is open.
    features.push_back(GeoFeature::point(anchor->lat, anchor->lng,
                                         {{QStringLiteral("id"), QStringLiteral("anchor")},
                                          {QStringLiteral("icon"), QStringLiteral("anchor")},
                                          {QStringLiteral("color"), color},
                                          {QStringLiteral("size"), 1}, // the page scales its 32 px symbol by it
                                          {QStringLiteral("draggable"), m_panelOpen},
                                          {QStringLiteral("label"), label},
                                          {QStringLiteral("labelColor"), color},
                                          {QStringLiteral("labelSize"), 11}}));
    return features;
}

// Fits the maps once for each watch, so later calls do not undo a pan or zoom made since; force
// overrides this. Drafts share one identity, so moving a draft's anchor does not frame it again by
// itself.
void AnchorWatch::frame(bool force)
{
    const AnchorWatchInfo *w = watch();
    const std::optional<AnchorPoint> anchor = w ? std::optional<AnchorPoint>(w->anchor) : m_draft.anchor;
    if (!anchor)
        return;
    const QString identity = w ? w->id : QStringLiteral("draft");
    if (!force && identity == m_framedId)
        return;
    m_framedId = identity;
    const double radius = w ? w->settings.radiusM : m_draft.settings.radiusM;
    // A radius under 30 m is framed as 30 m, then a margin of 30 % is added: 20 m gives 39 m on
    // each side, 100 m gives 130 m.
    const double half = std::max(radius, 30.0) * 1.3;
    const double north = AnchorWatchRules::destinationPoint(*anchor, 0, half).lat;
    // the short way round: beside the 180th meridian the box runs past ±180, west below east
    const double halfWidth = std::abs(eastOf(AnchorWatchRules::destinationPoint(*anchor, 90, half).lng, anchor->lng) - anchor->lng);
    // South mirrors north about the anchor: for an anchor at 48 and a north edge at 48.002 it is
    // 47.998.
    const JSONValue box = JSONValue::object({{"south", 2 * anchor->lat - north},
                                             {"north", north},
                                             {"west", anchor->lng - halfWidth},
                                             {"east", anchor->lng + halfWidth},
                                             {"padding", 40},
                                             {"maxZoom", 18}});
    for (const EngineSlot &slot : m_engines) {
        if (slot.engine)
            slot.engine->send(QStringLiteral("fitBounds"), box);
    }
}

void AnchorWatch::handle(const EngineEvent &event)
{
    // Both drag events are consumed here, but only the end of a drag moves the anchor. With a
    // watch running each move is a request to the server, so the steps in between must not send
    // one.
    if (event.type == QLatin1String("dragEnd") || event.type == QLatin1String("dragging")) {
        const JSONValue *overlay = anchorMember(event.body, "overlay");
        const JSONValue *id = anchorMember(event.body, "id");
        if (!overlay || overlay->asString() != QString::fromUtf16(kOverlayId) || !id
            || id->asString() != QStringLiteral("anchor"))
            return;
        const auto point = anchorEventPoint(event.body);
        if (point && event.type == QLatin1String("dragEnd"))
            moveAnchor(*point);
        return;
    }
    if (event.type == QLatin1String("tap")) {
        if (!m_placing)
            return;
        // A tap without usable coordinates leaves placing mode on, so the next tap can still set
        // the anchor.
        if (const auto point = anchorEventPoint(event.body))
            placeAnchor(*point);
        return;
    }
    // A page that has just loaded or changed its style may have lost its overlays while the key is
    // unchanged, hence the forced redraw.
    if (event.type == QLatin1String("styleLoaded") || event.type == QLatin1String("ready"))
        render(true);
}
