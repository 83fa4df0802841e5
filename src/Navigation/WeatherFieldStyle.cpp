#include "Navigation/WeatherFieldStyle.h"

#include "Core/JSONValue.h"
#include "Kpis/UiStateSync.h"

namespace WeatherFieldStyle {

const std::vector<Field> &fields()
{
    static const std::vector<Field> all{
        {u"wind"_qs, u"Vent"_qs, u"Vitesse et direction du vent"_qs, u"kn"_qs, u"wind"_qs},
        {u"gust"_qs, u"Rafales"_qs, u"Intensité des rafales et direction du vent"_qs, u"kn"_qs, u"wind.snow"_qs},
        {u"current"_qs, u"Courant"_qs, u"Vitesse et direction du courant marin"_qs, u"kn"_qs, u"location.north.line"_qs},
        {u"swell"_qs, u"Houle"_qs, u"Hauteur et direction de la houle"_qs, u"m"_qs, u"water.waves"_qs},
        {u"waves"_qs, u"Vagues"_qs, u"Hauteur et direction de la mer totale"_qs, u"m"_qs, u"water.waves"_qs},
    };
    return all;
}

QStringList modes(const QString &fieldId)
{
    if (fieldId == u"wind" || fieldId == u"gust")
        return {u"particles"_qs, u"arrows"_qs, u"barbs"_qs};
    if (fieldId == u"current")
        return {u"particles"_qs, u"arrows"_qs};
    return {u"particles"_qs, u"arrows"_qs, u"crests"_qs};
}

QString label(const QString &mode)
{
    if (mode == u"arrows")
        return u"Flèches colorées"_qs;
    if (mode == u"barbs")
        return u"Barbules GRIB"_qs;
    if (mode == u"crests")
        return u"Crêtes"_qs;
    return u"Particules"_qs;
}

Modes resolve(const QString *appearance, const QString *olderMode)
{
    const QString older = olderMode && (*olderMode == u"barbs" || *olderMode == u"arrows") ? *olderMode : u"particles"_qs;
    const std::optional<JSONValue> stored = appearance ? JSONValue::from(appearance->toUtf8()) : std::nullopt;
    Modes result;
    for (const Field &field : fields()) {
        QString mode = older == u"barbs" && field.id != u"wind" && field.id != u"gust" ? u"arrows"_qs : older;
        const JSONValue *entry = stored ? (*stored)[field.id] : nullptr;
        const JSONValue *chosen = entry && entry->asObject() ? (*entry)[u"mode"] : nullptr;
        const std::optional<QString> text = chosen ? chosen->asString() : std::nullopt;
        if (text && modes(field.id).contains(*text))
            mode = *text;
        result.emplace(field.id, mode);
    }
    return result;
}

QString encode(const Modes &modes)
{
    JSONValue::Object object;
    for (const Field &field : fields()) {
        const auto it = modes.find(field.id);
        object.emplace(field.id, JSONValue::object({{u"mode"_qs, JSONValue(it == modes.end() ? u"particles"_qs : it->second)}}));
    }
    return QString::fromUtf8(JSONValue(std::move(object)).data());
}

Modes read(const UiStateSync &store)
{
    const std::optional<QString> appearance = store.value(QString::fromUtf16(kAppearanceKey));
    const std::optional<QString> older = store.value(QString::fromUtf16(kOlderModeKey));
    return resolve(appearance ? &*appearance : nullptr, older ? &*older : nullptr);
}

void write(const Modes &modes, UiStateSync &store)
{
    store.set(QString::fromUtf16(kAppearanceKey), encode(modes));
}

} // namespace WeatherFieldStyle
