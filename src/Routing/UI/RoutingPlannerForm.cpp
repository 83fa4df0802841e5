/*
 * Turns the routing store into the texts, maps and rows the QML form binds to, and writes the
 * user's edits back. An edit checks or clamps its input, writes through the store link or straight
 * into the model's observables, then calls refresh(), so the form is current before the call
 * returns. refresh() derives the cached values anew and signals those that differ; the link is
 * given the same function to run. One table of number settings serves the clamping, the published
 * limits and the values map. Which cards are open is kept here and never reaches the store.
 */
#include "Routing/UI/RoutingPlannerForm.h"

#include "Core/Clock.h"
#include "Design/Theme.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/RoutingDeparture.h"
#include "Routing/Wire/RoutingVocabulary.h"
#include "Routing/Store/RoutingModel.h"
#include "Routing/UI/RoutingPlannerTexts.h"
#include "Design/RtFormNumbers.h"

#include <array>
#include <cmath>

namespace {

/** A number setting of the presets with its range, step (for its decimals) and unit. */
struct RtNumberSetting
{
    // The key in limits() and values, and the name setNumber() accepts.
    const char16_t *name;
    // A pointer to member lets one loop or one setter reach any listed preset. It fits double
    // fields only, so the interval, an int, has its own setter.
    double RoutingUserPresets::*field;
    double from;
    double to;
    // Only published through limits(). setNumber() clamps to the range without rounding to the
    // step, so 12.5 for a setting with step 1 is not rounded here.
    double step;
    const char16_t *unit;
};

// A new row is at once accepted by setNumber(), listed in limits() and included in values. The
// ranges of minTwa and maxTwa meet at 90, so clamping each alone keeps the minimum from passing
// the maximum.
const std::array kNumberSettings{
    RtNumberSetting{u"engineStartSpeedKn", &RoutingUserPresets::engineStartSpeedKn, 0.5, 10, 0.1, u"kn"},
    RtNumberSetting{u"tackPenaltyMinutes", &RoutingUserPresets::tackPenaltyMinutes, 0, 60, 1, u"min"},
    RtNumberSetting{u"gybePenaltyMinutes", &RoutingUserPresets::gybePenaltyMinutes, 0, 60, 1, u"min"},
    RtNumberSetting{u"minTwa", &RoutingUserPresets::minTwa, 0, 90, 1, u"°"},
    RtNumberSetting{u"maxTwa", &RoutingUserPresets::maxTwa, 90, 180, 1, u"°"},
    RtNumberSetting{u"maxWind", &RoutingUserPresets::maxWind, 0, 100, 1, u"kn"},
    RtNumberSetting{u"maxGust", &RoutingUserPresets::maxGust, 0, 100, 1, u"kn"},
    RtNumberSetting{u"maxWave", &RoutingUserPresets::maxWave, 0, 20, 0.1, u"m"},
    RtNumberSetting{u"coastBuffer", &RoutingUserPresets::coastBuffer, 0, 50, 0.1, u"NM"},
    RtNumberSetting{u"efficiency", &RoutingUserPresets::efficiency, 0.5, 1, 0.05, u""},
    RtNumberSetting{u"weatherEfficiency", &RoutingUserPresets::weatherEfficiency, 0.5, 1, 0.05, u""},
};

// Null for a name not in the table, which includes the switches and the interval. The result
// points into a constant table and stays valid.
const RtNumberSetting *numberSetting(const QString &name)
{
    for (const RtNumberSetting &setting : kNumberSettings) {
        if (name == QStringView(setting.name))
            return &setting;
    }
    return nullptr;
}

// Empty text stands for no pick in progress; the waypoint case leaves the switch for the last
// return.
QString pickModeText(const std::optional<RoutingPickMode> &mode)
{
    if (!mode)
        return {};
    switch (*mode) {
    case RoutingPickMode::origin:
        return QStringLiteral("origin");
    case RoutingPickMode::destination:
        return QStringLiteral("destination");
    case RoutingPickMode::waypoint:
        break;
    }
    return QStringLiteral("waypoint");
}

/** Sets `stored` and raises `changed` only when the value differs. */
template<typename T, typename Signal>
void update(RoutingPlannerForm *form, T &stored, T value, Signal changed)
{
    if (stored == value)
        return;
    // Stored before the signal, so a binding that reads the property while the signal runs gets
    // the new value.
    stored = std::move(value);
    Q_EMIT(form->*changed)();
}

} // namespace

RoutingPlannerForm::RoutingPlannerForm(QObject *parent)
    : QObject(parent)
{
    // tints() keeps no cache and asks the theme on each read, so passing the signal on is enough
    // to recolour the form.
    connect(&Theme::shared(), &Theme::paletteChanged, this, &RoutingPlannerForm::tintsChanged);
}

RoutingPlannerForm::~RoutingPlannerForm() = default;

QObject *RoutingPlannerForm::store() const
{
    return m_link.model();
}

void RoutingPlannerForm::setStore(QObject *store)
{
    // The cast gives null for an object of another type, so such a store is treated like no store.
    setModel(qobject_cast<RoutingModel *>(store));
}

void RoutingPlannerForm::setModel(RoutingModel *model)
{
    if (m_link.set(model))
        Q_EMIT storeChanged();
}

void RoutingPlannerForm::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    Q_EMIT compactChanged();
}

// The three cards share sectionsChanged, so a change of one makes QML read all three flags again.
void RoutingPlannerForm::setWeatherOpen(bool open)
{
    if (m_weatherOpen == open)
        return;
    m_weatherOpen = open;
    Q_EMIT sectionsChanged();
}

void RoutingPlannerForm::setAdvancedOpen(bool open)
{
    if (m_advancedOpen == open)
        return;
    m_advancedOpen = open;
    Q_EMIT sectionsChanged();
}

void RoutingPlannerForm::setPreferencesOpen(bool open)
{
    if (m_preferencesOpen == open)
        return;
    m_preferencesOpen = open;
    Q_EMIT sectionsChanged();
}

void RoutingPlannerForm::setPreferencesSheet(const QString &page)
{
    if (m_preferencesSheet == page)
        return;
    m_preferencesSheet = page;
    Q_EMIT preferencesSheetChanged();
}

void RoutingPlannerForm::settingsShown()
{
    // The weather card starts open; outside the compact layout it is left as it is.
    if (m_compact)
        setWeatherOpen(false);
}

QVariantMap RoutingPlannerForm::tints() const
{
    const Theme &theme = Theme::shared();
    return {{QStringLiteral("origin"), theme.ownColor(QStringLiteral("#5ea7f7"))},
            {QStringLiteral("destination"), theme.ownColor(QStringLiteral("#eb7c93"))},
            {QStringLiteral("passage"), theme.ownColor(QStringLiteral("#9a6401"))},
            {QStringLiteral("bestStart"), theme.ownColor(QStringLiteral("#8b5cf6"))}};
}

QVariantMap RoutingPlannerForm::limits() const
{
    QVariantMap limits;
    // Built from the table setNumber() clamps with, so a field's range and the range enforced on
    // the store cannot drift apart. The property is CONSTANT, so these values must not vary at run
    // time.
    for (const RtNumberSetting &setting : kNumberSettings) {
        limits.insert(QString::fromUtf16(setting.name),
                      QVariantMap{{QStringLiteral("from"), setting.from},
                                  {QStringLiteral("to"), setting.to},
                                  {QStringLiteral("step"), setting.step},
                                  {QStringLiteral("unit"), QString::fromUtf16(setting.unit)}});
    }
    return limits;
}

QVariantList RoutingPlannerForm::intervalOptions() const
{
    QVariantList options;
    // The label is the number followed by a prime sign, so 30 minutes reads 30′; the value is what
    // setInterval() expects back.
    for (const int minutes : RoutingCatalog::isochroneIntervals())
        options.append(QVariantMap{{QStringLiteral("value"), minutes},
                                   {QStringLiteral("label"), QString(QString::number(minutes) + QChar(0x2032))}});
    return options;
}

QVariantList RoutingPlannerForm::propulsionOptions() const
{
    // The value is the vocabulary's raw text, which setPropulsion() parses back; the label is only
    // for display.
    const auto option = [](RoutingPropulsionMode mode, const QString &label) {
        return QVariantMap{{QStringLiteral("value"), RoutingVocabulary::text(mode)}, {QStringLiteral("label"), label}};
    };
    return {option(RoutingPropulsionMode::engineSail, QStringLiteral("Moteur + Voile")),
            option(RoutingPropulsionMode::sail, QStringLiteral("Voile")),
            option(RoutingPropulsionMode::both, QStringLiteral("Les deux"))};
}

// Runs a change on the presets through the link. The change returns false when it has nothing to
// apply, as toggleModel() does. Refreshing here, and only when the link reports true, spares the
// form the wait for the observer's queued run.
template<typename Change>
void RoutingPlannerForm::edit(Change &&change)
{
    if (m_link.editPresets(std::forward<Change>(change)))
        refresh();
}

void RoutingPlannerForm::setNumber(const QString &field, double value)
{
    const RtNumberSetting *setting = numberSetting(field);
    // Not-a-number compares false with both bounds, so clamping could not be relied on to bring it
    // into range.
    if (!setting || !std::isfinite(value))
        return;
    edit([&](RoutingUserPresets &presets) {
        presets.*(setting->field) = RtFormNumbers::clamped(value, setting->from, setting->to);
        return true;
    });
}

void RoutingPlannerForm::setPercent(const QString &field, double fraction)
{
    // These two settings are fractions with a step of 0.05; the rounding below would be wrong for
    // the others.
    if (field != u"efficiency" && field != u"weatherEfficiency")
        return;
    // Rounds to twentieths: 0.83 gives 16.6, then 17, then 0.85. A fraction of 0.4 stays 0.4 here
    // and setNumber() raises it to 0.5. A value that is not finite stays so and is refused there.
    setNumber(field, std::round(fraction * 20) / 20);
}

void RoutingPlannerForm::setSwitch(const QString &field, bool on)
{
    // The name is not checked here; the form refreshes only when the link reports true.
    if (m_link.setPresetSwitch(field, on))
        refresh();
}

void RoutingPlannerForm::setInterval(int minutes)
{
    const std::vector<int> &offered = RoutingCatalog::isochroneIntervals();
    // The intervals are a list, not a range, so another number is refused rather than moved to the
    // nearest one.
    if (std::find(offered.begin(), offered.end(), minutes) == offered.end())
        return;
    edit([&](RoutingUserPresets &presets) {
        presets.isochroneIntervalMinutes = minutes;
        return true;
    });
}

void RoutingPlannerForm::setPropulsion(const QString &raw)
{
    const std::optional<RoutingPropulsionMode> mode = RoutingVocabulary::propulsionMode(raw);
    if (!mode)
        return;
    edit([&](RoutingUserPresets &presets) {
        presets.propulsionMode = *mode;
        return true;
    });
}

void RoutingPlannerForm::toggleModel(const QString &id)
{
    edit([&](RoutingUserPresets &presets) {
        std::optional<std::vector<QString>> next = RoutingPlannerTexts::toggledModel(presets.selectedWeatherModels, id);
        // Without a new selection the presets stay untouched and the edit ends with false.
        if (!next)
            return false;
        presets.selectedWeatherModels = std::move(*next);
        return true;
    });
}

void RoutingPlannerForm::pickBoat(const QString &id)
{
    if (!m_link.model())
        return;
    // peek() keeps this lookup from being recorded as a dependency if an observer happens to be
    // recording during the edit.
    const std::vector<RtBoatPolarMetadata> &boats = m_link.model()->boats.peek();
    edit([&](RoutingUserPresets &presets) {
        // The whole presets are replaced by what withBoat() returns, not just the boat field.
        presets = RoutingPlannerTexts::withBoat(presets, id, boats);
        return true;
    });
}

void RoutingPlannerForm::pickOnMap(const QString &end)
{
    if (!m_link.model())
        return;
    // Any other text leaves the pick mode as it was; a waypoint pick cannot be started from here.
    if (end == u"origin")
        m_link.model()->pickMode.set(RoutingPickMode::origin);
    else if (end == u"destination")
        m_link.model()->pickMode.set(RoutingPickMode::destination);
    refresh();
}

void RoutingPlannerForm::useBoatAsOrigin()
{
    if (!m_link.model())
        return;
    m_link.model()->useBoatAsOrigin();
    refresh();
}

void RoutingPlannerForm::swapEndpoints()
{
    if (!m_link.model())
        return;
    m_link.model()->swapEndpoints();
    refresh();
}

void RoutingPlannerForm::departNextHour()
{
    if (!m_link.model())
        return;
    m_link.model()->departure.set(RoutingDeparture::nextHour(Clock::shared()));
    refresh();
}

void RoutingPlannerForm::setDeparture(double epochMs)
{
    // The bound is checked before the cast, since converting a double outside the range of qint64
    // is undefined. 1e15 milliseconds is about 31,700 years either side of 1970, well inside that
    // range.
    if (!m_link.model() || !std::isfinite(epochMs) || std::abs(epochMs) > 1e15)
        return;
    const QDateTime chosen = QDateTime::fromMSecsSinceEpoch(qint64(epochMs));
    // A time equal to now is accepted; the cast above has already dropped any fraction of a
    // millisecond.
    if (chosen < Clock::shared().now())
        return;
    m_link.model()->departure.set(chosen);
    refresh();
}

// Values are read with get() so that a run inside an observer records them; a peek() here would
// leave the form stale when that value changes.
void RoutingPlannerForm::refresh()
{
    if (!m_link.model())
        return;
    const RoutingModel &model = *m_link.model();
    const RoutingUserPresets &presets = model.settings();
    const std::vector<RtBoatPolarMetadata> &boats = model.boats.get();

    update(this, m_weatherSummary, RoutingPlannerTexts::weatherSummary(presets),
           &RoutingPlannerForm::weatherSummaryChanged);
    update(this, m_advancedSummary, RoutingPlannerTexts::advancedSummary(presets, boats),
           &RoutingPlannerForm::advancedSummaryChanged);
    update(this, m_preferencesSummary, RoutingPlannerTexts::preferencesSummary(presets),
           &RoutingPlannerForm::preferencesSummaryChanged);

    const std::optional<RouteLocation> &destination = model.destination.get();
    // The five endpoint fields share one signal, so they are compared together. The chain may stop
    // at the first difference, but the block below then reads the same observables, so none goes
    // unrecorded. While the origin follows the boat, the boat's location is not needed: the result
    // is false either way.
    const bool endpoints = m_originName != model.origin.get().name
        || m_destinationName != (destination ? destination->name : QString())
        || m_canUseBoat != (!model.originFollowsBoat.get() && model.boatLocation().has_value())
        || m_canSwap != destination.has_value() || m_pickMode != pickModeText(model.pickMode.get());
    if (endpoints) {
        // All five are written before the signal, so no listener sees a new origin beside an old
        // destination.
        m_originName = model.origin.get().name;
        m_destinationName = destination ? destination->name : QString();
        m_canUseBoat = !model.originFollowsBoat.get() && model.boatLocation().has_value();
        m_canSwap = destination.has_value();
        m_pickMode = pickModeText(model.pickMode.get());
        Q_EMIT endpointsChanged();
    }
    const QDateTime &departure = model.departure.get();
    // An invalid departure becomes 0, which is also the starting value, so it raises no signal on
    // the first refresh.
    update(this, m_departure, departure.isValid() ? double(departure.toMSecsSinceEpoch()) : 0.0,
           &RoutingPlannerForm::departureChanged);

    // Compared as one map: a change of any setting raises valuesChanged for all its keys. The
    // number keys are the same as in limits().
    QVariantMap values;
    for (const RtNumberSetting &setting : kNumberSettings)
        values.insert(QString::fromUtf16(setting.name), presets.*(setting.field));
    values.insert(QStringLiteral("useCurrents"), presets.useCurrents);
    values.insert(QStringLiteral("useWaves"), presets.useWaves);
    values.insert(QStringLiteral("isochroneIntervalMinutes"), presets.isochroneIntervalMinutes);
    values.insert(QStringLiteral("propulsionMode"), RoutingVocabulary::text(presets.propulsionMode));
    values.insert(QStringLiteral("boat"), presets.boat);
    update(this, m_values, std::move(values), &RoutingPlannerForm::valuesChanged);

    // "engine" is false only for pure sail; the combined mode and "both" keep it true.
    update(this, m_weatherTexts,
           QVariantMap{{QStringLiteral("count"), RoutingPlannerTexts::selectedCount(presets.selectedWeatherModels.size())},
                       {QStringLiteral("step"), RoutingPlannerTexts::stepText(presets.isochroneIntervalMinutes)},
                       {QStringLiteral("threshold"), RoutingPlannerTexts::engineThreshold(presets.engineStartSpeedKn)},
                       {QStringLiteral("engine"), presets.propulsionMode != RoutingPropulsionMode::sail}},
           &RoutingPlannerForm::weatherTextsChanged);

    const std::optional<RtWeatherModelUpdates> &updates = model.weatherModelUpdates.get();
    QList<RtWeatherModelRow> rows;
    // Rows follow the order visibleModels() gives, and a model can be listed without being
    // selected.
    for (const QString &id : RoutingPlannerTexts::visibleModels(presets)) {
        const RtWeatherModelMeta meta = RoutingCatalog::weatherMeta(id);
        const bool selected = std::find(presets.selectedWeatherModels.begin(), presets.selectedWeatherModels.end(), id)
            != presets.selectedWeatherModels.end();
        rows.append({.id = id,
                     .label = meta.label,
                     .region = meta.region,
                     .grid = RoutingPlannerTexts::gridLine(meta, true),
                     .run = RoutingPlannerTexts::runLine(updates, id),
                     .selected = selected});
    }
    // Equal rows raise no signal, so an edit that does not touch them leaves a view bound to the
    // list alone.
    update(this, m_modelRows, std::move(rows), &RoutingPlannerForm::modelRowsChanged);

    // Null when no boat matches; the name is then empty and the custom polar counts as
    // unavailable, even if the preset switch for it is on.
    const RtBoatPolarMetadata *boat = RoutingPlannerTexts::selectedBoat(presets, boats);
    QList<RtBoatChoice> offered;
    for (const RtBoatPolarMetadata &polar : boats)
        offered.append({.id = polar.id, .name = polar.name, .chosen = polar.id == presets.boat});
    update(this, m_boatTexts,
           QVariantMap{{QStringLiteral("boatName"), boat ? boat->name : QString()},
                       {QStringLiteral("customPolar"), presets.customPolarEnabled},
                       {QStringLiteral("customPolarAvailable"), boat && boat->speeds.has_value()},
                       {QStringLiteral("boats"), QVariant::fromValue(offered)}},
           &RoutingPlannerForm::boatTextsChanged);

    // Derived from the presets alone, so new boats or weather runs do not raise this signal.
    update(this, m_limitTexts,
           QVariantMap{{QStringLiteral("twaRange"), RoutingPlannerTexts::twaRange(presets)},
                       {QStringLiteral("sailStatus"), RoutingPlannerTexts::sailStatus(presets)},
                       {QStringLiteral("sailConfigured"), presets.sailConfigurationEnabled}},
           &RoutingPlannerForm::limitTextsChanged);
}
