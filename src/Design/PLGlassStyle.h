#pragma once

#include "Design/PLPalette.h"

#include <QtCore/QObject>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

/**
 * The colours of a glass surface in one theme, drawn in this order: a translucent fill that
 * stands in for a blur (no live blur: it costs frames over the map), the night-red tint, and
 * a 1-point border.
 */
struct PLGlassStyle
{
    Q_GADGET
    QML_VALUE_TYPE(plGlassStyle)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor tint MEMBER tint CONSTANT)
    Q_PROPERTY(QColor stroke MEMBER stroke CONSTANT)

public:
    QColor fill;
    QColor tint;
    QColor stroke;

    /** Opacity of the theme's canvas colour in the fill. */
    static constexpr double kFillOpacity = 0.72;
    /** Opacity of the night glass tint over the fill. */
    static constexpr double kNightTintOpacity = 0.55;
    /** Opacity of the palette's line colour in the border. */
    static constexpr double kStrokeOpacity = 0.9;

    /** The glass of `theme`: untinted in light and dark, tinted dark red in night red. */
    [[nodiscard]] static PLGlassStyle resolve(PLTheme theme);

    friend bool operator==(const PLGlassStyle &, const PLGlassStyle &) = default;
};
