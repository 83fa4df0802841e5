#include "Routing/RtRouteStyle.h"

#include "Core/Angle.h"
#include "Core/HslColor.h"
#include "Routing/Wire/RoutingVocabulary.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

QString rtStyleText(const char *french)
{
    return QCoreApplication::translate("RtRouteStyle", french);
}

} // namespace

double RtRouteStyle::traceHue(const QString &routeId)
{
    std::uint32_t hash = 0;
    for (const QChar unit : routeId)
        hash = hash * 31 + unit.unicode(); // wraps modulo 2^32
    // The magnitude of the hash read as a signed 32-bit number (so -2^31 gives 2^31).
    const std::uint32_t magnitude = (hash & 0x80000000u) ? ~hash + 1 : hash;
    return double(magnitude % 330 + 15);
}

QString RtRouteStyle::hslHex(double hue, double saturation, double lightness)
{
    return HslColor::hex(hue, saturation, lightness);
}

QString RtRouteStyle::laneHex(double hue)
{
    constexpr double kLuminance = 0.21;
    double low = 0, high = 1;
    for (int step = 0; step < 24; ++step) {
        const double middle = (low + high) / 2;
        // the luminance of the colour as written, its channels rounded to bytes
        const auto [red, green, blue] = HslColor::channels(hue, 0.6, middle);
        (HslColor::relativeLuminance(red / 255.0, green / 255.0, blue / 255.0) < kLuminance ? low : high) = middle;
    }
    return hslHex(hue, 0.6, low);
}

QString RtRouteStyle::traceHex(size_t slot, bool dark)
{
    // blue, orange, purple, red, cyan, slate, pink: night red tells the first six apart by their roles
    static const std::array<QString, kTraceColorCount> kLight{u"#1d4ed8"_s, u"#9a4506"_s, u"#7e22ce"_s, u"#b91c1c"_s,
                                                              u"#155e75"_s, u"#374151"_s, u"#be185d"_s};
    static const std::array<QString, kTraceColorCount> kDark{u"#60a5fa"_s, u"#fbbf24"_s, u"#c084fc"_s, u"#f87171"_s,
                                                             u"#22d3ee"_s, u"#cbd5e1"_s, u"#f472b6"_s};
    return (dark ? kDark : kLight)[slot % kTraceColorCount];
}

std::map<QString, size_t> RtRouteStyle::traceSlots(const std::vector<QString> &ids, const std::map<QString, size_t> &held)
{
    std::map<QString, size_t> slots;
    std::vector<size_t> uses(kTraceColorCount, 0);
    for (const QString &id : ids) {
        if (const auto found = held.find(id); found != held.end() && !slots.contains(id)) {
            slots[id] = found->second;
            ++uses[found->second % kTraceColorCount];
        }
    }
    for (const QString &id : ids) {
        if (slots.contains(id))
            continue;
        // the least used slot, the lowest first: every colour once before any twice
        const auto least = std::min_element(uses.begin(), uses.end());
        const size_t slot = size_t(least - uses.begin());
        slots[id] = slot;
        ++*least;
    }
    return slots;
}

QString RtRouteStyle::currentHex(double knots)
{
    static const QString kColors[] = {u"#878f98"_s, u"#0277f8"_s, u"#2586a0"_s,
                                      u"#3b8963"_s, u"#a77027"_s, u"#e13b5e"_s};
    static constexpr double kLimits[] = {0.25, 0.5, 1.0, 1.5, 2.0};
    for (size_t band = 0; band < std::size(kLimits); ++band) {
        if (knots < kLimits[band])
            return kColors[band];
    }
    return kColors[5];
}

QString RtRouteStyle::sailingKey(double twa)
{
    return RoutingVocabulary::kSailingBands.key(twa);
}

QString RtRouteStyle::windHex(double knots)
{
    return distributionColors().value(RoutingVocabulary::kWindBands.key(knots));
}

QString RtRouteStyle::sogHex(double knots)
{
    return distributionColors().value(RoutingVocabulary::kSogBands.key(knots));
}

QString RtRouteStyle::sailingKeyLabel(const QString &key)
{
    static const QHash<QString, const char *> kLabels{
        {QStringLiteral("close_hauled"), QT_TRANSLATE_NOOP("RtRouteStyle", "Près")},
        {QStringLiteral("close_reach"), QT_TRANSLATE_NOOP("RtRouteStyle", "Bon plein")},
        {QStringLiteral("beam_reach"), QT_TRANSLATE_NOOP("RtRouteStyle", "Travers")},
        {QStringLiteral("broad_reach"), QT_TRANSLATE_NOOP("RtRouteStyle", "Largue")},
        {QStringLiteral("deep_reach"), QT_TRANSLATE_NOOP("RtRouteStyle", "Grand largue")},
    };
    return rtStyleText(kLabels.value(key, QT_TRANSLATE_NOOP("RtRouteStyle", "Vent arrière")));
}

QString RtRouteStyle::sailingPointLabel(const RtRoutePoint &point)
{
    if (point.engine)
        return rtStyleText("Moteur");
    return sailingKeyLabel(sailingKey(point.twaDeg));
}

QString RtRouteStyle::distributionLabel(const RouteDistributionItem &item)
{
    static const QHash<QString, const char *> kLabels{
        {QStringLiteral("close_hauled"), QT_TRANSLATE_NOOP("RtRouteStyle", "Près · < 60°")},
        {QStringLiteral("close_reach"), QT_TRANSLATE_NOOP("RtRouteStyle", "Bon plein · 60–85°")},
        {QStringLiteral("beam_reach"), QT_TRANSLATE_NOOP("RtRouteStyle", "Travers · 85–110°")},
        {QStringLiteral("broad_reach"), QT_TRANSLATE_NOOP("RtRouteStyle", "Largue · 110–140°")},
        {QStringLiteral("deep_reach"), QT_TRANSLATE_NOOP("RtRouteStyle", "Grand largue · 140–170°")},
        {QStringLiteral("running"), QT_TRANSLATE_NOOP("RtRouteStyle", "Vent arrière · 170–180°")},
        {QStringLiteral("calm"), QT_TRANSLATE_NOOP("RtRouteStyle", "Calme · 0–4 kn")},
        {QStringLiteral("light"), QT_TRANSLATE_NOOP("RtRouteStyle", "Petit temps · 4–8 kn")},
        {QStringLiteral("moderate"), QT_TRANSLATE_NOOP("RtRouteStyle", "Modéré · 8–15 kn")},
        {QStringLiteral("fresh"), QT_TRANSLATE_NOOP("RtRouteStyle", "Soutenu · 15–22 kn")},
        {QStringLiteral("strong"), QT_TRANSLATE_NOOP("RtRouteStyle", "Frais · 22–30 kn")},
        {QStringLiteral("near_gale"), QT_TRANSLATE_NOOP("RtRouteStyle", "Fort · 30 kn et +")},
        {QStringLiteral("sog_8_plus"), QT_TRANSLATE_NOOP("RtRouteStyle", "8 kn et +")},
        {QStringLiteral("sail:Hors plage"), QT_TRANSLATE_NOOP("RtRouteStyle", "Hors plage")},
    };
    if (const char *label = kLabels.value(item.key, nullptr))
        return rtStyleText(label);
    return item.label;
}

const QHash<QString, QString> &RtRouteStyle::distributionColors()
{
    // every band's bars, lines and labels stand 3:1 or more on white and on the dark panels
    static const QHash<QString, QString> kColors{
        {QStringLiteral("close_hauled"), QStringLiteral("#0c78f0")},
        {QStringLiteral("close_reach"), QStringLiteral("#2586a0")},
        {QStringLiteral("beam_reach"), QStringLiteral("#3b8963")},
        {QStringLiteral("broad_reach"), QStringLiteral("#688442")},
        {QStringLiteral("deep_reach"), QStringLiteral("#917930")},
        {QStringLiteral("running"), QStringLiteral("#c2601f")},
        {QStringLiteral("calm"), QStringLiteral("#878f98")},
        {QStringLiteral("light"), QStringLiteral("#0277f8")},
        {QStringLiteral("moderate"), QStringLiteral("#2586a0")},
        {QStringLiteral("fresh"), QStringLiteral("#3b8963")},
        {QStringLiteral("strong"), QStringLiteral("#a77027")},
        {QStringLiteral("near_gale"), QStringLiteral("#e13b5e")},
        {QStringLiteral("sog_0_2"), QStringLiteral("#767f8a")},
        {QStringLiteral("sog_2_4"), QStringLiteral("#297ee0")},
        {QStringLiteral("sog_4_6"), QStringLiteral("#2389a5")},
        {QStringLiteral("sog_6_8"), QStringLiteral("#2f8e5f")},
        {QStringLiteral("sog_8_plus"), QStringLiteral("#658934")},
    };
    return kColors;
}
