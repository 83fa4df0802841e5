#include "Navigation/WeatherPanel.h"

#include "Core/Fmt.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace WeatherPanelRules {

QString modelDetail(const NavWeatherModel &model)
{
    QStringList parts;
    if (model.provider)
        parts.append(*model.provider);
    if (model.runAt)
        parts.append(u"run "_s + Fmt::forecast(qint64(*model.runAt)));
    if (model.late.value_or(false))
        parts.append(u"en retard"_s);
    if (model.degraded.value_or(false))
        parts.append(u"mise à jour en échec"_s);
    if (model.available == false)
        parts.append(u"indisponible"_s);
    return parts.join(u" · "_s);
}

std::vector<WeatherModelRow> rows(const std::vector<NavWeatherModel> &choices,
                                  const std::optional<NavWeatherModel> &shown, const QString &chosenId)
{
    std::vector<WeatherModelRow> list;
    list.reserve(choices.size());
    for (const NavWeatherModel &model : choices) {
        WeatherModelRow row;
        row.id = model.id;
        row.name = model.name;
        row.resolution = model.resolution.value_or(QString());
        row.detail = modelDetail(model);
        row.detailWarns = model.late.value_or(false) || model.degraded.value_or(false);
        row.selected = model.id == chosenId;
        row.drawnInstead = shown && shown->id == model.id && !row.selected;
        row.enabled = model.available != false;
        list.push_back(std::move(row));
    }
    return list;
}

std::vector<NavWeatherField> fieldsChoosing(const std::vector<NavWeatherField> &shown, NavWeatherField field)
{
    std::vector<NavWeatherField> fields{field};
    std::copy_if(shown.begin(), shown.end(), std::back_inserter(fields),
                 [field](NavWeatherField other) { return other != field; });
    return fields;
}

QString fieldMenuText(NavWeatherField field)
{
    // "Vent" and "Vagues" share their first letter
    switch (field.value()) {
    case NavWeatherField::Case::Wind:
        return u"&Vent"_s;
    case NavWeatherField::Case::Gust:
        return u"&Rafales"_s;
    case NavWeatherField::Case::Waves:
        return u"Va&gues"_s;
    case NavWeatherField::Case::Swell:
        return u"&Houle"_s;
    case NavWeatherField::Case::Current:
        return u"&Courant"_s;
    }
    return field.label();
}

} // namespace WeatherPanelRules

WeatherPanelModel::WeatherPanelModel(QObject *parent)
    : QObject(parent)
{
}

void WeatherPanelModel::setModel(NavigationModel *model)
{
    if (m_model == model)
        return;
    m_connections.clear();
    m_model = model;
    if (model) {
        const auto emitChanged = [this] { Q_EMIT changed(); };
        m_connections += model->watch(this,
                                      {&NavigationModel::catalogChanged, &NavigationModel::catalogErrorChanged,
                                       &NavigationModel::selectedModelIdChanged,
                                       &NavigationModel::selectedMarineModelIdChanged,
                                       &NavigationModel::weatherFieldsChanged, &NavigationModel::viewportChanged,
                                       &NavigationModel::vectorModeChanged},
                                      emitChanged);
        m_connections += connect(model, &QObject::destroyed, this, emitChanged);
    }
    Q_EMIT modelChanged();
    Q_EMIT changed();
}

QString WeatherPanelModel::catalogError() const
{
    return m_model ? m_model->catalogErrorText() : QString();
}

NavWeatherField WeatherPanelModel::currentField() const
{
    return m_model ? m_model->primaryField() : NavWeatherField();
}

QList<NavWeatherFieldRow> WeatherPanelModel::fields()
{
    QList<NavWeatherFieldRow> list;
    for (const NavWeatherField field : NavWeatherField::allCases())
        list.append({.id = field.rawValue(),
                     .label = field.label(),
                     .menuText = WeatherPanelRules::fieldMenuText(field),
                     .systemImage = field.systemImage()});
    return list;
}

std::vector<WeatherModelRow> WeatherPanelModel::rows() const
{
    if (!m_model)
        return {};
    const NavWeatherField field = currentField();
    return WeatherPanelRules::rows(m_model->modelChoices(field), m_model->modelFor(field),
                                  field.isMarine() ? m_model->selectedMarineModelId() : m_model->selectedModelId());
}

QList<WeatherModelRow> WeatherPanelModel::rowList() const
{
    const std::vector<WeatherModelRow> shown = rows();
    return {shown.begin(), shown.end()};
}

QVariantList WeatherPanelModel::vectorModes()
{
    QVariantList list;
    for (const NavWeatherVectorMode mode : NavWeatherVectorMode::allCases())
        list.append(QVariantMap{{u"value"_s, mode.rawValue()}, {u"label"_s, mode.label()}});
    return list;
}

QString WeatherPanelModel::vectorMode() const
{
    return (m_model ? m_model->vectorMode() : NavWeatherVectorMode()).rawValue();
}

void WeatherPanelModel::chooseField(const QString &id)
{
    const std::optional<NavWeatherField> field = NavWeatherField::fromRawValue(id);
    if (!m_model || !field)
        return;
    m_model->setWeatherFields(WeatherPanelRules::fieldsChoosing(m_model->weatherFields(), *field));
    m_model->setShowWeather(true);
}

void WeatherPanelModel::chooseModel(const QString &id)
{
    if (!m_model)
        return;
    if (currentField().isMarine())
        m_model->setSelectedMarineModelId(id);
    else
        m_model->setSelectedModelId(id);
}

void WeatherPanelModel::chooseVectorMode(const QString &id)
{
    if (m_model)
        m_model->setVectorModeId(id);
}
