#pragma once

// Twelve hours of sailing at one reading a second, shared by the performance benches: the
// analysed samples the pictures paint and the raw readings the sessions store hands out.
#include "Performance/PerfReadings.h"
#include "Performance/PerfSamples.h"

#include <cmath>
#include <vector>

namespace PerfBench {

inline constexpr int kSamples = 43'200;

/** Twelve hours of beating up and running down a bay, the speed moving across the colour bands. */
inline const std::vector<PerfSample> &samples()
{
    static const std::vector<PerfSample> samples = [] {
        std::vector<PerfSample> list;
        list.reserve(kSamples);
        double lat = 47.6;
        double lng = -3.4;
        for (int i = 0; i < kSamples; ++i) {
            PerfSample s;
            s.t = 1.75e12 + i * 1000.0;
            const bool upwind = (i / 1800) % 2 == 0;
            const double heading = (upwind ? 0.7 : 2.4) + ((i / 240) % 2 ? 0.9 : -0.9) * (upwind ? 1 : 0.3);
            lat += std::cos(heading) * 3e-5;
            lng += std::sin(heading) * 4.5e-5;
            s.lat = lat;
            s.lng = lng;
            s.sog = 6 + std::sin(i / 97.0);
            s.tws = 14 + std::sin(i / 800.0) * 3;
            s.twa = upwind ? 42 : 150;
            s.target = 6.4;
            s.pct = *s.sog / 6.4 * 100;
            s.pos = upwind ? PerfPointOfSail::upwind : PerfPointOfSail::downwind;
            list.push_back(s);
        }
        return list;
    }();
    return samples;
}

/** Twelve hours of raw readings (one a second) of a finished outing, as the sessions store hands them. */
inline const std::vector<PerfPoint> &readings()
{
    static const std::vector<PerfPoint> points = [] {
        std::vector<PerfPoint> list;
        list.reserve(kSamples);
        for (const PerfSample &sample : samples()) {
            PerfPoint p;
            p.t = sample.t;
            p.lat = sample.lat;
            p.lng = sample.lng;
            p.sog = sample.sog;
            p.cog = sample.pos == PerfPointOfSail::upwind ? 40.0 : 190.0;
            p.tws = sample.tws;
            p.twd = 0;
            list.push_back(p);
        }
        return list;
    }();
    return points;
}

} // namespace PerfBench
