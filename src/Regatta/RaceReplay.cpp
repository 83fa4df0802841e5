#include "Regatta/RaceReplay.h"

#include "Core/Angle.h"
#include "Regatta/RaceMath.h"

#include <algorithm>
#include <cmath>

namespace RaceReplay {

bool usableTime(double epochMs)
{
    // 2^63: the first double past the signed 64-bit range
    constexpr double kBeyond = 9223372036854775808.0;
    return std::isfinite(epochMs) && epochMs >= -kBeyond && epochMs < kBeyond;
}

const RaceTrack *trackOf(const std::vector<RaceTrack> &tracks, const QString &vesselId)
{
    const auto found = std::find_if(tracks.begin(), tracks.end(),
                                    [&](const RaceTrack &track) { return track.vesselId == vesselId; });
    return found == tracks.end() ? nullptr : &*found;
}

std::optional<RaceTrackPoint> pointAt(const RaceTrack *track, double time)
{
    std::optional<RaceTrackPoint> found = RaceMath::point(track, time);
    if (!found || usableTime(found->timestamp))
        return found;
    // a point whose time cannot be a boat's is passed over for the last usable one before it
    for (auto it = track->points.rbegin(); it != track->points.rend(); ++it) {
        if (usableTime(it->timestamp) && it->timestamp <= time)
            return *it;
    }
    return std::nullopt;
}

std::vector<RegattaBoat> displayedBoats(const std::optional<RaceState> &state, const std::vector<RaceTrack> &tracks,
                                        const std::optional<double> &playbackAt, const QSet<QString> &hidden)
{
    std::vector<RegattaBoat> boats;
    if (!state)
        return boats;
    boats.reserve(state->boats.size());
    for (const RegattaBoat &boat : state->boats) {
        if (hidden.contains(boat.vesselId))
            continue;
        if (!playbackAt) {
            boats.push_back(boat);
            continue;
        }
        RegattaBoat placed = boat;
        placed.online = false;
        if (const std::optional<RaceTrackPoint> point = pointAt(trackOf(tracks, boat.vesselId), *playbackAt)) {
            placed.timestamp = qint64(std::trunc(point->timestamp));
            placed.lat = point->lat;
            placed.lng = point->lng;
            placed.sog = point->sog;
            placed.cog = point->cog;
        } else {
            placed.timestamp.reset();
            placed.lat.reset();
            placed.lng.reset();
            placed.sog.reset();
            placed.cog.reset();
        }
        boats.push_back(std::move(placed));
    }
    return boats;
}

double end(double start, const std::vector<RaceTrack> &tracks)
{
    std::optional<double> latest;
    for (const RaceTrack &track : tracks) {
        for (const RaceTrackPoint &point : track.points) {
            if (usableTime(point.timestamp) && (!latest || point.timestamp > *latest))
                latest = point.timestamp;
        }
    }
    return latest.value_or(start);
}

double step(double start, double end)
{
    const double step = std::ceil((end - start) / kTicks);
    // a span that is no number (or shorter than a second a tick) moves a second a tick
    return std::isnan(step) || step < kLeastStepMs ? kLeastStepMs : step;
}

std::optional<double> nextTick(double start, double end, const std::optional<double> &playbackAt)
{
    const double next = playbackAt.value_or(start) + step(start, end);
    if (next < end)
        return next;
    return std::nullopt;
}

double wrappedLongitude(double lon)
{
    return Angle::normalized(lon + 180.0 + 360.0) - 180.0;
}

Place referencePoint(const std::vector<RegattaBoat> &displayed)
{
    Place place;
    const auto boat = std::find_if(displayed.begin(), displayed.end(), [](const RegattaBoat &b) { return b.lat.has_value(); });
    if (boat != displayed.end()) {
        place.lat = *boat->lat;
        place.lon = boat->lng.value_or(kDefaultLon);
    }
    place.lon = wrappedLongitude(place.lon);
    return place;
}

const WeatherModel *chooseModel(const WeatherCatalog &catalog, const Place &place)
{
    if (catalog.models.empty())
        return nullptr;
    const auto covering = std::find_if(catalog.models.begin(), catalog.models.end(), [&](const WeatherModel &model) {
        return model.available && model.covers(place.lat, place.lon);
    });
    return covering == catalog.models.end() ? &catalog.models.front() : &*covering;
}

double weatherTime(const WeatherModel &model, double nowMs)
{
    double time = nowMs;
    if (time > double(model.endAt))
        time = double(model.endAt);
    if (time < double(model.startAt))
        time = double(model.startAt);
    return time;
}

JSONValue weatherOn(const WeatherCatalog &catalog, const WeatherModel &model, double time)
{
    return JSONValue::object(
        {{"snapshot", catalog.snapshot}, {"model", model.id}, {"layer", "wind"}, {"time", time}, {"active", true}});
}

JSONValue weatherOff()
{
    return JSONValue::object({{"active", false}});
}

} // namespace RaceReplay
