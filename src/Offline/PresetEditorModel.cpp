#include "Offline/PresetEditorModel.h"

#include "Core/Async.h"
#include "Offline/OfflineWeatherModel.h"
#include "Offline/WeatherDownloadRules.h"

#include <QtCore/QPointer>

namespace {

QVariantMap option(const QVariant &value, const QString &label)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

} // namespace

PresetEditorModel::PresetEditorModel(DownloadPreset preset, OfflineWeatherModel &weather, QObject *parent)
    : QObject(parent)
    , m_preset(std::move(preset))
    , m_weather(weather)
{
}

QList<PresetLayerChoice> PresetEditorModel::layers() const
{
    QList<PresetLayerChoice> rows;
    for (const OfflineLayer layer : OfflineLayers::allCases)
        rows.append({.layer = int(layer),
                     .label = OfflineLayers::label(layer),
                     .on = m_preset.layers && std::ranges::find(*m_preset.layers, layer) != m_preset.layers->end()});
    return rows;
}

bool PresetEditorModel::canSave() const
{
    return !m_saving && WeatherDownloadRules::presetSavable(m_preset);
}

void PresetEditorModel::change(DownloadPreset preset)
{
    if (preset == m_preset)
        return;
    m_preset = std::move(preset);
    Q_EMIT presetChanged();
}

void PresetEditorModel::setName(const QString &typed)
{
    DownloadPreset preset = m_preset;
    preset.name = typed;
    change(std::move(preset));
}

void PresetEditorModel::setKeepAll(bool on)
{
    if (on == keepAll())
        return;
    DownloadPreset preset = m_preset;
    preset.layers = WeatherDownloadRules::keepingAll(on);
    change(std::move(preset));
}

void PresetEditorModel::setLayer(int layer, bool on)
{
    if (!m_preset.layers || layer < 0 || layer > int(OfflineLayer::Current))
        return;
    DownloadPreset preset = m_preset;
    preset.layers = WeatherDownloadRules::withLayer(*preset.layers, OfflineLayer(layer), on);
    change(std::move(preset));
}

void PresetEditorModel::setHours(int hours)
{
    DownloadPreset preset = m_preset;
    preset.hours = hours > 0 ? std::optional<qint64>(hours) : std::nullopt;
    change(std::move(preset));
}

void PresetEditorModel::setStepHours(int stepHours)
{
    DownloadPreset preset = m_preset;
    preset.stepHours = stepHours > 0 ? std::optional<qint64>(stepHours) : std::nullopt;
    change(std::move(preset));
}

void PresetEditorModel::setZones(const QString &zones)
{
    if (zones != u"all" && zones != u"coastal")
        return;
    DownloadPreset preset = m_preset;
    preset.zones = zones;
    change(std::move(preset));
}

void PresetEditorModel::save()
{
    if (!canSave())
        return;
    DownloadPreset preset = m_preset;
    preset.name = WeatherDownloadRules::presetName(preset.name);
    change(std::move(preset));
    m_saving = true;
    Q_EMIT savingChanged();
    Q_EMIT presetChanged();
    Async::spawn(store());
}

QCoro::Task<> PresetEditorModel::store()
{
    const QPointer<PresetEditorModel> self(this);
    const bool written = co_await m_weather.savePreset(m_preset);
    if (!self)
        co_return;
    m_saving = false;
    // a failed write keeps the sheet open on the working copy, with the store's error
    m_failure = written ? QString() : m_weather.error().value_or(QString());
    Q_EMIT savingChanged();
    Q_EMIT presetChanged();
    if (written)
        Q_EMIT closed();
}

void PresetEditorModel::cancel()
{
    Q_EMIT closed();
}

QVariantList PresetEditorModel::durationOptions()
{
    QVariantList options;
    for (const qint64 hours : {qint64(0), qint64(24), qint64(48), qint64(72), qint64(120)})
        options.append(option(int(hours), WeatherDownloadRules::durationLabel(hours)));
    return options;
}

QVariantList PresetEditorModel::intervalOptions()
{
    QVariantList options;
    for (const qint64 step : {qint64(0), qint64(1), qint64(3), qint64(6)})
        options.append(option(int(step), WeatherDownloadRules::intervalLabel(step)));
    return options;
}

QVariantList PresetEditorModel::zoneOptions()
{
    return {option(QStringLiteral("all"), QStringLiteral("Toutes les zones")),
            option(QStringLiteral("coastal"), QStringLiteral("Zones marquées côtières"))};
}
