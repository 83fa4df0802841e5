#pragma once

#include "NMEA/Parser/NMEASentenceContext.h"

/**
 * Handlers of the course, speed, heading, rate-of-turn and rudder sentences: VTG, VHW, VBW,
 * HDT, HDM, HDG, ROT and RSA. Each returns false, writing nothing, when the sentence is too
 * short or its one value does not read; otherwise it writes what it may and returns true.
 */
namespace NMEAMotionSentences {
bool parseVTG(const NMEAFields &f, const NMEASentenceContext &c);
bool parseVHW(const NMEAFields &f, const NMEASentenceContext &c);
bool parseVBW(const NMEAFields &f, const NMEASentenceContext &c);
bool parseHDT(const NMEAFields &f, const NMEASentenceContext &c);
bool parseHDM(const NMEAFields &f, const NMEASentenceContext &c);
bool parseHDG(const NMEAFields &f, const NMEASentenceContext &c);
bool parseROT(const NMEAFields &f, const NMEASentenceContext &c);
bool parseRSA(const NMEAFields &f, const NMEASentenceContext &c);
} // namespace NMEAMotionSentences
