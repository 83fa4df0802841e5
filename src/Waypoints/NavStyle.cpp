#include "Waypoints/NavStyle.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

struct StyleBand
{
    double upper; // exclusive
    const char *key;
};

constexpr std::array<StyleBand, 5> kStyleWindBands{
    {{4, "calm"}, {8, "light"}, {15, "moderate"}, {22, "fresh"}, {30, "strong"}}};
constexpr std::array<StyleBand, 4> kStyleSogBands{{{2, "sog_0_2"}, {4, "sog_2_4"}, {6, "sog_4_6"}, {8, "sog_6_8"}}};
constexpr std::array<StyleBand, 5> kStyleSailingBands{
    {{60, "close_hauled"}, {85, "close_reach"}, {110, "beam_reach"}, {140, "broad_reach"}, {170, "deep_reach"}}};

template<size_t N>
QString styleBandKey(const std::array<StyleBand, N> &bands, const char *last, double value)
{
    for (const StyleBand &band : bands) {
        if (value < band.upper)
            return QString::fromLatin1(band.key);
    }
    return QString::fromLatin1(last); // also a value that is not a number
}

QString styleBandColor(const QString &key)
{
    return NavStyle::distributionColors().value(key);
}

struct StyleSymbol
{
    const char16_t *color;
    const char *label; // UTF-8, the key of its translation
    const char16_t *image;
};

const StyleSymbol &styleSymbol(WaypointSymbol symbol)
{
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
    return kSymbols[index < kSymbols.size() ? index : 0];
}

} // namespace

QString NavStyle::hslHex(double h, double s, double l)
{
    const double c = s * (1 - std::abs(2 * l - 1));
    const double x = c * (1 - std::abs(std::fmod(h / 60, 2.0) - 1));
    const double m = l - c / 2;
    double r = c, g = 0, b = x;
    if (h < 60)
        r = c, g = x, b = 0;
    else if (h < 120)
        r = x, g = c, b = 0;
    else if (h < 180)
        r = 0, g = c, b = x;
    else if (h < 240)
        r = 0, g = x, b = c;
    else if (h < 300)
        r = x, g = 0, b = c;
    const auto channel = [m](double value) {
        const double scaled = std::round((m + value) * 255);
        return std::isfinite(scaled) ? int(std::clamp(scaled, 0.0, 255.0)) : 0;
    };
    return QString::asprintf("#%02x%02x%02x", channel(r), channel(g), channel(b));
}

QString NavStyle::routeColorHex(const QString &routeId)
{
    std::uint32_t hash = 0;
    for (const QChar unit : routeId)
        hash = hash * 31 + unit.unicode(); // wraps modulo 2^32
    // The magnitude of the hash read as a signed 32-bit number (so -2^31 gives 2^31).
    const std::uint32_t magnitude = (hash & 0x80000000u) ? ~hash + 1 : hash;
    return hslHex(double(magnitude % 330 + 15), 0.42, 0.58);
}

QString NavStyle::windColor(double knots)
{
    return styleBandColor(styleBandKey(kStyleWindBands, "near_gale", knots));
}

QString NavStyle::sogColor(double knots)
{
    return styleBandColor(styleBandKey(kStyleSogBands, "sog_8_plus", knots));
}

QString NavStyle::currentColor(double knots)
{
    static constexpr std::array<std::pair<double, const char16_t *>, 5> kBands{
        {{0.25, u"#878f98"}, {0.5, u"#92c5fe"}, {1.0, u"#40b3d3"}, {1.5, u"#5cb98b"}, {2.0, u"#d39541"}}};
    for (const auto &[upper, color] : kBands) {
        if (knots < upper)
            return QString::fromUtf16(color);
    }
    return QStringLiteral("#eb7c93");
}

QString NavStyle::sailingColor(bool engine, double twa)
{
    if (engine)
        return QString::fromUtf16(kEngineColor);
    return styleBandColor(styleBandKey(kStyleSailingBands, "running", twa));
}

std::optional<QString> NavStyle::pointOfSailLabel(std::optional<bool> engine, std::optional<double> twa)
{
    static constexpr std::array<std::pair<double, const char *>, 5> kLabels{{
        {60, QT_TRANSLATE_NOOP("NavStyle", "Près")},
        {85, QT_TRANSLATE_NOOP("NavStyle", "Bon plein")},
        {110, QT_TRANSLATE_NOOP("NavStyle", "Travers")},
        {140, QT_TRANSLATE_NOOP("NavStyle", "Largue")},
        {170, QT_TRANSLATE_NOOP("NavStyle", "Grand largue")},
    }};
    if (!twa || !std::isfinite(*twa))
        return std::nullopt;
    if (engine.value_or(false))
        return QCoreApplication::translate("NavStyle", "Moteur");
    const double angle = std::abs(*twa);
    for (const auto &[upper, label] : kLabels) {
        if (angle < upper)
            return QCoreApplication::translate("NavStyle", label);
    }
    return QCoreApplication::translate("NavStyle", "Vent arrière");
}

QString NavStyle::distributionLabel(const RouteDistributionItem &item)
{
    static const QHash<QString, const char *> kLabels{
        {QStringLiteral("close_hauled"), QT_TRANSLATE_NOOP("NavStyle", "Près · < 60°")},
        {QStringLiteral("close_reach"), QT_TRANSLATE_NOOP("NavStyle", "Bon plein · 60–85°")},
        {QStringLiteral("beam_reach"), QT_TRANSLATE_NOOP("NavStyle", "Travers · 85–110°")},
        {QStringLiteral("broad_reach"), QT_TRANSLATE_NOOP("NavStyle", "Largue · 110–140°")},
        {QStringLiteral("deep_reach"), QT_TRANSLATE_NOOP("NavStyle", "Grand largue · 140–170°")},
        {QStringLiteral("running"), QT_TRANSLATE_NOOP("NavStyle", "Vent arrière · 170–180°")},
        {QStringLiteral("calm"), QT_TRANSLATE_NOOP("NavStyle", "Calme · 0–4 kn")},
        {QStringLiteral("light"), QT_TRANSLATE_NOOP("NavStyle", "Petit temps · 4–8 kn")},
        {QStringLiteral("moderate"), QT_TRANSLATE_NOOP("NavStyle", "Modéré · 8–15 kn")},
        {QStringLiteral("fresh"), QT_TRANSLATE_NOOP("NavStyle", "Soutenu · 15–22 kn")},
        {QStringLiteral("strong"), QT_TRANSLATE_NOOP("NavStyle", "Frais · 22–30 kn")},
        {QStringLiteral("near_gale"), QT_TRANSLATE_NOOP("NavStyle", "Fort · 30 kn et +")},
        {QStringLiteral("sog_8_plus"), QT_TRANSLATE_NOOP("NavStyle", "8 kn et +")},
        {QStringLiteral("sail:Hors plage"), QT_TRANSLATE_NOOP("NavStyle", "Hors plage")},
    };
    if (const char *label = kLabels.value(item.key, nullptr))
        return QCoreApplication::translate("NavStyle", label);
    return item.label;
}

const QHash<QString, QString> &NavStyle::distributionColors()
{
    static const QHash<QString, QString> kColors{
        {QStringLiteral("close_hauled"), QStringLiteral("#5ea7f7")},
        {QStringLiteral("close_reach"), QStringLiteral("#40b3d3")},
        {QStringLiteral("beam_reach"), QStringLiteral("#5cb98b")},
        {QStringLiteral("broad_reach"), QStringLiteral("#8fb163")},
        {QStringLiteral("deep_reach"), QStringLiteral("#c0a042")},
        {QStringLiteral("running"), QStringLiteral("#e38a50")},
        {QStringLiteral("calm"), QStringLiteral("#878f98")},
        {QStringLiteral("light"), QStringLiteral("#92c5fe")},
        {QStringLiteral("moderate"), QStringLiteral("#40b3d3")},
        {QStringLiteral("fresh"), QStringLiteral("#5cb98b")},
        {QStringLiteral("strong"), QStringLiteral("#d39541")},
        {QStringLiteral("near_gale"), QStringLiteral("#eb7c93")},
        {QStringLiteral("sog_0_2"), QStringLiteral("#878f98")},
        {QStringLiteral("sog_2_4"), QStringLiteral("#92c5fe")},
        {QStringLiteral("sog_4_6"), QStringLiteral("#40b3d3")},
        {QStringLiteral("sog_6_8"), QStringLiteral("#5cb98b")},
        {QStringLiteral("sog_8_plus"), QStringLiteral("#8fb163")},
    };
    return kColors;
}

QString NavStyle::symbolColorHex(WaypointSymbol symbol)
{
    return QString::fromUtf16(styleSymbol(symbol).color);
}

QString NavStyle::symbolLabel(WaypointSymbol symbol)
{
    return QCoreApplication::translate("NavStyle", styleSymbol(symbol).label);
}

QString NavStyle::symbolImage(WaypointSymbol symbol)
{
    return QString::fromUtf16(styleSymbol(symbol).image);
}
