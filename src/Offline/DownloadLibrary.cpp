#include "Offline/DownloadLibrary.h"

#include "Core/JSONValue.h"
#include "Core/JSONWriter.h"
#include "Shared/NavText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>

#include <cmath>
#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype kNameLength = 60;

/** The text under `key`, or the empty text when the key holds no text. */
QString textOf(const JSONValue::Object &object, QStringView key)
{
    const auto member = object.find(key);
    if (member == object.cend())
        return {};
    return member->second.asString().value_or(QString());
}

/** Trimmed of white space and line breaks, then cut to 60 user-perceived characters. */
QString cleanText(const JSONValue::Object &object, QStringView key)
{
    return NavText::trimmedLeft(textOf(object, key), kNameLength);
}

const JSONValue *member(const JSONValue::Object &object, QStringView key)
{
    const auto found = object.find(key);
    return found == object.cend() ? nullptr : &found->second;
}

/** The number truncated toward zero when it is one of `allowed`; large numbers match nothing. */
std::optional<qint64> allowedWhole(const JSONValue *value, std::initializer_list<int> allowed)
{
    const std::optional<double> number = value ? value->asDouble() : std::nullopt;
    if (!number)
        return std::nullopt;
    const double whole = std::trunc(*number);
    for (const int candidate : allowed) {
        if (whole == candidate)
            return candidate;
    }
    return std::nullopt;
}

constexpr std::initializer_list<int> kHours{24, 48, 72, 120};
constexpr std::initializer_list<int> kSteps{1, 3, 6};

/** An id as equality sees it: canonically equivalent texts are one id. */
QString idKey(const QString &id)
{
    return id.normalized(QString::NormalizationForm_C);
}

std::optional<DownloadPreset> readPreset(const JSONValue &element, QSet<QString> &seen)
{
    const JSONValue::Object *object = element.asObject();
    if (!object)
        return std::nullopt;
    DownloadPreset preset;
    preset.id = cleanText(*object, u"id");
    preset.name = cleanText(*object, u"name");
    if (preset.id.isEmpty() || preset.name.isEmpty())
        return std::nullopt;
    const QString key = idKey(preset.id);
    if (seen.contains(key))
        return std::nullopt;
    seen.insert(key);
    if (const JSONValue *layers = member(*object, u"layers"); layers && layers->asArray()) {
        std::vector<OfflineLayer> kept;
        for (const OfflineLayer layer : OfflineLayers::allCases) {
            const QString raw = OfflineLayers::rawText(layer);
            for (const JSONValue &item : *layers->asArray()) {
                if (item.asString() == raw) {
                    kept.push_back(layer);
                    break;
                }
            }
        }
        preset.layers = std::move(kept);
    }
    preset.hours = allowedWhole(member(*object, u"hours"), kHours);
    preset.stepHours = allowedWhole(member(*object, u"stepHours"), kSteps);
    const JSONValue *zones = member(*object, u"zones");
    preset.zones = zones && zones->asString() == u"coastal"_s ? u"coastal"_s : u"all"_s;
    return preset;
}

std::optional<double> numberOf(const JSONValue::Object &object, QStringView key)
{
    const JSONValue *value = member(object, key);
    return value ? value->asDouble() : std::nullopt;
}

std::optional<OfflineZone> readZone(const JSONValue &element)
{
    const JSONValue::Object *object = element.asObject();
    if (!object || object->empty())
        return std::nullopt;
    const JSONValue *id = member(*object, u"id");
    const JSONValue *name = member(*object, u"name");
    const JSONValue *bounds = member(*object, u"bounds");
    if (!id || !id->asString() || !name || !name->asString() || !bounds || !bounds->asObject())
        return std::nullopt;
    const JSONValue::Object &b = *bounds->asObject();
    const auto south = numberOf(b, u"south"), west = numberOf(b, u"west");
    const auto north = numberOf(b, u"north"), east = numberOf(b, u"east");
    if (!south || !west || !north || !east)
        return std::nullopt;
    if (!(-85 <= *south && *south < *north && *north <= 85 && -180 <= *west && *west < *east && *east <= 180))
        return std::nullopt; // a zone across the 180th meridian (west >= east) is refused too
    const JSONValue *kind = member(*object, u"kind");
    return OfflineZone{*id->asString(), *name->asString(), {*south, *west, *north, *east},
                       kind ? kind->asString() : std::nullopt};
}

std::optional<OfflineField> readField(const JSONValue &element)
{
    const JSONValue::Object *object = element.asObject();
    if (!object)
        return std::nullopt;
    const JSONValue *model = member(*object, u"model");
    const JSONValue *layer = member(*object, u"layer");
    if (!model || !model->asString() || !layer || !layer->asString())
        return std::nullopt;
    const std::optional<OfflineLayer> known = OfflineLayers::fromRaw(*layer->asString());
    if (!known)
        return std::nullopt;
    return OfflineField{*known, *model->asString()};
}

std::optional<DownloadBundle> readBundle(const JSONValue &element, QSet<QString> &seen)
{
    const JSONValue::Object *object = element.asObject();
    if (!object)
        return std::nullopt;
    DownloadBundle bundle;
    bundle.id = cleanText(*object, u"id");
    bundle.name = cleanText(*object, u"name");
    const JSONValue *settingsValue = member(*object, u"settings");
    const JSONValue::Object *settings = settingsValue ? settingsValue->asObject() : nullptr;
    if (bundle.id.isEmpty() || bundle.name.isEmpty() || !settings || settings->empty())
        return std::nullopt;
    // Only accepted bundles block an id: an unreadable first one leaves it to a later one.
    const QString key = idKey(bundle.id);
    if (seen.contains(key))
        return std::nullopt;
    const JSONValue *zones = member(*settings, u"zones");
    const JSONValue *fields = member(*settings, u"fields");
    const std::optional<qint64> hours = allowedWhole(member(*settings, u"hours"), kHours);
    const std::optional<qint64> stepHours = allowedWhole(member(*settings, u"stepHours"), kSteps);
    if (!zones || !zones->asArray() || !fields || !fields->asArray() || !hours || !stepHours)
        return std::nullopt;
    OfflineSettings &choices = bundle.settings;
    for (const JSONValue &item : *zones->asArray()) {
        if (auto zone = readZone(item))
            choices.zones.push_back(std::move(*zone));
    }
    for (const JSONValue &item : *fields->asArray()) {
        if (auto field = readField(item))
            choices.fields.push_back(std::move(*field));
    }
    choices.hours = *hours;
    choices.stepHours = *stepHours;
    choices.fieldsChosen = true;
    choices.bundleId = bundle.id;
    choices.bundleName = bundle.name;
    bundle.updatedAt = numberOf(*object, u"updatedAt").value_or(0);
    seen.insert(key);
    return bundle;
}

} // namespace

DownloadLibrary DownloadLibrary::builtIn()
{
    DownloadLibrary library;
    library.presets = {
        {u"full"_s, u"Complet"_s, std::nullopt, std::nullopt, std::nullopt, u"all"_s},
        {u"wind"_s, u"Juste le vent"_s, std::vector{OfflineLayer::Wind}, std::nullopt, std::nullopt, u"all"_s},
        {u"day"_s, u"Prochaines 24 h"_s, std::nullopt, 24, std::nullopt, u"all"_s},
        {u"coastal"_s, u"Côtier · 3 jours"_s,
         std::vector{OfflineLayer::Wind, OfflineLayer::Gust, OfflineLayer::Waves, OfflineLayer::Current}, 72, 3,
         u"coastal"_s},
    };
    return library;
}

DownloadLibrary DownloadLibrary::normalize(const JSONValue *value)
{
    const JSONValue::Object *object = value ? value->asObject() : nullptr;
    if (!object || object->empty())
        return builtIn();
    const JSONValue *version = member(*object, u"version");
    if (!version || version->asDouble() != 1.0)
        return builtIn();

    DownloadLibrary library;
    if (const JSONValue *presets = member(*object, u"presets"); presets && presets->asArray()) {
        QSet<QString> seen;
        for (const JSONValue &element : *presets->asArray()) {
            if (auto preset = readPreset(element, seen))
                library.presets.push_back(std::move(*preset));
        }
    }
    if (const JSONValue *bundles = member(*object, u"bundles"); bundles && bundles->asArray()) {
        QSet<QString> seen;
        for (const JSONValue &element : *bundles->asArray()) {
            if (auto bundle = readBundle(element, seen))
                library.bundles.push_back(std::move(*bundle));
        }
    }
    const JSONValue *enabled = member(*object, u"presetsEnabled");
    library.presetsEnabled = (enabled ? enabled->asBool() : std::nullopt).value_or(true);
    return library;
}

bool DownloadLibrary::isOtherVersion(const JSONValue *value)
{
    const JSONValue::Object *object = value ? value->asObject() : nullptr;
    const JSONValue *version = object ? member(*object, u"version") : nullptr;
    const std::optional<double> number = version ? version->asDouble() : std::nullopt;
    return number && *number != 1.0;
}

QString DownloadLibrary::otherVersionNotice()
{
    return QCoreApplication::translate(
        "OfflineModels",
        "Vos presets et bundles viennent d’une autre version de PelorinLink : ils sont gardés à part, intacts, "
        "et ceux de base les remplacent ici.");
}

void DownloadLibrary::write(JSONWriter &writer) const
{
    writer.beginObject();
    writer.key(u"version");
    writer.integer(version);
    writer.key(u"presetsEnabled");
    writer.boolean(presetsEnabled);
    writer.key(u"presets");
    writer.beginArray();
    for (const DownloadPreset &preset : presets)
        preset.write(writer);
    writer.endArray();
    writer.key(u"bundles");
    writer.beginArray();
    for (const DownloadBundle &bundle : bundles)
        bundle.write(writer);
    writer.endArray();
    writer.endObject();
}

QByteArray DownloadLibrary::json() const
{
    JSONWriter writer;
    write(writer);
    return writer.take();
}

DownloadLibrary DownloadLibrary::decode(const JSONDecode::Object &object)
{
    return {object.required<qint64>("version"), object.required<bool>("presetsEnabled"),
            object.required<std::vector<DownloadPreset>>("presets"),
            object.required<std::vector<DownloadBundle>>("bundles")};
}

size_t qHash(const DownloadLibrary &library, size_t seed)
{
    seed = qHashMulti(seed, library.version, library.presetsEnabled);
    seed = qHashRange(library.presets.cbegin(), library.presets.cend(), seed);
    return qHashRange(library.bundles.cbegin(), library.bundles.cend(), seed);
}
