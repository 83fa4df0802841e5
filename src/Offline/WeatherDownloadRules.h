#pragma once

#include "Offline/OfflineModels.h"
#include "Offline/WeatherCatalogInfo.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

struct DownloadLibrary;

/**
 * What the offline weather download screen's cards compute: the stored weather's rows, the
 * summary's lines, the bundles' lines, the model rows' facts and coverage. Pure functions; dates
 * through one formatter given by the caller's zone (the stored weather and the model rows write
 * every time alike).
 */
namespace WeatherDownloadRules {

/** A label and its value, as a row shows them. */
struct Row
{
    QString label;
    QString value;
    friend bool operator==(const Row &, const Row &) = default;
};

/** The stored weather card: its title, symbol, rows and warnings. */
struct StoredCard
{
    QString title;
    QString symbol;
    std::vector<Row> rows;
    QStringList warnings;
    /** The French sentence of damaged stored weather; empty while it reads whole. */
    QString damage;
};

/** What a check of the stored weather found damaged: the sentence and the bytes really held. */
struct StoredDamage
{
    QString text;
    qint64 bytes = 0;
};

/** Every date of the screen: day, abbreviated month, hours and minutes. */
[[nodiscard]] QString instant(double epochMs);
/** The card of `manifest` at `nowSeconds`. */
[[nodiscard]] StoredCard storedCard(const OfflineManifestSummary &manifest, double nowSeconds,
                                    const std::optional<StoredDamage> &damage = std::nullopt);
/** The card of damaged weather whose manifest no longer reads: the damage and the bytes left only. */
[[nodiscard]] StoredCard damagedCard(const StoredDamage &damage);

/** The layers among the fields, each once, in the fixed order, by their French names joined by " · ". */
[[nodiscard]] QString layerNames(const OfflineSettings &settings);
/** The summary's line: the layers, then "toutes les N h". */
[[nodiscard]] QString summaryLine(const OfflineSettings &settings);
/** A count and its noun, singular up to 1: "1 fichier", "18 fichiers". */
[[nodiscard]] QString counted(qint64 count, const char16_t *one, const char16_t *many);
/** A saved bundle's line: "2 zones · 1 modèle · 72 h · toutes les 3 h". */
[[nodiscard]] QString bundleLine(const OfflineSettings &settings);
/** The note of the preset applied at download; none while presets are off or `presetId` names none. */
[[nodiscard]] std::optional<QString> presetNote(const DownloadLibrary &library, const QString &presetId);
/** The section selector's middle label: "Mes bundles (N)". */
[[nodiscard]] QString bundlesTab(qsizetype count);

/** The layer selector's label: the layer's name and, when some are chosen, their number. */
[[nodiscard]] QString layerTab(OfflineLayer layer, const std::optional<OfflineSettings> &settings);
/** A model row's facts: provider, resolution, "jusqu’au <date>", those present joined by " · ". */
[[nodiscard]] QString modelFacts(const WeatherModelInfo &model);
/** A model row's coverage line: none for "all", "Hors de vos zones" for "none", else the partial one. */
[[nodiscard]] std::optional<QString> coverageLine(const QString &coverage);
/** The models of the layer kept by the search (name, provider, resolution; case-insensitive). */
[[nodiscard]] std::vector<WeatherModelInfo> filtered(const std::vector<WeatherModelInfo> &choices, const QString &search);

/** A preset as the presets card lists it. */
struct PresetRow
{
    QString id;
    QString name;
    QString summary;
    friend bool operator==(const PresetRow &, const PresetRow &) = default;
};

/** The presets of the library in its order, each by its display name and its summary. */
[[nodiscard]] std::vector<PresetRow> presetRows(const DownloadLibrary &library);
/** The preset a "pencil" opens: a copy whose name is its display name. */
[[nodiscard]] DownloadPreset presetToEdit(const DownloadPreset &preset);
/** A new preset: a fresh lower-case id, no name, keeping the bundle's data, duration, interval and zones. */
[[nodiscard]] DownloadPreset newPreset();

/** The kept families after "Garder toutes les données du bundle" is switched: none when on, wind alone when off. */
[[nodiscard]] std::optional<std::vector<OfflineLayer>> keepingAll(bool on);
/** The kept families after one family's switch: appended at the end when on, every occurrence removed when off. */
[[nodiscard]] std::vector<OfflineLayer> withLayer(std::vector<OfflineLayer> layers, OfflineLayer layer, bool on);
/** The name a preset is saved under: blanks (spaces, tabs) off both ends, then its first 60 characters. */
[[nodiscard]] QString presetName(const QString &typed);
/** Whether "Enregistrer" may save: a name that is not only blanks and, when families are listed, at least one. */
[[nodiscard]] bool presetSavable(const DownloadPreset &preset);
/** The editor's "Durée" choice: 0 stands for the bundle's own duration. "48 heures". */
[[nodiscard]] QString durationLabel(qint64 hours);
/** The editor's "Intervalle" choice: 0 stands for the bundle's own interval. "Toutes les 3 h". */
[[nodiscard]] QString intervalLabel(qint64 stepHours);

} // namespace WeatherDownloadRules
