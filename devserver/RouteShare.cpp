#include "devserver/RouteShare.h"

#include "devserver/HttpError.h"
#include "devserver/Text.h"

#include <array>
#include <cmath>

namespace {

/** Reads `count` ASCII digits at `at`; none when one is missing or not a digit. */
std::optional<int> shareDigits(std::string_view text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool shareLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

/** Days from 1970-01-01 to a date of the proleptic Gregorian calendar. */
std::int64_t shareDaysFromCivil(int year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
}

HttpError shareRefusal(const std::string &field)
{
    return HttpError::badRequest("Champ « " + field + " » invalide.");
}

/** A finite number, or none when the member is missing or null; another type is a 400. */
std::optional<double> shareNumber(const Json::Value &object, const char *key, const std::string &field)
{
    const auto member = object.find(key);
    if (member == object.end() || member->is_null())
        return std::nullopt;
    if (!member->is_number() || !std::isfinite(member->get<double>()))
        throw shareRefusal(field);
    return member->get<double>();
}

void checkSharePoint(const Json::Value &point, std::size_t index, std::optional<std::int64_t> &previous)
{
    const std::string field = "points[" + std::to_string(index) + "]";
    if (!point.is_object())
        throw shareRefusal(field);
    const std::optional<double> lat = shareNumber(point, "lat", field + ".lat");
    const std::optional<double> lon = shareNumber(point, "lon", field + ".lon");
    if (!lat || std::abs(*lat) > 90)
        throw shareRefusal(field + ".lat");
    if (!lon || std::abs(*lon) > 180)
        throw shareRefusal(field + ".lon");
    const auto time = point.find("time");
    const std::optional<std::int64_t> ms =
        time != point.end() && time->is_string() ? RouteShare::instantMs(time->get<std::string>()) : std::nullopt;
    if (!ms || (previous && *ms <= *previous))
        throw shareRefusal(field + ".time");
    previous = ms;
    // course and speed are always sent, null when unknown; the wind only when known
    for (const char *key : {"cogDeg", "sogKn"}) {
        if (!point.contains(key))
            throw shareRefusal(field + "." + key);
        (void)shareNumber(point, key, field + "." + key);
    }
    for (const char *key : {"twaDeg", "twsKn"})
        (void)shareNumber(point, key, field + "." + key);
    const auto engine = point.find("engine");
    if (engine == point.end() || !engine->is_boolean())
        throw shareRefusal(field + ".engine");
    if (const auto sail = point.find("sail"); sail != point.end() && !sail->is_null() && !sail->is_string())
        throw shareRefusal(field + ".sail");
}

} // namespace

std::optional<std::int64_t> RouteShare::instantMs(std::string_view text)
{
    const auto year = shareDigits(text, 0, 4);
    const auto month = shareDigits(text, 5, 2);
    const auto day = shareDigits(text, 8, 2);
    const auto hour = shareDigits(text, 11, 2);
    const auto minute = shareDigits(text, 14, 2);
    const auto second = shareDigits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' || text[7] != '-'
        || (text[10] != 'T' && text[10] != 't') || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int monthDays = *month == 2 && shareLeapYear(*year) ? 29 : (*month >= 1 && *month <= 12 ? kDays[*month - 1] : 0);
    if (*year < 1 || *day < 1 || *day > monthDays || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    std::size_t at = 19;
    std::int64_t millis = 0;
    if (at < text.size() && text[at] == '.') {
        std::size_t digits = 0;
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
            if (digits < 3)
                millis = millis * 10 + (text[at] - '0');
        }
        if (digits == 0)
            return std::nullopt;
        for (; digits < 3; ++digits)
            millis *= 10;
    }
    std::int64_t offsetMinutes = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const auto offsetHours = shareDigits(text, at + 1, 2);
        const auto offsetMins = shareDigits(text, at + 4, 2);
        if (!offsetHours || !offsetMins || text[at + 3] != ':' || *offsetHours > 23 || *offsetMins > 59)
            return std::nullopt;
        offsetMinutes = (*offsetHours * 60 + *offsetMins) * (text[at] == '-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    const std::int64_t seconds =
        shareDaysFromCivil(*year, *month, *day) * 86'400 + *hour * 3600 + *minute * 60 + *second - offsetMinutes * 60;
    return seconds * 1000 + millis;
}

RouteShare::Request RouteShare::read(const Json::Value &body)
{
    Request request;
    if (Json::optionalInteger(body, "version") != 1)
        throw shareRefusal("version");
    request.name = Json::text(body, "name");
    if (Text::isBlank(request.name))
        throw shareRefusal("name");
    Text::requirePrintableName(request.name);
    const auto incomplete = body.find("incomplete");
    if (incomplete == body.end() || !incomplete->is_boolean())
        throw shareRefusal("incomplete");
    request.incomplete = incomplete->get<bool>();
    const std::optional<std::int64_t> marker = Json::optionalInteger(body, "markerIntervalMinutes");
    if (!marker || (*marker != 5 && *marker != 15 && *marker != 30 && *marker != 45 && *marker != 60 && *marker != 90))
        throw shareRefusal("markerIntervalMinutes");
    request.markerMinutes = *marker;
    const auto points = body.find("points");
    if (points == body.end() || !points->is_array() || points->size() < kMinPoints || points->size() > kMaxPoints)
        throw HttpError::badRequest("Le routage doit contenir entre 2 et 10 000 positions.");
    std::optional<std::int64_t> previous;
    for (std::size_t i = 0; i < points->size(); ++i)
        checkSharePoint((*points)[i], i, previous);
    request.points = *points;
    request.liveVesselId = Json::optionalText(body, "liveVesselId");
    return request;
}
