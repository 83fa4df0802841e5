/*
 * Turns map events into edits of the offline zones held by the model, and draws those zones back
 * onto the map as two overlays, outlines and drag handles. Once attach() has registered a
 * listener, each engine event goes through ZoneMapEvents::read() and receive() to tap() or drag(),
 * which change the model or the local draft and then call render(). The draft holds the bounds of
 * a zone being dragged and stands in for the stored ones until release. What was sent to the
 * engine is tracked in m_memo, so it must be forgotten whenever the engine or its page changes.
 * Both overlays need finite bounds.
 */
#include "Offline/ZoneMapEditor.h"

#include "Core/JSONFinite.h"
#include "Core/JSONWriter.h"
#include "Offline/OfflineWeatherModel.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Gives nothing when the key is absent, so callers can compare the result with an overlay name
// without a separate check.
std::optional<QString> text(const JSONValue &body, QLatin1StringView key)
{
    const JSONValue *value = body[key];
    return value ? value->asString() : std::nullopt;
}

bool finite(const ZoneBounds &b)
{
    return std::isfinite(b.south) && std::isfinite(b.west) && std::isfinite(b.north) && std::isfinite(b.east);
}

QString zoneText(const char *source)
{
    return QCoreApplication::translate("ZoneMapEditor", source);
}

const QString kColor = u"#0072cc"_s;

/** Equal to the last bit: a side of -0 is written otherwise than one of 0. */
bool sameBounds(const ZoneBounds &a, const ZoneBounds &b)
{
    return std::bit_cast<quint64>(a.south) == std::bit_cast<quint64>(b.south)
        && std::bit_cast<quint64>(a.west) == std::bit_cast<quint64>(b.west)
        && std::bit_cast<quint64>(a.north) == std::bit_cast<quint64>(b.north)
        && std::bit_cast<quint64>(a.east) == std::bit_cast<quint64>(b.east);
}

/** A zone's two features in the zones overlay: its outline, then its name over the middle of its northern edge. */
std::array<GeoFeature, 2> zoneShapes(const OfflineZone &zone, const ZoneBounds &b, bool active)
{
    // The ring repeats its first corner at the end to close the outline. The active zone stands
    // out by a solid, wider line and a denser fill, while the others are dashed. Both features
    // carry the zone's id, so a hit on either can be traced back to it.
    return {GeoFeature::polygon({{b.north, b.west}, {b.north, b.east}, {b.south, b.east}, {b.south, b.west}, {b.north, b.west}},
                                {{u"id"_s, zone.id},
                                 {u"color"_s, kColor},
                                 {u"width"_s, active ? 3 : 2},
                                 {u"fill"_s, kColor},
                                 {u"fillOpacity"_s, active ? 0.16 : 0.08},
                                 {u"dashed"_s, !active}}),
            GeoFeature::point(b.north, (b.west + b.east) / 2,
                              {{u"id"_s, zone.id},
                               {u"label"_s, zone.name},
                               {u"labelColor"_s, kColor},
                               {u"labelSize"_s, 12},
                               {u"radius"_s, 0}})};
}

GeoFeature firstCornerShape(const GeoPoint &corner)
{
    return GeoFeature::point(corner.lat, corner.lon, {{u"id"_s, u"first-corner"_s}, {u"icon"_s, u"handle"_s}, {u"size"_s, 1}});
}

} // namespace

// Anything unusable gives an empty event, which receive() matches to no branch and so ignores. A
// tap or drag needs an object body with both a finite latitude and a finite longitude.
ZoneMapEvents::Event ZoneMapEvents::read(const EngineEvent &event)
{
    const JSONValue &body = event.body;
    // Tested before the body is looked at, since a style event counts whatever its body holds.
    if (event.type == u"styleLoaded"_s)
        return StyleLoaded{};
    const bool dragging = event.type == u"dragging"_s;
    const bool dragEnd = event.type == u"dragEnd"_s;
    if ((event.type != u"tap"_s && !dragging && !dragEnd) || !body.asObject())
        return {};
    const std::optional<double> lat = JSONFinite::member(&body, "lat"_L1);
    const std::optional<double> lon = JSONFinite::member(&body, "lon"_L1);
    if (!lat || !lon)
        return {};
    if (!dragging && !dragEnd) {
        Tap tap{*lat, *lon, std::nullopt};
        if (const JSONValue *hits = body["hits"]; hits && hits->asArray()) {
            for (const JSONValue &hit : *hits->asArray()) {
                // Hits on other overlays are passed over. The first hit on the zones overlay
                // decides and ends the loop, even if no id can be read from it; the tap then
                // counts as one on no zone.
                if (!hit.asObject() || text(hit, "overlay"_L1) != ZoneMapEditor::zonesOverlay())
                    continue;
                tap.zoneId = text(hit, "id"_L1);
                // The hit's own id comes first; its properties are searched only when that is
                // missing.
                if (!tap.zoneId) {
                    if (const JSONValue *properties = hit["properties"]; properties && properties->asObject())
                        tap.zoneId = text(*properties, "id"_L1);
                }
                break;
            }
        }
        return tap;
    }
    const std::optional<QString> handle = text(body, "id"_L1);
    // Only the handles can be dragged: a drag on another overlay, or one without a handle id, is
    // dropped.
    if (text(body, "overlay"_L1) != ZoneMapEditor::handlesOverlay() || !handle)
        return {};
    return Drag{*handle, *lat, *lon, dragEnd};
}

const QString &ZoneMapEditor::zonesOverlay()
{
    static const QString id = u"offline-zones"_s;
    return id;
}

const QString &ZoneMapEditor::handlesOverlay()
{
    static const QString id = u"offline-zone-handles"_s;
    return id;
}

const QString &ZoneMapEditor::acrossAntimeridianText()
{
    static const QString text = zoneText("Une zone ne peut pas franchir le méridien 180° : tracez-la d’un seul côté.");
    return text;
}

ZoneMapEditor::ZoneMapEditor(QObject *parent)
    : QObject(parent)
    , m_model(&OfflineWeatherModel::shared())
{
    watchModel();
}

ZoneMapEditor::ZoneMapEditor(MapEngine &engine, OfflineWeatherModel &model, QObject *parent)
    : QObject(parent)
    , m_engine(&engine)
    , m_model(&model)
{
    watchModel();
}

ZoneMapEditor::~ZoneMapEditor()
{
    // A handler left behind would point at nothing: take it off the engine, leave the page as it is.
    if (m_engine && m_listener)
        m_engine->unlisten(m_listener);
}

// Called by both constructors. A change of active zone has two effects here: it announces a new
// hint and, through the second connection, redraws the map. The redraws happen only while the
// editor follows the store and is attached.
void ZoneMapEditor::watchModel()
{
    connect(m_model, &OfflineWeatherModel::messageChanged, this, &ZoneMapEditor::hintChanged);
    connect(m_model, &OfflineWeatherModel::activeZoneIdChanged, this, &ZoneMapEditor::hintChanged);
    const auto follow = [this] {
        if (m_followsStore && attached())
            render(true);
    };
    connect(m_model, &OfflineWeatherModel::settingsChanged, this, follow);
    connect(m_model, &OfflineWeatherModel::activeZoneIdChanged, this, follow);
}

void ZoneMapEditor::setFollowsStore(bool follows)
{
    if (m_followsStore == follows)
        return;
    m_followsStore = follows;
    Q_EMIT engineChanged();
}

// Detaching comes first because detach() takes the listener and the overlays off whatever m_engine
// points to, which must still be the old engine. The memo describes the old engine's contents, so
// it is forgotten too. The new engine gets nothing until attach() is called.
void ZoneMapEditor::setEngine(MapEngine *engine)
{
    if (m_engine == engine)
        return;
    if (attached())
        detach();
    m_engine = engine;
    m_memo.forget();
    Q_EMIT engineChanged();
}

// While drawing, a message from the model outranks the step-by-step instructions, so tap() clears
// it once a first corner is placed. Outside drawing, only an active zone gives a hint.
std::optional<QString> ZoneMapEditor::hint() const
{
    if (m_drawing) {
        if (m_model->message())
            return m_model->message();
        return m_firstCorner ? zoneText("Cliquez sur le coin opposé pour fermer la zone.")
                             : zoneText("Cliquez sur la carte pour poser un premier coin de la zone.");
    }
    if (m_model->activeZoneId())
        return zoneText("Glissez les coins ou le centre pour ajuster la zone.");
    return std::nullopt;
}

// Drawing mode and first corner change together, so listeners never see one updated without the
// other. Setting the same pair again emits nothing.
void ZoneMapEditor::setDrawing(bool drawing, std::optional<GeoPoint> firstCorner)
{
    if (m_drawing == drawing && m_firstCorner == firstCorner)
        return;
    m_drawing = drawing;
    m_firstCorner = firstCorner;
    Q_EMIT stateChanged();
    Q_EMIT hintChanged();
}

// The static empty list lets this return a reference even when the model has no settings.
const std::vector<OfflineZone> &ZoneMapEditor::zones() const
{
    static const std::vector<OfflineZone> none;
    return m_model->settings() ? m_model->settings()->zones : none;
}

// The pointer leads into the model's own list, so callers that go on to change the model copy what
// they still need first.
const OfflineZone *ZoneMapEditor::zone(const QString &id) const
{
    const std::vector<OfflineZone> &list = zones();
    const auto found = std::find_if(list.begin(), list.end(), [&](const OfflineZone &z) { return z.id == id; });
    return found == list.end() ? nullptr : &*found;
}

// Does nothing when already attached or without an engine, so a second call cannot register a
// second listener. The handler holds a QPointer, which turns null once the editor is destroyed.
void ZoneMapEditor::attach()
{
    if (attached() || !m_engine)
        return;
    QPointer<ZoneMapEditor> self(this);
    m_listener = m_engine->listen([self](const EngineEvent &event) {
        if (self)
            self->receive(event);
    });
    Q_EMIT stateChanged();
    render(true);
}

void ZoneMapEditor::detach()
{
    if (m_engine)
        m_engine->unlisten(m_listener);
    // Read before the listener is reset, since attached() would no longer tell afterwards whether
    // there was a change to announce.
    const bool wasAttached = attached();
    m_listener.reset();
    // A drag cut short by leaving the map would otherwise come back as a stale preview.
    m_draft.reset();
    setDrawing(false, std::nullopt);
    if (wasAttached)
        Q_EMIT stateChanged();
    if (m_engine) {
        m_memo.clearOverlay(*m_engine, zonesOverlay());
        m_memo.clearOverlay(*m_engine, handlesOverlay());
    }
}

// Also serves to start over: called halfway through a drawing, it drops the first corner and waits
// for a new one. Deselecting the active zone removes its handles.
void ZoneMapEditor::startDrawing()
{
    m_model->showMessage(std::nullopt);
    m_model->setActiveZoneId(std::nullopt);
    m_draft.reset();
    const bool restart = m_drawing && m_firstCorner;
    setDrawing(true, std::nullopt);
    if (restart)
        Q_EMIT hintChanged();
    render(true);
}

void ZoneMapEditor::stopEditing()
{
    setDrawing(false, std::nullopt);
    m_draft.reset();
    m_model->setActiveZoneId(std::nullopt);
    render(true);
}

void ZoneMapEditor::focus(const QString &zoneId)
{
    const OfflineZone *target = zone(zoneId);
    if (!target || !finite(target->bounds))
        return;
    // Copied because the target points into the model's list, and the model is changed before the
    // bounds are used.
    const ZoneBounds bounds = target->bounds;
    m_model->setActiveZoneId(zoneId);
    setDrawing(false, std::nullopt);
    if (m_engine)
        m_engine->frameForUser(fitArguments(bounds));
    render(true);
}

// Builds the smallest box around all zones with finite bounds: latitudes 40 to 45 and 43 to 50
// give 40 to 50. With no such zone, the engine is not asked to move.
void ZoneMapEditor::fitAll()
{
    std::optional<ZoneBounds> box;
    for (const OfflineZone &z : zones()) {
        if (!finite(z.bounds))
            continue;
        if (!box) {
            box = z.bounds;
            continue;
        }
        box->south = std::min(box->south, z.bounds.south);
        box->west = std::min(box->west, z.bounds.west);
        box->north = std::max(box->north, z.bounds.north);
        box->east = std::max(box->east, z.bounds.east);
    }
    if (box && m_engine)
        m_engine->frameForUser(fitArguments(*box));
}

JSONValue ZoneMapEditor::fitArguments(const ZoneBounds &bounds)
{
    return JSONValue::object({{"south", bounds.south},
                              {"west", bounds.west},
                              {"north", bounds.north},
                              {"east", bounds.east},
                              {"padding", 48},
                              {"maxZoom", 9}});
}

// Up to two features per zone plus the first corner, so three zones give at most seven. A draft
// replaces the bounds of the zone with the same id only.
std::vector<GeoFeature> ZoneMapEditor::zoneFeatures(const std::vector<OfflineZone> &zones,
                                                    const std::optional<std::pair<QString, ZoneBounds>> &draft,
                                                    const std::optional<QString> &activeId,
                                                    const std::optional<GeoPoint> &firstCorner)
{
    std::vector<GeoFeature> features;
    features.reserve(zones.size() * 2 + 1);
    for (const OfflineZone &z : zones) {
        const ZoneBounds &b = draft && draft->first == z.id ? draft->second : z.bounds;
        if (!finite(b))
            continue;
        for (GeoFeature &shape : zoneShapes(z, b, activeId == z.id))
            features.push_back(std::move(shape));
    }
    if (firstCorner)
        features.push_back(firstCornerShape(*firstCorner));
    return features;
}

// Writes the same collection as zoneFeatures(), but reuses each unchanged zone's text from
// m_written. During a drag, only the dragged zone has to be written anew. The order and content of
// the features must stay in step with zoneFeatures(), which is the fallback below.
QByteArray ZoneMapEditor::zonesOverlayText(const std::optional<QString> &activeId)
{
    const std::vector<OfflineZone> &list = zones();
    std::vector<WrittenZone> written;
    written.reserve(list.size());
    bool spoiled = false;
    QByteArray text = MapEngine::overlayArguments(zonesOverlay(), kZonesZ, m_zonesTextSize + 256, [&](JSONWriter &writer) {
        // as GeoFeature::writeCollection writes zoneFeatures(), each zone's text kept from the
        // last writing unless its name, bounds or selection changed
        writer.beginObject();
        writer.key(u"features");
        writer.beginArray();
        for (const OfflineZone &z : list) {
            const ZoneBounds &b = m_draft && m_draft->first == z.id ? m_draft->second : z.bounds;
            if (!finite(b))
                continue;
            const bool active = activeId == z.id;
            // the same place as before, unless zones came or went
            auto was = written.size() < m_written.size() && m_written[written.size()].id == z.id
                           ? m_written.begin() + qsizetype(written.size())
                           : std::find_if(m_written.begin(), m_written.end(), [&](const WrittenZone &w) { return w.id == z.id; });
            // The selection is compared because it changes the line and fill, and the name because
            // it is the label. A match has its text moved out of m_written, not copied.
            if (was != m_written.end() && was->name == z.name && was->active == active && sameBounds(was->bounds, b)) {
                written.push_back(std::move(*was));
                was->id.clear(); // taken: a zone of the same id further on writes its own
            } else {
                // Each zone gets its own writer so that its text can be kept separately for the
                // next call.
                JSONWriter one(512);
                for (const GeoFeature &shape : zoneShapes(z, b, active))
                    shape.write(one);
                spoiled = spoiled || one.failed();
                written.push_back({z.id, z.name, b, active, one.take()});
            }
            writer.written(written.back().text);
        }
        if (m_firstCorner)
            firstCornerShape(*m_firstCorner).write(writer);
        writer.endArray();
        writer.key(u"type");
        writer.string(u"FeatureCollection");
        writer.endObject();
    });
    // By now some entries of m_written have been moved from, so the cache is emptied rather than
    // kept. The next call writes every zone afresh.
    if (spoiled) {
        // a number that has no JSON form spoils the whole text, as it does written at once
        m_written.clear();
        return MapEngine::overlayArguments(zonesOverlay(), kZonesZ, zoneFeatures(list, m_draft, activeId, m_firstCorner));
    }
    m_written = std::move(written);
    m_zonesTextSize = text.size();
    return text;
}

// The ids given here come back in drag events: drag() compares with "center" and hands the others
// to ZoneBounds::corner(), so both places must agree. For latitudes 40 to 50 and longitudes 0 to
// 20, the centre handle sits at 45, 10.
std::vector<GeoFeature> ZoneMapEditor::handleFeatures(const ZoneBounds &b)
{
    const auto corner = [](const char *id, double lat, double lon) {
        return GeoFeature::point(lat, lon, {{u"id"_s, QString::fromLatin1(id)}, {u"icon"_s, u"handle"_s}, {u"draggable"_s, true}});
    };
    return {corner("nw", b.north, b.west), corner("ne", b.north, b.east), corner("se", b.south, b.east),
            corner("sw", b.south, b.west),
            GeoFeature::point((b.south + b.north) / 2, (b.west + b.east) / 2,
                              {{u"id"_s, u"center"_s}, {u"icon"_s, u"handle"_s}, {u"draggable"_s, true}, {u"size"_s, 1.3}})};
}

// Passing false redraws the outlines but leaves the handles overlay untouched, as drag() does
// while a handle is still being moved.
void ZoneMapEditor::render(bool handles)
{
    if (!m_engine)
        return;
    const std::optional<QString> &activeId = m_model->activeZoneId();
    m_memo.setOverlayText(*m_engine, zonesOverlay(), zonesOverlayText(activeId));
    if (!handles)
        return;
    // No handles are shown while drawing, even if a zone is active. Otherwise they follow the
    // draft when there is one, so that they sit on the outline being shown.
    const OfflineZone *active = activeId && !m_drawing ? zone(*activeId) : nullptr;
    const ZoneBounds *bounds = nullptr;
    if (active)
        bounds = m_draft && m_draft->first == active->id ? &m_draft->second : &active->bounds;
    if (!bounds || !finite(*bounds)) {
        m_memo.clearOverlay(*m_engine, handlesOverlay());
        return;
    }
    m_memo.setOverlay(*m_engine, handlesOverlay(), kHandlesZ, handleFeatures(*bounds));
}

namespace {

/** The first antimeridian (180° and its copies 360° apart) east of `lon`, not at it. */
double nextAntimeridian(double lon)
{
    // For 170 the quotient floors to -1, giving 180. For 180 itself it is 0, giving 540, and -190
    // gives -180.
    return 180 + 360 * (std::floor((lon - 180) / 360) + 1);
}

} // namespace

// The order of the arguments does not matter. Longitudes 170 and 190 cross, as 180 lies between
// them; 190 and 200 do not, the next one being 540; nor do 170 and 180, since merely touching the
// line is allowed.
bool ZoneMapEditor::crossesAntimeridian(double lonA, double lonB)
{
    // The map's copies of the world east and west of it give longitudes past ±180: the two taps
    // span a zone across 180° when one of its copies lies strictly between them.
    return nextAntimeridian(std::min(lonA, lonB)) < std::max(lonA, lonB);
}

void ZoneMapEditor::receive(const EngineEvent &event)
{
    const ZoneMapEvents::Event read = ZoneMapEvents::read(event);
    if (std::holds_alternative<ZoneMapEvents::StyleLoaded>(read)) {
        // A reloaded or restyled page holds none of what was sent: send everything again.
        m_memo.forget();
        render(true);
    } else if (const auto *t = std::get_if<ZoneMapEvents::Tap>(&read)) {
        tap(*t);
    } else if (const auto *d = std::get_if<ZoneMapEvents::Drag>(&read)) {
        drag(*d);
    }
}

void ZoneMapEditor::tap(const ZoneMapEvents::Tap &t)
{
    // Outside drawing, a tap selects the zone it hit. A tap on empty map, or on a zone the model
    // no longer has, leaves the selection as it is.
    if (!m_drawing) {
        if (!t.zoneId || !zone(*t.zoneId))
            return;
        m_draft.reset();
        m_model->setActiveZoneId(*t.zoneId);
        render(true);
        return;
    }
    if (!m_firstCorner) {
        setDrawing(true, GeoPoint{t.lat, t.lon});
        m_model->showMessage(std::nullopt);
        render(true);
        return;
    }
    // The first corner is kept after a refusal, so the next tap can try another opposite corner.
    if (crossesAntimeridian(m_firstCorner->lon, t.lon)) {
        m_model->showMessage(acrossAntimeridianText());
        Q_EMIT hintChanged();
        render(true);
        return;
    }
    // Both taps in one copy of the world: back to the copy whose longitudes run −180…180.
    const double shift = nextAntimeridian(std::min(m_firstCorner->lon, t.lon)) - 180;
    // Taps at 190 and 200 have 540 as their next antimeridian, so the shift is 360 and the zone
    // runs from -170 to -160. Taps at 10 and 20 have 180, and stay put.
    const ZoneBounds bounds = ZoneBounds::fromCorners(GeoPoint{m_firstCorner->lat, m_firstCorner->lon - shift},
                                                      GeoPoint{t.lat, t.lon - shift});
    // If the model does not add the zone, drawing goes on with the same first corner.
    if (m_model->addZone(bounds))
        setDrawing(false, std::nullopt);
    render(true);
}

void ZoneMapEditor::drag(const ZoneMapEvents::Drag &d)
{
    const std::optional<QString> &activeId = m_model->activeZoneId();
    const OfflineZone *active = activeId ? zone(*activeId) : nullptr;
    if (!active) {
        // The zone went during the drag: nothing of it is left to move.
        if (m_draft && d.end) {
            m_draft.reset();
            render(true);
        }
        return;
    }
    // Checked only on release: a handle may pass over the edge during the drag, and coming back
    // before letting go still counts. A release at longitude 185 discards the draft and redraws
    // the stored bounds.
    if (d.end && (std::abs(d.lat) > 90 || std::abs(d.lon) > 180)) {
        // Released off the map: the zone stays as it was.
        m_draft.reset();
        render(true);
        return;
    }
    // Each event builds on the last preview rather than on the stored bounds. This reference may
    // point into m_draft, so the next bounds are worked out in a separate variable before the
    // draft is replaced.
    const ZoneBounds &base = m_draft && m_draft->first == active->id ? m_draft->second : active->bounds;
    ZoneBounds next;
    if (d.handle == u"center"_s) {
        next = base.moved(GeoPoint{d.lat, d.lon});
    } else if (const std::optional<ZoneBounds::Corner> corner = ZoneBounds::corner(d.handle)) {
        next = base.resized(*corner, GeoPoint{d.lat, d.lon});
    } else {
        return;
    }
    if (!finite(next))
        return;
    // Moves before the release change only the draft; the model is updated once, at the end.
    if (!d.end) {
        m_draft = std::pair(active->id, next);
        render(false);
        return;
    }
    // The id is copied since updateZone() may change the list that the active zone points into.
    // The draft goes first, so that a redraw set off by the model's signals shows the stored
    // bounds and not the preview.
    const QString id = active->id;
    m_draft.reset();
    m_model->updateZone(id, next, std::nullopt, std::nullopt);
    render(true);
}
