#include "Navigation/NavigationModel.h"

#include "Navigation/NavScreenLayout.h"

void NavigationModel::setPadding(double right, double bottom, double left, double top)
{
    send(QStringLiteral("setPadding"), NavScreenInsets{top, bottom, left, right}.json());
}
