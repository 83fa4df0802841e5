/*
 * Converts the weather model catalogue between JSON and structs, hashes its parts and tests
 * whether a position lies in a model's area. Decoding runs from the catalogue down through its
 * models to their optional bounds, and encoding goes back the same way. The structs are filled by
 * position, so the reads must follow the field order.
 */
#include "Core/WeatherCatalog.h"

#include "Core/Angle.h"
#include "Core/JSONEncode.h"

#include <cmath>

WeatherBounds WeatherBounds::decode(const JSONDecode::Object &o)
{
    return {o.required<double>("south"), o.required<double>("west"), o.required<double>("north"),
            o.required<double>("east")};
}

JSONValue WeatherBounds::toJSON() const
{
    return JSONEncode::object({{"south", south}, {"west", west}, {"north", north}, {"east", east}});
}

WeatherModel WeatherModel::decode(const JSONDecode::Object &o)
{
    // Six texts and then four integers stand side by side, so two swapped reads of one type would
    // still compile and only mix up the values.
    return {o.required<QString>("id"),          o.required<QString>("name"),
            o.required<QString>("provider"),    o.required<QString>("resolution"),
            o.required<QString>("attribution"), o.required<QString>("licence"),
            o.required<qint64>("runAt"),        o.required<qint64>("startAt"),
            o.required<qint64>("endAt"),        o.required<qint64>("stepSeconds"),
            o.required<bool>("fresh"),          o.required<bool>("available"),
            o.optional<WeatherBounds>("coverage")};
}

JSONValue WeatherModel::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"name", name},
                               {"provider", provider},
                               {"resolution", resolution},
                               {"attribution", attribution},
                               {"licence", licence},
                               {"runAt", runAt},
                               {"startAt", startAt},
                               {"endAt", endAt},
                               {"stepSeconds", stepSeconds},
                               {"fresh", fresh},
                               {"available", available},
                               {"coverage", coverage}});
}

bool WeatherModel::covers(double lat, double lon) const
{
    if (!coverage)
        return true;
    const WeatherBounds &box = *coverage;
    // Written as a negated range test so that a NaN latitude, which fails both comparisons, is
    // rejected too.
    if (!(box.south <= lat && lat <= box.north))
        return false;
    // Longitudes go into [-180, 180); a box may still name 180 as its east limit, so the
    // same meridian is also tried as +180.
    const double normalised = Angle::normalized(lon + 180.0) - 180.0;
    // Longitude 180 folds to −180, which a box from 170 to 180 does not hold; the second
    // candidate, 180, does lie in it.
    const double candidates[] = {normalised, normalised + 360.0};
    for (const double l : candidates) {
        const bool inside = box.west <= box.east ? (box.west <= l && l <= box.east)
                                                 : (l >= box.west || l <= box.east); // crosses the antimeridian
        // The limit drops the second candidate unless it is exactly 180. Without it, longitude 0
        // would also be tried as 360 and pass the test of a box from 170 to −170.
        if (inside && l <= 180.0)
            return true;
    }
    return false;
}

WeatherCatalog WeatherCatalog::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("snapshot"), o.required<std::vector<WeatherModel>>("models")};
}

JSONValue WeatherCatalog::toJSON() const
{
    return JSONEncode::object({{"snapshot", snapshot}, {"models", JSONEncode::value(models)}});
}

size_t qHash(const WeatherBounds &bounds, size_t seed)
{
    return qHashMulti(seed, bounds.south, bounds.west, bounds.north, bounds.east);
}

// Equal models must hash alike, so only what operator== compares may be mixed in. Each call passes
// its result on as the next seed.
size_t qHash(const WeatherModel &model, size_t seed)
{
    seed = qHashMulti(seed, model.id, model.name, model.provider, model.resolution, model.attribution, model.licence);
    seed = qHashMulti(seed, model.runAt, model.startAt, model.endAt, model.stepSeconds, model.fresh, model.available);
    // Whether a box exists is mixed in by itself, so that no coverage and a box of zeros feed
    // different input to the hash.
    seed = qHashMulti(seed, model.coverage.has_value());
    return model.coverage ? qHash(*model.coverage, seed) : seed;
}
