#pragma once

#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"
#include "Kpis/KpiTrend.h"

#include <QtCore/QString>
#include <QtGui/QColor>

/**
 * The colours of a KPI's value and trend arrow in a palette: in night red, which draws no own
 * colours, the palette's ink. The value's form without a theme preference reads that of
 * ThemeStore::shared(), main thread; the others are pure.
 */
namespace KpiColors {

/** The colour of "#rrggbb" made readable on a dark or light background; magenta for a text that is no colour. */
[[nodiscard]] QColor kpi(const QString &hex, bool dark);

/**
 * The value colour of a KPI colour text: the colour made readable on the background (dark with
 * a dark scheme or the dark theme), or the palette's ink where it draws no own colours.
 */
[[nodiscard]] QColor color(const QString &hex, ThemeStore::ColorScheme scheme, const PLPalette &palette,
                           PLThemePreference preference);
[[nodiscard]] QColor color(const QString &hex, ThemeStore::ColorScheme scheme, const PLPalette &palette);

/** The arrow colour: green up and red down for a speed, blue otherwise; the palette's ink in night red. */
[[nodiscard]] QColor trend(KpiTrend trend, bool speed, const PLPalette &palette);

/** What assistive technologies say for the arrow ("Tendance en hausse" …). */
[[nodiscard]] QString trendLabel(KpiTrend trend);

} // namespace KpiColors
