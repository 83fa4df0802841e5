#include "Offline/WeatherDownloadRules.h"

#include "Core/Fmt.h"
#include "Offline/DownloadLibrary.h"
#include "Shared/NavText.h"

#include <QtCore/QUuid>

#include <QtCore/QLocale>

#include <cmath>
#include <limits>

namespace WeatherDownloadRules {

namespace {

/** A millisecond count a date can hold: none past what 64 bits or the calendar take. */
std::optional<qint64> wholeMs(double ms)
{
    // 1e15 ms lies near the year 33,000: past it no date is written
    if (!std::isfinite(ms) || std::abs(ms) > 1e15)
        return std::nullopt;
    return qint64(std::trunc(ms));
}

QString bytesText(double bytes)
{
    if (!std::isfinite(bytes) || bytes >= double(std::numeric_limits<qint64>::max()))
        return QStringLiteral("—");
    return Fmt::bytes(qint64(std::trunc(bytes)));
}

} // namespace

QString instant(double epochMs)
{
    const std::optional<qint64> ms = wholeMs(epochMs);
    if (!ms || *ms < 1)
        return QStringLiteral("—");
    return Fmt::InstantFormat::current("dMMMjmm")(*ms);
}

StoredCard storedCard(const OfflineManifestSummary &manifest, double nowSeconds, const std::optional<StoredDamage> &damage)
{
    StoredCard card;
    const bool expired = manifest.isExpired(nowSeconds);
    if (damage) {
        card = damagedCard(*damage);
        card.rows.clear();
    } else {
        card.title = expired ? QStringLiteral("Prévisions à mettre à jour") : QStringLiteral("Météo disponible hors ligne");
        card.symbol = expired ? QStringLiteral("exclamationmark.icloud") : QStringLiteral("icloud.slash");
    }
    const std::optional<QString> &bundleName = manifest.settings.bundleName;
    // damaged, what is really on disk: the manifest's figure is what was written
    card.rows.push_back({bundleName ? *bundleName : QStringLiteral("Dernier téléchargement"),
                         damage ? Fmt::bytes(damage->bytes) : bytesText(manifest.bytes)});
    card.rows.push_back({QStringLiteral("Mis à jour"), instant(manifest.downloadedAt)});
    if (const std::optional<double> end = manifest.endsAt())
        card.rows.push_back({QStringLiteral("Prévisions jusqu’au"), instant(*end * 1000)});
    for (const OfflineManifestSummary::Run &run : manifest.runs())
        card.rows.push_back({run.name, run.runAt ? QStringLiteral("run du ") + instant(*run.runAt * 1000) : QStringLiteral("—")});
    if (manifest.warnings)
        for (const QString &warning : *manifest.warnings)
            card.warnings << warning;
    return card;
}

StoredCard damagedCard(const StoredDamage &damage)
{
    StoredCard card;
    card.title = QStringLiteral("Météo téléchargée endommagée");
    card.symbol = QStringLiteral("exclamationmark.triangle");
    card.damage = damage.text;
    card.rows.push_back({QStringLiteral("Dernier téléchargement"), Fmt::bytes(damage.bytes)});
    return card;
}

QString layerNames(const OfflineSettings &settings)
{
    QStringList names;
    for (const OfflineLayer layer : OfflineLayers::allCases)
        if (std::ranges::any_of(settings.fields, [&](const OfflineField &field) { return field.layer == layer; }))
            names << OfflineLayers::label(layer);
    return names.join(QStringLiteral(" · "));
}

QString summaryLine(const OfflineSettings &settings)
{
    const QString layers = layerNames(settings);
    const QString step = QStringLiteral("toutes les %1 h").arg(settings.stepHours);
    return layers.isEmpty() ? step : layers + QStringLiteral(" · ") + step;
}

QString counted(qint64 count, const char16_t *one, const char16_t *many)
{
    return QString::number(count) + u' ' + QString::fromUtf16(count > 1 ? many : one);
}

QString bundleLine(const OfflineSettings &settings)
{
    return counted(qsizetype(settings.zones.size()), u"zone", u"zones") + QStringLiteral(" · ")
        + counted(settings.modelCount(), u"modèle", u"modèles")
        + QStringLiteral(" · %1 h · toutes les %2 h").arg(settings.hours).arg(settings.stepHours);
}

std::optional<QString> presetNote(const DownloadLibrary &library, const QString &presetId)
{
    if (!library.presetsEnabled)
        return std::nullopt;
    for (const DownloadPreset &preset : library.presets)
        if (preset.id == presetId)
            return QStringLiteral("Preset « ") + preset.displayName()
                + QStringLiteral(" » appliqué au téléchargement ; le bundle enregistré ne change pas.");
    return std::nullopt;
}

QString bundlesTab(qsizetype count)
{
    return QStringLiteral("Mes bundles (%1)").arg(count);
}

QString layerTab(OfflineLayer layer, const std::optional<OfflineSettings> &settings)
{
    const QString name = OfflineLayers::label(layer);
    if (!settings)
        return name;
    const auto chosen = std::ranges::count_if(settings->fields, [&](const OfflineField &field) { return field.layer == layer; });
    return chosen > 0 ? name + u' ' + QString::number(chosen) : name;
}

QString modelFacts(const WeatherModelInfo &model)
{
    QStringList facts;
    if (model.provider && !model.provider->isEmpty())
        facts << *model.provider;
    if (model.resolution && !model.resolution->isEmpty())
        facts << *model.resolution;
    if (model.endAt)
        facts << QStringLiteral("jusqu’au ") + instant(*model.endAt);
    return facts.join(QStringLiteral(" · "));
}

std::optional<QString> coverageLine(const QString &coverage)
{
    if (coverage == u"all")
        return std::nullopt;
    if (coverage == u"none")
        return QStringLiteral("Hors de vos zones");
    return QStringLiteral("Couvre une partie des zones");
}

std::vector<WeatherModelInfo> filtered(const std::vector<WeatherModelInfo> &choices, const QString &search)
{
    if (search.isEmpty())
        return choices;
    const QLocale locale;
    const QString needle = locale.toLower(search);
    std::vector<WeatherModelInfo> kept;
    for (const WeatherModelInfo &model : choices) {
        const QString haystack = model.name + u' ' + model.provider.value_or(QString()) + u' ' + model.resolution.value_or(QString());
        if (locale.toLower(haystack).contains(needle))
            kept.push_back(model);
    }
    return kept;
}

std::vector<PresetRow> presetRows(const DownloadLibrary &library)
{
    std::vector<PresetRow> rows;
    rows.reserve(library.presets.size());
    for (const DownloadPreset &preset : library.presets)
        rows.push_back(PresetRow{preset.id, preset.displayName(), preset.summary()});
    return rows;
}

DownloadPreset presetToEdit(const DownloadPreset &preset)
{
    DownloadPreset copy = preset;
    copy.name = preset.displayName();
    return copy;
}

DownloadPreset newPreset()
{
    DownloadPreset preset;
    preset.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    preset.zones = QStringLiteral("all");
    return preset;
}

std::optional<std::vector<OfflineLayer>> keepingAll(bool on)
{
    if (on)
        return std::nullopt;
    return std::vector<OfflineLayer>{OfflineLayer::Wind};
}

std::vector<OfflineLayer> withLayer(std::vector<OfflineLayer> layers, OfflineLayer layer, bool on)
{
    if (on) {
        if (std::ranges::find(layers, layer) == layers.end())
            layers.push_back(layer);
    } else {
        std::erase(layers, layer);
    }
    return layers;
}

QString presetName(const QString &typed)
{
    return NavText::left(NavText::trimmedSpaces(typed), 60);
}

bool presetSavable(const DownloadPreset &preset)
{
    return !NavText::trimmedSpaces(preset.name).isEmpty() && !(preset.layers && preset.layers->empty());
}

QString durationLabel(qint64 hours)
{
    if (hours == 0)
        return QStringLiteral("Durée du bundle");
    return Fmt::number(double(hours)) + QStringLiteral(" heures");
}

QString intervalLabel(qint64 stepHours)
{
    if (stepHours == 0)
        return QStringLiteral("Intervalle du bundle");
    return QStringLiteral("Toutes les ") + Fmt::duration(double(stepHours) * 3600, Fmt::DurationStyle::Minutes);
}

} // namespace WeatherDownloadRules
