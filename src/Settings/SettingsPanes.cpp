/*
 * Gives the QML settings panes one object to read from and write to, over the account preferences,
 * the synced interface state, the theme and the telemetry. Getters work out their answer from the
 * stores when called, and setters write to the stores, whose change signals come back through the
 * constructor's connections as this object's own. Little is cached: the last wind status, the map
 * page's revision and the weather model catalogue with its error. Slow work runs in coroutines,
 * and these, like the colour dialogs' callbacks, hold a QPointer and check it before touching the
 * object.
 */
#include "Settings/SettingsPanes.h"

#include "Auth/LegalLinks.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/ExternalLink.h"
#include "Core/Fmt.h"
#include "Core/PoolWork.h"
#include "Design/Color.h"
#include "Design/ColorDialog.h"
#include "Design/ThemeStore.h"
#include "Engine/EngineScheme.h"
#include "Kpis/KpiCatalog.h"
#include "Kpis/KpiSettings.h"
#include "Kpis/KpiSpecs.h"
#include "Kpis/UiStateSync.h"
#include "Navigation/NavTools.h"
#include "Navigation/NavTrace.h"
#include "Navigation/WeatherFieldStyle.h"
#include "Settings/IndicatorRules.h"
#include "Settings/WeatherModelRules.h"
#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Settings/Pref.h"
#include "Settings/SettingsPaneRules.h"
#include "Shared/AnchorPreferences.h"
#include "Shared/PreferencesStore.h"
#include "Shared/RouteWaypoint.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QPointer>
#include <QtCore/QLocale>

#include <cmath>
#include <QtQml/QJSEngine>

namespace {

const QString kHiddenBlocksKey = QStringLiteral("hiddenSessionBlocks");
const QString kWindFallbackKey = QStringLiteral("weatherWindFallbackEnabled");
const QString kTraceMinutesKey = QStringLiteral("traceHistoryMinutes");
const QString kAlertEmailsKey = QStringLiteral("anchorAlertEmails");

} // namespace

SettingsPanes::SettingsPanes(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_engineRevision(QStringLiteral("—"))
{
    // The starting text must be in place before the connections, as followWind compares with it to
    // decide whether to signal.
    m_windStatus = windStatus();
    // Runs on every boat change and settings change, but signals only when the sentence differs.
    // New wind figures that leave the boat's wind known do not wake the pane.
    const auto followWind = [this] {
        QString status = SettingsPaneRules::windStatus(windFallback(), m_services.telemetry.boat().tws,
                                                       m_services.telemetry.boat().twd);
        if (status == m_windStatus)
            return;
        m_windStatus = std::move(status);
        Q_EMIT windStatusChanged();
    };
    connect(&m_services.preferences, &PreferencesStore::settingsChanged, this, [this, followWind] {
        // The count moves before the signal, so whoever reads it in answer to the signal sees the
        // new value.
        ++m_revision;
        Q_EMIT preferencesChanged();
        followWind();
    });
    connect(&m_services.telemetry, &TelemetryStore::boatChanged, this, followWind);
    connect(&m_services.uiState, &UiStateSync::valuesChanged, this, [this] {
        ++m_uiRevision;
        Q_EMIT uiStateChanged();
        // The hidden weather models are kept in the interface state, so a change there also alters
        // the switches built by weatherModelGroups().
        Q_EMIT weatherModelsChanged();
    });
    connect(&m_services.theme, &ThemeStore::preferenceChanged, this, &SettingsPanes::themeChanged);
}

SettingsPanes &SettingsPanes::shared()
{
    // Created at the first call and never deleted, so no destructor runs at exit while other
    // shared objects are going away.
    static auto *instance = new SettingsPanes({PreferencesStore::shared(), ThemeStore::shared(), TelemetryStore::shared(),
                                               UiStateSync::shared(), EngineScheme::defaultEngineFolder()});
    return *instance;
}

SettingsPanes *SettingsPanes::create(QQmlEngine *, QJSEngine *)
{
    SettingsPanes *panes = &shared();
    // Without explicit C++ ownership the QML engine could delete the shared instance, which
    // shared() would go on handing out.
    QJSEngine::setObjectOwnership(panes, QJSEngine::CppOwnership);
    return panes;
}

bool SettingsPanes::boolValue(const QString &key, bool fallback) const
{
    return Pref::boolean(m_services.preferences, key, fallback).get();
}

bool SettingsPanes::moduleEnabled(const QString &moduleId) const
{
    const std::optional<AppModule> module = AppModule::fromRawValue(moduleId);
    // An id that names no module reads as disabled.
    return module && m_services.preferences.isModuleEnabled(*module);
}

double SettingsPanes::kpiWindowMinutes() const
{
    return KpiSettings::of(m_services.preferences).calculatedWindowMinutes;
}

double SettingsPanes::kpiTrendMinutes() const
{
    return KpiSettings::of(m_services.preferences).trendWindowMinutes;
}

double SettingsPanes::kpiWindowShortest()
{
    return IndicatorRules::kKpiWindowShortest;
}

double SettingsPanes::kpiWindowLongest()
{
    return IndicatorRules::kKpiWindowLongest;
}

void SettingsPanes::setKpiWindowMinutes(double minutes)
{
    // A length that IndicatorRules refuses writes nothing, and the stored one stays.
    if (const std::optional<double> window = IndicatorRules::kpiWindow(minutes))
        setDouble(u"calculatedKpiWindowMinutes"_qs, *window);
}

QString SettingsPanes::traceDefaultColor()
{
    return QString::fromUtf16(NavTrace::kDefaultColor);
}

QString SettingsPanes::traceColorShown(const QString &theme) const
{
    // The stored colour, or the default, is passed through NavTrace with the theme, so the colour
    // shown can differ from the stored text.
    return NavTrace::color(stringValue(u"traceColor"_qs, traceDefaultColor()), theme);
}

QColor SettingsPanes::traceSwatchColor(const QString &theme) const
{
    return Color::fromHex(traceColorShown(theme));
}

QString SettingsPanes::traceDefaultGapStyle()
{
    return QString::fromUtf16(NavTrace::kDefaultGapStyle);
}

QString SettingsPanes::defaultVectorSource()
{
    return QString::fromUtf16(NavTools::kDefaultVectorSource);
}

void SettingsPanes::setBool(const QString &key, bool value)
{
    // The binding needs a default, but set() does not use it; the value itself fills the place.
    // setString() and setDouble() do the same.
    Pref::boolean(m_services.preferences, key, value).set(value);
}

QString SettingsPanes::stringValue(const QString &key, const QString &fallback) const
{
    return Pref::string(m_services.preferences, key, fallback).get();
}

void SettingsPanes::setString(const QString &key, const QString &value)
{
    Pref::string(m_services.preferences, key, value).set(value);
}

double SettingsPanes::doubleValue(const QString &key, double fallback) const
{
    return Pref::number(m_services.preferences, key, fallback).get();
}

double SettingsPanes::anchorGpsLostMin() const
{
    using namespace AnchorPreferences;
    return doubleValue(QString::fromUtf16(kGpsLostKey), kGpsLostDefaultMin);
}

double SettingsPanes::anchorLogStepMin() const
{
    using namespace AnchorPreferences;
    return doubleValue(QString::fromUtf16(kLogStepKey), kLogStepDefaultMin);
}

void SettingsPanes::setDouble(const QString &key, double value)
{
    // A value that is not finite is dropped inside the binding, so the entry keeps what it had.
    Pref::number(m_services.preferences, key, value).set(value);
}

QString SettingsPanes::theme() const
{
    return ThemeStore::rawValue(m_services.theme.preference());
}

void SettingsPanes::setTheme(const QString &raw)
{
    // An unknown name changes neither the local theme nor the account.
    const std::optional<ThemeStore::Preference> preference = ThemeStore::preferenceFromRaw(raw);
    if (!preference)
        return;
    m_services.theme.setPreference(*preference);
    // The account keeps the last explicit theme: following the system writes nothing there.
    switch (*preference) {
    case ThemeStore::Preference::System: return;
    case ThemeStore::Preference::Light: m_services.preferences.setThemeMode(QStringLiteral("light")); break;
    case ThemeStore::Preference::Dark: m_services.preferences.setThemeMode(QStringLiteral("dark")); break;
    // The account's spelling is "night-red", whereas the picker's value for the same theme in
    // themes() is "nightRed". The two are not interchangeable.
    case ThemeStore::Preference::NightRed: m_services.preferences.setThemeMode(QStringLiteral("night-red")); break;
    }
    m_services.preferences.scheduleSave();
}

QString SettingsPanes::languageName()
{
    return SettingsPaneRules::languageName(QLocale());
}

QVariantList SettingsPanes::themes()
{
    return {
        QVariantMap{{u"value"_qs, u"system"_qs}, {u"label"_qs, u"Système"_qs}, {u"systemImage"_qs, u"circle.lefthalf.filled"_qs}},
        QVariantMap{{u"value"_qs, u"light"_qs}, {u"label"_qs, u"Clair · pour la journée"_qs}, {u"systemImage"_qs, u"sun.max"_qs}},
        QVariantMap{{u"value"_qs, u"dark"_qs}, {u"label"_qs, u"Sombre · une lumière plus douce"_qs}, {u"systemImage"_qs, u"moon"_qs}},
        QVariantMap{{u"value"_qs, u"nightRed"_qs},
                    {u"label"_qs, u"Rouge nuit · pour la navigation de nuit"_qs},
                    {u"systemImage"_qs, u"moon.stars"_qs}},
    };
}

QVariantList SettingsPanes::mapPanelStyles()
{
    return {
        QVariantMap{{u"value"_qs, u"glass"_qs}, {u"label"_qs, u"Verre · translucide, la carte transparaît"_qs}},
        QVariantMap{{u"value"_qs, u"classic"_qs}, {u"label"_qs, u"Classique · fond plein, contraste maximal"_qs}},
    };
}

QList<SettingsModuleRow> SettingsPanes::modules()
{
    QList<SettingsModuleRow> rows;
    for (const AppModule module : AppModule::allCases()) {
        const std::optional<QString> key = module.settingsKey();
        // A module without a settings key has no switch, so it gets no row.
        if (!key)
            continue;
        rows.append({.id = module.id(),
                     .key = *key,
                     .title = module.title(),
                     .detail = SettingsPaneRules::moduleDescription(module),
                     .systemImage = module.systemImage(),
                     .fallback = module.enabledByDefault()});
    }
    return rows;
}

QList<SettingsTextRow> SettingsPanes::sessionBlocks()
{
    QList<SettingsTextRow> rows;
    for (const SettingsPaneRules::SessionBlock &block : SettingsPaneRules::sessionBlocks())
        rows.append({.id = block.id, .label = block.label, .detail = block.detail});
    return rows;
}

QStringList SettingsPanes::hiddenBlocks() const
{
    return m_services.preferences.strings(kHiddenBlocksKey);
}

void SettingsPanes::setBlockShown(const QString &blockId, bool shown)
{
    // The list is read again at each switch, so one toggle builds on the result of the one before.
    m_services.preferences.set(kHiddenBlocksKey, SettingsPaneRules::toggledBlocks(hiddenBlocks(), blockId, shown));
}

void SettingsPanes::showAllBlocks()
{
    m_services.preferences.set(kHiddenBlocksKey, {});
}

bool SettingsPanes::windFallback() const
{
    return Pref::boolean(m_services.preferences, kWindFallbackKey, false).get();
}

QString SettingsPanes::windStatus() const
{
    // Worked out from the stores at each call and not taken from `m_windStatus`, which serves to
    // detect a change.
    return SettingsPaneRules::windStatus(windFallback(), m_services.telemetry.boat().tws, m_services.telemetry.boat().twd);
}

QString SettingsPanes::appVersion()
{
    return AppConfig::appVersion();
}

QString SettingsPanes::serverHost() const
{
    return SettingsPaneRules::serverLabel(AppConfig::baseURL());
}

void SettingsPanes::readEngineRevision()
{
    const QStringList files = SettingsPaneRules::engineRevisionFiles(m_services.engineFolder);
    // The lambda captures nothing and takes its data as parameters: a coroutine's parameters live
    // in its frame, while captures would die with the temporary lambda at the first suspension.
    Async::spawn([](QPointer<SettingsPanes> self, QStringList candidates) -> QCoro::Task<> {
        // The file is read on the pool because engineRevision() blocks on the disk; only the
        // result is applied to the object.
        QCoro::Task<QString> reading = PoolWork::run([candidates] { return SettingsPaneRules::engineRevision(candidates); });
        const QString revision = co_await std::move(reading);
        if (self)
            self->setEngineRevision(revision);
    }(QPointer<SettingsPanes>(this), files));
}

void SettingsPanes::setEngineRevision(const QString &text)
{
    if (m_engineRevision == text)
        return;
    m_engineRevision = text;
    Q_EMIT engineRevisionChanged();
}

QList<SettingsTextRow> SettingsPanes::dataSources()
{
    static const std::pair<const char16_t *, const char16_t *> kSources[] = {
        {u"OpenStreetMap", u"© contributeurs OpenStreetMap, ODbL"},
        {u"Esri", u"Fonds de carte © Esri et ses fournisseurs"},
        {u"SHOM", u"Données bathymétriques et lidar © SHOM"},
        {u"NOAA", u"Cartes ENC et données océaniques, NOAA (domaine public)"},
        {u"NOAA NDBC", u"Observations de bouées, National Data Buoy Center"},
        {u"EMODnet", u"Bathymétrie EMODnet, CC BY 4.0"},
        {u"GEBCO", u"Grille bathymétrique GEBCO"},
        {u"Météo-France", u"Modèles AROME et ARPEGE, observations © Météo-France, Licence Ouverte Etalab"},
        {u"ECMWF", u"Prévisions IFS © ECMWF, CC BY 4.0"},
        {u"MapLibre GL JS", u"Licence BSD-3-Clause"},
        {u"PMTiles", u"Licence BSD-3-Clause, Protomaps"},
        {u"Satoshi", u"Police Satoshi, Indian Type Foundry (Fontshare Free Font License)"},
    };
    QList<SettingsTextRow> rows;
    for (const auto &[name, detail] : kSources)
        rows.append({.id = {}, .label = QString::fromUtf16(name), .detail = QString::fromUtf16(detail)});
    return rows;
}

QString SettingsPanes::supportAddress()
{
    return LegalLinks::support().path();
}

QString SettingsPanes::siteDomain()
{
    return LegalLinks::privacy().host();
}

QString SettingsPanes::waypointKind() const
{
    using namespace SettingsPaneRules;
    // An entry that is absent gives the defaults, so the pane always has a kind and a radius to
    // show.
    return waypointDefaults(m_services.uiState.decode<WaypointDefaults>(kWaypointDefaultsKey)).defaultKind;
}

double SettingsPanes::waypointRadius() const
{
    using namespace SettingsPaneRules;
    return waypointDefaults(m_services.uiState.decode<WaypointDefaults>(kWaypointDefaultsKey)).softRadiusNm;
}

QString SettingsPanes::waypointRadiusText() const
{
    return Fmt::formatNm(waypointRadius());
}

QVariantList SettingsPanes::waypointKinds()
{
    return {
        QVariantMap{{u"value"_qs, u"hard"_qs}, {u"label"_qs, PassageKindText::label(false)}},
        QVariantMap{{u"value"_qs, u"soft"_qs}, {u"label"_qs, PassageKindText::label(true)}},
    };
}

void SettingsPanes::setWaypointKind(const QString &kind)
{
    using namespace SettingsPaneRules;
    // The new kind is written together with the current radius, because decoding requires both
    // members. Going through waypointDefaults() turns any kind other than "soft" into "hard".
    m_services.uiState.setEncodable(kWaypointDefaultsKey,
                                    waypointDefaults(WaypointDefaults{kind, waypointRadius()}));
}

void SettingsPanes::setWaypointRadius(double radiusNm)
{
    using namespace SettingsPaneRules;
    // The qualified name is needed: inside this class the plain name finds the member function
    // without arguments, which hides the rule. The current kind is written along with the new
    // radius.
    m_services.uiState.setEncodable(kWaypointDefaultsKey, WaypointDefaults{waypointKind(), SettingsPaneRules::waypointRadius(radiusNm)});
}

QVariantList SettingsPanes::vectorSources()
{
    return {
        QVariantMap{{u"value"_qs, u"auto"_qs}, {u"label"_qs, u"Automatique · tous les caps disponibles"_qs}},
        QVariantMap{{u"value"_qs, u"compass"_qs}, {u"label"_qs, u"Cap compas uniquement"_qs}},
        QVariantMap{{u"value"_qs, u"ground"_qs}, {u"label"_qs, u"Cap fond uniquement"_qs}},
    };
}

QVariantList SettingsPanes::gapStyles()
{
    return {
        QVariantMap{{u"value"_qs, u"dashed"_qs}, {u"label"_qs, u"Pointillés"_qs}},
        QVariantMap{{u"value"_qs, u"solid"_qs}, {u"label"_qs, u"Trait plein"_qs}},
    };
}

QVariantList SettingsPanes::traceDurations()
{
    // Apart from -1 for all data and 0 for custom, the values must be those of kTracePresets. A
    // length listed here and not there would be read back as custom right after being chosen.
    static const std::pair<double, const char16_t *> kChoices[] = {
        {-1, u"Tout · toutes les données"}, {60, u"1 heure"},    {360, u"6 heures"},  {720, u"12 heures"},
        {1440, u"24 heures"},               {4320, u"3 jours"},  {10080, u"1 semaine"}, {43200, u"1 mois"},
        {129600, u"3 mois"},                {0, u"Personnalisé…"},
    };
    QVariantList rows;
    for (const auto &[minutes, label] : kChoices)
        rows.append(QVariantMap{{u"value"_qs, minutes}, {u"label"_qs, QString::fromUtf16(label)}});
    return rows;
}

namespace {

std::optional<double> storedTraceMinutes(const PreferencesStore &preferences)
{
    const auto &settings = preferences.settings();
    const auto it = settings.find(kTraceMinutesKey);
    // A null pointer stands for an absent key, which traceMinutes() treats like an entry that is
    // not a number.
    return SettingsPaneRules::traceMinutes(it == settings.end() ? nullptr : &it->second);
}

// Does what a binding's set() does, for values that Pref has no kind for, such as null and
// objects. The map is copied and one key replaced, so the other entries go back as they were.
void storeSetting(PreferencesStore &preferences, const QString &key, JSONValue value)
{
    PreferencesStore::Settings settings = preferences.settings();
    settings.insert_or_assign(key, std::move(value));
    preferences.setSettings(std::move(settings));
    preferences.scheduleSave();
}

} // namespace

double SettingsPanes::traceDurationChoice(bool custom) const
{
    return SettingsPaneRules::traceDurationChoice(storedTraceMinutes(m_services.preferences), custom);
}

void SettingsPanes::setTraceDuration(double choice)
{
    // For the custom tag the current length is read and stored again, 1,440 when there is none;
    // for all data an explicit null is stored and the key stays present.
    storeSetting(m_services.preferences, kTraceMinutesKey,
                 SettingsPaneRules::traceDurationValue(choice, storedTraceMinutes(m_services.preferences)));
}

bool SettingsPanes::showsTraceCustom(bool custom) const
{
    // The field shows while custom is picked or when the stored length matches no preset, such as
    // 100. With no stored length it stays hidden, whatever `custom` says.
    return storedTraceMinutes(m_services.preferences) && traceDurationChoice(custom) == 0;
}

QString SettingsPanes::traceCustomText(bool unitDays) const
{
    // The value is already whole, so no decimals are asked for: 2880 minutes read "2" in days and
    // "48" in hours.
    return QLocale().toString(SettingsPaneRules::traceCustomValue(storedTraceMinutes(m_services.preferences), unitDays),
                              'f', 0);
}

void SettingsPanes::setTraceCustomText(const QString &typed, bool unitDays)
{
    bool ok = false;
    const double value = QLocale().toDouble(typed.trimmed(), &ok);
    // Text that is not a number in the user's locale leaves the stored length alone. The finite
    // test also matters because the clamp that follows would let a NaN through.
    if (!ok || !std::isfinite(value))
        return;
    storeSetting(m_services.preferences, kTraceMinutesKey, JSONValue(SettingsPaneRules::traceCustomMinutes(value, unitDays)));
}

QString SettingsPanes::traceTotalText() const
{
    const double minutes = storedTraceMinutes(m_services.preferences).value_or(0);
    // The clamp keeps the conversion to a 64-bit integer in range whatever number is stored, as
    // converting a larger one is undefined. Hours are cut, not rounded: 90 minutes read 1 h, and
    // no stored length reads 0 h.
    return QString::number(qint64(std::trunc(std::clamp(minutes, -1e15, 1e15) / 60))) + u" h au total"_qs;
}

QColor SettingsPanes::colorValue(const QString &key, const QString &fallback) const
{
    return Color::fromHex(stringValue(key, fallback));
}

void SettingsPanes::pickColor(const QString &key, const QString &fallback, const QString &title)
{
    const QPointer<SettingsPanes> self(this);
    // The callback may run after this object is gone, hence the pointer. A dialog closed without a
    // colour, or a colour with no settings form, writes nothing.
    ColorDialog::open(colorValue(key, fallback), title, [self, key](const std::optional<QColor> &chosen) {
        if (!self || !chosen)
            return;
        if (const std::optional<QString> hex = Color::settingsHex(*chosen))
            self->setString(key, *hex);
    });
}

namespace {

const std::vector<KpiDefinition> &kpiDefinitions()
{
    // Built once and never changed afterwards. indicatorRows() keeps pointers to its elements,
    // which a later insertion could leave dangling.
    static const std::vector<KpiDefinition> definitions = KpiCatalog::all();
    return definitions;
}

const QStringList &kpiCatalogIds()
{
    static const QStringList ids = [] {
        QStringList all;
        for (const KpiDefinition &definition : kpiDefinitions())
            all.append(definition.id);
        return all;
    }();
    return ids;
}

QStringList indicatorOrder(const KpiSettings &kpis)
{
    static const QStringList colorIds = KpiSpecs::defaultColors().keys();
    // The stored order is completed from the catalogue ids and the ids that have a default colour.
    // Reading, hiding and moving all use this same order, so positions mean the same thing in
    // each.
    return IndicatorRules::order(kpis.kpiOrder, kpiCatalogIds(), colorIds);
}

/** The object under `key`, or an empty one when it holds anything else. */
JSONValue::Object settingsObject(const PreferencesStore &preferences, const QString &key)
{
    const auto &settings = preferences.settings();
    const auto it = settings.find(key);
    const JSONValue::Object *object = it == settings.end() ? nullptr : it->second.asObject();
    return object ? *object : JSONValue::Object();
}

} // namespace

QList<IndicatorRow> SettingsPanes::indicatorRows() const
{
    const KpiSettings kpis = KpiSettings::of(m_services.preferences);
    const QSet<QString> hidden(kpis.hiddenKpis.begin(), kpis.hiddenKpis.end());
    // An index by id that is built once; its pointers lead into the static vector of
    // kpiDefinitions().
    static const QHash<QString, const KpiDefinition *> definitions = [] {
        QHash<QString, const KpiDefinition *> byId;
        for (const KpiDefinition &definition : kpiDefinitions())
            byId.insert(definition.id, &definition);
        return byId;
    }();
    const QString both = u"both"_qs;
    QList<IndicatorRow> rows;
    const QStringList order = indicatorOrder(kpis);
    rows.reserve(order.size());
    for (const QString &id : order) {
        // An id without a catalogue definition gives null here; its row then shows the id as its
        // name and has an empty detail.
        const KpiDefinition *definition = definitions.value(id);
        QString detail;
        if (definition)
            detail = definition->unit.isEmpty() ? definition->group : definition->group + u" · "_qs + definition->unit;
        QString color = kpis.colorHex(id);
        // An id with neither a chosen nor a default colour takes the pane's own fallback in place
        // of what colorHex() gave.
        if (!kpis.colors.contains(id) && !KpiSpecs::defaultColors().contains(id))
            color = QString::fromUtf16(IndicatorRules::kFallbackColor);
        rows.append({.id = id,
                     .name = definition ? definition->label : id,
                     .detail = detail,
                     .color = color,
                     .shown = !hidden.contains(id),
                     .target = kpis.displayTargets.value(id, both)});
    }
    return rows;
}

QVariantList SettingsPanes::indicatorTargets()
{
    return {
        QVariantMap{{u"value"_qs, u"both"_qs}, {u"label"_qs, u"Barre et tableau de bord"_qs}},
        QVariantMap{{u"value"_qs, u"bar"_qs}, {u"label"_qs, u"Barre de navigation"_qs}},
        QVariantMap{{u"value"_qs, u"dashboard"_qs}, {u"label"_qs, u"Tableau de bord"_qs}},
    };
}

QVariantList SettingsPanes::trendWindows()
{
    QVariantList rows;
    for (const double minutes : {0.25, 0.5, 1.0, 2.0, 5.0, 10.0})
        rows.append(QVariantMap{{u"value"_qs, minutes}, {u"label"_qs, IndicatorRules::trendLabel(minutes)}});
    return rows;
}

void SettingsPanes::setIndicatorShown(const QString &id, bool shown)
{
    const KpiSettings kpis = KpiSettings::of(m_services.preferences);
    const QSet<QString> hidden(kpis.hiddenKpis.begin(), kpis.hiddenKpis.end());
    // The order is passed along with the hidden set because a set has none, and the stored value
    // is a list.
    m_services.preferences.set(u"hiddenKpis"_qs, IndicatorRules::toggledHidden(hidden, id, shown, indicatorOrder(kpis)));
}

void SettingsPanes::moveIndicator(int from, int to)
{
    const QStringList order = indicatorOrder(KpiSettings::of(m_services.preferences));
    const QStringList next = IndicatorRules::moved(order, from, to);
    // A move that changes nothing is not written, which spares a settings change and a save. The
    // indexes refer to the rows as indicatorRows() lists them.
    if (next != order)
        m_services.preferences.set(u"kpiOrder"_qs, next);
}

void SettingsPanes::pickIndicatorColor(const QString &id, const QString &name)
{
    const QPointer<SettingsPanes> self(this);
    const QColor initial = Color::fromHex(KpiSettings::of(m_services.preferences).colorHex(id));
    ColorDialog::open(initial, u"Couleur de "_qs + name, [self, id](const std::optional<QColor> &chosen) {
        const std::optional<QString> hex = chosen ? Color::settingsHex(*chosen) : std::nullopt;
        if (!self || !hex)
            return;
        // The colours are read when one is chosen, not when the dialog opens, so a change made to
        // another indicator in the meantime is kept.
        JSONValue::Object colors = settingsObject(self->m_services.preferences, u"kpiColors"_qs);
        colors.insert_or_assign(id, JSONValue(*hex));
        storeSetting(self->m_services.preferences, u"kpiColors"_qs, JSONValue(std::move(colors)));
    });
}

void SettingsPanes::setIndicatorTarget(const QString &id, const QString &target)
{
    // Only the values offered by indicatorTargets() are stored; anything else leaves the entry as
    // it is.
    if (target != u"both" && target != u"bar" && target != u"dashboard")
        return;
    JSONValue::Object targets = settingsObject(m_services.preferences, u"kpiDisplayTargets"_qs);
    targets.insert_or_assign(id, JSONValue(target));
    storeSetting(m_services.preferences, u"kpiDisplayTargets"_qs, JSONValue(std::move(targets)));
}

void SettingsPanes::setVmgBearingText(const QString &typed)
{
    bool ok = false;
    const double value = QLocale().toDouble(typed.trimmed(), &ok);
    // Two filters apply: the text must be a number in the user's locale, and IndicatorRules must
    // accept it as a bearing. If either fails, the stored bearing stays.
    const std::optional<double> bearing = ok ? IndicatorRules::bearing(value) : std::nullopt;
    if (bearing)
        storeSetting(m_services.preferences, u"vmgTargetBearing"_qs, JSONValue(*bearing));
}

QString SettingsPanes::vmgBearingText() const
{
    // Fifteen significant digits are what a double holds reliably in decimal, so a typed 12.3
    // comes back as 12.3 without a tail of stray digits.
    return QLocale().toString(doubleValue(u"vmgTargetBearing"_qs, 0), 'g', 15);
}

QList<WeatherStyleRow> SettingsPanes::weatherStyles() const
{
    const WeatherFieldStyle::Modes modes = WeatherFieldStyle::read(m_services.uiState);
    QList<WeatherStyleRow> rows;
    for (const WeatherFieldStyle::Field &field : WeatherFieldStyle::fields()) {
        QVariantList choices;
        for (const QString &mode : WeatherFieldStyle::modes(field.id))
            choices.append(QVariantMap{{u"value"_qs, mode}, {u"label"_qs, WeatherFieldStyle::label(mode)}});
        const auto it = modes.find(field.id);
        rows.append({.id = field.id,
                     .label = field.label,
                     .detail = field.detail + u" · "_qs + field.unit,
                     .systemImage = field.systemImage,
                     .mode = it == modes.end() ? u"particles"_qs : it->second,
                     .modes = choices});
    }
    return rows;
}

void SettingsPanes::setWeatherStyle(const QString &fieldId, const QString &mode)
{
    // The modes are stored together, so they are read, changed for one field and written back
    // whole.
    WeatherFieldStyle::Modes modes = WeatherFieldStyle::read(m_services.uiState);
    modes[fieldId] = mode;
    WeatherFieldStyle::write(modes, m_services.uiState);
}

QList<WeatherModelFamily> SettingsPanes::weatherModelGroups() const
{
    using namespace WeatherModelRules;
    const Hidden stored = hidden(m_services.uiState.json(QString::fromUtf16(kHiddenKey)));
    QList<WeatherModelFamily> families;
    for (const Group &group : groups(m_weatherCatalog)) {
        const QStringList hiddenIds = stored.at(group.id);
        // The shown models are counted in a pass of their own, because the rows need the final
        // number to know whether one of them is the last.
        qsizetype shown = 0;
        for (const JSONValue &model : group.models)
            shown += hiddenIds.contains(modelId(model)) ? 0 : 1;
        QList<WeatherModelSwitch> rows;
        for (const JSONValue &model : group.models) {
            const QString id = modelId(model);
            const bool on = !hiddenIds.contains(id);
            // A name that is missing or not text falls back to the model's id in the row below.
            const std::optional<QString> name = model.asObject() && model[u"name"] ? model[u"name"]->asString() : std::nullopt;
            QString note;
            bool warn = false;
            if (model.asObject()) {
                const JSONValue *available = model[u"available"];
                const JSONValue *fresh = model[u"fresh"];
                // An absent flag, or one that is not a boolean, is no reason for a note: an empty
                // optional does not compare equal to false. Being unavailable takes precedence
                // over waiting for a newer run, and it alone sets the warning.
                if (available && available->asBool() == false) {
                    note = u"Temporairement indisponible"_qs;
                    warn = true;
                } else if (fresh && fresh->asBool() == false) {
                    note = u"Dernier run disponible, en attente d’actualisation"_qs;
                }
            }
            // With three models and two hidden, `shown` is 1: the remaining one is locked, while
            // the hidden two stay enabled and can be switched on. Once a second is shown, neither
            // is locked.
            const bool last = on && shown < 2;
            rows.append({.id = id,
                         .name = name.value_or(id),
                         .details = details(model, QLocale()),
                         .note = note,
                         .noteWarn = warn,
                         .on = on,
                         .enabled = !last,
                         .help = last ? u"Conservez au moins un modèle dans cette famille."_qs : QString()});
        }
        families.append({.id = group.id,
                         .title = group.title,
                         .detail = group.detail,
                         .count = QStringLiteral("%1 sur %2")
                                      .arg(Fmt::count(shown, u"affiché"_qs, u"affichés"_qs))
                                      .arg(group.models.size()),
                         .rows = rows});
    }
    return families;
}

void SettingsPanes::loadWeatherModels()
{
    // The old error is cleared and signalled at once, so it does not stay on screen during the new
    // attempt. The catalogue already loaded is kept.
    m_weatherModelsError.reset();
    Q_EMIT weatherModelsChanged();
    // Each load takes a new number, and a reply counts only while its number is the latest. If
    // load 1 answers after load 2 has started, its result is dropped.
    const quint64 ticket = ++m_weatherLoads;
    Async::spawn([](QPointer<SettingsPanes> self, quint64 load) -> QCoro::Task<> {
        std::optional<JSONValue> reply;
        std::optional<QString> error;
        try {
            // The reply and the error are held in locals, and the object is not touched until the
            // check below has passed.
            reply = co_await APIClient::shared().get<JSONValue>(u"weather/map/models"_qs, {}, 20);
        } catch (...) {
            error = AuthStore::describe(std::current_exception());
        }
        if (!self || self->m_weatherLoads != load)
            co_return;
        // A failure leaves the previous catalogue in place, so the pane can show the error beside
        // the models it already has. A success sets the error to none.
        if (reply)
            self->m_weatherCatalog = std::move(reply);
        self->m_weatherModelsError = std::move(error);
        Q_EMIT self->weatherModelsChanged();
    }(QPointer<SettingsPanes>(this), ticket));
}

void SettingsPanes::forgetWeatherModels()
{
    // Moving the number on makes a request still in flight stale; otherwise its reply would bring
    // the catalogue back after it was cleared.
    ++m_weatherLoads;
    m_weatherCatalog.reset();
    m_weatherModelsError.reset();
    Q_EMIT weatherModelsChanged();
}

void SettingsPanes::setWeatherModelShown(const QString &family, const QString &id, bool shown)
{
    using namespace WeatherModelRules;
    if (family != u"weather" && family != u"waves" && family != u"current")
        return;
    const QString key = QString::fromUtf16(kHiddenKey);
    // The hidden lists of the families share one entry, so the current one is read and toggled()
    // returns it with this model changed.
    m_services.uiState.setJSON(key, toggled(hidden(m_services.uiState.json(key)), family, id, shown));
}

QString SettingsPanes::alertEmailsText() const
{
    return m_services.preferences.strings(kAlertEmailsKey).join(u", "_qs);
}

QString SettingsPanes::commitAlertEmails(const QString &typed)
{
    const QStringList accepted = SettingsPaneRules::alertEmails(Pref::typedList(typed));
    m_services.preferences.set(kAlertEmailsKey, accepted);
    // The accepted list is returned in the form alertEmailsText() uses, so the field can be
    // replaced by what was really stored: lower case, without repeats, cut to the limit.
    return accepted.join(u", "_qs);
}

bool SettingsPanes::alertEmailsDropSome(const QString &typed)
{
    return SettingsPaneRules::alertEmailsDropSome(typed);
}

QVariantList SettingsPanes::gpsLostChoices()
{
    QVariantList rows;
    // The 0 is the choice that reads "Jamais"; the others are delays in minutes, labelled by the
    // same rule.
    for (const double minutes : {0.0, 5.0, 10.0, 20.0, 30.0})
        rows.append(QVariantMap{{u"value"_qs, minutes}, {u"label"_qs, SettingsPaneRules::gpsLostLabel(minutes)}});
    return rows;
}

QVariantList SettingsPanes::logStepChoices()
{
    QVariantList rows;
    for (const double minutes : {0.0, 10.0, 15.0, 30.0, 60.0, 120.0})
        rows.append(QVariantMap{{u"value"_qs, minutes}, {u"label"_qs, SettingsPaneRules::logStepLabel(minutes)}});
    return rows;
}

bool SettingsPanes::openLegal(const QString &which) const
{
    // The names are matched exactly. An unknown one opens nothing and gives false; otherwise the
    // result is that of ExternalLink::open().
    if (which == u"privacy")
        return ExternalLink::open(LegalLinks::privacy());
    if (which == u"terms")
        return ExternalLink::open(LegalLinks::terms());
    if (which == u"support")
        return ExternalLink::open(LegalLinks::support());
    return false;
}

bool SettingsPanes::openLink(const QString &address) const
{
    return ExternalLink::open(QUrl(address));
}

void SettingsPanes::openOfflineCentre()
{
    // The object does not open anything itself; whoever listens to the signal does the navigation.
    Q_EMIT offlineCentreRequested();
}
