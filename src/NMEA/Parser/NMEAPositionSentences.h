#pragma once

#include "NMEA/Parser/NMEASentenceContext.h"

/**
 * Handlers of the satellite position, fix quality and time sentences: RMC, GGA, GNS, GLL,
 * GSA, GSV and ZDA. Each returns false, writing nothing, when the sentence is too short or
 * unusable as a whole; otherwise it writes what it may and returns true.
 */
namespace NMEAPositionSentences {
bool parseRMC(const NMEAFields &f, const NMEASentenceContext &c);
bool parseGGA(const NMEAFields &f, const NMEASentenceContext &c);
bool parseGNS(const NMEAFields &f, const NMEASentenceContext &c);
bool parseGLL(const NMEAFields &f, const NMEASentenceContext &c);
bool parseGSA(const NMEAFields &f, const NMEASentenceContext &c);
bool parseGSV(const NMEAFields &f, const NMEASentenceContext &c);
bool parseZDA(const NMEAFields &f, const NMEASentenceContext &c);
} // namespace NMEAPositionSentences
