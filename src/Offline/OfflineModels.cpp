#include "Offline/OfflineModels.h"

#include "Core/Fmt.h"
#include "Core/JSONWriter.h"
#include "Shared/NavText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

QString tr(const char *french)
{
    return QCoreApplication::translate("OfflineModels", french);
}

constexpr double kMaxLat = 84;
constexpr double kMaxLon = 180;
constexpr double kMinSide = 0.05;

/** The nearest hundredth of a degree, halves away from zero. */
double hundredth(double value)
{
    return std::round(value * 100) / 100;
}

ZoneBounds rounded(ZoneBounds bounds)
{
    return {hundredth(bounds.south), hundredth(bounds.west), hundredth(bounds.north), hundredth(bounds.east)};
}

struct BuiltInName
{
    const char16_t *id;
    const char *name;
};
constexpr BuiltInName kBuiltInNames[] = {
    {u"full", "Complet"},
    {u"wind", "Juste le vent"},
    {u"day", "Prochaines 24 h"},
    {u"coastal", "Côtier · 3 jours"},
};

} // namespace

// ---- layers

QString OfflineLayers::rawText(OfflineLayer layer)
{
    switch (layer) {
    case OfflineLayer::Wind: return u"wind"_s;
    case OfflineLayer::Gust: return u"gust"_s;
    case OfflineLayer::Waves: return u"waves"_s;
    case OfflineLayer::Swell: return u"swell"_s;
    case OfflineLayer::Current: return u"current"_s;
    }
    return {};
}

std::optional<OfflineLayer> OfflineLayers::fromRaw(QStringView text)
{
    for (const OfflineLayer layer : allCases) {
        if (text == rawText(layer))
            return layer;
    }
    return std::nullopt;
}

QString OfflineLayers::label(OfflineLayer layer)
{
    switch (layer) {
    case OfflineLayer::Wind: return tr("Vent");
    case OfflineLayer::Gust: return tr("Rafales");
    case OfflineLayer::Waves: return tr("Vagues");
    case OfflineLayer::Swell: return tr("Houle");
    case OfflineLayer::Current: return tr("Courant");
    }
    return {};
}

OfflineLayer JSONDecode::Reader<OfflineLayer>::read(const Element &element)
{
    const QString text = element.toString();
    const std::optional<OfflineLayer> layer = OfflineLayers::fromRaw(text);
    if (!layer)
        element.fail(u"not a weather layer: "_s + text);
    return *layer;
}

// ---- bounds

std::optional<ZoneBounds::Corner> ZoneBounds::corner(QStringView text)
{
    for (const Corner c : {Corner::NW, Corner::NE, Corner::SE, Corner::SW}) {
        if (text == cornerText(c))
            return c;
    }
    return std::nullopt;
}

QString ZoneBounds::cornerText(Corner corner)
{
    switch (corner) {
    case Corner::NW: return u"nw"_s;
    case Corner::NE: return u"ne"_s;
    case Corner::SE: return u"se"_s;
    case Corner::SW: return u"sw"_s;
    }
    return {};
}

ZoneBounds ZoneBounds::fromCorners(GeoPoint a, GeoPoint b)
{
    const double latA = std::clamp(a.lat, -kMaxLat, kMaxLat);
    const double latB = std::clamp(b.lat, -kMaxLat, kMaxLat);
    const double lonA = std::clamp(a.lon, -kMaxLon, kMaxLon);
    const double lonB = std::clamp(b.lon, -kMaxLon, kMaxLon);
    return rounded({std::min(latA, latB), std::min(lonA, lonB), std::max(latA, latB), std::max(lonA, lonB)});
}

ZoneBounds ZoneBounds::resized(Corner corner, GeoPoint point) const
{
    const double lat = std::clamp(point.lat, -kMaxLat, kMaxLat);
    const double lon = std::clamp(point.lon, -kMaxLon, kMaxLon);
    ZoneBounds next = *this;
    if (corner == Corner::NW || corner == Corner::NE)
        next.north = std::max(lat, south + kMinSide);
    else
        next.south = std::min(lat, north - kMinSide);
    if (corner == Corner::NE || corner == Corner::SE)
        next.east = std::max(lon, west + kMinSide);
    else
        next.west = std::min(lon, east - kMinSide);
    return rounded(next);
}

ZoneBounds ZoneBounds::moved(GeoPoint point) const
{
    const double height = north - south;
    const double width = east - west;
    // Raised first, then lowered: for a zone taller than the map the upper limit wins.
    const double s = std::min(std::max(point.lat - height / 2, -kMaxLat), kMaxLat - height);
    const double w = std::min(std::max(point.lon - width / 2, -kMaxLon), kMaxLon - width);
    return rounded({s, w, s + height, w + width});
}

GeoPoint ZoneBounds::center() const
{
    return {(south + north) / 2, (west + east) / 2};
}

std::pair<double, double> ZoneBounds::sizeNm() const
{
    const double middle = (south + north) / 2 * std::numbers::pi / 180;
    return {(east - west) * 60 * std::cos(middle), (north - south) * 60};
}

void ZoneBounds::write(JSONWriter &writer) const
{
    writer.beginObject();
    writer.key(u"south");
    writer.number(south);
    writer.key(u"west");
    writer.number(west);
    writer.key(u"north");
    writer.number(north);
    writer.key(u"east");
    writer.number(east);
    writer.endObject();
}

ZoneBounds ZoneBounds::decode(const JSONDecode::Object &object)
{
    return {object.required<double>("south"), object.required<double>("west"), object.required<double>("north"),
            object.required<double>("east")};
}

// ---- zones and fields

void OfflineZone::write(JSONWriter &writer) const
{
    writer.beginObject();
    writer.key(u"id");
    writer.string(id);
    writer.key(u"name");
    writer.string(name);
    writer.key(u"bounds");
    bounds.write(writer);
    if (kind) {
        writer.key(u"kind");
        writer.string(*kind);
    }
    writer.endObject();
}

OfflineZone OfflineZone::decode(const JSONDecode::Object &object)
{
    return {object.required<QString>("id"), object.required<QString>("name"), object.required<ZoneBounds>("bounds"),
            object.optional<QString>("kind")};
}

void OfflineField::write(JSONWriter &writer) const
{
    writer.beginObject();
    writer.key(u"layer");
    writer.string(OfflineLayers::rawText(layer));
    writer.key(u"model");
    writer.string(model);
    writer.endObject();
}

OfflineField OfflineField::decode(const JSONDecode::Object &object)
{
    return {object.required<OfflineLayer>("layer"), object.required<QString>("model")};
}

// ---- settings

qsizetype OfflineSettings::modelCount() const
{
    std::set<QString> models;
    for (const OfflineField &field : fields)
        models.insert(field.model);
    return qsizetype(models.size());
}

QString OfflineSettings::planKey() const
{
    OfflineSettings copy;
    copy.zones.reserve(zones.size());
    for (const OfflineZone &zone : zones)
        copy.zones.push_back({zone.id, QString(), zone.bounds, std::nullopt});
    copy.fields = fields;
    copy.hours = hours;
    copy.stepHours = stepHours;
    JSONWriter writer;
    copy.write(writer);
    if (writer.failed())
        return {};
    return QString::fromUtf8(writer.take());
}

OfflineSettings OfflineSettings::applying(const DownloadPreset *preset) const
{
    if (!preset)
        return *this;
    OfflineSettings result = *this;
    if (preset->layers) {
        const std::vector<OfflineLayer> &kept = *preset->layers;
        std::erase_if(result.fields, [&](const OfflineField &field) {
            return std::find(kept.cbegin(), kept.cend(), field.layer) == kept.cend();
        });
    }
    if (preset->keepsCoastalOnly())
        std::erase_if(result.zones, [](const OfflineZone &zone) { return !zone.isCoastal(); });
    if (preset->hours)
        result.hours = *preset->hours;
    if (preset->stepHours)
        result.stepHours = *preset->stepHours;
    result.fieldsChosen = true;
    return result;
}

QString OfflineSettings::comparisonText() const
{
    // Written straight into a text sized for the worst case, then cut: the comparison runs on
    // every change of the choices while a bundle is shown.
    std::vector<const OfflineZone *> sorted;
    sorted.reserve(zones.size());
    qsizetype room = 64;
    for (const OfflineZone &zone : zones) {
        sorted.push_back(&zone);
        room += zone.id.size() + zone.name.size() + (zone.kind ? zone.kind->size() : 0) + 8 + 4 * 32;
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const OfflineZone *a, const OfflineZone *b) { return a->id < b->id; });

    // "layer/model" texts in text order, each once. No layer text is a prefix of another, so
    // comparing (layer text, model) pairs orders them as their joined texts would be.
    std::vector<const OfflineField *> sortedFields;
    sortedFields.reserve(fields.size());
    for (const OfflineField &field : fields) {
        sortedFields.push_back(&field);
        room += field.model.size() + 10;
    }
    const auto before = [](const OfflineField *a, const OfflineField *b) {
        if (a->layer != b->layer)
            return OfflineLayers::rawText(a->layer) < OfflineLayers::rawText(b->layer);
        return a->model < b->model;
    };
    std::sort(sortedFields.begin(), sortedFields.end(), before);

    const QString name = NavText::trimmedSpaces(bundleName.value_or(QString()));
    room += name.size();
    QString text(room, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto put = [&](QStringView part) {
        std::copy(part.utf16(), part.utf16() + part.size(), out);
        out += part.size();
    };
    const auto putAscii = [&](const char *begin, const char *end) {
        while (begin != end)
            *out++ = char16_t(*begin++);
    };
    const auto putWhole = [&](qint64 value) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        putAscii(buffer, result.ptr);
    };
    const auto putExact = [&](double value) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        bool plain = std::isfinite(value);
        for (const char *c = buffer; c != result.ptr && plain; ++c)
            plain = *c != '.' && *c != 'e';
        putAscii(buffer, result.ptr);
        if (plain) {
            *out++ = u'.';
            *out++ = u'0';
        }
    };

    put(name);
    *out++ = u'#';
    putWhole(hours);
    *out++ = u'#';
    putWhole(stepHours);
    *out++ = u'#';
    bool first = true;
    for (const OfflineZone *zone : sorted) {
        if (!first)
            *out++ = u';';
        first = false;
        put(zone->id);
        *out++ = u'|';
        put(zone->name);
        *out++ = u'|';
        if (zone->kind)
            put(*zone->kind);
        for (const double value : {zone->bounds.south, zone->bounds.west, zone->bounds.north, zone->bounds.east}) {
            *out++ = u'|';
            putExact(value);
        }
    }
    *out++ = u'#';
    first = true;
    const OfflineField *previous = nullptr;
    for (const OfflineField *field : sortedFields) {
        if (previous && previous->layer == field->layer && previous->model == field->model)
            continue;
        previous = field;
        if (!first)
            *out++ = u';';
        first = false;
        put(OfflineLayers::rawText(field->layer));
        *out++ = u'/';
        put(field->model);
    }
    text.truncate(qsizetype(out - reinterpret_cast<char16_t *>(text.data())));
    return text;
}

bool OfflineSettings::sameChoices(const OfflineSettings &other) const
{
    return comparisonText() == other.comparisonText();
}

void OfflineSettings::write(JSONWriter &writer) const
{
    writer.beginObject();
    writer.key(u"zones");
    writer.beginArray();
    for (const OfflineZone &zone : zones)
        zone.write(writer);
    writer.endArray();
    writer.key(u"fields");
    writer.beginArray();
    for (const OfflineField &field : fields)
        field.write(writer);
    writer.endArray();
    writer.key(u"hours");
    writer.integer(hours);
    writer.key(u"stepHours");
    writer.integer(stepHours);
    if (fieldsChosen) {
        writer.key(u"fieldsChosen");
        writer.boolean(*fieldsChosen);
    }
    if (bundleId) {
        writer.key(u"bundleId");
        writer.string(*bundleId);
    }
    if (bundleName) {
        writer.key(u"bundleName");
        writer.string(*bundleName);
    }
    writer.endObject();
}

QByteArray OfflineSettings::json() const
{
    JSONWriter writer;
    write(writer);
    return writer.take();
}

OfflineSettings OfflineSettings::decode(const JSONDecode::Object &object)
{
    OfflineSettings settings;
    settings.zones = object.required<std::vector<OfflineZone>>("zones");
    settings.fields = object.required<std::vector<OfflineField>>("fields");
    settings.hours = object.required<qint64>("hours");
    settings.stepHours = object.required<qint64>("stepHours");
    settings.fieldsChosen = object.optional<bool>("fieldsChosen");
    settings.bundleId = object.optional<QString>("bundleId");
    settings.bundleName = object.optional<QString>("bundleName");
    return settings;
}

// ---- presets and bundles

QString DownloadPreset::displayName() const
{
    for (const BuiltInName &builtIn : kBuiltInNames) {
        if (id == QStringView(builtIn.id) && name == QString::fromUtf8(builtIn.name))
            return tr(builtIn.name);
    }
    return name;
}

QString DownloadPreset::summary() const
{
    QStringList parts;
    if (layers) {
        QStringList names;
        for (const OfflineLayer layer : *layers)
            names.append(OfflineLayers::label(layer));
        parts.append(names.join(u", "));
    } else {
        parts.append(tr("Toutes les données choisies"));
    }
    parts.append(hours ? Fmt::duration(double(*hours) * 3600, Fmt::DurationStyle::Minutes) : tr("durée du bundle"));
    if (keepsCoastalOnly())
        parts.append(tr("zones côtières"));
    parts.append(stepHours ? tr("toutes les %1 h").arg(*stepHours) : tr("intervalle du bundle"));
    return parts.join(u" · ");
}

void DownloadPreset::write(JSONWriter &writer) const
{
    writer.beginObject();
    writer.key(u"id");
    writer.string(id);
    writer.key(u"name");
    writer.string(name);
    writer.key(u"layers");
    if (layers) {
        writer.beginArray();
        for (const OfflineLayer layer : *layers)
            writer.string(OfflineLayers::rawText(layer));
        writer.endArray();
    } else {
        writer.null();
    }
    writer.key(u"hours");
    hours ? writer.integer(*hours) : writer.null();
    writer.key(u"stepHours");
    stepHours ? writer.integer(*stepHours) : writer.null();
    writer.key(u"zones");
    writer.string(zones);
    writer.endObject();
}

DownloadPreset DownloadPreset::decode(const JSONDecode::Object &object)
{
    DownloadPreset preset;
    preset.id = object.required<QString>("id");
    preset.name = object.required<QString>("name");
    preset.layers = object.optional<std::vector<OfflineLayer>>("layers");
    preset.hours = object.optional<qint64>("hours");
    preset.stepHours = object.optional<qint64>("stepHours");
    preset.zones = object.lenient<QString>("zones", u"all"_s);
    return preset;
}

void DownloadBundle::write(JSONWriter &writer) const
{
    writer.beginObject();
    writer.key(u"id");
    writer.string(id);
    writer.key(u"name");
    writer.string(name);
    writer.key(u"settings");
    settings.write(writer);
    writer.key(u"updatedAt");
    writer.number(updatedAt);
    writer.endObject();
}

DownloadBundle DownloadBundle::decode(const JSONDecode::Object &object)
{
    return {object.required<QString>("id"), object.required<QString>("name"),
            object.required<OfflineSettings>("settings"), object.required<double>("updatedAt")};
}

// ---- hashing, agreeing with equality

size_t qHash(const ZoneBounds &bounds, size_t seed)
{
    for (const double value : {bounds.south, bounds.west, bounds.north, bounds.east})
        seed = NavText::hashNumber(value, seed);
    return seed;
}

size_t qHash(const OfflineZone &zone, size_t seed)
{
    return qHashMulti(seed, zone.id, zone.name, qHash(zone.bounds), zone.kind.has_value(), zone.kind.value_or(QString()));
}

size_t qHash(const OfflineField &field, size_t seed)
{
    return qHashMulti(seed, int(field.layer), field.model);
}

size_t qHash(const OfflineSettings &settings, size_t seed)
{
    seed = qHashRange(settings.zones.cbegin(), settings.zones.cend(), seed);
    seed = qHashRange(settings.fields.cbegin(), settings.fields.cend(), seed);
    return qHashMulti(seed, settings.hours, settings.stepHours, settings.fieldsChosen.has_value(),
                      settings.fieldsChosen.value_or(false), settings.bundleId.has_value(),
                      settings.bundleId.value_or(QString()), settings.bundleName.has_value(),
                      settings.bundleName.value_or(QString()));
}

size_t qHash(const DownloadPreset &preset, size_t seed)
{
    seed = qHashMulti(seed, preset.id, preset.name, preset.layers.has_value(), preset.hours.has_value(),
                      preset.hours.value_or(0), preset.stepHours.has_value(), preset.stepHours.value_or(0), preset.zones);
    if (preset.layers) {
        for (const OfflineLayer layer : *preset.layers)
            seed = qHashMulti(seed, int(layer));
    }
    return seed;
}

size_t qHash(const DownloadBundle &bundle, size_t seed)
{
    return qHashMulti(seed, bundle.id, bundle.name, qHash(bundle.settings), NavText::hashNumber(bundle.updatedAt));
}
