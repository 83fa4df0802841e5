/*
 * Turns a profile object into a boat's six administrative texts and back under the same keys;
 * decode fills the struct by position, so its reads must keep the order in which the header
 * declares the fields.
 */
#include "Core/VesselIdentity.h"

#include "Core/JSONEncode.h"

VesselIdentity VesselIdentity::decode(const JSONDecode::Object &o)
{
    const QString none;
    return {o.lenient<QString>("registration", none), o.lenient<QString>("callSign", none),
            o.lenient<QString>("homePort", none),     o.lenient<QString>("flag", none),
            o.lenient<QString>("vesselType", none),   o.lenient<QString>("lengthM", none)};
}

JSONValue VesselIdentity::toJSON() const
{
    return JSONEncode::object({{"registration", registration},
                               {"callSign", callSign},
                               {"homePort", homePort},
                               {"flag", flag},
                               {"vesselType", vesselType},
                               {"lengthM", lengthM}});
}
