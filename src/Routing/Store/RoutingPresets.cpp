/*
 * Reads routing presets from stored JSON into usable values, writes them back, and merges them
 * with a newer stored copy. sanitize() treats each field by itself through PresetReader and the
 * helpers here, so a missing or malformed field falls back alone and the rest survives. json() is
 * strict instead: one number that is not finite refuses the whole set. mergedForWrite() works on
 * the JSON objects key by key and knows nothing of the fields' meaning.
 */
#include "Routing/Store/RoutingPresets.h"

#include "Routing/RoutingCatalog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Counted in UTF-16 units, which equal characters here because an identifier keeps ASCII only. The
// sail name's limit below counts characters as the user sees them.
constexpr qsizetype kPresetIdLength = 40;
constexpr qsizetype kPresetSailNameLength = 40;
constexpr size_t kPresetMaxSails = 12;
constexpr size_t kPresetMaxPolars = 12;
constexpr size_t kPresetMaxPolarSide = RoutingUserPresets::kMaxPolarSide;

QString presetText(const char *french)
{
    // The context has to match the one in the QT_TRANSLATE_NOOP marks of this file; otherwise no
    // translation is found and the French text comes back.
    return QCoreApplication::translate("RoutingUserPresets", french);
}

RtSailConfiguration presetSail(const char *id, const char *name, double minTwa, double maxTwa, double minTws,
                               double maxTws)
{
    return {QString::fromLatin1(id), presetText(name), minTwa, maxTwa, minTws, maxTws};
}

/** Spaces, tabs and the like at both ends, line breaks kept. */
QString trimmedBlanks(const QString &text)
{
    // isSpace() also accepts line ends, so they are excluded one by one. A line end stops the
    // scan: in "Solent \n" the space before the break stays.
    const auto blank = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar(0x2028) && c != QChar(0x2029) && c != QChar(0x85) && c != u'\v' && c != u'\f'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Gives nothing for an absent key, another JSON type, NaN or infinity, so callers have a single
// case to replace by a default.
std::optional<double> finiteNumber(const JSONValue *value)
{
    if (!value || value->kind() != JSONValue::Kind::Number)
        return std::nullopt;
    const double number = *value->asDouble();
    return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

QString textOf(const JSONValue *value)
{
    // An absent key and a value that is no string both read as an empty text; numbers are not
    // converted.
    return value && value->kind() == JSONValue::Kind::String ? *value->asString() : QString();
}

bool isOneOf(const QString &text, const std::vector<QString> &list)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

/** The presets' reading rules over one object. */
class PresetReader
{
public:
    // Keeps a reference only: the JSON value has to outlive the reader.
    explicit PresetReader(const JSONValue &object)
        : m_object(object)
    {
    }

    const JSONValue *operator[](const char *key) const { return m_object[QLatin1String(key)]; }

    double bounded(const char *key, double fallback, double lower, double upper) const
    {
        const std::optional<double> number = finiteNumber((*this)[key]);
        // For `efficiency`, with bounds 0.5 and 1 and fallback 0.8, a stored 1.7 gives 1 and 0.2
        // gives 0.5, while the text "0.7" is no number and gives 0.8. The fallback itself is not
        // bounded.
        return number ? std::max(lower, std::min(upper, *number)) : fallback;
    }

    bool flag(const char *key, bool fallback) const
    {
        const JSONValue *value = (*this)[key];
        // Only a JSON boolean counts; a stored 0 or 1 gives the fallback.
        return value && value->kind() == JSONValue::Kind::Bool ? *value->asBool() : fallback;
    }

    std::vector<QString> models(const char *key, const std::vector<QString> &fallback) const
    {
        const JSONValue *value = (*this)[key];
        if (!value || !value->asArray())
            return fallback;
        std::vector<QString> kept;
        for (const JSONValue &element : *value->asArray()) {
            if (element.kind() != JSONValue::Kind::String)
                continue;
            const QString id = *element.asString();
            // Unknown ids and repeats are dropped, and the first occurrences keep their order.
            if (isOneOf(id, RoutingCatalog::selectableWeatherModels()) && !isOneOf(id, kept))
                kept.push_back(id);
        }
        // A list with nothing usable counts as absent, so a choice of models does not end up empty
        // unless the fallback is.
        return kept.empty() ? fallback : kept;
    }

private:
    const JSONValue &m_object;
};

std::vector<RtSailConfiguration> presetSails(const JSONValue *value)
{
    std::vector<RtSailConfiguration> sails;
    const JSONValue::Array *array = value ? value->asArray() : nullptr;
    if (!array)
        return sails;
    // The limit applies to the stored elements, before the unusable ones are skipped: a bad
    // element among the first twelve is not made up for by the thirteenth.
    const size_t count = std::min(array->size(), kPresetMaxSails);
    for (size_t index = 0; index < count; ++index) {
        const JSONValue &element = (*array)[index];
        if (!element.asObject())
            continue;
        const PresetReader sail(element);
        RtSailConfiguration kept;
        // Trimmed before the cut, so blanks in front do not use up the name's length.
        kept.name = RoutingUserPresets::cutSailName(trimmedBlanks(textOf(sail["name"])));
        if (kept.name.isEmpty())
            continue;
        const std::optional<double> minTwa = finiteNumber(sail["minTwaDeg"]);
        kept.minTwaDeg = minTwa ? std::clamp(*minTwa, 0.0, 180.0) : 40;
        const std::optional<double> maxTwa = finiteNumber(sail["maxTwaDeg"]);
        // A stored maximum is first held to 180 and then raised to the minimum: with a minimum of
        // 120, a stored 90 becomes 120. The minimum therefore has to be settled first. The wind
        // speeds below follow the same order.
        kept.maxTwaDeg = maxTwa ? std::max(kept.minTwaDeg, std::min(180.0, *maxTwa)) : 180;
        const std::optional<double> minTws = finiteNumber(sail["minTwsKn"]);
        kept.minTwsKn = minTws ? std::clamp(*minTws, 0.0, 80.0) : 0;
        const std::optional<double> maxTws = finiteNumber(sail["maxTwsKn"]);
        kept.maxTwsKn = maxTws ? std::max(kept.minTwsKn, std::min(80.0, *maxTws)) : 60;
        kept.id = RoutingUserPresets::cleanIdentifier(textOf(sail["id"]));
        // Numbered by the position in the stored array: the third element without an id becomes
        // "sail-3" even if an earlier one was skipped.
        if (kept.id.isEmpty())
            kept.id = QStringLiteral("sail-%1").arg(index + 1);
        sails.push_back(std::move(kept));
    }
    return sails;
}

std::optional<RoutingUserPresets::PolarMatrix> presetMatrix(const JSONValue &value)
{
    const JSONValue::Array *rows = value.asArray();
    // A matrix that is too large is refused, not cut, and so is one with a single bad row or cell.
    // A partly read table would shift speeds to other rows or columns.
    if (!rows || rows->size() > kPresetMaxPolarSide)
        return std::nullopt;
    RoutingUserPresets::PolarMatrix matrix;
    matrix.reserve(rows->size());
    for (const JSONValue &row : *rows) {
        const JSONValue::Array *cells = row.asArray();
        if (!cells || cells->size() > kPresetMaxPolarSide)
            return std::nullopt;
        std::vector<double> speeds;
        speeds.reserve(cells->size());
        for (const JSONValue &cell : *cells) {
            const std::optional<double> speed = finiteNumber(&cell);
            if (!speed) // a number that is not finite cannot be stored again either
                return std::nullopt;
            // Finite speeds out of range are bounded, not refused: -3 becomes 0 and 55 becomes 40.
            speeds.push_back(std::clamp(*speed, 0.0, 40.0));
        }
        matrix.push_back(std::move(speeds));
    }
    return matrix;
}

std::map<QString, RoutingUserPresets::PolarMatrix> presetPolars(const JSONValue *value)
{
    std::map<QString, RoutingUserPresets::PolarMatrix> polars;
    const JSONValue::Object *members = value ? value->asObject() : nullptr;
    if (!members)
        return polars;
    // Sorts pointers, so no matrix is copied; they stay valid because the object is not changed
    // meanwhile.
    std::vector<const std::pair<const QString, JSONValue> *> sorted;
    for (const auto &member : *members)
        sorted.push_back(&member);
    // The order of the keys decides which entries fall within the limit, so the same object gives
    // the same choice whatever order its container uses.
    std::sort(sorted.begin(), sorted.end(), [](auto *a, auto *b) { return a->first < b->first; });
    const size_t count = std::min(sorted.size(), kPresetMaxPolars);
    for (size_t index = 0; index < count; ++index) {
        const QString &key = sorted[index]->first;
        // A key that is not already clean is dropped, not repaired: "a b" and "ab" would both
        // become "ab", and one matrix would hide the other. A dropped key still uses up one of the
        // twelve places.
        if (key.isEmpty() || key.size() > kPresetIdLength || RoutingUserPresets::cleanIdentifier(key) != key)
            continue;
        if (std::optional<RoutingUserPresets::PolarMatrix> matrix = presetMatrix(sorted[index]->second))
            polars.emplace(key, std::move(*matrix));
    }
    return polars;
}

int presetInterval(const JSONValue *value)
{
    const std::optional<double> number = finiteNumber(value);
    if (!number)
        return 30;
    const double whole = std::trunc(*number);
    // Checked on the double, because converting a value outside the range of int is undefined. The
    // fraction is cut first, so 30.9 is looked up as 30.
    if (whole > double(std::numeric_limits<int>::max()) || whole < double(std::numeric_limits<int>::min()))
        return 30;
    const auto &intervals = RoutingCatalog::isochroneIntervals();
    return std::find(intervals.begin(), intervals.end(), int(whole)) != intervals.end() ? int(whole) : 30;
}

// Expects finite values: json() checks each row before it calls this.
JSONValue numbers(const std::vector<double> &row)
{
    JSONValue::Array array;
    array.reserve(row.size());
    for (double value : row)
        array.emplace_back(value);
    return JSONValue(std::move(array));
}

JSONValue texts(const std::vector<QString> &list)
{
    JSONValue::Array array;
    for (const QString &text : list)
        array.emplace_back(text);
    return JSONValue(std::move(array));
}

} // namespace

const std::vector<RtSailConfiguration> &RoutingUserPresets::defaultSails()
{
    // Built on the first call and then kept, so the names stay in the language active at that
    // moment; translators have to be installed before.
    static const std::vector<RtSailConfiguration> sails{
        presetSail("genoa", QT_TRANSLATE_NOOP("RoutingUserPresets", "Génois"), 40, 125, 0, 18),
        presetSail("solent", QT_TRANSLATE_NOOP("RoutingUserPresets", "Solent"), 45, 135, 14, 28),
        presetSail("asymmetric-spinnaker", QT_TRANSLATE_NOOP("RoutingUserPresets", "Spi asymétrique"), 90, 175, 0, 22),
        presetSail("staysail", QT_TRANSLATE_NOOP("RoutingUserPresets", "Trinquette"), 45, 125, 24, 60),
    };
    return sails;
}

const RoutingUserPresets &RoutingUserPresets::defaults()
{
    // Built once and shared by reference. Only the sails and the two model lists are filled here;
    // the other fields keep the values a new object starts with.
    static const RoutingUserPresets presets = [] {
        RoutingUserPresets built;
        built.sails = defaultSails();
        built.selectedWeatherModels = RoutingCatalog::defaultWeatherModels();
        built.visibleWeatherModels = RoutingCatalog::selectableWeatherModels();
        return built;
    }();
    return presets;
}

QString RoutingUserPresets::cleanIdentifier(const QString &text)
{
    QString kept;
    for (QChar c : text) {
        // The limit counts kept characters, not those read: unsuitable ones are left out without
        // using up length, so "Génois 2" gives "Gnois2". Cleaning a clean text changes nothing,
        // which presetPolars() relies on to test its keys.
        if (kept.size() == kPresetIdLength)
            break;
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-')
            kept.append(c);
    }
    return kept;
}

QString RoutingUserPresets::cutSailName(const QString &name)
{
    // Characters as the user sees them: an emoji with its modifiers or a letter with its
    // combining marks counts once, and the cut falls between two of them.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    qsizetype kept = 0;
    for (qsizetype count = 0; count < kPresetSailNameLength; ++count) {
        const qsizetype next = finder.toNextBoundary();
        // No further boundary means the name fits. A three-letter name finds boundaries 1, 2 and
        // 3, then none, and comes back whole; a longer one is cut at the fortieth boundary.
        if (next < 0)
            return name;
        kept = next;
    }
    return name.left(kept);
}

RoutingUserPresets RoutingUserPresets::sanitize(const std::optional<JSONValue> &value)
{
    const RoutingUserPresets &d = defaults();
    // Without a JSON object there is nothing to read field by field, so the defaults are returned
    // as a whole.
    if (!value || !value->asObject())
        return d;
    const PresetReader o(*value);
    RoutingUserPresets p;
    p.boat = cleanIdentifier(textOf(o["boat"]));
    if (p.boat.isEmpty())
        p.boat = d.boat;
    // A recognised mode wins over `allowEngine`, which decides only when the mode is absent or
    // unknown: true gives both, false gives sail. The presence test is there because textOf()
    // makes an absent key look like an empty text.
    if (const auto mode = RoutingVocabulary::propulsionMode(textOf(o["propulsionMode"])); mode && o["propulsionMode"])
        p.propulsionMode = *mode;
    else if (const JSONValue *allow = o["allowEngine"]; allow && allow->kind() == JSONValue::Kind::Bool)
        p.propulsionMode = *allow->asBool() ? RoutingPropulsionMode::both : RoutingPropulsionMode::sail;
    else
        p.propulsionMode = RoutingPropulsionMode::both;
    p.isochroneIntervalMinutes = presetInterval(o["isochroneIntervalMinutes"]);
    p.sails = presetSails(o["sails"]);
    // A list whose elements were all refused counts as no list, so the presets always have at
    // least the default sails.
    if (p.sails.empty())
        p.sails = defaultSails();
    p.customPolarSpeeds = presetPolars(o["customPolarSpeeds"]);
    const QString wave = textOf(o["waveModel"]);
    p.waveModel = isOneOf(wave, RoutingCatalog::waveModels()) ? wave : d.waveModel;
    const QString current = textOf(o["currentModel"]);
    p.currentModel = isOneOf(current, RoutingCatalog::currentModels()) ? current : d.currentModel;
    p.efficiency = o.bounded("efficiency", 0.8, 0.5, 1);
    p.weatherEfficiency = o.bounded("weatherEfficiency", 1.0, 0.5, 1);
    p.allowEngine = o.flag("allowEngine", true);
    p.engineStartSpeedKn = o.bounded("engineStartSpeedKn", 2.5, 0.5, 10);
    p.sailChangePenaltyMinutes = o.bounded("sailChangePenaltyMinutes", 0, 0, 60);
    p.tackPenaltyMinutes = o.bounded("tackPenaltyMinutes", 0, 0, 60);
    p.gybePenaltyMinutes = o.bounded("gybePenaltyMinutes", 0, 0, 60);
    p.useCurrents = o.flag("useCurrents", true);
    p.useWaves = o.flag("useWaves", true);
    p.selectedWeatherModels = o.models("selectedWeatherModels", RoutingCatalog::defaultWeatherModels());
    p.visibleWeatherModels = o.models("visibleWeatherModels", RoutingCatalog::selectableWeatherModels());
    p.maxWind = o.bounded("maxWind", 35, 0, 100);
    p.maxGust = o.bounded("maxGust", 45, 0, 100);
    p.maxWave = o.bounded("maxWave", 4, 0, 20);
    p.coastBuffer = o.bounded("coastBuffer", 0.5, 0, 50);
    // The two ranges meet at 90, so whatever was stored, the smallest angle cannot exceed the
    // largest.
    p.minTwa = o.bounded("minTwa", 45, 0, 90);
    p.maxTwa = o.bounded("maxTwa", 175, 90, 180);
    p.sailConfigurationEnabled = o.flag("sailConfigurationEnabled", false);
    p.customPolarEnabled = o.flag("customPolarEnabled", false);
    return p;
}

std::optional<JSONValue> RoutingUserPresets::json() const
{
    // JSON has no notation for NaN or infinity. The caller gets nothing instead of a set with one
    // damaged field, so an empty return means that nothing should be written.
    const double numbersToCheck[] = {efficiency,         weatherEfficiency, engineStartSpeedKn, sailChangePenaltyMinutes,
                                     tackPenaltyMinutes, gybePenaltyMinutes, maxWind,           maxGust,
                                     maxWave,            coastBuffer,       minTwa,             maxTwa};
    for (double number : numbersToCheck) {
        if (!std::isfinite(number))
            return std::nullopt;
    }
    JSONValue::Array sailArray;
    for (const RtSailConfiguration &sail : sails) {
        for (double number : {sail.minTwaDeg, sail.maxTwaDeg, sail.minTwsKn, sail.maxTwsKn}) {
            if (!std::isfinite(number))
                return std::nullopt;
        }
        sailArray.push_back(JSONValue::object({{"id", sail.id},
                                               {"name", sail.name},
                                               {"minTwaDeg", sail.minTwaDeg},
                                               {"maxTwaDeg", sail.maxTwaDeg},
                                               {"minTwsKn", sail.minTwsKn},
                                               {"maxTwsKn", sail.maxTwsKn}}));
    }
    JSONValue::Object polars;
    for (const auto &[boatId, matrix] : customPolarSpeeds) {
        JSONValue::Array rows;
        for (const std::vector<double> &row : matrix) {
            // Tested before the row is converted, since numbers() has no way to report a bad
            // value.
            if (!std::all_of(row.begin(), row.end(), [](double v) { return std::isfinite(v); }))
                return std::nullopt;
            rows.push_back(numbers(row));
        }
        polars.emplace(boatId, JSONValue(std::move(rows)));
    }
    // The keys have to be those that sanitize() reads: one renamed on this side only would come
    // back as its default at the next reading.
    return JSONValue::object({{"boat", boat},
                              {"efficiency", efficiency},
                              {"weatherEfficiency", weatherEfficiency},
                              {"propulsionMode", RoutingVocabulary::text(propulsionMode)},
                              {"allowEngine", allowEngine},
                              {"engineStartSpeedKn", engineStartSpeedKn},
                              {"sailChangePenaltyMinutes", sailChangePenaltyMinutes},
                              {"tackPenaltyMinutes", tackPenaltyMinutes},
                              {"gybePenaltyMinutes", gybePenaltyMinutes},
                              {"isochroneIntervalMinutes", isochroneIntervalMinutes},
                              {"useCurrents", useCurrents},
                              {"useWaves", useWaves},
                              {"selectedWeatherModels", texts(selectedWeatherModels)},
                              {"visibleWeatherModels", texts(visibleWeatherModels)},
                              {"waveModel", waveModel},
                              {"currentModel", currentModel},
                              {"maxWind", maxWind},
                              {"maxGust", maxGust},
                              {"maxWave", maxWave},
                              {"coastBuffer", coastBuffer},
                              {"minTwa", minTwa},
                              {"maxTwa", maxTwa},
                              {"sailConfigurationEnabled", sailConfigurationEnabled},
                              {"sails", JSONValue(std::move(sailArray))},
                              {"customPolarEnabled", customPolarEnabled},
                              {"customPolarSpeeds", JSONValue(std::move(polars))}});
}

// Merges three copies: `base` as it was read, `mine` with the local edits and `latest` as it is
// stored now. Keys are compared at the top level only, so changing one sail replaces the whole
// `sails` value.
JSONValue RoutingUserPresets::mergedForWrite(const JSONValue &mine, const std::optional<JSONValue> &base,
                                             const std::optional<JSONValue> &latest)
{
    const JSONValue::Object *own = mine.asObject();
    const JSONValue::Object *account = latest ? latest->asObject() : nullptr;
    // With no stored object to merge into, the local value is written as it is.
    if (!own || !account)
        return mine;
    const JSONValue::Object *read = base ? base->asObject() : nullptr;
    // Starting from the stored copy keeps keys that `mine` does not have; a key missing from
    // `mine` is therefore not deleted.
    JSONValue::Object merged = *account;
    for (const auto &[key, value] : *own) {
        const JSONValue *before = read ? (*base)[key] : nullptr;
        // With `maxWind` 35 in both base and mine and 30 in latest, nothing changed here and 30
        // stays; with 40 in mine, 40 is written. Without a base each key counts as changed, so the
        // local values win.
        const bool changedHere = !before || !(*before == value);
        // An unchanged key that the stored copy lacks is put back, so the written object has all
        // the local keys.
        if (changedHere || !merged.contains(key))
            merged[key] = value;
    }
    return JSONValue(std::move(merged));
}
