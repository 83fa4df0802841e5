/*
 * Turns a routing model name, a playback time and the page's weather catalogue into the state of
 * the map's wind layer and the argument object of its command. The layer function maps the routing
 * model to a map model, finds that model's catalogue entry, reads its forecast range and then
 * decides display, message and frame. Each call works from its arguments alone and keeps nothing
 * between calls. The message and the arguments are filled on both return paths, so a caller can
 * send the command even before a catalogue exists.
 */
#include "Routing/Map/RtMapWeather.h"

#include "Core/JSONFinite.h"
#include "Routing/RoutingCatalog.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The French literal is itself the lookup key, so rewording a message detaches it from its
// translations; Qt returns the literal when no translation is found.
QString weatherText(const char *french)
{
    return QCoreApplication::translate("RtMapWeather", french);
}

/** The integer part of a download time as decimal text; "0" for none. */
QString offlineKey(const JSONValue &offline)
{
    const std::optional<double> at = JSONFinite::member(&offline, "downloadedAt");
    if (!at)
        return u"0"_s;
    // The fraction is cut, not rounded: 1500.9 gives "1500". Converting a double outside qint64's
    // range is undefined in C++, and that range ends near 9.22e18, so larger magnitudes are
    // printed straight from the double, without an exponent.
    const double whole = std::trunc(*at);
    if (whole >= 9.2e18 || whole <= -9.2e18)
        return QString::number(whole, 'f', 0);
    return QString::number(qint64(whole));
}

} // namespace

// A selected route that names no model doesn't end the search; it falls through to the saved model
// and then to the first chosen one.
QString RtMapWeather::routingModelId(const RtOptimizedRoute *selected, const std::optional<QString> &savedModel,
                                     const std::vector<QString> &chosen)
{
    if (selected && selected->weatherModel)
        return *selected->weatherModel;
    if (savedModel)
        return *savedModel;
    if (!chosen.empty())
        return chosen.front();
    return u"ecmwf_ifs"_s;
}

// With a range of 0 to 6,000,000 ms, a time of 5,400,000 is 1.5 hours, rounds to 2 hours
// (7,200,000) and is held at 6,000,000, so a held frame need not fall on a whole hour. The maximum
// is taken last, so start wins if end lies before it.
double RtMapWeather::frameTime(double timeMs, double start, double end)
{
    const double hour = std::round(timeMs / kHourMs) * kHourMs;
    return std::max(std::min(hour, end), start);
}

RtMapWeather::Layer RtMapWeather::layer(const std::optional<JSONValue> &catalog, const QString &routingModel, double timeMs,
                                        bool show)
{
    Layer layer;
    if (!catalog) {
        layer.message = weatherText("Chargement des modèles…");
        layer.arguments = JSONValue::object({{"snapshot", ""}, {"layer", "wind"}, {"time", nullptr}, {"active", false}});
        return layer;
    }
    // From here on a catalogue exists, even if its content proves unusable; that case ends in the
    // "Modèle indisponible" message, not the loading one.
    layer.catalogued = true;
    const QString mapModel = RoutingCatalog::mapModelId(routingModel);
    const JSONValue *inner = (*catalog)["catalog"];
    if (inner && !inner->asObject())
        inner = nullptr;
    const JSONValue *entry = nullptr;
    if (const JSONValue *models = inner ? (*inner)["models"] : nullptr; models && models->asArray()) {
        for (const JSONValue &model : *models->asArray()) {
            const JSONValue *id = model.asObject() ? model["id"] : nullptr;
            // An id that is not a string yields an empty optional, which never equals the filled
            // one, so such entries are passed over. The first match wins.
            if (id && id->asString() == std::optional<QString>(mapModel)) {
                entry = &model;
                break;
            }
        }
    }
    QString snapshot;
    if (const JSONValue *value = inner ? (*inner)["snapshot"] : nullptr; value && value->asString())
        snapshot = *value->asString();

    // the playback time of an unreadable point lies before every model's range
    const double t = std::isfinite(timeMs) ? timeMs : -std::numeric_limits<double>::max();
    double start = 0;
    double end = 0;
    bool available = false;
    if (entry) {
        // The range opens at the first of these three times that is readable, and at 0 without
        // one. A missing end also counts as 0.
        start = JSONFinite::member(entry, "dataStartAt").value_or(
            JSONFinite::member(entry, "runAt").value_or(JSONFinite::member(entry, "startAt").value_or(0)));
        end = JSONFinite::member(entry, "endAt").value_or(0);
        // An entry without a layers array is taken to have wind; an array that is present must
        // name it.
        bool hasWind = true;
        if (const JSONValue *layers = (*entry)["layers"]; layers && layers->asArray()) {
            hasWind = std::any_of(layers->asArray()->begin(), layers->asArray()->end(),
                                  [](const JSONValue &name) { return name.asString() == std::optional<QString>(u"wind"_s); });
        }
        const JSONValue *flag = (*entry)["available"];
        available = flag && flag->asBool() == std::optional<bool>(true) && hasWind;
        if (const JSONValue *name = (*entry)["name"]; name && name->asString())
            layer.modelName = *name->asString();
        layer.runAt = JSONFinite::member(entry, "runAt");
        layer.frameTime = frameTime(t, start, end);
    }
    // Both bounds are included, and the test uses the playback time, not the held frame. Ten
    // minutes past the end, the frame is held at the end but the layer is not displayed.
    const bool inRange = start <= t && t <= end;
    layer.displayed = show && available && inRange;
    // Availability is tested first because without an entry both bounds are 0 and the range means
    // nothing. The messages don't depend on show: a layer that is merely switched off gets none.
    if (!available)
        layer.message = weatherText("Modèle indisponible pour la carte. Choisissez un autre modèle.");
    else if (!inRange)
        layer.message = weatherText("Cette date est hors des prévisions disponibles pour ce modèle.");

    JSONValue::Object arguments{{u"snapshot"_s, snapshot},
                                {u"model"_s, mapModel},
                                {u"layer"_s, "wind"},
                                {u"active"_s, layer.displayed},
                                {u"time"_s, layer.frameTime ? JSONValue(*layer.frameTime) : JSONValue(nullptr)},
                                {u"particles"_s, true},
                                {u"visible"_s, layer.displayed},
                                // the screen's "Météo de la zone" card is the legend
                                {u"legend"_s, false}};
    // Both offline members are left out unless the catalogue has a non-null offline value. The key
    // follows the download time, so a later download gives another key.
    if (const JSONValue *offline = inner ? (*inner)["offline"] : nullptr; offline && !offline->isNull()) {
        arguments[u"offline"_s] = true;
        arguments[u"offlineKey"_s] = offlineKey(*offline);
    }
    layer.arguments = JSONValue(std::move(arguments));
    return layer;
}
