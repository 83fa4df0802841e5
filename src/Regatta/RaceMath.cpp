#include "Regatta/RaceMath.h"

#include "Core/Angle.h"
#include "Core/Fmt.h"
#include "Core/HslColor.h"
#include "Navigation/NavMath.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool earlier(const RaceTrackPoint &a, const RaceTrackPoint &b)
{
    return a.timestamp < b.timestamp;
}

/**
 * Sorts the points by time, stably (of equal times the later in the walk stays last): the
 * held points are already one ascending run and a poll adds another, so the ascending runs
 * are merged rather than the whole list sorted again.
 */
void sortByTime(std::vector<RaceTrackPoint> &points)
{
    const auto begin = points.begin();
    std::vector<qsizetype> runs{0};
    for (qsizetype i = 1; i < qsizetype(points.size()); ++i) {
        if (earlier(points[size_t(i)], points[size_t(i - 1)]))
            runs.push_back(i);
    }
    runs.push_back(qsizetype(points.size()));
    while (runs.size() > 2) {
        std::vector<qsizetype> merged{0};
        for (size_t r = 0; r + 2 < runs.size(); r += 2) {
            std::inplace_merge(begin + runs[r], begin + runs[r + 1], begin + runs[r + 2], earlier);
            merged.push_back(runs[r + 2]);
        }
        if (runs.size() % 2 == 0) // an odd run count leaves the last run for the next round
            merged.push_back(runs.back());
        runs = std::move(merged);
    }
}

/** Keeps the last point of each run of equal times (the one the walk met last). */
void keepLastOfEachTime(std::vector<RaceTrackPoint> &points)
{
    size_t kept = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i + 1 < points.size() && points[i + 1].timestamp == points[i].timestamp)
            continue;
        if (kept != i)
            points[kept] = std::move(points[i]);
        ++kept;
    }
    points.resize(kept);
}

/** Visits the fixes of the window [until − minutes, until]; none for no track. */
template<typename Visit>
void forWindow(const RaceTrack *track, double minutes, double until, Visit &&visit)
{
    if (!track)
        return;
    const double from = until - minutes * 60000;
    for (const RaceTrackPoint &point : track->points) {
        if (point.timestamp >= from && point.timestamp <= until)
            visit(point);
    }
}

/** Code units compared as Unicode scalar values: surrogates (the planes past the first) sort after U+FFFF. */
bool scalarLess(const QString &a, const QString &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x == y)
            continue;
        if (x >= 0xD800 && y >= 0xD800) {
            x = x >= 0xE000 ? char16_t(x - 0x800) : char16_t(x + 0x2000);
            y = y >= 0xE000 ? char16_t(y - 0x800) : char16_t(y + 0x2000);
        }
        return x < y;
    }
    return a.size() < b.size();
}

} // namespace

qsizetype RaceMath::pointCap(qsizetype vessels)
{
    return std::clamp<qsizetype>(40000 / std::max<qsizetype>(vessels, 1), 300, 1200);
}

std::vector<qsizetype> RaceMath::thinnedIndexes(qsizetype count, qsizetype cap)
{
    std::vector<qsizetype> indexes;
    if (count <= cap) {
        for (qsizetype i = 0; i < count; ++i)
            indexes.push_back(i);
        return indexes;
    }
    if (cap <= 1)
        return cap == 1 ? std::vector<qsizetype>{0} : indexes;
    indexes.reserve(size_t(cap));
    const double step = double(count - 1) / double(cap - 1);
    for (qsizetype i = 0; i < cap; ++i)
        indexes.push_back(std::min<qsizetype>(qsizetype(std::round(double(i) * step)), count - 1));
    return indexes;
}

std::vector<RaceTrack> RaceMath::merge(const std::vector<RaceTrack> &held, const std::vector<RaceTrack> &fresh)
{
    // Each vessel's tracks in walk order: the held ones, then the fresh ones.
    struct Vessel
    {
        QString id;
        std::vector<const std::vector<RaceTrackPoint> *> parts;
        size_t count = 0;
    };
    std::vector<Vessel> vessels;
    QHash<QString, size_t> placeOf;
    for (const std::vector<RaceTrack> *tracks : {&held, &fresh}) {
        for (const RaceTrack &track : *tracks) {
            auto place = placeOf.constFind(track.vesselId);
            if (place == placeOf.constEnd()) {
                place = placeOf.insert(track.vesselId, vessels.size());
                vessels.push_back({track.vesselId, {}, 0});
            }
            Vessel &vessel = vessels[*place];
            vessel.parts.push_back(&track.points);
            vessel.count += track.points.size();
        }
    }
    const qsizetype cap = pointCap(qsizetype(vessels.size()));
    std::vector<RaceTrack> merged;
    merged.reserve(vessels.size());
    std::vector<RaceTrackPoint> points;
    for (Vessel &vessel : vessels) {
        RaceTrack track{std::move(vessel.id), {}};
        // After a poll the held points are one ascending run and the fresh ones follow it: then
        // the parts are read in place, without gathering them first.
        bool ascending = true;
        const RaceTrackPoint *last = nullptr;
        for (const std::vector<RaceTrackPoint> *part : vessel.parts) {
            for (const RaceTrackPoint &point : *part) {
                if (last && !(last->timestamp < point.timestamp)) {
                    ascending = false;
                    break;
                }
                last = &point;
            }
            if (!ascending)
                break;
        }
        if (ascending) {
            const auto at = [&vessel](size_t index) -> const RaceTrackPoint & {
                for (const std::vector<RaceTrackPoint> *part : vessel.parts) {
                    if (index < part->size())
                        return (*part)[index];
                    index -= part->size();
                }
                Q_UNREACHABLE();
            };
            if (qsizetype(vessel.count) > cap) {
                track.points.reserve(size_t(cap));
                for (const qsizetype index : thinnedIndexes(qsizetype(vessel.count), cap))
                    track.points.push_back(at(size_t(index)));
            } else {
                track.points.reserve(vessel.count);
                for (const std::vector<RaceTrackPoint> *part : vessel.parts)
                    track.points.insert(track.points.end(), part->begin(), part->end());
            }
            merged.push_back(std::move(track));
            continue;
        }
        points.clear();
        points.reserve(vessel.count);
        for (const std::vector<RaceTrackPoint> *part : vessel.parts)
            points.insert(points.end(), part->begin(), part->end());
        sortByTime(points);
        keepLastOfEachTime(points);
        if (qsizetype(points.size()) > cap) {
            track.points.reserve(size_t(cap));
            for (const qsizetype index : thinnedIndexes(qsizetype(points.size()), cap))
                track.points.push_back(points[size_t(index)]);
        } else {
            track.points = points;
        }
        merged.push_back(std::move(track));
    }
    return merged;
}

std::optional<RaceTrackPoint> RaceMath::point(const RaceTrack *track, double time)
{
    if (!track || track->points.empty() || track->points.front().timestamp > time)
        return std::nullopt;
    qsizetype low = 0, high = qsizetype(track->points.size()) - 1;
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (track->points[size_t(mid)].timestamp <= time)
            low = mid;
        else
            high = mid - 1;
    }
    return track->points[size_t(low)];
}

std::optional<double> RaceMath::averageSog(const RaceTrack *track, double minutes, double until)
{
    double sum = 0;
    qsizetype count = 0;
    forWindow(track, minutes, until, [&](const RaceTrackPoint &point) {
        if (point.sog) {
            sum += *point.sog;
            ++count;
        }
    });
    if (count == 0)
        return std::nullopt;
    return sum / double(count);
}

std::optional<double> RaceMath::averageCog(const RaceTrack *track, double minutes, double until)
{
    std::vector<double> courses;
    forWindow(track, minutes, until, [&](const RaceTrackPoint &point) {
        if (point.cog)
            courses.push_back(*point.cog);
    });
    return Angle::circularMean(courses);
}

QString RaceMath::hslHex(double hue, double saturation, double lightness)
{
    return HslColor::hex(hue, saturation, lightness);
}

QString RaceMath::color(const QString &vesselId, const QStringList &among)
{
    QStringList sorted = among;
    std::sort(sorted.begin(), sorted.end(), scalarLess);
    const qsizetype found = sorted.indexOf(vesselId);
    const double index = found < 0 ? 0 : double(found);
    return hslHex(std::fmod(index * 137.508 + 8, 360.0), 0.62, 0.66);
}

QHash<QString, QString> RaceMath::colors(const QStringList &among)
{
    QStringList sorted = among;
    std::sort(sorted.begin(), sorted.end(), scalarLess);
    QHash<QString, QString> table;
    table.reserve(sorted.size());
    for (qsizetype k = 0; k < sorted.size(); ++k) {
        // the first of equal ids gives the place, as color() finds it
        if (!table.contains(sorted[k]))
            table.insert(sorted[k], hslHex(std::fmod(double(k) * 137.508 + 8, 360.0), 0.62, 0.66));
    }
    return table;
}

namespace {

qint64 wholeMs(double epochMs)
{
    // A time outside what a date can hold is written as the nearest one held, never undefined.
    constexpr double kLimit = 8.64e15;
    if (!(epochMs == epochMs))
        return 0;
    return qint64(std::clamp(epochMs, -kLimit, kLimit));
}

} // namespace

QString RaceMath::dateTime(double epochMs)
{
    return Fmt::InstantFormat::current("dMMjm")(wholeMs(epochMs));
}

QString RaceMath::time(double epochMs)
{
    return Fmt::InstantFormat::current("jmm")(wholeMs(epochMs));
}

double RaceMath::distanceNm(RacePoint from, RacePoint to)
{
    return NavMath::haversine(from.lat, from.lng, to.lat, to.lng, NavMath::kEarthRadiusNm);
}
