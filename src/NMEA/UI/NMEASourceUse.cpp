/*
 * Records the candidate in the settings, switches the position source to NMEA, then connects the
 * link, in that order.
 */
#include "NMEA/UI/NMEASourceUse.h"

#include "NMEA/GPS/GPSSourceStore.h"
#include "NMEA/GPS/NMEASourcePreferences.h"
#include "NMEA/Net/NMEAConnectionManager.h"

#include <QtCore/QSettings>

void NMEASourceUse::takeIntoUse(const NMEASourceCandidate &candidate, QSettings &settings,
                                GPSSourceStore &positionSource, NMEAConnectionManager &link)
{
    NMEASourcePreferences::remember(settings, candidate);
    positionSource.setSource(GPSSourceStore::Source::Nmea);
    link.connectTo(candidate);
}

NMEASourceUse::Action NMEASourceUse::programAction()
{
    // Captures nothing: the settings and shared objects are obtained at each call, not when the
    // action is created.
    return [](const NMEASourceCandidate &candidate) {
        QSettings settings;
        takeIntoUse(candidate, settings, GPSSourceStore::shared(), NMEAConnectionManager::shared());
    };
}
