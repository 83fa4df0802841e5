// The edits of the offline weather store: the one funnel of the choices, the zones and fields,
// the default fields, and the presets and bundles through the library's one write path.
#include "Offline/OfflineWeatherModel.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/JSONValue.h"
#include "Engine/OfflineStore.h"
#include "Shared/NavText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Caps a renamed zone's name and a saved bundle's name alike; for a bundle the suffix of a copy
// counts within the 60.
constexpr qsizetype kZoneNameLength = 60;
// Smallest north-south and east-west extent addZone accepts. A box whose east lies below its west
// has a negative width, so it is refused too.
constexpr double kSmallestSide = 0.05;

QString editsText(const char *french)
{
    return QCoreApplication::translate("OfflineWeatherModel", french);
}

QString presetRefusedText()
{
    return editsText("Ce preset ne peut pas être enregistré : donnez-lui un nom, une durée de 24, 48, 72 ou 120 h "
                     "et un intervalle de 1, 3 ou 6 h.");
}

QString bundleRefusedText()
{
    return editsText("Ce bundle ne peut pas être enregistré : choisissez une durée de 24, 48, 72 ou 120 h, "
                     "un intervalle de 1, 3 ou 6 h et des zones valides.");
}

QString copySuffixText()
{
    return editsText(" (copie)");
}

QString bundleSavedText(bool copy)
{
    return copy ? editsText("Copie enregistrée : vous pouvez la modifier.")
                : editsText("Bundle enregistré : retrouvez-le dans « Mes bundles ».");
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

/** The library as a later read sees it: written, read back and made sound. */
std::optional<DownloadLibrary> reread(const DownloadLibrary &library)
{
    const std::optional<JSONValue> value = JSONValue::from(library.json());
    if (!value)
        return std::nullopt;
    return DownloadLibrary::normalize(&*value);
}

// The library edits are made here, outside the coroutines that run them: this compiler mishandles
// initializer lists and lambda temporaries in a coroutine's frame.

bool presetSurvives(const DownloadPreset &preset)
{
    // The preset goes through the write and read alone, so the result depends on nothing else in
    // the library. Normalizing may drop it, leaving zero presets, or change its duration or step;
    // either one makes this false. A name altered on the way is not compared.
    DownloadLibrary alone;
    alone.presets.push_back(preset);
    const std::optional<DownloadLibrary> read = reread(alone);
    const DownloadPreset *kept = read && read->presets.size() == 1 ? &read->presets.front() : nullptr;
    return kept && kept->hours == preset.hours && kept->stepHours == preset.stepHours;
}

// Stricter than the preset check: the whole settings must come back equal, so a single zone or
// field lost in normalizing is enough to fail.
bool bundleSurvives(const DownloadBundle &bundle)
{
    DownloadLibrary alone;
    alone.bundles.push_back(bundle);
    const std::optional<DownloadLibrary> read = reread(alone);
    return read && read->bundles.size() == 1 && read->bundles.front().settings == bundle.settings;
}

/** Replaces the first element with the same id in place, or appends `item` when none has it. */
template<typename T>
void upsertById(std::vector<T> &list, const T &item)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const T &element) { return element.id == item.id; });
    if (found != list.end())
        *found = item;
    else
        list.push_back(item);
}

// The closure owns its copy of the preset, because saveLibrary runs it after waiting for its turn
// and for a read, when the caller's own object may be gone.
std::function<void(DownloadLibrary &)> upsertPreset(DownloadPreset preset)
{
    return [preset = std::move(preset)](DownloadLibrary &library) { upsertById(library.presets, preset); };
}

std::function<void(DownloadLibrary &)> upsertBundle(DownloadBundle bundle)
{
    return [bundle = std::move(bundle)](DownloadLibrary &library) { upsertById(library.bundles, bundle); };
}

// An id that matches nothing leaves the library as it was; the save still runs and counts as a
// success.
std::function<void(DownloadLibrary &)> removePreset(QString id)
{
    return [id = std::move(id)](DownloadLibrary &library) {
        std::erase_if(library.presets, [&](const DownloadPreset &p) { return p.id == id; });
    };
}

std::function<void(DownloadLibrary &)> removeBundle(QString id)
{
    return [id = std::move(id)](DownloadLibrary &library) {
        std::erase_if(library.bundles, [&](const DownloadBundle &b) { return b.id == id; });
    };
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The choices

void OfflineWeatherModel::update(const std::function<void(OfflineSettings &)> &change)
{
    // Edits work on a copy, so the change can be compared with the current choices before anything
    // is stored or announced. With no choices yet, the edit starts from the defaults.
    OfflineSettings copy = m_settings.value_or(defaultSettings());
    change(copy);
    // An edit without effect stops here: no signal, no write, no estimate. While m_settings is
    // still empty this never matches, so the first edit is kept and saved even when it equals the
    // defaults.
    if (m_settings && *m_settings == copy)
        return;
    m_settings = copy;
    Q_EMIT settingsChanged();
    // The write gets its own copy and waits in line for the turn, so quick edits reach the disk in
    // the order they were made.
    Async::spawn(writeSettings(copy));
    // May call update() again from inside this one. That nested call fills the fields, which makes
    // the next proposal return at once, so it goes one level deep. It needs m_settings already set
    // above.
    proposeDefaultFields();
    scheduleEstimate(false);
}

void OfflineWeatherModel::replaceSettings(const OfflineSettings &settings)
{
    update([&settings](OfflineSettings &choices) { choices = settings; });
}

void OfflineWeatherModel::load(const DownloadBundle &bundle)
{
    // saveBundle stores the bundle's id inside these settings, so after loading, savedBundle()
    // finds the bundle again and hasUnsavedChanges() compares against it.
    replaceSettings(bundle.settings);
    setMessage(std::nullopt);
}

bool OfflineWeatherModel::addZone(const ZoneBounds &bounds)
{
    if (bounds.north - bounds.south < kSmallestSide || bounds.east - bounds.west < kSmallestSide) {
        setMessage(editsText("Zone trop petite : étirez-la davantage."));
        return false;
    }
    const QString id = newId();
    // Counts the zones present rather than those ever made. With two zones, one removed and
    // another added, 1 + 1 gives "Zone 2" again, so names can repeat and only the id identifies a
    // zone.
    const qsizetype number = (m_settings ? qsizetype(m_settings->zones.size()) : 0) + 1;
    const QString name = editsText("Zone ") + QString::number(number);
    update([&](OfflineSettings &choices) {
        choices.zones.push_back(OfflineZone{id, name, bounds, u"coastal"_s});
    });
    // Comes after the update, so that whoever reacts to the new active id already finds the zone
    // in the settings.
    setActiveZoneId(id);
    setMessage(std::nullopt);
    return true;
}

void OfflineWeatherModel::updateZone(const QString &id, const std::optional<ZoneBounds> &bounds,
                                     const std::optional<QString> &name, const std::optional<QString> &kind)
{
    // An argument left empty keeps that part of the zone. An unknown id leaves the copy untouched,
    // and update() then drops the edit without a write.
    update([&](OfflineSettings &choices) {
        const auto zone = std::find_if(choices.zones.begin(), choices.zones.end(),
                                       [&](const OfflineZone &z) { return z.id == id; });
        if (zone == choices.zones.end())
            return;
        if (bounds)
            zone->bounds = *bounds;
        if (name)
            zone->name = NavText::left(*name, kZoneNameLength);
        if (kind)
            zone->kind = *kind;
    });
}

void OfflineWeatherModel::removeZone(const QString &id)
{
    update([&](OfflineSettings &choices) {
        std::erase_if(choices.zones, [&](const OfflineZone &zone) { return zone.id == id; });
    });
    // An active id must not outlive its zone; another zone's activity is left alone.
    if (m_activeZoneId == id)
        setActiveZoneId(std::nullopt);
}

bool OfflineWeatherModel::isSelected(OfflineLayer layer, const QString &model) const
{
    if (!m_settings)
        return false;
    const OfflineField field{layer, model};
    return std::find(m_settings->fields.begin(), m_settings->fields.end(), field) != m_settings->fields.end();
}

void OfflineWeatherModel::toggle(OfflineLayer layer, const QString &model)
{
    update([&](OfflineSettings &choices) {
        // Marks the fields as the user's own, even when this toggle removes the last one. Without
        // it, proposeDefaultFields() would see an empty list and put the defaults straight back.
        choices.fieldsChosen = true;
        const OfflineField field{layer, model};
        const auto found = std::find(choices.fields.begin(), choices.fields.end(), field);
        if (found != choices.fields.end())
            choices.fields.erase(found);
        else
            choices.fields.push_back(field);
    });
}

void OfflineWeatherModel::proposeDefaultFields()
{
    // Reached from update() and from refreshCatalog(), since a zone and the catalogue can arrive
    // in either order; whichever comes last passes this test. Fields already present or chosen by
    // hand are never replaced.
    if (!m_settings || !m_catalog || m_settings->fieldsChosen == true || !m_settings->fields.empty()
        || m_settings->zones.empty())
        return;
    const std::optional<QString> wind = defaultModel(OfflineLayer::Wind, m_settings->zones);
    if (!wind)
        return;
    std::vector<OfflineField> fields{{OfflineLayer::Wind, *wind}};
    // Gusts are added only from the same model as the wind, and only if the catalogue offers that
    // model for them; otherwise the proposal is wind alone.
    const std::vector<WeatherModelInfo> gust = m_catalog->choices(OfflineLayer::Gust);
    if (std::any_of(gust.begin(), gust.end(), [&](const WeatherModelInfo &model) { return model.id == *wind; }))
        fields.push_back({OfflineLayer::Gust, *wind});
    update([&](OfflineSettings &choices) { choices.fields = fields; });
}

std::optional<QString> OfflineWeatherModel::defaultModel(OfflineLayer layer, const std::vector<OfflineZone> &zones) const
{
    const std::vector<WeatherModelInfo> candidates = choices(layer);
    const WeatherModelInfo *best = nullptr;
    // Picks the covering model with the smallest area. A model without bounds counts as infinite:
    // if it comes first it is taken, then a 10 by 10 model (100) replaces it, and a 20 by 20 one
    // (400) does not. Equal areas keep the earlier model.
    double bestArea = std::numeric_limits<double>::infinity();
    bool anyCovering = false;
    for (const WeatherModelInfo &model : candidates) {
        if (model.coverageOf(zones) != u"all")
            continue;
        const double area = model.coverage ? (model.coverage->north - model.coverage->south)
                                                 * (model.coverage->east - model.coverage->west)
                                           : std::numeric_limits<double>::infinity();
        // The first covering model is taken whatever its area, because infinity is not less than
        // infinity and a model without bounds would otherwise never be chosen.
        if (!anyCovering || area < bestArea) {
            best = &model;
            bestArea = area;
        }
        anyCovering = true;
    }
    if (best)
        return best->id;
    if (candidates.empty())
        return std::nullopt;
    // No model covers all the zones: the first one listed is still proposed rather than nothing.
    return candidates.front().id;
}

// ---------------------------------------------------------------------------------------------
// Presets and bundles

QCoro::Task<bool> OfflineWeatherModel::saveLibrary(std::function<void(DownloadLibrary &)> change)
{
    // The model can be destroyed during any wait below, so each one is followed by a check of this
    // pointer before a member is used.
    const QPointer<OfflineWeatherModel> self(this);
    co_await takeTurn();
    if (!self)
        co_return false;
    std::optional<DownloadLibrary> written;
    try {
        // The edit applies to what is stored now, not to m_library, and the turn is held from this
        // read to the write. Two edits made together therefore add up instead of the second
        // erasing the first.
        const std::optional<JSONValue> stored =
            co_await m_services.offline.readJSON(QString::fromUtf16(kStore), QString::fromUtf16(kLibraryKey));
        if (!self)
            co_return false;
        DownloadLibrary library = DownloadLibrary::normalize(stored ? &*stored : nullptr);
        change(library);
        std::optional<DownloadLibrary> normalized = reread(library);
        if (normalized) {
            co_await guardedWrite(QString::fromUtf16(kLibraryKey), normalized->json(), &m_heldLibrary);
            // Set only once the write has returned. If it throws, this stays empty and the failure
            // branch below runs.
            written = std::move(normalized);
        }
    } catch (const std::exception &) {
        written.reset();
    }
    if (!self)
        co_return false;
    // Success and failure both pass here before returning. A return added above without it, while
    // the model lives, would leave every later read or write waiting for the turn.
    releaseTurn();
    if (!written) {
        setError(saveLibraryFailedText());
        co_return false;
    }
    // The memory copy changes only after the disk has, and takes the normalized form, the one a
    // later load would give.
    setLibrary(*written);
    co_return true;
}

QCoro::Task<> OfflineWeatherModel::setPresetsEnabled(bool enabled)
{
    const QPointer<OfflineWeatherModel> self(this);
    std::function<void(DownloadLibrary &)> change = [enabled](DownloadLibrary &library) { library.presetsEnabled = enabled; };
    co_await saveLibrary(std::move(change));
    // The switch decides whether activePreset() applies at all, so the plan may differ now.
    if (self)
        scheduleEstimate(false);
}

QCoro::Task<bool> OfflineWeatherModel::savePreset(DownloadPreset preset)
{
    // A preset the library would drop or alter on reading is refused, never reported saved.
    if (!presetSurvives(preset)) {
        setError(presetRefusedText());
        co_return false;
    }
    std::function<void(DownloadLibrary &)> change = upsertPreset(std::move(preset));
    const bool saved = co_await saveLibrary(std::move(change));
    co_return saved;
}

QCoro::Task<> OfflineWeatherModel::deletePreset(DownloadPreset preset)
{
    const QPointer<OfflineWeatherModel> self(this);
    std::function<void(DownloadLibrary &)> change = removePreset(preset.id);
    co_await saveLibrary(std::move(change));
    // Compared after the save, as another preset may have been picked during the wait; that choice
    // stays.
    if (self && m_presetId == preset.id)
        setPresetId(QString());
}

QCoro::Task<> OfflineWeatherModel::saveBundle(bool copy)
{
    const QPointer<OfflineWeatherModel> self(this);
    if (!m_settings || !m_settings->bundleName)
        co_return;
    const QString trimmed = NavText::trimmedSpaces(*m_settings->bundleName);
    if (trimmed.isEmpty())
        co_return;
    // A copy gets a fresh id and is appended. Otherwise the known id is reused, so the upsert
    // replaces the bundle in place; choices never saved before get a new id.
    const QString id = copy ? newId() : m_settings->bundleId.value_or(newId());
    const QString name = NavText::left(copy ? trimmed + copySuffixText() : trimmed, kZoneNameLength);
    OfflineSettings choices = *m_settings;
    // The fields of a saved bundle count as chosen, so loading it later, even with an empty list,
    // brings no default proposal.
    choices.fieldsChosen = true;
    choices.bundleId = id;
    choices.bundleName = name;
    DownloadBundle bundle;
    bundle.id = id;
    bundle.name = name;
    bundle.settings = choices;
    bundle.updatedAt = double(m_services.clock.now().toMSecsSinceEpoch());

    // A bundle the library would drop, or keep with fewer zones or fields, is refused.
    if (!bundleSurvives(bundle)) {
        setError(bundleRefusedText());
        co_return;
    }
    std::function<void(DownloadLibrary &)> change = upsertBundle(bundle);
    const bool saved = co_await saveLibrary(std::move(change));
    if (!self || !saved)
        co_return;
    // The current choices take the bundle's id and name only after a successful save, so the next
    // save without copy updates that same bundle.
    replaceSettings(choices);
    setMessage(bundleSavedText(copy));
}

QCoro::Task<> OfflineWeatherModel::deleteBundle(DownloadBundle bundle)
{
    const QPointer<OfflineWeatherModel> self(this);
    std::function<void(DownloadLibrary &)> change = removeBundle(bundle.id);
    const bool saved = co_await saveLibrary(std::move(change));
    if (!self || !saved)
        co_return;
    // Only the link to the deleted bundle is cut. The zones and fields stay, and saving them again
    // creates a bundle with a new id.
    if (m_settings && m_settings->bundleId == bundle.id)
        update([](OfflineSettings &choices) { choices.bundleId.reset(); });
}

void OfflineWeatherModel::newBundle()
{
    replaceSettings(defaultSettings());
    setPresetId(QString());
    setMessage(std::nullopt);
}
