/*
 * Turns the loosely typed preferences into a complete KpiSettings and answers the questions that
 * depend on them. Reading starts from the built-in defaults, lays the stored values over them and
 * forces the window, step and column settings into range, so a damaged entry costs only itself.
 * The colour and dashboard queries then combine the result with the KPI table, which decides which
 * identifiers exist.
 */
#include "Kpis/KpiSettings.h"

#include "Kpis/KpiSpecs.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// These identifiers must match the table's spelling: defaults() hides each KPI that is not found
// here, so a KPI newly added to the table starts hidden.
constexpr std::array<const char16_t *, 19> kKpiDefaultVisible{
    u"sog",           u"stw",           u"cog",           u"avg_sog",      u"max_sog",
    u"best_10s",      u"distance_window", u"speed_delta", u"cog_shift",    u"gps_quality",
    u"sats",          u"distance_waypoint", u"btw_waypoint", u"time_waypoint", u"vmg_waypoint",
    u"polar_pct",     u"polar_speed",   u"target_sail",   u"current_speed"};

// Null means the key is missing, which readHidden tells apart from a value of the wrong kind. The
// pointer refers into `settings` and must not outlive it.
const JSONValue *kpiSetting(const PreferencesStore::Settings &settings, QStringView key)
{
    const auto found = settings.find(key);
    return found == settings.end() ? nullptr : &found->second;
}

/** The string elements of an array, in order; none for any other value. */
QStringList kpiStrings(const JSONValue *value)
{
    QStringList texts;
    if (const JSONValue::Array *array = value ? value->asArray() : nullptr) {
        for (const JSONValue &element : *array) {
            if (std::optional<QString> text = element.asString())
                texts.append(*text);
        }
    }
    return texts;
}

/** Sets `into[name]` for each string member of an object; other members and other values are skipped. */
void kpiCopyStrings(const JSONValue *value, QHash<QString, QString> &into)
{
    if (const JSONValue::Object *object = value ? value->asObject() : nullptr) {
        for (const auto &[name, member] : *object) {
            if (std::optional<QString> text = member.asString())
                into.insert(name, *text);
        }
    }
}

double kpiNumber(const JSONValue *value, double fallback)
{
    const std::optional<double> number = value ? value->asDouble() : std::nullopt;
    return number.value_or(fallback);
}

// Drops the fraction, then clamps to 1 to 3: 2.9 gives 2, 0.5 gives 1 and 7 gives 3. The bounds
// are checked before the cast because converting an out-of-range double to int is undefined.
int kpiGraphsPerRow(double stored)
{
    const double whole = std::trunc(stored);
    if (!(whole >= 1)) // also a value that is not a number
        return 1;
    return whole > 3 ? 3 : int(whole);
}

} // namespace

const KpiSettings &KpiSettings::defaults()
{
    static const KpiSettings settings = [] {
        KpiSettings s;
        s.kpiOrder = KpiSpecs::allIds();
        // The 63 table rows less the 19 visible ones leave 44 hidden, dials included.
        for (const QString &id : s.kpiOrder) {
            if (std::none_of(kKpiDefaultVisible.begin(), kKpiDefaultVisible.end(),
                             [&id](const char16_t *visible) { return id == QStringView(visible); }))
                s.hiddenKpis.append(id);
        }
        s.colors = KpiSpecs::defaultColors();
        return s;
    }();
    return settings;
}

KpiSettings KpiSettings::read(const PreferencesStore::Settings &settings)
{
    const KpiSettings &base = defaults();
    KpiSettings s;
    // Stored colours overwrite the defaults one by one, so a KPI the user never coloured keeps its
    // default.
    s.colors = base.colors;
    kpiCopyStrings(kpiSetting(settings, u"kpiColors"), s.colors);
    kpiCopyStrings(kpiSetting(settings, u"kpiDisplayTargets"), s.displayTargets);
    s.kpiOrder = kpiStrings(kpiSetting(settings, u"kpiOrder"));
    // An empty stored list counts as no order at all, unlike an empty "hiddenKpis", which hides
    // nothing.
    if (s.kpiOrder.isEmpty())
        s.kpiOrder = base.kpiOrder;
    s.hiddenKpis = readHidden(settings);
    s.calculatedWindowMinutes =
        std::max(kpiNumber(kpiSetting(settings, u"calculatedKpiWindowMinutes"), base.calculatedWindowMinutes), 1.0);
    s.trendWindowMinutes = std::max(kpiNumber(kpiSetting(settings, u"kpiTrendWindowMinutes"), base.trendWindowMinutes), 0.25);
    s.vmgTargetBearing = kpiNumber(kpiSetting(settings, u"vmgTargetBearing"), base.vmgTargetBearing);
    s.analyticsGraphsPerRow = kpiGraphsPerRow(kpiNumber(kpiSetting(settings, u"analyticsGraphsPerRow"), 2));
    s.analyticsMinTimeStep = std::max(kpiNumber(kpiSetting(settings, u"analyticsMinTimeStep"), base.analyticsMinTimeStep), 1.0);
    return s;
}

QStringList KpiSettings::readHidden(const PreferencesStore::Settings &settings)
{
    // A stored value that is no array hides nothing; only a missing key means the defaults.
    const JSONValue *hidden = kpiSetting(settings, u"hiddenKpis");
    return hidden ? kpiStrings(hidden) : defaults().hiddenKpis;
}

QString KpiSettings::colorHex(const QString &id, const std::optional<QString> &override) const
{
    if (override && override->size() == 7)
        return *override;
    const auto stored = colors.constFind(id);
    if (stored != colors.constEnd()) {
        // For "sog", a stored "#059C94" equals the former default and yields "#0f766e"; another
        // stored colour is returned unchanged.
        const auto legacy = KpiSpecs::legacyColors().constFind(id);
        const bool isLegacy = legacy != KpiSpecs::legacyColors().constEnd()
            && legacy->compare(*stored, Qt::CaseInsensitive) == 0;
        if (!isLegacy)
            return *stored;
    }
    return KpiSpecs::defaultColors().value(id, QStringLiteral("#5ea7f7"));
}

QStringList KpiSettings::dashboardKpis(bool hasWaypointTarget) const
{
    const QHash<QString, KpiSpec> &specs = KpiSpecs::byId();
    QStringList ordered;
    for (const QString &id : kpiOrder) {
        if (specs.contains(id))
            ordered.append(id);
    }
    // KPIs missing from the stored order, such as ones added to the table since it was saved, go
    // to the end in table order.
    for (const KpiSpec &spec : KpiSpecs::all()) {
        if (!ordered.contains(spec.id))
            ordered.append(spec.id);
    }
    QStringList kept;
    for (const QString &id : ordered) {
        // The lookup cannot miss, as both loops above append only identifiers of the table.
        const KpiSpec &spec = *specs.constFind(id);
        if (hiddenKpis.contains(id) || displayTargets.value(id, QStringLiteral("both")) == u"bar" || spec.widget
            || (spec.navigationOnly && !hasWaypointTarget))
            continue;
        kept.append(id);
    }
    return kept;
}
