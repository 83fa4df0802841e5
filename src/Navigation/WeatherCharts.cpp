#include "Navigation/WeatherCharts.h"

#include <QtCore/QDateTime>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace WeatherCharts {

std::vector<Sample> samples(const std::vector<double> &time, const std::vector<std::optional<double>> &values,
                            const QString &kind)
{
    std::vector<Sample> found;
    const size_t count = std::min(time.size(), values.size());
    for (size_t i = 0; i < count; ++i) {
        if (values[i])
            found.push_back({QString::number(i), time[i], *values[i], kind});
    }
    return found;
}

std::vector<Sample> comparisonSamples(const std::vector<ComparedLine> &lines)
{
    std::vector<Sample> found;
    for (const ComparedLine &line : lines) {
        for (Sample &sample : samples(line.time, line.windSpeed, line.modelName)) {
            sample.id = line.modelId + u'-' + sample.id;
            found.push_back(std::move(sample));
        }
    }
    return found;
}

std::vector<QString> keys(const std::vector<Sample> &samples)
{
    std::vector<QString> found;
    for (const Sample &sample : samples) {
        if (std::find(found.begin(), found.end(), sample.key) == found.end())
            found.push_back(sample.key);
    }
    return found;
}

QString comparisonRole(size_t index)
{
    static const std::array<QString, 6> roles{u"brand"_s, u"cyan"_s, u"warn"_s, u"violet"_s, u"ok"_s, u"danger"_s};
    return roles[index % roles.size()];
}

std::vector<size_t> arrowIndices(size_t count)
{
    const size_t step = count >= 12 ? count / 12 : 1;
    std::vector<size_t> indices;
    for (size_t i = 0; i < count; i += step)
        indices.push_back(i);
    return indices;
}

std::vector<Arrow> directionStrip(const NavWeatherPointSeries &series)
{
    std::vector<Arrow> arrows;
    for (const size_t i : arrowIndices(series.time.size())) {
        if (i < series.windDirection.size() && series.windDirection[i])
            arrows.push_back({*series.windDirection[i], 1});
        else
            arrows.push_back({0, 0.2});
    }
    return arrows;
}

double niceStep(double span, int count)
{
    if (!(span > 0) || !std::isfinite(span))
        return 1;
    const double raw = span / std::max(count, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
        if (factor * power >= raw - 1e-12 * power)
            return factor * power;
    }
    return 10 * power;
}

Scale valueScale(const std::vector<double> &values, int marks)
{
    double low = 0;
    double high = 0;
    for (const double v : values) {
        if (!std::isfinite(v))
            continue;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    if (low == high)
        return {0, 1, niceStep(1, marks)};
    const double step = niceStep(high - low, marks);
    return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

std::vector<double> timeMarks(double from, double to, int marks)
{
    std::vector<double> found;
    if (!std::isfinite(from) || !std::isfinite(to) || to < from)
        return found;
    constexpr double hour = 3'600'000;
    int hours = 24;
    for (const int candidate : {1, 3, 6, 12, 24}) {
        if ((to - from) / (candidate * hour) <= marks) {
            hours = candidate;
            break;
        }
    }
    int days = 1;
    if (hours == 24) {
        while ((to - from) / (days * 24 * hour) > marks)
            days *= 2;
    }
    QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(from)), Qt::LocalTime);
    at.setTime(QTime(at.time().hour(), 0));
    if (hours < 24) {
        while (at.time().hour() % hours != 0 || double(at.toMSecsSinceEpoch()) < from)
            at = at.addSecs(3600);
    } else {
        at.setTime(QTime(0, 0));
        if (double(at.toMSecsSinceEpoch()) < from)
            at = at.addDays(1);
    }
    while (double(at.toMSecsSinceEpoch()) <= to && found.size() < 64) {
        found.push_back(double(at.toMSecsSinceEpoch()));
        at = hours < 24 ? at.addSecs(hours * 3600) : at.addDays(days);
    }
    return found;
}

QString timeLabel(double time, double step)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(time)), Qt::LocalTime);
    return at.toString(step < 24 * 3'600'000.0 ? u"HH:mm"_s : u"dd/MM"_s);
}

Body sectionBody(bool hasPoint, bool hasSeries, bool hasError)
{
    if (!hasPoint)
        return Body::Hint;
    if (hasSeries)
        return Body::Series;
    return hasError ? Body::Error : Body::Loading;
}

QString bodyName(Body body)
{
    switch (body) {
    case Body::Hint: return u"hint"_s;
    case Body::Loading: return u"loading"_s;
    case Body::Error: return u"error"_s;
    case Body::Series: return u"series"_s;
    }
    return u"hint"_s;
}

} // namespace WeatherCharts
