#include "Performance/PerfPolarRules.h"

#include "Design/PLTone.h"
#include "Design/RtFormNumbers.h"
#include "Performance/PerfMath.h"
#include "Shared/NavText.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kRulesMaxSpeed = 60;

double rulesRound2(double value)
{
    const double rounded = std::round(value * 100) / 100;
    return rounded == 0 ? 0.0 : rounded;
}

double rulesDayStart(double ms)
{
    return double(QDateTime::fromMSecsSinceEpoch(qint64(std::floor(ms))).date().startOfDay().toMSecsSinceEpoch());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The rules

namespace PerfPolarRules {

int clampedIndex(int index, qsizetype count)
{
    return count <= 0 ? index : std::min(index, int(count - 1));
}

std::pair<double, double> periodBounds(bool useStart, double startMs, bool useEnd, double endMs)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const double lower = useStart ? rulesDayStart(startMs) : -infinity;
    // the start of the next calendar day, whatever its length
    const double upper = useEnd ? double(QDateTime::fromMSecsSinceEpoch(qint64(std::floor(endMs)))
                                             .date()
                                             .addDays(1)
                                             .startOfDay()
                                             .toMSecsSinceEpoch())
                                : infinity;
    return {lower, upper};
}

bool invalidRange(bool useStart, double startMs, bool useEnd, double endMs)
{
    return useStart && useEnd && rulesDayStart(startMs) > rulesDayStart(endMs);
}

std::vector<PerfPoint> filtered(const std::vector<PerfPoint> &points, std::pair<double, double> bounds)
{
    std::vector<PerfPoint> kept;
    if (std::isinf(bounds.first) && std::isinf(bounds.second)) {
        kept = points;
        return kept;
    }
    for (const PerfPoint &point : points) {
        if (bounds.first <= point.t && point.t < bounds.second)
            kept.push_back(point);
    }
    return kept;
}

std::optional<double> cellSpeed(const QString &typed)
{
    // refused beyond the grid's bounds before rounding: 60.004 kn is not 60
    const std::optional<double> value = RtFormNumbers::read(typed);
    if (!value || !std::isfinite(*value) || *value < 0 || *value > kRulesMaxSpeed)
        return std::nullopt;
    return rulesRound2(*value);
}

bool scaleApplies(double scale)
{
    return scale >= 50 && scale <= 150 && scale != 100;
}

PerfPolar scaled(const PerfPolar &polar, double scale)
{
    PerfPolar next = polar;
    for (std::vector<double> &row : next.speeds) {
        for (double &speed : row)
            speed = rulesRound2(std::min(speed * scale / 100, kRulesMaxSpeed));
    }
    return next;
}

double drift(const PerfPolar &polar, const PerfPolar &reference)
{
    double sum = 0;
    int count = 0;
    for (size_t w = 0; w < polar.speeds.size() && w < reference.speeds.size(); ++w) {
        for (size_t a = 0; a < polar.speeds[w].size() && a < reference.speeds[w].size(); ++a) {
            const double base = reference.speeds[w][a];
            if (!(base > 0))
                continue;
            sum += std::abs(polar.speeds[w][a] / base - 1);
            ++count;
        }
    }
    return count == 0 ? 0 : sum / count * 100;
}

std::optional<double> cellOf(const PerfPolar &polar, int w, int a)
{
    if (w < 0 || a < 0 || size_t(w) >= polar.speeds.size() || size_t(a) >= polar.speeds[size_t(w)].size())
        return std::nullopt;
    return polar.speeds[size_t(w)][size_t(a)];
}

QString polarName(const QString &typed)
{
    const QString cut = NavText::left(typed, 100);
    return NavText::trimmedSpaces(cut).isEmpty() ? QStringLiteral("Ma polaire") : cut;
}

PerfNavigationReview decided(const std::optional<PerfNavigationReview> &review, const QString &day,
                             PerfSuspectReason reason, bool reset)
{
    PerfNavigationReview next = review.value_or(PerfNavigationReview{});
    const QString raw = PerfSuspectReasons::rawValue(reason);
    std::erase_if(next.decisions, [&](const PerfReviewDecision &d) { return d.day == day && d.reason == raw; });
    if (!reset)
        next.decisions.push_back(PerfReviewDecision{day, raw, QStringLiteral("keep")});
    if (next.decisions.size() > kMaxDecisions)
        next.decisions.erase(next.decisions.begin(), next.decisions.end() - qsizetype(kMaxDecisions));
    return next;
}

PerfNavigationReview dismissed(const std::optional<PerfNavigationReview> &review, const QString &key)
{
    PerfNavigationReview next = review.value_or(PerfNavigationReview{});
    next.dismissed.push_back(key);
    if (next.dismissed.size() > kMaxDismissed)
        next.dismissed.erase(next.dismissed.begin(), next.dismissed.end() - qsizetype(kMaxDismissed));
    return next;
}

int utcDays(std::span<const PerfPoint> points)
{
    constexpr double kDayMs = 86'400'000.0;
    std::vector<qint64> days;
    days.reserve(points.size());
    for (const PerfPoint &point : points) {
        // beyond ±2^53 ms a day is no longer a count a double tells apart
        if (std::isfinite(point.t) && std::fabs(point.t) < 9e15)
            days.push_back(qint64(std::floor(point.t / kDayMs)));
    }
    std::sort(days.begin(), days.end());
    return int(std::unique(days.begin(), days.end()) - days.begin());
}

int scoreTone(int score)
{
    if (score >= 90)
        return int(PLTone::Tone::Ok);
    return int(score >= 70 ? PLTone::Tone::Warn : PLTone::Tone::Danger);
}

} // namespace PerfPolarRules
