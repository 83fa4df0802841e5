// The navigation model: the sheets opened from the map.
#include "Navigation/NavigationModel.h"

#include "Navigation/NavUIState.h"

void NavigationModel::continueToWindy(bool dontAsk)
{
    if (dontAsk)
        NavUIState::setFlag(kWindyInstallDismissedKey, true);
    setShowWindyInstall(false);
    startOpenWindy();
}
