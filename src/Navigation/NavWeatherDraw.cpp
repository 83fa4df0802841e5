/*
 * Turns weather state, grid values and station reports into what the map draws: a command for the
 * weather layer with a signature to compare drawings by, an overlay of arrows or barbs, and
 * labelled station features. Grid drawing takes two steps: symbols() picks the nodes that have
 * values and fixes their shape, place and rotation, then symbolsOverlay() writes them straight to
 * a JSON writer without building a property map for each. Arrow icons and colorHex() take their
 * colours from the same threshold tables. Nothing here keeps state between calls.
 */
#include "Navigation/NavWeatherDraw.h"

#include "Core/Angle.h"
#include "Core/JSONWriter.h"
#include "Engine/MapEngine.h"

#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// One colour step. The first row whose limit is greater than the value wins, so the rows of a
// table must run upwards.
struct DrawColorRow
{
    double below;
    const char *color;
};

constexpr DrawColorRow kDrawWindColors[] = {{5, "60a5fa"},  {10, "22c55e"}, {15, "eab308"}, {20, "f97316"},
                                            {25, "dc2626"}, {35, "a21caf"}, {999, "581c87"}};
constexpr DrawColorRow kDrawSeaColors[] = {{0.5, "38bdf8"}, {1, "22c55e"},   {2, "eab308"},
                                           {3, "f97316"},   {4.5, "dc2626"}, {99, "7e22ce"}};
constexpr DrawColorRow kDrawCurrentColors[] = {{0.5, "38bdf8"}, {1, "22c55e"}, {2, "eab308"}, {3, "f97316"}, {99, "dc2626"}};

/** The nearest whole number, halves away from zero, kept within what a label can show. */
qint64 drawRounded(double value)
{
    // Clamped before rounding, because llround has no defined result for a value beyond 64 bits.
    return std::llround(std::clamp(value, -1e15, 1e15));
}

QString drawNumber(double value)
{
    // Seventeen significant digits tell any two different doubles apart, so two times never look
    // equal through rounding.
    return QString::number(value, 'g', 17);
}

/** The arrow colour of a value of the field, six hexadecimal digits. */
const char *drawColor(NavWeatherField field, double value)
{
    const auto pick = [value](const auto &rows) {
        // NaN compares false with each limit and would fall through to the last colour; it takes
        // the first instead.
        if (std::isnan(value))
            return std::begin(rows)->color;
        for (const DrawColorRow &row : rows) {
            // A value equal to a limit belongs to the next step: wind 10 passes the rows 5 and 10
            // and takes "eab308" from the row 15.
            if (row.below > value)
                return row.color;
        }
        // Reached by a value at or above the last limit, such as 999 for wind.
        return std::rbegin(rows)->color;
    };
    switch (field.value()) {
    case NavWeatherField::Case::Current:
        return pick(kDrawCurrentColors);
    case NavWeatherField::Case::Waves:
    case NavWeatherField::Case::Swell:
        return pick(kDrawSeaColors);
    // Gust has no table of its own and is coloured as wind.
    default:
        return pick(kDrawWindColors);
    }
}

/** A short text put together without touching the heap, for the symbols' ids, icons and labels. */
class DrawText
{
public:
    DrawText &add(QStringView text)
    {
        m_units.append(text.utf16(), text.size());
        return *this;
    }
    DrawText &add(const char *latin1)
    {
        // Widened through uchar, so that a byte above 127 does not turn negative where char is
        // signed.
        for (; *latin1; ++latin1)
            m_units.append(char16_t(uchar(*latin1)));
        return *this;
    }
    DrawText &add(qint64 value)
    {
        // The longest 64-bit number takes 20 characters with its sign; the end passed to to_chars
        // is one short to leave room for the terminator, which to_chars does not write.
        char digits[24];
        *std::to_chars(digits, digits + sizeof digits - 1, value).ptr = 0;
        return add(digits);
    }
    // Points into this object: on a chained temporary it holds only until the end of the full
    // expression, so pass it on at once and do not store it.
    [[nodiscard]] QStringView view() const { return {m_units.data(), m_units.size()}; }

private:
    // Up to 48 UTF-16 units lie in the object itself; a longer text still works but moves to the
    // heap.
    QVarLengthArray<char16_t, 48> m_units;
};

bool drawFinite(const NavWeatherBounds &box)
{
    return std::isfinite(box.south) && std::isfinite(box.west) && std::isfinite(box.north) && std::isfinite(box.east);
}

} // namespace

namespace NavWeatherDraw {

QString offlineKey(double downloadedAt)
{
    // Clamping lets NaN through, and casting NaN to an integer is undefined, so non-finite stamps
    // share the key "0".
    if (!std::isfinite(downloadedAt))
        return u"0"_s;
    const double whole = std::trunc(downloadedAt);
    constexpr double kLimit = 9.2e18; // inside the signed 64-bit range
    return QString::number(qint64(std::clamp(whole, -kLimit, kLimit)));
}

Command weatherCommand(const LayerState &state)
{
    // The command is built even when inactive, with empty texts for a model or snapshot that is
    // absent.
    const bool active = state.show && state.model && state.catalog;
    const QString modelId = state.model ? state.model->id : QString();
    const QString snapshot = state.catalog ? state.catalog->snapshot : QString();
    JSONValue::Object command{{u"active"_s, active},
                              {u"layer"_s, state.field.rawValue()},
                              {u"particles"_s, state.mode == NavWeatherVectorMode::Case::Particles},
                              {u"visible"_s, true},
                              {u"snapshot"_s, snapshot},
                              {u"model"_s, modelId},
                              {u"time"_s, state.time ? JSONValue(*state.time) : JSONValue()}};
    // The next time is the entry after the current one: in a timeline 0, 3600, 7200 the time 3600
    // gives 7200. The key is left out when the time is the last entry or does not equal any entry
    // exactly.
    if (state.time) {
        const auto at = std::find(state.timeline.begin(), state.timeline.end(), *state.time);
        if (at != state.timeline.end() && at + 1 != state.timeline.end())
            command[u"nextTime"_s] = *(at + 1);
    }
    const std::optional<NavWeatherCatalog::OfflineMark> offline = state.catalog ? state.catalog->offline : std::nullopt;
    command[u"offline"_s] = offline.has_value();
    if (offline)
        command[u"offlineKey"_s] = offlineKey(offline->downloadedAt);
    // the source counts: the same model and hour drawn live or from the stored weather differ
    const QString source = offline ? offlineKey(offline->downloadedAt) : u"live"_s;
    // The last part is "live" or the download key, so a stored download with another key changes
    // the signature even when model and time stay the same.
    const QString signature = QStringList{active ? u"true"_s : u"false"_s, state.field.rawValue(), modelId,
                                          drawNumber(state.time.value_or(0)), state.mode.rawValue(), snapshot, source}
                                  .join(u'|');
    return {JSONValue(std::move(command)), signature};
}

QString colorHex(NavWeatherField field, double value)
{
    return QString::fromLatin1(drawColor(field, value));
}

std::vector<Symbol> symbols(const NavWeatherGrid &grid, NavWeatherField field, const QString &symbol)
{
    std::vector<Symbol> drawn;
    // Without a row, a column or finite edges no node can be placed, and the result is empty.
    if (grid.columns < 1 || grid.rows < 1 || !drawFinite(grid.bounds))
        return drawn;
    const NavWeatherBounds &box = grid.bounds;
    // Both vectors are read at the same index, so the shorter one sets how many nodes can be
    // drawn.
    const size_t available = std::min(grid.speed.size(), grid.direction.size());
    drawn.reserve(available);
    // Barbs exist for wind and gust only; under "barbs" the other fields come out as labelled
    // arrows.
    const bool barbs = symbol == u"barbs"_s
                       && (field == NavWeatherField::Case::Wind || field == NavWeatherField::Case::Gust);
    // A plain arrow remains for wind under a symbol that is neither "barbs" nor "arrows". When
    // barbs are drawn, this flag has no effect.
    const bool labelled = !(field == NavWeatherField::Case::Wind && symbol != u"arrows"_s);
    const bool current = field == NavWeatherField::Case::Current;
    const Symbol::Shape shape = barbs ? Symbol::Shape::Barb
                                      : (labelled ? Symbol::Shape::LabelledArrow : Symbol::Shape::Arrow);
    // The outer nodes lie on the box edges, so n rows span n − 1 steps: 5 rows from 50 to 54
    // degrees lie 1 degree apart. A single row divides by 1 instead of 0 and lies on the north
    // edge.
    const double dLat = (box.north - box.south) / double(std::max<qint64>(grid.rows - 1, 1));
    const double dLon = (box.east - box.west) / double(std::max<qint64>(grid.columns - 1, 1));
    for (qint64 r = 0; r < grid.rows; ++r) {
        for (qint64 c = 0; c < grid.columns; ++c) {
            // Row 0 is the northern one and columns run eastward: with 4 columns, row 1 and column
            // 2 give node 6.
            const qint64 i = r * grid.columns + c;
            if (size_t(i) >= available)
                return drawn; // nodes run in index order: none further has values
            const std::optional<double> &speed = grid.speed[size_t(i)];
            const std::optional<double> &direction = grid.direction[size_t(i)];
            // A skipped node still uses up its index, so the ids of the remaining symbols do not
            // shift when a gap appears.
            if (!speed || !direction || !std::isfinite(*speed) || !std::isfinite(*direction))
                continue;
            // a barb points where the wind comes from, an arrow where it goes (a current's way already)
            const double rotation = barbs ? *direction : Angle::normalized(current ? *direction : *direction + 180);
            drawn.push_back({{box.north - double(r) * dLat, box.west + double(c) * dLon}, field, shape, i, *speed, rotation});
        }
    }
    return drawn;
}

QByteArray symbolsOverlay(const QString &id, const std::vector<Symbol> &symbols)
{
    // about 230 bytes of text for a labelled arrow, less for the others
    const qsizetype hint = 64 + qsizetype(symbols.size()) * 240;
    return MapEngine::overlayArguments(id, kSymbolsZ, hint, [&symbols](JSONWriter &writer) {
        std::optional<NavWeatherField> prefixField;
        QString prefix;
        bool metres = false;
        writer.beginObject();
        writer.key(u"features");
        writer.beginArray();
        for (const Symbol &symbol : symbols) {
            // Prefix and unit are worked out again only when the field changes, which for a list
            // from symbols() is once; the empty start value makes the first symbol enter here.
            if (prefixField != symbol.field) {
                prefixField = symbol.field;
                prefix = symbol.field.rawValue() + u'-';
                metres = symbol.field.unit() == u"m"_s;
            }
            const bool arrow = symbol.shape != Symbol::Shape::Barb;
            // keys in the order a feature's property map keeps them
            writer.beginObject();
            writer.key(u"geometry");
            GeoFeature::writeGeometry(writer, GeoFeature::Point{symbol.position});
            // The keys run alphabetically at both levels, so a new property goes in at its sorted
            // place, not at the end.
            writer.key(u"properties");
            writer.beginObject();
            writer.key(u"icon");
            // Barb icons go in steps of 5 up to 195: a speed of 12.4 gives 2.48 steps, rounded to
            // 2, hence "plk-barb-10", while 12.5 gives "plk-barb-15".
            if (arrow)
                writer.string(DrawText().add(u"plk-arrow-").add(drawColor(symbol.field, symbol.speed)).view());
            else
                writer.string(DrawText().add(u"plk-barb-").add(std::min<qint64>(5 * drawRounded(symbol.speed / 5), 195)).view());
            writer.key(u"id");
            writer.string(DrawText().add(prefix).add(symbol.node).view());
            if (symbol.shape == Symbol::Shape::LabelledArrow) {
                writer.key(u"label");
                // A field in metres shows 2.34 as "2.3"; the others show 12.6 as "13". The clamp
                // bounds the decimal text at 19 characters, well within the buffer.
                if (metres) {
                    // one decimal, with a point whatever the locale
                    char text[48];
                    *std::to_chars(text, text + sizeof text - 1, std::clamp(symbol.speed, -1e15, 1e15),
                                   std::chars_format::fixed, 1)
                         .ptr = 0;
                    writer.string(DrawText().add(text).view());
                } else {
                    writer.string(DrawText().add(drawRounded(symbol.speed)).view());
                }
                writer.key(u"labelSize");
                writer.number(10);
            }
            writer.key(u"rotation");
            writer.number(symbol.rotation);
            if (arrow) {
                writer.key(u"size");
                writer.number(0.85);
            }
            writer.endObject();
            writer.key(u"type");
            writer.string(u"Feature");
            writer.endObject();
        }
        writer.endArray();
        writer.key(u"type");
        writer.string(u"FeatureCollection");
        writer.endObject();
    });
}

int gridColumns(QSizeF mapSize)
{
    // A width of zero or less counts as 800, so a grid size comes out before the map has one.
    const double width = mapSize.width() > 0 ? mapSize.width() : 800;
    // The upper bound is applied before the cast, since converting a double beyond the range of
    // int is undefined.
    return std::max(6, int(std::min(width / kNodeSpacing, 1e6)));
}

int gridRows(QSizeF mapSize)
{
    const double height = mapSize.height() > 0 ? mapSize.height() : 600;
    // Bounded as the columns are, but with a floor of 5.
    return std::max(5, int(std::min(height / kNodeSpacing, 1e6)));
}

QString stationBox(const NavWeatherBounds &box)
{
    // The order is west, south, east, north, with four decimals; asprintf writes a decimal point
    // whatever the locale, so the commas only separate values.
    return QString::asprintf("%.4f,%.4f,%.4f,%.4f", box.west, box.south, box.east, box.north);
}

GeoFeature stationFeature(const NavWindStation &station)
{
    const bool stale = station.freshness == u"stale"_s;
    // The provider is part of the id, so equal station ids from two providers stay apart.
    JSONValue::Object properties{{u"id"_s, station.provider + u'/' + station.id},
                                 {u"label"_s, QString::number(drawRounded(station.speedMs * kKnotsPerMs))},
                                 {u"labelSize"_s, 11},
                                 {u"labelColor"_s, stale ? u"#64748b"_s : u"#0b1726"_s}};
    // Without a finite direction there is nothing to turn an arrow by: the station becomes a grey
    // dot and keeps its speed label.
    if (station.direction && std::isfinite(*station.direction)) {
        properties[u"icon"_s] = u"arrow"_s;
        // The direction is where the wind comes from and the arrow shows where it goes: 90 points
        // the arrow west.
        properties[u"rotation"_s] = Angle::normalized(*station.direction + 180);
        // Full opacity is for "recent" alone and any other freshness fades, whereas the label
        // turns grey for "stale" alone.
        properties[u"opacity"_s] = station.freshness == u"recent"_s ? JSONValue(1) : JSONValue(0.6);
    } else {
        properties[u"radius"_s] = 5;
        properties[u"color"_s] = u"#64748b"_s;
    }
    return GeoFeature::point(station.lat, station.lon, std::move(properties));
}

std::vector<GeoFeature> stationFeatures(const std::vector<NavWindStation> &stations)
{
    std::vector<GeoFeature> features;
    features.reserve(stations.size());
    for (const NavWindStation &station : stations) {
        // stationFeature() relies on finite numbers for the place and the label, so other stations
        // are dropped here; a missing direction does not drop one.
        if (std::isfinite(station.lat) && std::isfinite(station.lon) && std::isfinite(station.speedMs))
            features.push_back(stationFeature(station));
    }
    return features;
}

std::vector<NavWeatherModel> comparisonModels(const std::vector<NavWeatherModel> &choices, const NavPoint &point)
{
    std::vector<NavWeatherModel> kept;
    for (const NavWeatherModel &model : choices) {
        // The choices keep their order, so the earlier ones win when more than the limit qualify;
        // a model passed over below uses up no place.
        if (kept.size() == kComparisonLimit)
            break;
        if (!model.isAvailable())
            continue;
        if (model.coverage) {
            const NavWeatherBounds &box = *model.coverage;
            // Points on an edge count as inside. The test is a negated "inside", so a NaN
            // coordinate drops the model; a model without coverage skips the test and is kept.
            if (!(box.south <= point.lat && point.lat <= box.north && box.west <= point.lon && point.lon <= box.east))
                continue;
        }
        kept.push_back(model);
    }
    return kept;
}

} // namespace NavWeatherDraw
