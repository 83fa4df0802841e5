/*
 * Holds the table of route metrics and turns a RouteInstant into the text and colour of one of
 * them. The key ties the parts together: it is what the setting stores, what the table is searched
 * by, and what value() and colorHex() compare, so a new table entry has no text until value()
 * handles its key. Helpers first discard absent and non-finite numbers, then apply the format of
 * that kind of value.
 */
#include "Waypoints/RouteMetric.h"

#include "Core/Angle.h"
#include "Core/Fmt.h"
#include "Navigation/NavMath.h"
#include "Waypoints/NavStyle.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// NaN and infinity are folded into "absent", so the formatters have one condition to test.
std::optional<double> metricFinite(std::optional<double> value)
{
    return value && std::isfinite(*value) ? value : std::nullopt;
}

std::optional<QString> metricDecimal(std::optional<double> value)
{
    if (!metricFinite(value))
        return std::nullopt;
    return Fmt::decimal(value, 1);
}

std::optional<QString> metricDirection(std::optional<double> value)
{
    if (!metricFinite(value))
        return std::nullopt;
    // Rounding can reach a full turn, and the remainder brings it back: 359.7 rounds to 360 and is
    // shown as "000".
    const double rounded = std::fmod(std::round(Angle::normalized(*value)), 360.0);
    return QString::asprintf("%03d", int(rounded));
}

// The sign is dropped, so -42.4 becomes "42"; a caller that needs the side has to add it.
std::optional<QString> metricMagnitude(std::optional<double> value)
{
    if (!metricFinite(value))
        return std::nullopt;
    return QString::asprintf("%.0f", std::round(std::abs(*value)));
}

// The French text is both the lookup key and what Qt returns when no translation is found, so
// editing it detaches existing translations.
QString metricText(const char *french)
{
    return QCoreApplication::translate("RouteMetric", french);
}

} // namespace

const std::vector<RouteMetric> &RouteMetric::all()
{
    // Built on the first call and kept from then on; a translator must be installed before that
    // call for its captions to appear here.
    static const std::vector<RouteMetric> kMetrics{
        {QStringLiteral("sog"), QStringLiteral("SOG"), QStringLiteral("kn")},
        {QStringLiteral("tws"), QStringLiteral("TWS"), QStringLiteral("kn")},
        {QStringLiteral("gust"), metricText("Rafale"), QStringLiteral("kn")},
        {QStringLiteral("twa"), QStringLiteral("TWA"), QStringLiteral("°")},
        {QStringLiteral("wave"), metricText("Mer"), QStringLiteral("m")},
        {QStringLiteral("cog"), QStringLiteral("COG"), QStringLiteral("°")},
        {QStringLiteral("cap"), metricText("Cap"), QStringLiteral("°")},
        {QStringLiteral("stw"), QStringLiteral("STW"), QStringLiteral("kn")},
        {QStringLiteral("twd"), QStringLiteral("TWD"), QStringLiteral("°")},
        {QStringLiteral("awa"), QStringLiteral("AWA"), QStringLiteral("°")},
        {QStringLiteral("aws"), QStringLiteral("AWS"), QStringLiteral("kn")},
        {QStringLiteral("current"), metricText("Courant"), QStringLiteral("kn")},
        {QStringLiteral("sail"), metricText("Voile"), QString()},
    };
    return kMetrics;
}

QStringList RouteMetric::defaultKeys()
{
    return {QStringLiteral("sog"), QStringLiteral("tws"), QStringLiteral("gust"), QStringLiteral("twa"),
            QStringLiteral("wave")};
}

std::optional<RouteMetric> RouteMetric::byKey(const QString &key)
{
    const auto &metrics = all();
    const auto found = std::find_if(metrics.begin(), metrics.end(), [&](const RouteMetric &m) { return m.key == key; });
    if (found == metrics.end())
        return std::nullopt;
    return *found;
}

QStringList RouteMetric::validKeys(const std::optional<JSONValue> &stored)
{
    const JSONValue::Array *elements = stored ? stored->asArray() : nullptr;
    if (!elements)
        return defaultKeys();
    QStringList keys;
    for (const JSONValue &element : *elements) {
        const auto key = element.asString();
        // Testing against what is already collected keeps the first of repeated keys: "twa",
        // "xyz", "twa", "sog" becomes "twa", "sog".
        if (key && byKey(*key) && !keys.contains(*key))
            keys.append(*key);
    }
    // The cut comes after the filtering, so unknown or repeated keys do not use up places.
    return keys.mid(0, kMaxKeys);
}

std::optional<QString> RouteMetric::value(const RouteInstant &r) const
{
    if (key == u"sog")
        return metricDecimal(r.sogKn);
    if (key == u"tws")
        return metricDecimal(r.twsKn);
    if (key == u"gust")
        return metricDecimal(r.gustKn);
    if (key == u"wave")
        return metricDecimal(r.waveM);
    if (key == u"stw")
        return metricDecimal(r.stwKn);
    if (key == u"aws")
        return metricDecimal(r.awsKn);
    if (key == u"current")
        return metricDecimal(r.currentKn);
    if (key == u"twa")
        return metricMagnitude(r.twaDeg);
    if (key == u"cog")
        return metricDirection(r.cogDeg);
    if (key == u"cap")
        return metricDirection(r.capDeg);
    if (key == u"twd")
        return metricDirection(r.twdFromDeg);
    if (key == u"awa") {
        const auto magnitude = metricMagnitude(r.awaDeg);
        if (!magnitude)
            return std::nullopt;
        // Zero counts as the positive side: 0 gives "0 T" and -35.2 gives "35 B". The angle can be
        // dereferenced because a magnitude exists only when it is present.
        return *magnitude + metricText(*r.awaDeg >= 0 ? " T" : " B");
    }
    if (key == u"sail") {
        // Without a true wind speed nothing is shown, not even the engine; after that the engine
        // takes precedence over a sail name.
        if (!r.detailed)
            return std::nullopt;
        if (r.engine)
            return metricText("Moteur");
        return r.sail ? *r.sail : metricText("Voile");
    }
    return std::nullopt;
}

std::optional<QString> RouteMetric::colorHex(const RouteInstant &r) const
{
    // The value is filtered before `band` is called, so the colour functions receive only finite
    // numbers.
    const auto color = [](std::optional<double> v, QString (*band)(double)) -> std::optional<QString> {
        if (!metricFinite(v))
            return std::nullopt;
        return band(*v);
    };
    if (key == u"sog")
        return color(r.sogKn, NavStyle::sogColor);
    if (key == u"tws")
        return color(r.twsKn, NavStyle::windColor);
    if (key == u"gust")
        return color(r.gustKn, NavStyle::windColor);
    if (key == u"current")
        return color(r.currentKn, NavStyle::currentColor);
    return std::nullopt;
}
