#include "Navigation/WeatherChartModels.h"

#include "Core/Fmt.h"
#include "Navigation/WeatherCharts.h"

#include <QtCore/QPointF>

using namespace Qt::StringLiterals;

namespace {

QVariantList meteogramPoints(const std::vector<WeatherCharts::Sample> &samples)
{
    QVariantList points;
    for (const WeatherCharts::Sample &sample : samples)
        points.append(QPointF(sample.time, sample.value));
    return points;
}

} // namespace

MeteogramSectionModel::MeteogramSectionModel(QObject *parent)
    : QObject(parent)
{
}

void MeteogramSectionModel::setModel(NavigationModel *model)
{
    if (m_model == model)
        return;
    m_connections.clear();
    m_model = model;
    if (model) {
        m_connections += model->watch(this,
                                      {&NavigationModel::pointQueryChanged, &NavigationModel::pointSeriesChanged,
                                       &NavigationModel::pointErrorChanged, &NavigationModel::comparisonChanged,
                                       &NavigationModel::comparisonLoadingChanged},
                                      [this] { Q_EMIT stateChanged(); });
        // the selected time follows the index, and the timeline of the model shown
        m_connections += model->watch(this,
                                      {&NavigationModel::timeIndexChanged, &NavigationModel::catalogChanged,
                                       &NavigationModel::selectedModelIdChanged,
                                       &NavigationModel::selectedMarineModelIdChanged,
                                       &NavigationModel::weatherFieldsChanged, &NavigationModel::viewportChanged},
                                      [this] { Q_EMIT cursorChanged(); });
    }
    Q_EMIT modelChanged();
    Q_EMIT stateChanged();
    Q_EMIT cursorChanged();
}

QString MeteogramSectionModel::body() const
{
    if (!m_model)
        return WeatherCharts::bodyName(WeatherCharts::Body::Hint);
    return WeatherCharts::bodyName(WeatherCharts::sectionBody(m_model->pointQuery().has_value(),
                                                              m_model->pointSeries().has_value(),
                                                              m_model->pointError().has_value()));
}

bool MeteogramSectionModel::hasPoint() const
{
    return m_model && m_model->pointQuery();
}

QString MeteogramSectionModel::coordinates() const
{
    if (!hasPoint())
        return {};
    const NavPoint &point = *m_model->pointQuery();
    return Fmt::coordinate(point.lat, point.lon);
}

QString MeteogramSectionModel::errorText() const
{
    return m_model ? m_model->pointErrorText() : QString();
}

QVariant MeteogramSectionModel::series() const
{
    if (!m_model || !m_model->pointSeries())
        return {};
    return QVariant::fromValue(*m_model->pointSeries());
}

QVariant MeteogramSectionModel::cursor() const
{
    const std::optional<double> time = m_model ? m_model->selectedTime() : std::nullopt;
    return time ? QVariant(*time) : QVariant();
}

bool MeteogramSectionModel::comparisonLoading() const
{
    return m_model && m_model->comparisonLoading();
}

QVariant MeteogramSectionModel::comparison() const
{
    if (!m_model)
        return {};
    return QVariant::fromValue(m_model->comparison());
}

bool MeteogramSectionModel::hasComparison() const
{
    return m_model && !m_model->comparison().empty();
}

void MeteogramData::setSeries(const QVariant &series)
{
    m_series = series;
    m_value = series.canConvert<NavWeatherPointSeries>() ? series.value<NavWeatherPointSeries>() : NavWeatherPointSeries{};
    Q_EMIT seriesChanged();
}

QVariantList MeteogramData::windPoints() const
{
    return meteogramPoints(WeatherCharts::samples(m_value.time, m_value.windSpeed, u"Vent"_s));
}

QVariantList MeteogramData::gustPoints() const
{
    return meteogramPoints(WeatherCharts::samples(m_value.time, m_value.windGusts, u"Rafales"_s));
}

QVariantList MeteogramData::wavePoints() const
{
    return meteogramPoints(WeatherCharts::samples(m_value.time, m_value.waveHeight, u"Vagues"_s));
}

QList<NavWindArrow> MeteogramData::arrows() const
{
    QList<NavWindArrow> arrows;
    for (const WeatherCharts::Arrow &arrow : WeatherCharts::directionStrip(m_value))
        arrows.append({.rotation = arrow.rotation, .opacity = arrow.opacity});
    return arrows;
}

void ComparisonData::setItems(const QVariant &items)
{
    m_items = items;
    Q_EMIT itemsChanged();
}

QVariantList ComparisonData::lines() const
{
    std::vector<WeatherCharts::ComparedLine> compared;
    if (m_items.canConvert<std::vector<NavigationModel::ComparedSeries>>()) {
        for (const NavigationModel::ComparedSeries &item : m_items.value<std::vector<NavigationModel::ComparedSeries>>())
            compared.push_back({item.model.id, item.model.name, item.series.time, item.series.windSpeed});
    }
    const std::vector<WeatherCharts::Sample> samples = WeatherCharts::comparisonSamples(compared);
    const std::vector<QString> keys = WeatherCharts::keys(samples);
    QVariantList lines;
    for (size_t k = 0; k < keys.size(); ++k) {
        QVariantList points;
        for (const WeatherCharts::Sample &sample : samples) {
            if (sample.key == keys[k])
                points.append(QPointF(sample.time, sample.value));
        }
        lines.append(QVariantMap{{u"label"_s, keys[k]}, {u"role"_s, WeatherCharts::comparisonRole(k)}, {u"points"_s, points}});
    }
    return lines;
}
