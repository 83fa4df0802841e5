#include "Shared/ReadingAge.h"

#include "Core/Fmt.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kStaleAfterMs = std::chrono::milliseconds(ReadingAge::kStaleAfter).count();
constexpr qint64 kMinuteMs = 60'000;
constexpr qint64 kHourMs = 3'600'000;
} // namespace

std::optional<double> ReadingAge::staleSeconds(std::optional<qint64> measuredMs, qint64 nowMs)
{
    if (!measuredMs || nowMs - *measuredMs <= kStaleAfterMs)
        return std::nullopt;
    return double(nowMs - *measuredMs) / 1000.0;
}

QString ReadingAge::ago(double seconds, qint64 epochMs)
{
    // A clock stepped back puts the moment in the future: it then reads as just now.
    const double truncated = std::isfinite(seconds) ? std::trunc(seconds) : 0;
    return Fmt::age(qint64(truncated), {.justNowUpTo = 1, .units = Fmt::AgeUnits::Minutes, .justNow = u"à l’instant"})
        .value_or(Fmt::dateTime(epochMs));
}

std::optional<QString> ReadingAge::staleText(std::optional<qint64> measuredMs, qint64 nowMs)
{
    const auto seconds = staleSeconds(measuredMs, nowMs);
    if (!seconds)
        return std::nullopt;
    return ago(*seconds, *measuredMs);
}

std::optional<qint64> ReadingAge::nextChangeIn(std::optional<qint64> measuredMs, qint64 nowMs)
{
    if (!measuredMs)
        return std::nullopt;
    const qint64 age = nowMs - *measuredMs;
    if (age <= kStaleAfterMs)
        return kStaleAfterMs + 1 - age;
    // Old for over an hour, the words are the moment's date: they no longer change.
    if (age >= kHourMs)
        return std::nullopt;
    return kMinuteMs - age % kMinuteMs;
}
