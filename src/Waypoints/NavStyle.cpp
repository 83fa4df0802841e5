/*
 * Turns wind, speeds, sail angles, route ids and waypoint symbols into colour strings and labels.
 * Wind, speed over ground, points of sail and summary buckets are passed on to RtRouteStyle, so a
 * change there shows here too, while the current bands and the symbol table are kept here.
 */
#include "Waypoints/NavStyle.h"

#include "Routing/RtRouteStyle.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

struct StyleSymbol
{
    const char16_t *color;
    const char *label; // UTF-8, the key of its translation
    const char16_t *image;
};

const StyleSymbol &styleSymbol(WaypointSymbol symbol)
{
    // The symbol's numeric value is the row number, so the rows must stay in the order of
    // WaypointSymbol. QT_TRANSLATE_NOOP only marks the text for translation; symbolLabel looks it
    // up.
    static constexpr std::array<StyleSymbol, 8> kSymbols{{
        {u"#005ca8", QT_TRANSLATE_NOOP("NavStyle", "Repère"), u"mappin"},
        {u"#3e4db9", QT_TRANSLATE_NOOP("NavStyle", "Mouillage"), u"anchor"},
        {u"#6141b1", QT_TRANSLATE_NOOP("NavStyle", "Port"), u"sailboat"},
        {u"#006e46", QT_TRANSLATE_NOOP("NavStyle", "Étape"), u"flag"},
        {u"#8f4401", QT_TRANSLATE_NOOP("NavStyle", "Bouée"), u"cone"},
        {u"#aa181e", QT_TRANSLATE_NOOP("NavStyle", "Danger"), u"exclamationmark.triangle"},
        {u"#046a6a", QT_TRANSLATE_NOOP("NavStyle", "Pêche"), u"fish"},
        {u"#715901", QT_TRANSLATE_NOOP("NavStyle", "Favori"), u"star"},
    }};
    const auto index = size_t(symbol);
    // A value past the last row takes row 0. A negative one becomes a huge size_t and ends there
    // too.
    return kSymbols[index < kSymbols.size() ? index : 0];
}

} // namespace

QString NavStyle::hslHex(double h, double s, double l)
{
    return RtRouteStyle::hslHex(h, s, l);
}

QString NavStyle::routeColorHex(const QString &routeId)
{
    // Saturation and lightness are fixed, so routes differ by hue alone.
    return RtRouteStyle::hslHex(RtRouteStyle::traceHue(routeId), 0.42, 0.58);
}

QString NavStyle::windColor(double knots)
{
    return RtRouteStyle::windHex(knots);
}

QString NavStyle::sogColor(double knots)
{
    return RtRouteStyle::sogHex(knots);
}

QString NavStyle::currentColor(double knots)
{
    static constexpr std::array<std::pair<double, const char16_t *>, 5> kBands{
        {{0.25, u"#878f98"}, {0.5, u"#92c5fe"}, {1.0, u"#40b3d3"}, {1.5, u"#5cb98b"}, {2.0, u"#d39541"}}};
    for (const auto &[upper, color] : kBands) {
        // Each bound belongs to the next band: 0.5 knots fails the test against 0.5 and gets
        // "#40b3d3", and 2.0 passes every row and gets the colour below.
        if (knots < upper)
            return QString::fromUtf16(color);
    }
    return QStringLiteral("#eb7c93");
}

QString NavStyle::sailingColor(bool engine, double twa)
{
    if (engine)
        return QString::fromUtf16(kEngineColor);
    // The sign only tells the side of the wind, so -120 and 120 share a colour.
    return RtRouteStyle::distributionColors().value(RtRouteStyle::sailingKey(std::abs(twa)));
}

std::optional<QString> NavStyle::pointOfSailLabel(std::optional<bool> engine, std::optional<double> twa)
{
    if (!twa || !std::isfinite(*twa))
        return std::nullopt;
    if (engine.value_or(false))
        return QCoreApplication::translate("NavStyle", "Moteur");
    return RtRouteStyle::sailingKeyLabel(RtRouteStyle::sailingKey(std::abs(*twa)));
}

QString NavStyle::distributionLabel(const RouteDistributionItem &item)
{
    return RtRouteStyle::distributionLabel(item);
}

const QHash<QString, QString> &NavStyle::distributionColors()
{
    return RtRouteStyle::distributionColors();
}

QString NavStyle::symbolColorHex(WaypointSymbol symbol)
{
    return QString::fromUtf16(styleSymbol(symbol).color);
}

QString NavStyle::symbolLabel(WaypointSymbol symbol)
{
    // The context has to match the one in the table's QT_TRANSLATE_NOOP; otherwise no translation
    // is found and the French source text is returned.
    return QCoreApplication::translate("NavStyle", styleSymbol(symbol).label);
}

QString NavStyle::symbolImage(WaypointSymbol symbol)
{
    return QString::fromUtf16(styleSymbol(symbol).image);
}
