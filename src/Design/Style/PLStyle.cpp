/*
 * Registers the style's name with Qt Quick Controls.
 */
#include "Design/Style/PLStyle.h"

#include <QtQuickControls2/QQuickStyle>

void PLStyle::install()
{
    QQuickStyle::setStyle(QString::fromUtf16(kName));
}
