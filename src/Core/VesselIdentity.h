#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

/**
 * The six administrative texts of a boat that the logbook's PDF exports print, kept by the
 * account server as part of the vessel's logbook profile. Reading is tolerant: a member that
 * is missing, null or not a text reads as the empty text, and every other key of the profile
 * is ignored, so a profile object always decodes. Writing gives all six keys as texts.
 */
struct VesselIdentity
{
    QString registration;
    QString callSign;
    QString homePort;
    QString flag;
    QString vesselType;
    /** The length in metres as typed ("11,2"): never read as a number. */
    QString lengthM;

    static VesselIdentity decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const VesselIdentity &, const VesselIdentity &) = default;
};
