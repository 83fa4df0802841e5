#pragma once

#include "NMEA/Parser/NMEASentenceContext.h"

/**
 * Handlers of the wind, depth, water temperature, weather and distance log sentences: MWV,
 * MWD, VWR, VWT, DPT, DBS, DBT, DBK, MTW, MDA and VLW. Each returns false, writing
 * nothing, when the sentence is too short or unusable as a whole; otherwise it writes what
 * it may and returns true.
 */
namespace NMEAEnvironmentSentences {
bool parseMWV(const NMEAFields &f, const NMEASentenceContext &c);
bool parseMWD(const NMEAFields &f, const NMEASentenceContext &c);
/** VWR (apparent wind) or, with `isTrue`, VWT (true wind). */
bool parseVWRT(const NMEAFields &f, const NMEASentenceContext &c, bool isTrue);
bool parseDPT(const NMEAFields &f, const NMEASentenceContext &c);
/** DBS, DBT or DBK, each with its own priority for the depth. */
bool parseDepthTriplet(const NMEAFields &f, const NMEASentenceContext &c, int priority);
bool parseMTW(const NMEAFields &f, const NMEASentenceContext &c);
bool parseMDA(const NMEAFields &f, const NMEASentenceContext &c);
bool parseVLW(const NMEAFields &f, const NMEASentenceContext &c);
} // namespace NMEAEnvironmentSentences
