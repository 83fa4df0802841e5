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
    if (preference == PLThemePreference::NightRed)
        return palette.ink;
    return kpi(hex, scheme == ThemeStore::ColorScheme::Dark || preference == PLThemePreference::Dark);
}

QColor KpiColors::color(const QString &hex, ThemeStore::ColorScheme scheme, const PLPalette &palette)
{
    return color(hex, scheme, palette, ThemeStore::shared().preference());
}

QColor KpiColors::trend(KpiTrend trend, bool speed, const PLPalette &palette, PLThemePreference preference)
{
    if (preference == PLThemePreference::NightRed)
        return palette.ink;
    if (speed && trend == KpiTrend::up)
        return Color::fromHex(u"#10b981");
    if (speed && trend == KpiTrend::down)
        return Color::fromHex(u"#f43f5e");
    return Color::fromHex(u"#0ea5e9");
}

QColor KpiColors::trend(KpiTrend trend, bool speed, const PLPalette &palette)
{
    return KpiColors::trend(trend, speed, palette, ThemeStore::shared().preference());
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
