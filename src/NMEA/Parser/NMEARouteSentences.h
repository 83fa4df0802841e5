#pragma once

#include "NMEA/Parser/NMEASentenceContext.h"

/**
 * Handlers of the sentences a chart plotter sends while it navigates to a waypoint: XTE,
 * RMB, APB, BWC and BWR. They set the cross-track error and update the plotter's active
 * waypoint member by member, keeping what a sentence does not carry.
 */
namespace NMEARouteSentences {
bool parseXTE(const NMEAFields &f, const NMEASentenceContext &c);
bool parseRMB(const NMEAFields &f, const NMEASentenceContext &c);
bool parseAPB(const NMEAFields &f, const NMEASentenceContext &c);
/** BWC and BWR, which share their layout. */
bool parseBWC(const NMEAFields &f, const NMEASentenceContext &c);
} // namespace NMEARouteSentences
