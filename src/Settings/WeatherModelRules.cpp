/*
 * Turns loosely shaped JSON into three model families, reads and rewrites the lists of hidden ids,
 * and composes a one-line description of a model. The small readers at the top turn a missing key
 * or a wrong type into an empty result, so the public functions need no error path. The map that
 * hidden() reads is the one toggled() copies, changes and writes out again as a whole.
 */
#include "Settings/WeatherModelRules.h"

#include <QtCore/QSet>

#include <cmath>

namespace WeatherModelRules {

namespace {

// Returns a copy, so callers may move elements out of the result without touching the document. A
// null pointer or a value that is not an array gives an empty list.
std::vector<JSONValue> arrayOf(const JSONValue *value)
{
    const JSONValue::Array *array = value ? value->asArray() : nullptr;
    return array ? std::vector<JSONValue>(array->begin(), array->end()) : std::vector<JSONValue>();
}

std::optional<QString> text(const JSONValue &model, QAnyStringView key)
{
    const JSONValue *member = model.asObject() ? model[key] : nullptr;
    return member ? member->asString() : std::nullopt;
}

std::optional<double> number(const JSONValue &model, QAnyStringView key)
{
    const JSONValue *member = model.asObject() ? model[key] : nullptr;
    return member ? member->asDouble() : std::nullopt;
}

} // namespace

QString modelId(const JSONValue &model)
{
    return text(model, u"id").value_or(QString());
}

std::vector<Group> groups(const std::optional<JSONValue> &catalog)
{
    const JSONValue *root = catalog && catalog->asObject() ? &*catalog : nullptr;
    const JSONValue *marine = root ? (*root)[u"marineModels"] : nullptr;
    // A value that is not an object is treated as missing, so the lookups by key below run only on
    // an object.
    if (marine && !marine->asObject())
        marine = nullptr;
    std::vector<JSONValue> waves;
    // Shared by both passes: waves [a, b] and swell [b, c] give a, b, c, with b kept from the
    // first list. Models without a text id all count as the empty id, so only the first of them
    // stays.
    QSet<QString> seen;
    for (const char16_t *part : {u"waves", u"swell"}) {
        for (JSONValue &model : arrayOf(marine ? (*marine)[QStringView(part)] : nullptr)) {
            const QString id = modelId(model);
            if (seen.contains(id))
                continue;
            seen.insert(id);
            waves.push_back(std::move(model));
        }
    }
    return {
        {u"weather"_qs, u"Météo"_qs, u"Prévisions de vent et de rafales."_qs, arrayOf(root ? (*root)[u"models"] : nullptr)},
        {u"waves"_qs, u"Vagues & houle"_qs, u"Hauteur et direction de la mer et de la houle."_qs, std::move(waves)},
        {u"current"_qs, u"Courant"_qs, u"Vitesse et direction du courant marin."_qs,
         arrayOf(marine ? (*marine)[u"current"] : nullptr)},
    };
}

Hidden hidden(const std::optional<JSONValue> &stored)
{
    Hidden result;
    for (const char16_t *family : {u"weather", u"waves", u"current"}) {
        QStringList ids;
        const JSONValue *member = stored && stored->asObject() ? (*stored)[QStringView(family)] : nullptr;
        for (const JSONValue &element : arrayOf(member)) {
            // Elements are judged one by one: ["a", 3, "b"] gives a and b instead of losing the
            // whole list.
            if (const std::optional<QString> id = element.asString())
                ids.append(*id);
        }
        result.emplace(QString::fromUtf16(family), ids);
    }
    return result;
}

JSONValue toggled(const Hidden &hidden, const QString &family, const QString &id, bool shown)
{
    Hidden next = hidden;
    QStringList &ids = next[family];
    // Removing before appending keeps an id from being listed twice: from [a, b, a], switching a
    // off gives [b, a] and switching it on gives [b].
    ids.removeAll(id);
    if (!shown)
        ids.append(id);
    JSONValue::Object object;
    // Only these three names are written, so an entry that next[family] created for any other name
    // does not reach the result.
    for (const char16_t *name : {u"weather", u"waves", u"current"}) {
        JSONValue::Array array;
        for (const QString &each : next[QString::fromUtf16(name)])
            array.emplace_back(each);
        object.emplace(QString::fromUtf16(name), JSONValue(std::move(array)));
    }
    return JSONValue(std::move(object));
}

QString details(const JSONValue &model, const QLocale &locale)
{
    QStringList parts;
    if (const std::optional<QString> provider = text(model, u"provider"); provider && !provider->isEmpty())
        parts.append(*provider);
    if (const std::optional<QString> mesh = text(model, u"resolution"); mesh && !mesh->isEmpty())
        parts.append(u"Maille "_qs + *mesh);
    bool regional = false;
    // A missing or null coverage counts as worldwide. Otherwise both latitudes must be numbers and
    // reach 85 degrees: 90 and -90 is worldwide, 70 and -30 is regional, and so is a coverage
    // without a readable north.
    if (const JSONValue *coverage = model.asObject() ? model[u"coverage"] : nullptr; coverage && !coverage->isNull()) {
        const std::optional<double> north = coverage->asObject() ? (*coverage)[u"north"] ? (*coverage)[u"north"]->asDouble() : std::nullopt : std::nullopt;
        const std::optional<double> south = coverage->asObject() ? (*coverage)[u"south"] ? (*coverage)[u"south"]->asDouble() : std::nullopt : std::nullopt;
        regional = !(north && south && *north >= 85 && *south <= -85);
    }
    parts.append(regional ? u"Couverture régionale"_qs : u"Couverture mondiale"_qs);
    const std::optional<double> start = number(model, u"startAt");
    const std::optional<double> end = number(model, u"endAt");
    if (start && end) {
        // The times are in milliseconds: a span of 360,000,000 is 4.17 days and shows as 4. Less
        // than half a day rounds to 0 and is left out, as is a negative span.
        const double days = std::round((*end - *start) / 86'400'000);
        if (std::isfinite(days) && days >= 1)
            parts.append(QString::number(days, 'f', 0) + u" jours de prévision"_qs);
    }
    // Converts seconds to hours with up to six significant digits: 10800 gives 3, and 900 gives
    // 0.25 with the locale's decimal mark.
    if (const std::optional<double> step = number(model, u"stepSeconds"); step && *step > 0 && std::isfinite(*step))
        parts.append(u"Pas de "_qs + locale.toString(*step / 3600, 'g', 6) + u" h"_qs);
    return parts.join(u" · "_qs);
}

} // namespace WeatherModelRules
