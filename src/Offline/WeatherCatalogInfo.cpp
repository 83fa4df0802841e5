#include "Offline/WeatherCatalogInfo.h"

#include "Core/JSONWriter.h"
#include "Shared/NavText.h"

#include <algorithm>
#include <limits>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

void writeText(JSONWriter &writer, QStringView key, const std::optional<QString> &text)
{
    if (text) {
        writer.key(key);
        writer.string(*text);
    }
}

void writeNumber(JSONWriter &writer, QStringView key, const std::optional<double> &number)
{
    if (number) {
        writer.key(key);
        writer.number(*number);
    }
}

void writeFlag(JSONWriter &writer, QStringView key, const std::optional<bool> &flag)
{
    if (flag) {
        writer.key(key);
        writer.boolean(*flag);
    }
}

void writeModels(JSONWriter &writer, const std::vector<WeatherModelInfo> &models)
{
    writer.beginArray();
    for (const WeatherModelInfo &model : models)
        model.write(writer);
    writer.endArray();
}

bool meets(const ZoneBounds &c, const ZoneBounds &zone)
{
    return c.south < zone.north && zone.south < c.north && c.west < zone.east && zone.west < c.east;
}

bool inside(const ZoneBounds &c, const ZoneBounds &zone)
{
    return zone.north <= c.north && c.south <= zone.south && zone.east <= c.east && c.west <= zone.west;
}

} // namespace

QString WeatherModelInfo::coverageOf(const std::vector<OfflineZone> &zones) const
{
    if (!coverage || zones.empty())
        return u"all"_s;
    const ZoneBounds &c = *coverage;
    if (std::none_of(zones.cbegin(), zones.cend(), [&](const OfflineZone &z) { return meets(c, z.bounds); }))
        return u"none"_s;
    if (std::all_of(zones.cbegin(), zones.cend(), [&](const OfflineZone &z) { return inside(c, z.bounds); }))
        return u"all"_s;
    return u"partial"_s;
}

void WeatherModelInfo::write(JSONWriter &writer) const
{
    writer.beginObject();
    writer.key(u"id");
    writer.string(id);
    writer.key(u"name");
    writer.string(name);
    writeText(writer, u"provider", provider);
    writeText(writer, u"resolution", resolution);
    writeText(writer, u"attribution", attribution);
    writeFlag(writer, u"available", available);
    if (layers) {
        writer.key(u"layers");
        writer.beginArray();
        for (const QString &layer : *layers)
            writer.string(layer);
        writer.endArray();
    }
    if (coverage) {
        writer.key(u"coverage");
        coverage->write(writer);
    }
    writeNumber(writer, u"runAt", runAt);
    writeNumber(writer, u"startAt", startAt);
    writeNumber(writer, u"endAt", endAt);
    writeFlag(writer, u"late", late);
    writeFlag(writer, u"degraded", degraded);
    writer.endObject();
}

WeatherModelInfo WeatherModelInfo::decode(const JSONDecode::Object &object)
{
    WeatherModelInfo model;
    model.id = object.required<QString>("id");
    model.name = object.required<QString>("name");
    model.provider = object.optional<QString>("provider");
    model.resolution = object.optional<QString>("resolution");
    model.attribution = object.optional<QString>("attribution");
    model.available = object.optional<bool>("available");
    model.layers = object.optional<std::vector<QString>>("layers");
    model.coverage = object.optional<ZoneBounds>("coverage");
    model.runAt = object.optional<double>("runAt");
    model.startAt = object.optional<double>("startAt");
    model.endAt = object.optional<double>("endAt");
    model.late = object.optional<bool>("late");
    model.degraded = object.optional<bool>("degraded");
    return model;
}

size_t qHash(const WeatherModelInfo &model, size_t seed)
{
    const auto text = [](const std::optional<QString> &t) { return NavText::hash(t); };
    seed = qHashMulti(seed, model.id, model.name, text(model.provider), text(model.resolution), text(model.attribution),
                      model.available.has_value(), model.available.value_or(false), model.layers.has_value());
    if (model.layers)
        seed = qHashRange(model.layers->cbegin(), model.layers->cend(), seed);
    seed = qHashMulti(seed, model.coverage.has_value(), model.coverage ? qHash(*model.coverage) : 0,
                      NavText::hashNumber(model.runAt), NavText::hashNumber(model.startAt),
                      NavText::hashNumber(model.endAt), model.late.has_value(), model.late.value_or(false),
                      model.degraded.has_value(), model.degraded.value_or(false));
    return seed;
}

const std::vector<WeatherModelInfo> &WeatherCatalogInfo::modelsFor(OfflineLayer layer) const
{
    static const std::vector<WeatherModelInfo> kNone;
    if (layer == OfflineLayer::Wind || layer == OfflineLayer::Gust)
        return models;
    if (!marineModels)
        return kNone;
    const auto family = marineModels->find(OfflineLayers::rawText(layer));
    return family == marineModels->cend() ? kNone : family->second;
}

std::vector<WeatherModelInfo> WeatherCatalogInfo::choices(OfflineLayer layer) const
{
    const QString raw = OfflineLayers::rawText(layer);
    std::vector<WeatherModelInfo> offered;
    for (const WeatherModelInfo &model : modelsFor(layer)) {
        if (model.available == false)
            continue;
        if (model.attribution && model.attribution->contains(u"individual spatial coordinates", Qt::CaseInsensitive))
            continue;
        if (!model.layers || std::find(model.layers->cbegin(), model.layers->cend(), raw) == model.layers->cend())
            continue;
        offered.push_back(model);
    }
    return offered;
}

const WeatherModelInfo *WeatherCatalogInfo::model(const QString &id, OfflineLayer layer) const
{
    for (const WeatherModelInfo &model : modelsFor(layer)) {
        if (model.id == id)
            return &model;
    }
    return nullptr;
}

void WeatherCatalogInfo::write(JSONWriter &writer) const
{
    writer.beginObject();
    writer.key(u"snapshot");
    writer.string(snapshot);
    writer.key(u"models");
    writeModels(writer, models);
    if (marineModels) {
        writer.key(u"marineModels");
        writer.beginObject();
        for (const auto &[family, list] : *marineModels) {
            writer.key(family);
            writeModels(writer, list);
        }
        writer.endObject();
    }
    writer.endObject();
}

QByteArray WeatherCatalogInfo::json() const
{
    JSONWriter writer;
    write(writer);
    return writer.take();
}

WeatherCatalogInfo WeatherCatalogInfo::decode(const JSONDecode::Object &object)
{
    WeatherCatalogInfo catalog;
    catalog.snapshot = object.required<QString>("snapshot");
    catalog.models = object.required<std::vector<WeatherModelInfo>>("models");
    catalog.marineModels = object.optional<std::map<QString, std::vector<WeatherModelInfo>>>("marineModels");
    return catalog;
}

OfflineManifestSummary::TileModel OfflineManifestSummary::TileModel::decode(const JSONDecode::Object &object)
{
    return {object.required<QString>("id"), object.optional<double>("startTime"), object.required<double>("endTime")};
}

OfflineManifestSummary::TileCatalog OfflineManifestSummary::TileCatalog::decode(const JSONDecode::Object &object)
{
    return {object.required<std::vector<TileModel>>("models")};
}

std::optional<double> OfflineManifestSummary::endsAt() const
{
    if (!tileCatalog || tileCatalog->models.empty())
        return std::nullopt;
    double latest = -std::numeric_limits<double>::infinity();
    for (const TileModel &model : tileCatalog->models)
        latest = std::max(latest, model.endTime);
    return latest;
}

bool OfflineManifestSummary::isExpired(double nowSeconds) const
{
    const std::optional<double> end = endsAt();
    return !end || *end < nowSeconds;
}

std::vector<OfflineManifestSummary::Run> OfflineManifestSummary::runs() const
{
    std::vector<Run> result;
    std::set<QString> seen;
    for (const OfflineField &field : settings.fields) {
        if (!seen.insert(field.model).second)
            continue;
        const WeatherModelInfo *info = catalog ? catalog->model(field.model, field.layer) : nullptr;
        std::optional<double> runAt;
        if (info && info->runAt) {
            runAt = *info->runAt / 1000;
        } else if (tileCatalog) {
            const auto tile = std::find_if(tileCatalog->models.cbegin(), tileCatalog->models.cend(),
                                           [&](const TileModel &m) { return m.id == field.model; });
            if (tile != tileCatalog->models.cend())
                runAt = tile->startTime;
        }
        result.push_back({info ? info->name : field.model, runAt});
    }
    return result;
}

OfflineManifestSummary OfflineManifestSummary::decode(const JSONDecode::Object &object)
{
    OfflineManifestSummary summary;
    summary.snapshot = object.required<QString>("snapshot");
    summary.downloadedAt = object.required<double>("downloadedAt");
    summary.settings = object.required<OfflineSettings>("settings");
    summary.catalog = object.optional<WeatherCatalogInfo>("catalog");
    summary.tileCatalog = object.optional<TileCatalog>("tileCatalog");
    summary.bytes = object.required<double>("bytes");
    summary.warnings = object.optional<std::vector<QString>>("warnings");
    return summary;
}
