/*
 * Checks one sentence step by step and hands it to the handler chosen by the last three characters
 * of its address. Each check ends the call before the store is touched. The handler gets the split
 * fields together with a context that bundles the store, talker, type, source name and time. Only
 * a sentence whose handler returns true is then counted in the store.
 */
#include "NMEA/Parser/NMEA0183Parser.h"

#include "NMEA/Model/NMEAChecksum.h"
#include "NMEA/Model/NMEALineAssembler.h"
#include "NMEA/Model/NMEAText.h"
#include "NMEA/Parser/NMEAEnvironmentSentences.h"
#include "NMEA/Parser/NMEAMotionSentences.h"
#include "NMEA/Parser/NMEAPositionSentences.h"
#include "NMEA/Parser/NMEARouteSentences.h"
#include "NMEA/Parser/NMEASentenceContext.h"
#include "NMEA/Parser/NMEATransducerSentences.h"
#include "NMEA/Store/BoatDataStore.h"

#include <array>

namespace {

using Handler = bool (*)(const NMEAFields &, const NMEASentenceContext &);

struct Route
{
    // Views a string literal, which lives as long as the program, so the table owns no text.
    QStringView type;
    Handler handler;
};

using namespace NMEAPositionSentences;
using namespace NMEAMotionSentences;
using namespace NMEAEnvironmentSentences;
using namespace NMEATransducerSentences;
using namespace NMEARouteSentences;

// The talker plays no part here: GPRMC, GNRMC and IIRMC all go to the RMC handler.
const std::array<Route, 33> kRoutes = {{
    {u"RMC", parseRMC}, {u"GGA", parseGGA}, {u"GNS", parseGNS}, {u"GLL", parseGLL},
    {u"GSA", parseGSA}, {u"GSV", parseGSV}, {u"ZDA", parseZDA}, {u"VTG", parseVTG},
    {u"VHW", parseVHW}, {u"VBW", parseVBW}, {u"HDT", parseHDT}, {u"HDM", parseHDM},
    {u"HDG", parseHDG}, {u"ROT", parseROT}, {u"MWV", parseMWV}, {u"MWD", parseMWD},
    {u"VWR", [](const NMEAFields &f, const NMEASentenceContext &c) { return parseVWRT(f, c, false); }},
    {u"VWT", [](const NMEAFields &f, const NMEASentenceContext &c) { return parseVWRT(f, c, true); }},
    {u"DPT", parseDPT},
    {u"DBS", [](const NMEAFields &f, const NMEASentenceContext &c) { return parseDepthTriplet(f, c, 2); }},
    {u"DBT", [](const NMEAFields &f, const NMEASentenceContext &c) { return parseDepthTriplet(f, c, 1); }},
    {u"DBK", [](const NMEAFields &f, const NMEASentenceContext &c) { return parseDepthTriplet(f, c, 0); }},
    {u"MTW", parseMTW}, {u"MDA", parseMDA}, {u"XDR", parseXDR}, {u"RSA", parseRSA},
    {u"RPM", parseRPM}, {u"VLW", parseVLW}, {u"XTE", parseXTE}, {u"RMB", parseRMB},
    {u"APB", parseAPB}, {u"BWC", parseBWC}, {u"BWR", parseBWC},
}};

// Linear search with an exact, case-sensitive match: "rmc" finds nothing and gives null, which the
// caller must test before calling.
Handler handlerFor(QStringView type)
{
    for (const Route &route : kRoutes) {
        if (route.type == type)
            return route.handler;
    }
    return nullptr;
}

} // namespace

bool NMEA0183Parser::parse(QStringView sentence, BoatDataStore &store, NMEAInstant now, const QString &source)
{
    const QStringView text = NMEALineAssembler::stripTagBlock(sentence.trimmed());
    if (text.isEmpty() || text[0] != u'$' || !NMEAText::standsAlone(text, 0))
        return false;
    if (NMEAChecksum::isValid(text) == false)
        return false; // a sentence without any checksum has nothing to fail and goes on
    const NMEAFields fields = NMEASentence::splitBody(text);
    const QStringView address = fields[0];
    // The length test has to come first, since address[0], last(3) and the two talker characters
    // all rely on it. "GPRMC" passes and splits into talker "GP" and type "RMC".
    if (NMEAText::characterCount(address) < 5 || address[0] == u'P')
        return false; // too short for talker and type, or a maker's proprietary sentence
    const Handler handler = handlerFor(address.last(3));
    if (!handler)
        return false;
    const QString talker = NMEAText::firstCharacters(address, 2).toString();
    // A receiver may change its talker from one sentence to the next (GN, GP): its connection
    // still names one source.
    const NMEASentenceContext context{store, talker, address.last(3).toString(),
                                      source.isEmpty() ? talker : source, now};
    if (!handler(fields, context))
        return false;
    // Comes after the handler because a refused sentence must not be counted. True does not mean
    // that a value was written: a sentence marked void, or one whose values lost the arbitration,
    // is counted too.
    store.noteSentence(context.type, context.talker);
    return true;
}
