/*
 * Picks the colours for KPI values and arrows: a colour text is parsed, for values after being
 * made readable on the background, and then passes through the palette, which may put its ink in
 * its place.
 */
#include "Kpis/KpiColors.h"

#include "Design/Color.h"
#include "Kpis/KpiMath.h"

#include <QtCore/QCoreApplication>

QColor KpiColors::kpi(const QString &hex, bool dark)
{
    return Color::fromHex(KpiMath::readableColor(hex, dark));
}

QColor KpiColors::color(const QString &hex, ThemeStore::ColorScheme scheme, const PLPalette &palette,
                        PLThemePreference preference)
{
    // Either one is enough: the dark theme counts as dark even under a light scheme.
    const bool dark = scheme == ThemeStore::ColorScheme::Dark || preference == PLThemePreference::Dark;
    return palette.ownColorOr(kpi(hex, dark), palette.ink);
}

QColor KpiColors::color(const QString &hex, ThemeStore::ColorScheme scheme, const PLPalette &palette)
{
    // Reads the preference on each call, so a colour kept by the caller does not follow a theme
    // change.
    return color(hex, scheme, palette, ThemeStore::shared().preference());
}

QColor KpiColors::trend(KpiTrend trend, bool speed, const PLPalette &palette)
{
    // Left and right fall through to blue even when `speed` is set.
    const char16_t *hex = speed && trend == KpiTrend::up ? u"#10b981" : speed && trend == KpiTrend::down ? u"#f43f5e"
                                                                                                       : u"#0ea5e9";
    return palette.ownColorOr(Color::fromHex(hex), palette.ink);
}

QString KpiColors::trendLabel(KpiTrend trend)
{
    switch (trend) {
    case KpiTrend::up:
        return QCoreApplication::translate("KpiColors", "Tendance en hausse");
    case KpiTrend::down:
        return QCoreApplication::translate("KpiColors", "Tendance en baisse");
    case KpiTrend::left:
        return QCoreApplication::translate("KpiColors", "Tendance vers la gauche");
    case KpiTrend::right:
        return QCoreApplication::translate("KpiColors", "Tendance vers la droite");
    }
    return {};
}
