/*
 * Gathers what the layers panel displays from three sources: the navigation model, the nav data
 * store and the preferences. The getters keep no copies; they read the sources on each call and
 * leave wording and limits to LayersPanelRules. Signals of all three sources are forwarded to the
 * single changed(), which makes the bound properties read again. The writing methods go back
 * through the navigation model and do nothing to it when none is set.
 */
#include "Navigation/LayersPanelModel.h"

#include "Navigation/LayersPanelRules.h"
#include "Navigation/NavigationModel.h"
#include "Shared/NavDataStore.h"
#include "Shared/PreferencesStore.h"

namespace {

// One opener for the whole program, created empty on first use, which avoids any dependence on the
// order of static initialisation between files.
std::function<void(AppModule)> &layersModuleOpener()
{
    static std::function<void(AppModule)> opener;
    return opener;
}

// Plain UTF-16 pointers let the table below be constexpr; chartGroups() builds the QStrings from
// them.
struct LayersChartGroup
{
    const char16_t *key;
    const char16_t *title;
};

// "debug" has no switch: it stays as stored
constexpr LayersChartGroup kLayersChartGroups[] = {{u"soundings", u"Sondes"},
                                                  {u"seabed", u"Nature du fond"},
                                                  {u"sectors", u"Secteurs des feux"},
                                                  {u"regulation", u"Réglementation"},
                                                  {u"quality", u"Qualité des levés"}};

} // namespace

LayersPanelModel::LayersPanelModel(QObject *parent)
    : QObject(parent)
{
    watchStores();
}

void LayersPanelModel::setStores(NavDataStore *navData, PreferencesStore *preferences)
{
    // The pointers must be in place before watchStores(), which finds the stores through navData()
    // and preferences(). They are plain pointers and not owned, so stores handed in must outlive
    // this model's use of them.
    m_navData = navData;
    m_preferences = preferences;
    watchStores();
    Q_EMIT changed();
}

void LayersPanelModel::setModuleOpener(std::function<void(AppModule)> opener)
{
    layersModuleOpener() = std::move(opener);
}

// The fallback is chosen on each call, so a null pointer needs no special case in the getters.
NavDataStore &LayersPanelModel::navData() const
{
    return m_navData ? *m_navData : NavDataStore::shared();
}

PreferencesStore &LayersPanelModel::preferences() const
{
    return m_preferences ? *m_preferences : PreferencesStore::shared();
}

void LayersPanelModel::watchStores()
{
    // Runs again on every setStores(); without dropping the old connections, replaced stores would
    // still emit changed() here, and a store kept would emit it twice.
    for (const auto &connection : std::as_const(m_storeConnections))
        disconnect(connection);
    m_storeConnections = {connect(&navData(), &NavDataStore::libraryChanged, this, &LayersPanelModel::changed),
                          connect(&navData(), &NavDataStore::activeRoutesChanged, this, &LayersPanelModel::changed),
                          connect(&preferences(), &PreferencesStore::settingsChanged, this, &LayersPanelModel::changed)};
}

void LayersPanelModel::setModel(NavigationModel *model)
{
    if (m_model == model)
        return;
    // Only the connections made below are cut, so other links between the two objects stay
    // untouched.
    for (const auto &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    m_model = model;
    if (model) {
        // The signals can share one list because their member pointers have the same type; a
        // signal with another signature needs its own connect. A getter that reads a further model
        // property needs that property's signal here, or its text goes stale.
        for (const auto signal : {&NavigationModel::showWeatherChanged, &NavigationModel::weatherFieldsChanged,
                                  &NavigationModel::showObservationsChanged, &NavigationModel::aisAvailableChanged,
                                  &NavigationModel::waypointsOnMapChanged, &NavigationModel::chartSettingsChanged,
                                  &NavigationModel::laylinesMarkChanged})
            m_modelConnections.append(connect(model, signal, this, &LayersPanelModel::changed));
    }
    // Both are needed: the getters depend on which model is set as well as on its contents.
    Q_EMIT modelChanged();
    Q_EMIT changed();
}

QString LayersPanelModel::forecastDetail() const
{
    return m_model ? LayersPanelRules::forecastDetail(m_model->showWeather(), m_model->weatherFields()) : QString();
}

QList<NavWeatherFieldRow> LayersPanelModel::chips()
{
    QList<NavWeatherFieldRow> out;
    for (const NavWeatherField field : NavWeatherField::allCases())
        out.append({.id = field.id(), .label = field.label(), .menuText = {}, .systemImage = field.systemImage()});
    return out;
}

// With the forecasts hidden no chip is active, though the model may still hold a choice of fields.
QStringList LayersPanelModel::activeFields() const
{
    return m_model && m_model->showWeather() ? m_model->weatherFieldIds() : QStringList();
}

bool LayersPanelModel::observedOn() const
{
    return m_model && LayersPanelRules::observedOn(m_model->showWeather(), m_model->showObservations());
}

QString LayersPanelModel::aisDetail() const
{
    return LayersPanelRules::aisDetail(m_model && m_model->aisAvailable());
}

bool LayersPanelModel::hasActiveWaypoint() const
{
    // the laylines' mark: the man-overboard target during an alert, else the active waypoint
    return m_model ? m_model->laylinesMark().has_value() : navData().activeWaypoint().has_value();
}

QString LayersPanelModel::laylinesDetail() const
{
    // Without a model there is no mark, so the man-overboard wording cannot appear;
    // hasActiveWaypoint() then answers from the store instead.
    const auto mark = m_model ? m_model->laylinesMark() : std::nullopt;
    return LayersPanelRules::laylinesDetail(hasActiveWaypoint(), mark && mark->id == QStringView(NavigationModel::kMobMarkId));
}

QString LayersPanelModel::waypointsDetail() const
{
    return LayersPanelRules::waypointsDetail(qsizetype(navData().library().waypoints.size()),
                                             m_model && m_model->waypointsOnMap());
}

bool LayersPanelModel::logbookEnabled() const
{
    return preferences().isModuleEnabled(AppModule::Case::Logbook);
}

QString LayersPanelModel::draftText() const
{
    return m_model ? LayersPanelRules::metresText(m_model->chartSettings().draft) : QString();
}

QString LayersPanelModel::marginText() const
{
    return m_model ? LayersPanelRules::metresText(m_model->chartSettings().margin) : QString();
}

QString LayersPanelModel::isobathText() const
{
    return m_model ? LayersPanelRules::isobathText(m_model->chartSettings()) : QString();
}

QList<NavChartGroupRow> LayersPanelModel::chartGroups() const
{
    QList<NavChartGroupRow> out;
    for (const LayersChartGroup &group : kLayersChartGroups) {
        const QString key = QString::fromUtf16(group.key);
        bool on = false;
        if (m_model) {
            const auto &visible = m_model->chartSettings().visible;
            // A lookup that does not insert: a group absent from the stored settings reads as off,
            // and so does every group without a model.
            const auto found = visible.find(key);
            on = found != visible.end() && found->second;
        }
        out.append({.key = key, .title = QString::fromUtf16(group.title), .on = on});
    }
    return out;
}

// The property is declared CONSTANT, so bindings are not told of a later change; the opener has to
// be installed before the panel reads this.
bool LayersPanelModel::canOpenOffline()
{
    return bool(layersModuleOpener());
}

void LayersPanelModel::setObserved(bool on)
{
    if (!m_model)
        return;
    if (m_model->showWeather()) {
        m_model->setShowObservations(on);
        return;
    }
    // The switch reads on only when both flags are set, so raising the observations alone would
    // leave it off.
    m_model->setShowWeather(true);
    m_model->setShowObservations(true);
}

void LayersPanelModel::openWeatherPanel()
{
    if (!m_model)
        return;
    m_model->setPanel(RailPanel::Weather);
    m_model->setShowWeather(true);
}

void LayersPanelModel::stepDraft(int tenths)
{
    if (!m_model)
        return;
    // Works on a copy and writes the whole settings back, so the other chart options are kept. One
    // step up takes a draft of 1.8 to 1.9.
    NavMarineChartSettings settings = m_model->chartSettings();
    settings.draft = LayersPanelRules::stepMetres(settings.draft, tenths);
    m_model->setChartSettings(settings);
}

void LayersPanelModel::stepMargin(int tenths)
{
    if (!m_model)
        return;
    NavMarineChartSettings settings = m_model->chartSettings();
    settings.margin = LayersPanelRules::stepMetres(settings.margin, tenths);
    m_model->setChartSettings(settings);
}

void LayersPanelModel::openOffline()
{
    // The panel is closed before the opener changes the screen, and left alone when none is open.
    if (m_model && m_model->panel())
        m_model->setPanel(std::nullopt);
    // Calling an empty std::function throws, so without an opener this method only closes the
    // panel.
    if (layersModuleOpener())
        layersModuleOpener()(AppModule::Case::Offline);
}

NavigationModel *LayersPanelModel::model() const
{
    return m_model;
}
