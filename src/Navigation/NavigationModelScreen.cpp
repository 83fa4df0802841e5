/*
 * Keeps the map's edge padding as JSON and sends that value to the map.
 */
#include "Navigation/NavigationModel.h"

#include "Navigation/NavScreenLayout.h"

void NavigationModel::setPadding(double right, double bottom, double left, double top)
{
    // The insets take top, bottom, left, right, a different order from this method's parameters.
    m_padding = NavScreenInsets{top, bottom, left, right}.json();
    send(QStringLiteral("setPadding"), *m_padding);
}
