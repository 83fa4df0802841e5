/*
 * Turns a weather catalogue into the one model and the one forecast time to use, in small steps
 * that each take the result of the step before. The ids from hiddenModels are taken out by
 * modelChoices, preferredModel names a favourite among what is left, and select confirms it or
 * replaces it for the view; modelFor joins those last two. On the time side, the list from
 * timeline is searched by nearestIndex and read by selectedTime, which bounds the index first.
 * Models are returned as copies, so a result does not depend on the lifetime of the list it came
 * from.
 */
#include "Navigation/NavWeatherSelection.h"

#include "Core/JSONDecode.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using namespace Qt::StringLiterals;

// Without a view, availability alone decides. The share is inclusive: a model covering exactly
// half of the view passes.
bool navUsableAndCovering(const NavWeatherModel &model, const std::optional<NavWeatherBounds> &view)
{
    return model.isAvailable() && (!view || model.coverageOf(*view) >= NavWeatherSelection::kCoveredShare);
}

} // namespace

QString NavWeatherSelection::noWindModelText()
{
    return u"Aucun modèle de vent publié."_s;
}

std::optional<NavWeatherModel> NavWeatherSelection::select(const std::vector<NavWeatherModel> &models,
                                                           const std::optional<NavWeatherModel> &preferred,
                                                           const std::optional<NavWeatherBounds> &view)
{
    if (preferred && navUsableAndCovering(*preferred, view))
        return preferred;
    // With no preferred model, −1 lies below an area of zero, so the width test further down turns
    // nobody away.
    const double preferredArea = preferred ? preferred->area() : -1;
    std::vector<NavWeatherModel> pool;
    for (const NavWeatherModel &model : models) {
        // The preferred model has failed this same test above, so its id is skipped. Say it has
        // area 100 and misses the view: of covering models with areas 80, 150 and 400, the 80 is
        // dropped as narrower and the 150 wins.
        if ((!preferred || model.id != preferred->id) && navUsableAndCovering(model, view)
            && model.area() >= preferredArea)
            pool.push_back(model);
    }
    // A replacement never covers less than the preferred model; among those, the closest fit.
    std::ranges::stable_sort(pool, [](const NavWeatherModel &a, const NavWeatherModel &b) {
        if (a.area() != b.area())
            return a.area() < b.area();
        // Freshness counts only between exactly equal areas, so a stale smaller model still beats
        // a fresh larger one. The stable sort leaves remaining ties in catalogue order.
        return a.isFresh() && !b.isFresh();
    });
    if (!pool.empty())
        return pool.front();
    // Nothing fits: an available preferred model is kept even though it covers too little of the
    // view. If it is unavailable the answer is none, even when narrower models are available.
    if (preferred && preferred->isAvailable())
        return preferred;
    return std::nullopt;
}

QSet<QString> NavWeatherSelection::hiddenModels(const std::optional<QString> &stored, NavWeatherField field)
{
    if (!stored)
        return {};
    std::map<QString, std::vector<QString>> families;
    try {
        families = JSONDecode::decode<std::map<QString, std::vector<QString>>>(stored->toUtf8());
    } catch (const JSONDecodeError &) {
        return {}; // a malformed setting hides nothing
    }
    // The lookup is by group, so fields with the same preference group share one hidden list.
    const auto family = families.find(field.preferenceGroup());
    if (family == families.end())
        return {};
    return QSet<QString>(family->second.begin(), family->second.end());
}

std::vector<NavWeatherModel> NavWeatherSelection::modelChoices(const std::optional<NavWeatherCatalog> &catalog,
                                                               NavWeatherField field, const QSet<QString> &hidden)
{
    if (!catalog)
        return {};
    std::vector<NavWeatherModel> choices;
    // Marine models are listed per field, so being under the field's key is enough and supports()
    // is not asked. The other models share one list and have to be asked.
    if (field.isMarine()) {
        if (!catalog->marineModels)
            return {};
        const auto entry = catalog->marineModels->find(field.rawValue());
        if (entry == catalog->marineModels->end())
            return {};
        std::ranges::copy_if(entry->second, std::back_inserter(choices),
                             [&](const NavWeatherModel &model) { return !hidden.contains(model.id); });
        return choices;
    }
    std::ranges::copy_if(catalog->models, std::back_inserter(choices), [&](const NavWeatherModel &model) {
        return !hidden.contains(model.id) && model.supports(field);
    });
    return choices;
}

std::optional<NavWeatherModel> NavWeatherSelection::preferredModel(const std::vector<NavWeatherModel> &choices,
                                                                   const QString &id)
{
    // A match by id wins even when that model is unavailable; select then looks for a replacement
    // at least as wide as it.
    if (const auto named = std::ranges::find(choices, id, &NavWeatherModel::id); named != choices.end())
        return *named;
    if (const auto available = std::ranges::find_if(choices, &NavWeatherModel::isAvailable);
        available != choices.end())
        return *available;
    // No choice is available at this point, so the first one stands in as an unavailable
    // preference.
    if (!choices.empty())
        return choices.front();
    return std::nullopt;
}

std::optional<NavWeatherModel> NavWeatherSelection::modelFor(const std::vector<NavWeatherModel> &choices,
                                                             const QString &id,
                                                             const std::optional<NavWeatherBounds> &view)
{
    return select(choices, preferredModel(choices, id), view);
}

std::optional<NavWeatherModel> NavWeatherSelection::windPick(const std::vector<NavWeatherModel> &models,
                                                             const QString &selectedId)
{
    std::vector<NavWeatherModel> available;
    std::ranges::copy_if(models, std::back_inserter(available), &NavWeatherModel::isAvailable);
    // Only available models are searched, so a fresh but unavailable one does not push out a stale
    // selection. The iterator points into `available`, which must stay unchanged from here on.
    const auto fresh = std::ranges::find_if(available, &NavWeatherModel::isFresh);
    const bool anyFresh = fresh != available.end();
    // With A selected and stale, an available fresh B replaces it; if B is stale too, A stays.
    if (const auto chosen = std::ranges::find(available, selectedId, &NavWeatherModel::id);
        chosen != available.end() && (chosen->isFresh() || !anyFresh))
        return *chosen;
    if (anyFresh)
        return *fresh;
    if (!available.empty())
        return available.front();
    // Unlike select, this can return an unavailable model, so a catalogue with any wind model
    // gives a pick.
    if (!models.empty())
        return models.front();
    return std::nullopt;
}

bool NavWeatherSelection::servingOffline(const NavWeatherCatalogResponse &response)
{
    // An explicit false in the reply does not overrule the catalogue's own mark.
    return response.servingOffline.value_or(false) || response.catalog.offline.has_value();
}

NavWeatherField NavWeatherSelection::primaryField(const std::vector<NavWeatherField> &shown)
{
    return shown.empty() ? NavWeatherField::Case::Wind : shown.front();
}

std::vector<double> NavWeatherSelection::timeline(const std::optional<NavWeatherModel> &model)
{
    return model ? model->timeline(kBackfillHours) : std::vector<double>{};
}

int NavWeatherSelection::fittedIndex(int index, size_t count)
{
    if (count == 0)
        return 0;
    // The empty case has to leave before this: std::clamp is undefined when its upper bound, here
    // −1, is below the lower one. With 5 times, index 9 becomes 4 and −2 becomes 0.
    return std::clamp(index, 0, int(count) - 1);
}

int NavWeatherSelection::nearestIndex(const std::vector<double> &timeline, double nowMs)
{
    size_t best = 0;
    for (size_t i = 1; i < timeline.size(); ++i) {
        // The strict comparison keeps the earlier of two equally near times: for 0 and 10 with now
        // at 5, index 0 stays. The times need not be sorted.
        if (std::abs(timeline[i] - nowMs) < std::abs(timeline[best] - nowMs))
            best = i;
    }
    return int(best);
}

std::optional<double> NavWeatherSelection::selectedTime(const std::vector<double> &timeline, int index)
{
    if (timeline.empty())
        return std::nullopt;
    return timeline[size_t(fittedIndex(index, timeline.size()))];
}
