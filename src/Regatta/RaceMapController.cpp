/*
 * Turns the state of a race into what its map page shows: the course, the boats' tracks, the boats
 * themselves and the camera. The functions of RaceMapRules work from their arguments alone, while
 * RaceMapController remembers what the page was last sent and where the camera last went. Signals
 * of the store and the screen lead to draw(), which sends the overlays first and then decides on
 * the camera. Taps come back the other way: handle() changes the selected boat, and the screen's
 * signal for that draws again. What is remembered of the page must be dropped whenever the page
 * loses its drawing, or later updates would build on lines it no longer holds.
 */
#include "Regatta/RaceMapController.h"

#include "Core/Async.h"
#include "Regatta/RaceMath.h"
#include "Regatta/RaceReplay.h"
#include "Regatta/RaceScreenModel.h"
#include "Regatta/RegattaStore.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>

namespace RaceMapRules {

namespace {

/**
 * A position as the page gets it: a millionth of a degree (about 11 cm) is finer than any map
 * shows, and the text of a fleet's tracks stays short on its way to the page.
 */
GeoPosition racePosition(double lat, double lng)
{
    // 47.12345678 becomes 47.123457. Callers check placeable() first, so the latitude is at most
    // 90 and cannot overflow here, but a longitude near 1e303 times 1e6 is infinite, hence the
    // check below.
    const GeoPosition rounded{std::round(lat * 1e6) / 1e6, std::round(lng * 1e6) / 1e6};
    // a longitude too far out to scale keeps its own value, which is finite
    return std::isfinite(rounded.lon) ? rounded : GeoPosition{rounded.lat, lng};
}

/** The colour of a vessel in the fleet's table; one outside the fleet takes the unknown id's. */
QString raceColorOf(const QHash<QString, QString> &colors, const QString &vesselId)
{
    // Worked out once and kept, as the unknown id's colour does not depend on the fleet.
    static const QString unknown = RaceMath::color(QString(), {});
    return colors.value(vesselId, unknown);
}

} // namespace

// The gate for the coordinates drawn or framed here. Both must be finite and the latitude within
// -90 to 90, poles included. The longitude has no range: 181 passes.
bool placeable(double lat, double lng)
{
    return std::isfinite(lat) && std::isfinite(lng) && std::abs(lat) <= 90;
}

// Both optionals are tested before they are read, so a true result lets callers dereference lat
// and lng without checking again.
bool positioned(const RegattaBoat &boat)
{
    return boat.lat && boat.lng && placeable(*boat.lat, *boat.lng);
}

// Where the map opens before anything is drawn: the middle of the course, else the first boat with
// a latitude, else the replay's default place.
JSONValue::Object initialValues(const std::optional<RaceState> &state)
{
    // the course first: the race is sailed there, wherever its boats lie before the start
    if (state) {
        // Asked without the fleet, so the box is missing only when the course has no placeable
        // point at all. A course from 47.0 to 47.2 north opens at 47.1.
        if (const std::optional<GeoBox> course = framedBox(state->regatta.course, {}, false)) {
            return {{QStringLiteral("lat"), (course->south + course->north) / 2},
                    {QStringLiteral("lon"), (course->west + course->east) / 2},
                    {QStringLiteral("zoom"), 12},
                    {QStringLiteral("base"), "standard"}};
        }
    }
    std::optional<RegattaBoat> first;
    if (state) {
        const auto found = std::find_if(state->boats.begin(), state->boats.end(),
                                        [](const RegattaBoat &boat) { return boat.lat.has_value(); });
        if (found != state->boats.end())
            first = *found;
    }
    // a position the page could not take opens the map where it opens without boats
    double lat = first ? *first->lat : RaceReplay::kDefaultLat;
    double lon = first && first->lng ? *first->lng : RaceReplay::kDefaultLon;
    // The two are replaced together, so a bad latitude never leaves the default one paired with
    // the boat's own longitude.
    if (!placeable(lat, lon)) {
        lat = RaceReplay::kDefaultLat;
        lon = RaceReplay::kDefaultLon;
    }
    return {{QStringLiteral("lat"), lat},
            {QStringLiteral("lon"), lon},
            {QStringLiteral("zoom"), first ? 12 : 6},
            {QStringLiteral("base"), "standard"}};
}

// The course as features in a fixed order: start line, finish line, then the marks in course
// order. Whatever has an unplaceable coordinate is left out and the rest is still drawn.
std::vector<GeoFeature> courseFeatures(const RaceCourse &course)
{
    std::vector<GeoFeature> features;
    features.reserve(course.marks.size() + 2);
    // A line needs both of its ends: one unplaceable end drops the whole line.
    const auto lineOf = [](const RaceLine &line) -> std::optional<std::vector<GeoPosition>> {
        if (!placeable(line.a.lat, line.a.lng) || !placeable(line.b.lat, line.b.lng))
            return std::nullopt;
        return std::vector<GeoPosition>{racePosition(line.a.lat, line.a.lng), racePosition(line.b.lat, line.b.lng)};
    };
    if (auto start = lineOf(course.startLine)) {
        features.push_back(GeoFeature::line(std::move(*start), {{QStringLiteral("color"), QString::fromUtf16(kStartColor)},
                                                                {QStringLiteral("width"), 5}}));
    }
    if (auto finish = lineOf(course.finishLine)) {
        features.push_back(GeoFeature::line(std::move(*finish), {{QStringLiteral("color"), QString::fromUtf16(kFinishColor)},
                                                                 {QStringLiteral("width"), 5},
                                                                 {QStringLiteral("dashed"), course.finishUsesStart}}));
    }
    // The label takes its number from the place in the course, not from the count of marks drawn:
    // with the second of three marks unplaceable, the map shows 1 and 3.
    for (std::size_t i = 0; i < course.marks.size(); ++i) {
        const RaceMark &mark = course.marks[i];
        if (!placeable(mark.lat, mark.lng))
            continue;
        const GeoPosition at = racePosition(mark.lat, mark.lng);
        features.push_back(GeoFeature::point(at.lat, at.lon,
                                             {{QStringLiteral("icon"), "mark"},
                                              {QStringLiteral("color"), QString::fromUtf16(kMarkColor)},
                                              {QStringLiteral("label"), QString::number(i + 1) + u' ' + mark.name},
                                              {QStringLiteral("labelSize"), 11}}));
    }
    return features;
}

// How many leading points of a track are due at the replay time, or all of them without a replay.
// Unplaceable points count too, so the result is an end index into track.points and not the length
// of the drawn line. With points at 10, 20 and 30, a replay at 20 gives 2 and one at 5 gives 0.
qsizetype drawnCount(const RaceTrack &track, const std::optional<double> &playbackAt)
{
    if (!playbackAt)
        return qsizetype(track.points.size());
    // the points are in ascending time: those not later than the replay time lead
    const auto past = std::partition_point(track.points.begin(), track.points.end(),
                                           [&](const RaceTrackPoint &point) { return !(point.timestamp > *playbackAt); });
    return qsizetype(past - track.points.begin());
}

// One line for each visible track, cut at the replay time, in the order of `tracks`. The id in its
// properties is what trackExtension() later names to add points to that line.
std::vector<GeoFeature> trackFeatures(const std::vector<RaceTrack> &tracks, const std::optional<double> &playbackAt,
                                      const QSet<QString> &hidden, const std::optional<QString> &selected,
                                      const QHash<QString, QString> &colors)
{
    std::vector<GeoFeature> features;
    features.reserve(tracks.size());
    for (const RaceTrack &track : tracks) {
        if (hidden.contains(track.vesselId))
            continue;
        const qsizetype count = drawnCount(track, playbackAt);
        std::vector<GeoPosition> positions;
        positions.reserve(std::size_t(count));
        for (qsizetype i = 0; i < count; ++i) {
            const RaceTrackPoint &point = track.points[std::size_t(i)];
            if (placeable(point.lat, point.lng))
                positions.push_back(racePosition(point.lat, point.lng));
        }
        // Fewer than two positions make no line. trackExtension() applies the same limit when it
        // decides whether the page already holds this track.
        if (positions.size() < 2)
            continue;
        const bool isSelected = selected == track.vesselId;
        // Three looks: the selected track is widest and nearly covers nothing less than full
        // opacity, the others fade to 1.5 and 0.42 while one is selected, and with no selection
        // all share 2.5 and 0.78.
        const double width = isSelected ? 4 : selected ? 1.5 : 2.5;
        const double opacity = isSelected ? 1 : selected ? 0.42 : 0.78;
        features.push_back(GeoFeature::line(std::move(positions), {{QStringLiteral("id"), track.vesselId},
                                                                   {QStringLiteral("color"), raceColorOf(colors, track.vesselId)},
                                                                   {QStringLiteral("width"), width},
                                                                   {QStringLiteral("opacity"), opacity}}));
    }
    return features;
}

// The points to add to lines the page already holds when each track goes from before[t] to
// after[t] drawn points. No value means that adding is not enough and the tracks must be sent
// whole; an empty list means that there is nothing to add. The counts are those of drawnCount(),
// matched to the tracks by index.
std::optional<std::vector<GeoFeature>> trackExtension(const std::vector<RaceTrack> &tracks, const std::vector<qsizetype> &before,
                                                      const std::vector<qsizetype> &after, const QSet<QString> &hidden)
{
    if (before.size() != tracks.size() || after.size() != tracks.size())
        return std::nullopt;
    std::vector<GeoFeature> features;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        // A count that shrank is a replay moved back: points cannot be taken off a line by adding,
        // so everything is sent again. The upper bound keeps the reads below within the track.
        if (after[t] < before[t] || after[t] > qsizetype(tracks[t].points.size()))
            return std::nullopt;
        const RaceTrack &track = tracks[t];
        if (after[t] == before[t] || hidden.contains(track.vesselId))
            continue;
        const auto placeableAt = [&track](qsizetype i) {
            const RaceTrackPoint &point = track.points[std::size_t(i)];
            return placeable(point.lat, point.lng);
        };
        // `drawn` tells whether the page has this line, so counting stops at two. `last` becomes
        // the index of the last placeable point before the new ones, found from the back.
        qsizetype drawn = 0;
        qsizetype last = -1;
        for (qsizetype i = 0; i < before[t] && drawn < 2; ++i) {
            if (placeableAt(i))
                ++drawn;
        }
        for (qsizetype i = before[t] - 1; i >= 0 && last < 0; --i) {
            if (placeableAt(i))
                last = i;
        }
        std::vector<GeoPosition> positions;
        for (qsizetype i = before[t]; i < after[t]; ++i) {
            if (placeableAt(i))
                positions.push_back(racePosition(track.points[std::size_t(i)].lat, track.points[std::size_t(i)].lng));
        }
        // Tested before `drawn`, so new points that are all unplaceable do not force the tracks to
        // be sent whole.
        if (positions.empty())
            continue;
        // a line not drawn yet joins the overlay in the tracks' order only when drawn whole
        if (drawn < 2)
            return std::nullopt;
        // The added piece starts with the last point already drawn, so that it joins the line
        // without a gap. Going from 3 to 5 points, all placeable, gives the points at 2, 3 and 4.
        // `last` is valid here because `drawn` reached two.
        positions.insert(positions.begin(), racePosition(track.points[std::size_t(last)].lat, track.points[std::size_t(last)].lng));
        // The id alone: colour, width and opacity went with the whole line, and a change of
        // selection does not come through here.
        features.push_back(GeoFeature::line(std::move(positions), {{QStringLiteral("id"), track.vesselId}}));
    }
    return features;
}

// One point for each displayed boat that has a usable position; the others are skipped without a
// trace on the map.
std::vector<GeoFeature> boatFeatures(const std::vector<RegattaBoat> &displayed, const std::optional<QString> &selected,
                                     const QHash<QString, QString> &colors)
{
    std::vector<GeoFeature> features;
    features.reserve(displayed.size());
    for (const RegattaBoat &boat : displayed) {
        if (!positioned(boat))
            continue;
        // A missing or non-finite course over ground draws the boat unturned, and keeps a
        // non-finite number from the page.
        const double rotation = boat.cog && std::isfinite(*boat.cog) ? *boat.cog : 0;
        const GeoPosition at = racePosition(*boat.lat, *boat.lng);
        features.push_back(GeoFeature::point(at.lat, at.lon,
                                             {{QStringLiteral("id"), boat.vesselId},
                                              {QStringLiteral("icon"), "boat"},
                                              {QStringLiteral("color"), raceColorOf(colors, boat.vesselId)},
                                              {QStringLiteral("rotation"), rotation},
                                              {QStringLiteral("size"), selected == boat.vesselId ? 1.3 : 1.0},
                                              {QStringLiteral("label"), boat.name},
                                              {QStringLiteral("labelSize"), 11}}));
    }
    return features;
}

// Names the set of boats on the map, so that draw() can tell when one appears or goes. Positions
// are not part of it: a boat that only moves leaves it unchanged.
QString signature(const std::vector<RegattaBoat> &displayed)
{
    QStringList ids;
    for (const RegattaBoat &boat : displayed) {
        if (positioned(boat))
            ids.append(boat.vesselId);
    }
    // Sorted, so that a mere change of order is no change: B then A gives the same "A:B" as A then
    // B.
    ids.sort();
    return ids.join(u':');
}

// The smallest box around the placeable points of the course, and of the fleet when asked. Without
// any such point there is no box, which callers must handle.
std::optional<GeoBox> framedBox(const RaceCourse &course, const std::vector<RegattaBoat> &displayed, bool withFleet)
{
    std::optional<GeoBox> box;
    const auto take = [&](double lat, double lng) {
        if (!placeable(lat, lng))
            return;
        if (!box) {
            // The first point is both corners, so a lone point gives a box of no size, the case
            // camera() singles out.
            box = GeoBox{lat, lng, lat, lng};
            return;
        }
        box->south = std::min(box->south, lat);
        box->north = std::max(box->north, lat);
        box->west = std::min(box->west, lng);
        box->east = std::max(box->east, lng);
    };
    for (const RaceLine *line : {&course.startLine, &course.finishLine}) {
        take(line->a.lat, line->a.lng);
        take(line->b.lat, line->b.lng);
    }
    for (const RaceMark &mark : course.marks)
        take(mark.lat, mark.lng);
    if (withFleet) {
        for (const RegattaBoat &boat : displayed) {
            if (positioned(boat))
                take(*boat.lat, *boat.lng);
        }
    }
    return box;
}

// The command that fits the box into the part of the map left free: each side's padding is what
// the panels cover there plus the common margin. A box of a single point has no extent to fit, so
// its zoom is decided by maxZoom, held at 13 rather than 14.
CameraCommand camera(const GeoBox &box, const MapInsets &insets)
{
    const bool onePoint = box.south == box.north && box.west == box.east;
    return CameraCommand{QStringLiteral("fitBounds"),
                         JSONValue::object({{"south", box.south},
                                            {"west", box.west},
                                            {"north", box.north},
                                            {"east", box.east},
                                            {"padding", JSONValue::object({{"top", insets.top + kFrameMargin},
                                                                           {"right", insets.right + kFrameMargin},
                                                                           {"bottom", insets.bottom + kFrameMargin},
                                                                           {"left", insets.left + kFrameMargin}})},
                                            {"maxZoom", onePoint ? 13 : 14}})};
}

// The id of the boat that was tapped, or none for another event, a malformed body or a tap beside
// the boats. Hits are read in the page's order, and those on other overlays are passed over.
std::optional<QString> tappedBoat(const QString &type, const JSONValue &body)
{
    if (type != u"tap")
        return std::nullopt;
    const JSONValue::Object *object = body.asObject();
    if (!object || object->empty())
        return std::nullopt;
    const JSONValue *hits = body["hits"];
    if (!hits || !hits->asArray())
        return std::nullopt;
    for (const JSONValue &hit : *hits->asArray()) {
        const JSONValue::Object *fields = hit.asObject();
        if (!fields || fields->empty())
            continue;
        const JSONValue *overlay = hit["overlay"];
        if (!overlay || overlay->asString() != QString::fromUtf16(kBoatsOverlay))
            continue;
        // The id is looked for on the hit itself first, then among its properties.
        if (const JSONValue *id = hit["id"]; id && id->asString())
            return id->asString();
        if (const JSONValue *properties = hit["properties"]; properties && properties->asObject()) {
            if (const JSONValue *id = (*properties)["id"]; id && id->asString())
                return id->asString();
        }
        // The first hit on the boats' overlay settles the answer, even when it has no text id;
        // later hits are not tried.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace RaceMapRules

// The screen borrows the engine that this controller owns, until the destructor takes it back.
// Only signals are connected here: page events and the first drawing wait for setup().
RaceMapController::RaceMapController(RaceScreenModel &screen, std::unique_ptr<MapEngine> engine, QObject *parent)
    : QObject(parent)
    , m_screen(screen)
    , m_engine(std::move(engine))
{
    m_screen.setEngine(m_engine.get());
    RegattaStore &store = m_screen.store();
    // Taken before connecting, so that the first stateChanged is compared with the state as it
    // stands now.
    m_watched = watched();
    connect(&store, &RegattaStore::stateChanged, this, &RaceMapController::storeChanged);
    // A refresh publishes the state, then the tracks: new points of as many tracks are drawn too.
    connect(&store, &RegattaStore::tracksChanged, this, [this] {
        // The new revision makes draw() send the tracks whole, even when their counts of points
        // are the same as before.
        ++m_tracksRevision;
        m_watched = watched();
        draw();
    });
    connect(&store, &RegattaStore::playbackAtChanged, this, &RaceMapController::draw);
    connect(&store, &RegattaStore::hiddenVesselsChanged, this, &RaceMapController::draw);
    connect(&m_screen, &RaceScreenModel::selectedBoatChanged, this, &RaceMapController::draw);
    // a page that went away, or restyled from scratch, holds nothing that was sent
    connect(m_engine.get(), &MapEngine::isReadyChanged, this, [this] {
        if (!m_engine->isReady())
            forget();
    });
}

// The screen's pointer is cleared while the engine still exists, as the member is destroyed only
// after this body.
RaceMapController::~RaceMapController()
{
    m_engine->unlisten(m_listener);
    m_screen.setEngine(nullptr);
}

std::unique_ptr<MapEngine> RaceMapController::makeEngine(QQmlEngine *qml)
{
    MapEngine::Options options;
    options.qmlEngine = qml;
    return std::make_unique<MapEngine>(QStringLiteral("regatta"), MapEngine::Surface::View, options);
}

// The part of the state whose change calls for a drawing: whether there is one, and the boats'
// times in their order. A boat with a newer fix shows by its time, so positions need no comparing.
RaceMapController::Watched RaceMapController::watched() const
{
    const RegattaStore &store = m_screen.store();
    Watched now;
    now.hasState = store.state().has_value();
    if (store.state()) {
        now.boatTimes.reserve(store.state()->boats.size());
        for (const RegattaBoat &boat : store.state()->boats)
            now.boatTimes.push_back(boat.timestamp);
    }
    return now;
}

// A stateChanged that leaves the watched part as it was stops here, which spares building every
// overlay again.
void RaceMapController::storeChanged()
{
    Watched now = watched();
    if (now == m_watched)
        return;
    m_watched = std::move(now);
    draw();
}

// Both go together. If the tracks' key stayed, draw() would find nothing changed, or add points to
// lines the page no longer has.
void RaceMapController::forget()
{
    m_sent.forget();
    m_tracksKey.reset();
}

// The opening place is set before waiting for the page. May be called each time the map is shown.
void RaceMapController::setup()
{
    m_engine->configureOnLoad(RaceMapRules::initialValues(m_screen.store().state()));
    // The former handler goes before m_listener is overwritten; otherwise a second setup() would
    // leave two, and one tap would select a boat and at once deselect it.
    m_engine->unlisten(m_listener);
    const QPointer<RaceMapController> self(this);
    m_listener = m_engine->listen([self](const EngineEvent &event) {
        if (self)
            self->handle(event);
    });
    m_screen.setShown(true);
    // The pointer is passed as an argument because a coroutine keeps its parameters in its own
    // frame, while captures would go with this temporary lambda.
    Async::spawn([](QPointer<RaceMapController> controller) -> QCoro::Task<> {
        try {
            co_await controller->m_engine->ready();
        } catch (const std::exception &) {
            co_return; // a page that never came draws nothing; the next change tries again
        }
        // Checked again after the wait, during which the controller may have been destroyed.
        if (controller)
            controller->draw();
    }(self));
}

// Only the page's events stop. The signals connected in the constructor stay, so draw() can still
// be called while the map is off screen.
void RaceMapController::disappear()
{
    m_engine->unlisten(m_listener);
    m_screen.setShown(false);
}

// A newly loaded style only clears what is remembered, so that the next draw() sends the overlays
// whole. Anything else is tried as a tap on a boat.
void RaceMapController::handle(const EngineEvent &event)
{
    if (event.type == u"styleLoaded") {
        forget();
        return;
    }
    const std::optional<QString> boat = RaceMapRules::tappedBoat(event.type, event.body);
    if (!boat)
        return;
    // Tapping the selected boat again clears the selection. Nothing is drawn here: that follows
    // from selectedBoatChanged.
    m_screen.setSelectedBoat(m_screen.selectedBoat() == *boat ? std::nullopt : boat);
}

// Brings the page up to date with the store and the screen. The early returns come before anything
// is recorded as sent or framed, so a skipped drawing leaves its work for the next one.
void RaceMapController::draw()
{
    const RegattaStore &store = m_screen.store();
    const std::optional<RaceState> &state = store.state();
    if (!state)
        return;
    // a resting page drops what it is sent: it gets everything once it is back
    if (m_engine->isResting())
        return;
    MapEngine &engine = *m_engine;
    const std::optional<QString> &selected = m_screen.selectedBoat();
    QStringList ids;
    ids.reserve(qsizetype(state->boats.size()));
    for (const RegattaBoat &boat : state->boats)
        ids.append(boat.vesselId);
    // One table from all the boats of the state, not just those displayed, and shared by tracks
    // and boats, so a boat and its line match.
    const QHash<QString, QString> colors = RaceMath::colors(ids);

    m_sent.setOverlay(engine, QString::fromUtf16(RaceMapRules::kCourseOverlay), RaceMapRules::kCourseZ,
                      RaceMapRules::courseFeatures(state->regatta.course));
    ++m_overlayTexts;

    // The tracks are the bulk of the map: written again only when what is drawn of them changed.
    TracksKey key{m_tracksRevision, {}, store.hiddenVessels(), selected};
    // One count per track, in the store's order, which trackExtension() relies on to pair old and
    // new.
    key.drawn.reserve(store.tracks().size());
    for (const RaceTrack &track : store.tracks())
        key.drawn.push_back(RaceMapRules::drawnCount(track, store.playbackAt()));
    // A replay time that passes no new point changes no count: with points at 10 and 20, going
    // from 12 to 15 sends nothing for the tracks.
    if (key != m_tracksKey) {
        const QString tracks = QString::fromUtf16(RaceMapRules::kTracksOverlay);
        // a replay moving on adds its new points to the lines the page holds
        const bool onlyMovedOn = m_tracksKey && m_tracksKey->revision == key.revision && m_tracksKey->hidden == key.hidden
                                 && m_tracksKey->selected == key.selected;
        // Without a value, either because more than the counts changed or because adding is not
        // enough, the tracks are sent whole below.
        const std::optional<std::vector<GeoFeature>> added =
            onlyMovedOn ? RaceMapRules::trackExtension(store.tracks(), m_tracksKey->drawn, key.drawn, key.hidden) : std::nullopt;
        if (added) {
            if (!added->empty()) {
                m_sent.drop(tracks); // the page's drawing is no longer the text last sent whole
                engine.sendData(QStringLiteral("extendOverlay"), MapEngine::tableOverlayArguments(tracks, RaceMapRules::kTracksZ, *added));
                ++m_overlayTexts;
            }
        } else {
            // long lines of one kind: sent as the page's table of lines
            m_sent.setOverlayText(engine, tracks,
                                  MapEngine::tableOverlayArguments(tracks, RaceMapRules::kTracksZ,
                                                                   RaceMapRules::trackFeatures(store.tracks(), store.playbackAt(),
                                                                                               store.hiddenVessels(), selected, colors)));
            ++m_overlayTexts;
        }
        // Recorded even when there was nothing to add, so that the next extension starts from the
        // counts reached now.
        m_tracksKey = std::move(key);
    }

    const std::vector<RegattaBoat> displayed = m_screen.displayedBoats();
    // a fleet's boats, all of one shape: sent as the page's table of points
    m_sent.setOverlayText(engine, QString::fromUtf16(RaceMapRules::kBoatsOverlay),
                          MapEngine::tableOverlayArguments(QString::fromUtf16(RaceMapRules::kBoatsOverlay), RaceMapRules::kBoatsZ,
                                                           RaceMapRules::boatFeatures(displayed, selected, colors)));
    ++m_overlayTexts;

    // The camera frames the course, and once the race has started (or in a replay) the fleet
    // with it, within what the panels leave of the map. It follows the set of boats on the map,
    // never their moves live; a replay keeps its fleet in view, framing again once a boat
    // leaves the box last framed.
    const bool replaying = store.playbackAt().has_value();
    const bool started = replaying || m_screen.nowMs() >= state->regatta.startsAt;
    QString phase = replaying ? QStringLiteral("replay") : started ? QStringLiteral("race") : QStringLiteral("course");
    QString signature = RaceMapRules::signature(displayed);
    // `!m_framed` matters twice: it frames the map the first time, and it guarantees a box to the
    // replay check below, which reads it only when `again` is false.
    bool again = signature != m_screen.fittedSignature() || phase != m_framedPhase || m_insetsMoved || !m_framed;
    if (!again && replaying) {
        again = std::any_of(displayed.begin(), displayed.end(), [&](const RegattaBoat &boat) {
            return RaceMapRules::positioned(boat) && !m_framed->holds(*boat.lat, *boat.lng);
        });
    }
    if (!again)
        return;
    const std::optional<RaceMapRules::GeoBox> box = RaceMapRules::framedBox(state->regatta.course, displayed, started);
    // Leaves before anything is noted, so the reason to frame still stands at the next drawing.
    if (!box)
        return;
    // Noted only now that there is a box to send. `signature` and `phase` are moved from and must
    // not be read after this.
    m_screen.setFittedSignature(std::move(signature));
    m_framedPhase = std::move(phase);
    m_framed = box;
    m_insetsMoved = false;
    const RaceMapRules::CameraCommand camera = RaceMapRules::camera(*box, m_insets);
    engine.send(camera.name, camera.arguments);
}

// Takes how much of each side of the map the panels cover. A side that is not finite counts as 0
// and the others are held within 0 to 4000, so -12 gives 0.
void RaceMapController::setCovered(double top, double right, double bottom, double left)
{
    const auto side = [](double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 4'000.0) : 0.0; };
    const RaceMapRules::MapInsets insets{side(top), side(right), side(bottom), side(left)};
    if (insets == m_insets)
        return;
    m_insets = insets;
    // Stays set until a drawing has framed the map, so insets that change while the page rests are
    // still taken into account afterwards.
    m_insetsMoved = true;
    draw();
}
