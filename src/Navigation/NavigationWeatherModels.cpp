/*
 * Turns the weather replies of the map page into value types and back, and answers the questions
 * asked of a forecast model: how much of a view it covers, how large its area is and at which
 * times it has data. Fields and vector modes are small enum wrappers whose texts come from two
 * constant tables indexed by the enum value. The decode() and toJSON() pairs use the same keys, so
 * a key renamed in one must be renamed in the other. Area and coverage share the longitude
 * helpers, which unwrap boxes that cross the antimeridian.
 */
#include "Navigation/NavigationWeatherModels.h"

#include "Core/JSONEncode.h"
#include "Shared/NavText.h"

#include <QtCore/QHashFunctions>

#include <algorithm>
#include <cmath>

namespace {

// One row of the field table. The strings are null-terminated UTF-16 literals, copied into a
// QString only when an accessor asks for them.
struct NavWeatherFieldInfo
{
    const char16_t *rawValue;
    const char16_t *label;
    const char16_t *unit;
    bool isMarine;
    const char16_t *preferenceGroup;
    const char16_t *systemImage;
};

// Rows must stand in the order of NavWeatherField::Case, since the lookup uses the enum value as
// index: Case::Swell is 3 and finds the "swell" row. A new case needs its row at the same position
// and an entry in allCases().
constexpr NavWeatherFieldInfo kNavWeatherFields[] = {
    {u"wind", u"Vent", u"kn", false, u"weather", u"wind"},
    {u"gust", u"Rafales", u"kn", false, u"weather", u"tornado"},
    {u"waves", u"Vagues", u"m", true, u"waves", u"water.waves"},
    {u"swell", u"Houle", u"m", true, u"waves", u"waveform.path"},
    {u"current", u"Courant", u"kn", true, u"current", u"arrow.right"},
};

struct NavWeatherModeInfo
{
    const char16_t *rawValue;
    const char16_t *label;
};

// Same rule as the field table: row order follows NavWeatherVectorMode::Case, so Case::Arrows,
// value 2, finds "arrows".
constexpr NavWeatherModeInfo kNavWeatherModes[] = {
    {u"particles", u"Particules"},
    {u"barbs", u"Barbules GRIB"},
    {u"arrows", u"Flèches colorées"},
};

const NavWeatherFieldInfo &navWeatherFieldInfo(NavWeatherField field)
{
    // The index is not checked against the table size; it relies on the enum and the table having
    // the same length.
    return kNavWeatherFields[int(field.value())];
}

const NavWeatherModeInfo &navWeatherModeInfo(NavWeatherVectorMode mode)
{
    return kNavWeatherModes[int(mode.value())];
}

constexpr double kWholeGlobeDegrees = 360;

// The eastern limit of a box as an unwrapped longitude: a box whose west lies east of its
// east crosses the antimeridian, and its east is read one turn further. A box wider than
// the globe (a view zoomed out over several copies of the world) is the whole globe.
double navUnwrappedEast(const NavWeatherBounds &box)
{
    // A box from west 170 to east -170 gets east 190, which makes it 20 degrees wide. Equal limits
    // are a box of no width, not a full turn.
    const double east = box.east >= box.west ? box.east : box.east + kWholeGlobeDegrees;
    // West -200 and east 400 span 600 degrees, so the east is cut to 160. The cap to one turn also
    // lets navLongitudeOverlap() manage with two copies of the view.
    return east - box.west > kWholeGlobeDegrees ? box.west + kWholeGlobeDegrees : east;
}

// The overlap in longitude of two boxes on the circle: the covered interval against the
// copies of the view that lie within one turn of it, so that unwrapped longitudes (a view
// from 175° to 185°) meet a box given between -180° and 180°. One of the two shifts is zero
// whenever the boxes already meet as given, so plain boxes overlap exactly as subtracted.
double navLongitudeOverlap(const NavWeatherBounds &covered, const NavWeatherBounds &view)
{
    const double coveredEast = navUnwrappedEast(covered);
    const double viewEast = navUnwrappedEast(view);
    // Whole turns from the covered west to the view's west. Shifting back by that many puts the
    // view's west within the turn that starts at the covered west; the second shift puts it one
    // turn further left. As neither box is wider than a turn, no other copy can overlap.
    const double turns = std::floor((view.west - covered.west) / kWholeGlobeDegrees);
    double overlap = 0;
    // Both copies can count. Covered -180 to 180 and view 175 to 185 give turns 0: unshifted they
    // share 175 to 180, shifted by -360 they share -180 to -175, so the overlap is 5 + 5 = 10.
    for (const double shift : {-turns * kWholeGlobeDegrees, -(turns + 1) * kWholeGlobeDegrees}) {
        const double west = std::max(covered.west, view.west + shift);
        const double east = std::min(coveredEast, viewEast + shift);
        // Copies that miss the covered box come out with west beyond east; adding them would
        // subtract from the sum.
        if (west < east)
            overlap += east - west;
    }
    return overlap;
}

// A series with its gaps as nulls.
JSONValue weatherSeriesJSON(const std::vector<std::optional<double>> &series)
{
    JSONValue::Array array;
    array.reserve(series.size());
    // Every gap keeps its place as a null, because the series are matched to times or grid nodes
    // by index; dropping one would shift all later values.
    for (const std::optional<double> &value : series)
        array.push_back(value ? JSONValue(*value) : JSONValue());
    return JSONValue(std::move(array));
}

} // namespace

std::optional<NavWeatherField> NavWeatherField::fromRawValue(QStringView rawValue)
{
    // The comparison is case-sensitive: "wind" is found, "Wind" is not.
    for (const NavWeatherField field : allCases()) {
        if (rawValue == QStringView(navWeatherFieldInfo(field).rawValue))
            return field;
    }
    return std::nullopt;
}

const std::array<NavWeatherField, 5> &NavWeatherField::allCases()
{
    static const std::array<NavWeatherField, 5> cases = {Case::Wind, Case::Gust, Case::Waves, Case::Swell,
                                                         Case::Current};
    return cases;
}

QString NavWeatherField::rawValue() const { return QString::fromUtf16(navWeatherFieldInfo(*this).rawValue); }
QString NavWeatherField::label() const { return QString::fromUtf16(navWeatherFieldInfo(*this).label); }
QString NavWeatherField::unit() const { return QString::fromUtf16(navWeatherFieldInfo(*this).unit); }
bool NavWeatherField::isMarine() const { return navWeatherFieldInfo(*this).isMarine; }
QString NavWeatherField::preferenceGroup() const { return QString::fromUtf16(navWeatherFieldInfo(*this).preferenceGroup); }
QString NavWeatherField::systemImage() const { return QString::fromUtf16(navWeatherFieldInfo(*this).systemImage); }

size_t qHash(NavWeatherField field, size_t seed)
{
    // Equal fields share a raw value, so they hash alike as QHash requires, and the table's raw
    // values are all different.
    return qHash(field.rawValue(), seed);
}

std::optional<NavWeatherVectorMode> NavWeatherVectorMode::fromRawValue(QStringView rawValue)
{
    for (const NavWeatherVectorMode mode : allCases()) {
        if (rawValue == QStringView(navWeatherModeInfo(mode).rawValue))
            return mode;
    }
    return std::nullopt;
}

const std::array<NavWeatherVectorMode, 3> &NavWeatherVectorMode::allCases()
{
    static const std::array<NavWeatherVectorMode, 3> cases = {Case::Particles, Case::Barbs, Case::Arrows};
    return cases;
}

QString NavWeatherVectorMode::rawValue() const { return QString::fromUtf16(navWeatherModeInfo(*this).rawValue); }
QString NavWeatherVectorMode::label() const { return QString::fromUtf16(navWeatherModeInfo(*this).label); }

size_t qHash(NavWeatherVectorMode mode, size_t seed)
{
    return qHash(mode.rawValue(), seed);
}

NavWeatherModel NavWeatherModel::decode(const JSONDecode::Object &o)
{
    // The values fill the struct by position, so their order must be that of the members in the
    // header. Swapping two of the same type, such as provider and resolution, would still compile
    // and silently mix them up.
    return {o.required<QString>("id"),
            o.required<QString>("name"),
            o.optional<QString>("provider"),
            o.optional<QString>("resolution"),
            o.optional<QString>("attribution"),
            o.optional<QString>("licence"),
            o.optional<double>("runAt"),
            o.optional<double>("nextRunAt"),
            o.required<double>("startAt"),
            o.required<double>("endAt"),
            o.required<double>("stepSeconds"),
            o.optional<bool>("fresh"),
            o.optional<bool>("available"),
            o.optional<std::vector<QString>>("layers"),
            o.optional<NavWeatherBounds>("coverage"),
            o.optional<bool>("late"),
            o.optional<bool>("degraded")};
}

JSONValue NavWeatherModel::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"name", name},
                               {"provider", provider},
                               {"resolution", resolution},
                               {"attribution", attribution},
                               {"licence", licence},
                               {"runAt", runAt},
                               {"nextRunAt", nextRunAt},
                               {"startAt", startAt},
                               {"endAt", endAt},
                               {"stepSeconds", stepSeconds},
                               {"fresh", fresh},
                               {"available", available},
                               {"layers", layers},
                               {"coverage", coverage},
                               {"late", late},
                               {"degraded", degraded}});
}

double NavWeatherModel::area() const
{
    if (!coverage)
        return 180.0 * kWholeGlobeDegrees;
    // Plain degrees, with no correction for latitude: 10 south to 10 north and west 170 to east
    // -170 is 20 × 20 = 400. Unwrapping the east keeps the width of such a box positive.
    return (coverage->north - coverage->south) * (navUnwrappedEast(*coverage) - coverage->west);
}

bool NavWeatherModel::supports(NavWeatherField field) const
{
    // An empty list differs from an absent one: it supports no field at all.
    return !layers || std::ranges::find(*layers, field.rawValue()) != layers->end();
}

double NavWeatherModel::coverageOf(const NavWeatherBounds &view) const
{
    // A model without coverage answers 1 for every view, whatever the view's size.
    if (!coverage)
        return 1;
    const double south = std::max(coverage->south, view.south);
    const double north = std::min(coverage->north, view.north);
    const double width = navLongitudeOverlap(*coverage, view);
    // Boxes that only touch along an edge share no area and count as not covered.
    if (!(width > 0 && south < north))
        return 0;
    // Shared area over the view's area. Coverage 0 to 10 east, 40 to 50 north against a view 5 to
    // 15 east, 45 to 55 north shares 5 × 5 of 100, so 0.25. The tiny floor keeps the divisor above
    // zero.
    return width * (north - south) / std::max((navUnwrappedEast(view) - view.west) * (view.north - view.south), 1e-9);
}

std::vector<double> NavWeatherModel::timeline(double backfillHours) const
{
    constexpr double kHourMs = 3'600'000;
    // A step of 900 s is raised to one hour, while 10800 s stays at three. A zero or negative step
    // also becomes an hour, which guarantees that the loop below advances.
    const double step = std::max(stepSeconds * 1000, kHourMs);
    const double anchor = runAt.value_or(startAt);
    // Backfill can reach before the model's start but not before the anchor, as the grid begins
    // there.
    double t = std::max(anchor, startAt - backfillHours * kHourMs);
    const double remainder = std::fmod(std::fmod(t - anchor, step) + step, step);
    // Rounds up to the next grid time. With the run at 0 h, start at 6 h, a step of 3 h and 2 h of
    // backfill, t is 4 h, the remainder is 1 h and the first time becomes 6 h.
    if (remainder != 0)
        t += step - remainder;
    std::vector<double> times;
    // The end itself is kept when it falls on the grid. If the first time already lies after the
    // end, the list stays empty.
    for (; t <= endAt && times.size() < kTimelineLimit; t += step)
        times.push_back(t);
    return times;
}

// Covers the members that the defaulted equality compares. Any normalisation added to equality
// must be repeated here, or equal models could hash differently.
size_t qHash(const NavWeatherModel &model, size_t seed)
{
    using NavText::hashNumber;
    seed = qHashMulti(seed, model.id, model.name, NavText::hash(model.provider), NavText::hash(model.resolution),
                      NavText::hash(model.attribution), NavText::hash(model.licence));
    seed = qHashMulti(seed, hashNumber(model.runAt), hashNumber(model.nextRunAt), hashNumber(model.startAt),
                      hashNumber(model.endAt), hashNumber(model.stepSeconds));
    // The value and its presence are both hashed, because value_or(false) alone would give an
    // absent flag and a false one the same hash although they compare unequal.
    seed = qHashMulti(seed, model.fresh.value_or(false), model.fresh.has_value(), model.available.value_or(false),
                      model.available.has_value(), model.layers.has_value());
    if (model.layers)
        seed = qHashRange(model.layers->begin(), model.layers->end(), seed);
    seed = qHashMulti(seed, model.coverage.has_value(), model.late.value_or(false), model.late.has_value(),
                      model.degraded.value_or(false), model.degraded.has_value());
    return model.coverage ? qHash(*model.coverage, seed) : seed;
}

NavWeatherCatalog::OfflineMark NavWeatherCatalog::OfflineMark::decode(const JSONDecode::Object &o)
{
    return {o.required<double>("downloadedAt"), o.required<QString>("snapshot")};
}

JSONValue NavWeatherCatalog::OfflineMark::toJSON() const
{
    return JSONEncode::object({{"downloadedAt", downloadedAt}, {"snapshot", snapshot}});
}

NavWeatherCatalog NavWeatherCatalog::decode(const JSONDecode::Object &o)
{
    // marineModels stays optional so that a reply without the key remains distinct from one with
    // an empty map.
    return {o.required<QString>("snapshot"), o.required<std::vector<NavWeatherModel>>("models"),
            o.optional<std::map<QString, std::vector<NavWeatherModel>>>("marineModels"),
            o.optional<OfflineMark>("offline")};
}

JSONValue NavWeatherCatalog::toJSON() const
{
    return JSONEncode::object({{"snapshot", snapshot},
                               {"models", JSONEncode::value(models)},
                               {"marineModels", marineModels},
                               {"offline", offline}});
}

NavWeatherCatalogResponse NavWeatherCatalogResponse::decode(const JSONDecode::Object &o)
{
    return {o.required<NavWeatherCatalog>("catalog"), o.optional<bool>("servingOffline")};
}

JSONValue NavWeatherCatalogResponse::toJSON() const
{
    return JSONEncode::object({{"catalog", catalog}, {"servingOffline", servingOffline}});
}

NavWeatherGrid NavWeatherGrid::decode(const JSONDecode::Object &o)
{
    // Speed and direction must be present as arrays, but their elements may be null: [5.2, null,
    // 6.1] gives three entries with the middle one empty.
    return {o.optional<QString>("model"),
            o.optional<double>("time"),
            o.required<NavWeatherBounds>("bounds"),
            o.required<qint64>("columns"),
            o.required<qint64>("rows"),
            o.optional<QString>("units"),
            o.required<std::vector<std::optional<double>>>("speed"),
            o.required<std::vector<std::optional<double>>>("direction")};
}

JSONValue NavWeatherGrid::toJSON() const
{
    return JSONEncode::object({{"model", model},
                               {"time", time},
                               {"bounds", bounds},
                               {"columns", columns},
                               {"rows", rows},
                               {"units", units},
                               {"speed", weatherSeriesJSON(speed)},
                               {"direction", weatherSeriesJSON(direction)}});
}

NavWeatherPointSeries NavWeatherPointSeries::decode(const JSONDecode::Object &o)
{
    using Series = std::vector<std::optional<double>>;
    // The time axis and the wind, wave and swell series are required even if they hold only nulls;
    // only the current series may be missing as a whole.
    return {o.optional<QString>("snapshot"),
            o.optional<QString>("model"),
            o.optional<QString>("marineModel"),
            o.required<std::vector<double>>("time"),
            o.required<Series>("windSpeed"),
            o.required<Series>("windDirection"),
            o.required<Series>("windGusts"),
            o.required<Series>("waveHeight"),
            o.required<Series>("swell"),
            o.optional<Series>("currentSpeed")};
}

JSONValue NavWeatherPointSeries::toJSON() const
{
    // The optional series is converted only when present, so an absent one is passed on as absent
    // and not as an empty array.
    return JSONEncode::object({{"snapshot", snapshot},
                               {"model", model},
                               {"marineModel", marineModel},
                               {"time", JSONEncode::value(time)},
                               {"windSpeed", weatherSeriesJSON(windSpeed)},
                               {"windDirection", weatherSeriesJSON(windDirection)},
                               {"windGusts", weatherSeriesJSON(windGusts)},
                               {"waveHeight", weatherSeriesJSON(waveHeight)},
                               {"swell", weatherSeriesJSON(swell)},
                               {"currentSpeed", currentSpeed ? std::optional(weatherSeriesJSON(*currentSpeed)) : std::nullopt}});
}
