/*
 * Serves the KPI column: which tiles it shows, how large its grid is, and what taps, drops and
 * menu choices do. The bar's list is not cached here: keys() derives it from the preferences
 * through KpiBarSettings, edits go back the same way, and the store's settingsChanged signal tells
 * views to read again. Map readings, the trend KPI and the editing flag belong to the
 * NavigationModel, so actions on them do nothing until one is set.
 */
#include "Navigation/KpiColumnModel.h"

#include "Kpis/KpiCatalog.h"
#include "Kpis/KpiEngine.h"
#include "Navigation/KpiBarSettings.h"
#include "Navigation/MapReadingRules.h"
#include "Navigation/MapReadingsStore.h"
#include "Navigation/NavigationModel.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QVariantMap>

#include <algorithm>
#include <map>

namespace {

NavKpiEntry kpiEntry(const KpiDefinition &definition)
{
    return {.id = definition.id, .label = definition.label};
}

} // namespace

KpiColumnModel::KpiColumnModel(QObject *parent)
    : KpiColumnModel(PreferencesStore::shared(), parent)
{
}

KpiColumnModel::KpiColumnModel(PreferencesStore &preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_pace(new KpiFramePace(this))
{
    connect(&m_preferences, &PreferencesStore::settingsChanged, this, &KpiColumnModel::keysChanged);
    // Engine changes go to the frame pace and not to keysChanged(), so new values do not make
    // views read the key list again.
    connect(&KpiEngine::shared(), &KpiEngine::displaysChanged, m_pace, &KpiFramePace::later);
}

void KpiColumnModel::setNavigation(NavigationModel *navigation)
{
    if (m_navigation == navigation)
        return;
    // The connection to the previous model's readings has to go first, or its layout changes would
    // still be announced here.
    disconnect(m_readingsConnection);
    m_navigation = navigation;
    if (navigation) {
        m_readingsConnection = connect(navigation->readings(), &MapReadingsStore::layoutChanged, this,
                                       &KpiColumnModel::readingsHiddenChanged);
    }
    Q_EMIT navigationChanged();
    // readingsHidden() reads through the navigation model, so its answer can change with the model
    // even when no layout changes.
    Q_EMIT readingsHiddenChanged();
}

QStringList KpiColumnModel::keys() const
{
    return KpiBarSettings::barKeys(m_preferences);
}

QList<NavKpiEntry> KpiColumnModel::addableKpis() const
{
    const QStringList shown = keys();
    QList<NavKpiEntry> list;
    for (const KpiDefinition &definition : KpiCatalog::all()) {
        // Whatever the bar leaves out can be added, including hidden KPIs and those shown on the
        // dashboard only.
        if (!shown.contains(definition.id))
            list.append(kpiEntry(definition));
    }
    return list;
}

QList<NavKpiGroup> KpiColumnModel::mapGroups() const
{
    // The map sorts the groups by their text, while the KPIs inside a group keep catalogue order.
    std::map<QString, QList<NavKpiEntry>> groups; // ordered by group text
    for (const KpiDefinition &definition : KpiCatalog::all()) {
        if (!isWidget(definition.id))
            groups[definition.group].append(kpiEntry(definition));
    }
    QList<NavKpiGroup> list;
    for (const auto &[group, kpis] : groups)
        list.append({.group = group, .kpis = kpis});
    return list;
}

bool KpiColumnModel::readingsHidden() const
{
    return m_navigation && m_navigation->readings()->isHidden();
}

int KpiColumnModel::columns(bool show, bool wide, bool compact)
{
    if (!show)
        return 0;
    return wide || compact ? 2 : 1;
}

double KpiColumnModel::tileWidth(bool compact)
{
    return compact ? kCompactTileWidth : kTileWidth;
}

double KpiColumnModel::gridWidth(int columns, bool compact)
{
    // Each column brings its tile and one gap, and the last term adds the gap on the far side.
    // Zero columns still give one gap, not zero.
    return (tileWidth(compact) + kSpacing) * columns + kSpacing;
}

double KpiColumnModel::maxGridHeight(double height, bool weather)
{
    // Leaves 220 free with weather and 120 without, but never goes below 160: a height of 600 with
    // weather gives 380, and 300 with weather gives 160 instead of 80.
    return std::max(height - (weather ? 220 : 120), 160.0);
}

bool KpiColumnModel::isWidget(const QString &key)
{
    return KpiBarSettings::isWidget(key);
}

bool KpiColumnModel::isTrendKpi(const QString &key)
{
    return key == u"sog" || key == u"tws" || key == u"twd" || key == u"cog";
}

void KpiColumnModel::tap(const QString &key)
{
    // While the bar is being edited, a tap must neither change the trend nor open the analytics.
    if (!m_navigation || m_navigation->barEditing())
        return;
    if (isTrendKpi(key)) {
        // Tapping the KPI whose trend is already selected passes an empty text instead of its key,
        // so the same tile switches it on and off.
        m_navigation->setTrendKpiText(m_navigation->trendKpi() == key ? QString() : key);
        return;
    }
    if (m_preferences.isModuleEnabled(AppModule::Case::Analytics))
        Q_EMIT analyticsRequested();
}

bool KpiColumnModel::drop(const QString &dropped, const QString &onKey)
{
    if (dropped.isEmpty() || dropped == onKey)
        return false;
    QStringList list = keys();
    if (!list.contains(dropped)) {
        // A KPI from outside the bar may be hidden or set to the dashboard only, so its visibility
        // and target must change too; setOrder() alone would not make it appear.
        KpiBarSettings::dockIntoBar(m_preferences, dropped, onKey);
        return true;
    }
    // The dropped tile goes in front of the one it lands on, with the index taken after removal.
    // In a, b, c, dropping a on c gives b, a, c, and dropping c on a gives c, a, b. An unknown
    // target puts it at the end.
    list.removeAll(dropped);
    const qsizetype at = list.indexOf(onKey);
    list.insert(at < 0 ? list.size() : at, dropped);
    // The list holds the bar's KPIs only; setOrder() appends the other stored ids, so hidden KPIs
    // stay in the stored order.
    KpiBarSettings::setOrder(m_preferences, list);
    return true;
}

void KpiColumnModel::removeFromBar(const QString &key)
{
    KpiBarSettings::removeFromBar(m_preferences, key);
}

void KpiColumnModel::dockIntoBar(const QString &key)
{
    KpiBarSettings::dockIntoBar(m_preferences, key, std::nullopt);
}

bool KpiColumnModel::placeOnMap(const QString &key)
{
    return m_navigation && m_navigation->readings()->placeFromBar(key, 0.5, 0.4, MapOrientation::landscape);
}

void KpiColumnModel::addToMap(const QString &key)
{
    if (!m_navigation)
        return;
    MapReadingsStore *readings = m_navigation->readings();
    const auto n = readings->readings(MapOrientation::landscape).size();
    // Staggers new readings so that they do not all land on one spot: with 0 to 5 readings present
    // the height goes from 0.3 to 0.7 in steps of 0.08, and the sixth starts again at 0.3.
    const double y = std::min(0.3 + 0.08 * double(n % 6), 0.85);
    readings->add(key, 0.5, y, MapOrientation::landscape, MapReadingRules::kNewSize);
}

void KpiColumnModel::toggleReadingsHidden()
{
    if (m_navigation)
        m_navigation->readings()->toggleHidden();
}

void KpiColumnModel::toggleEditing()
{
    if (m_navigation)
        m_navigation->setBarEditing(!m_navigation->barEditing());
}

void KpiColumnModel::setEditing(bool editing)
{
    if (m_navigation)
        m_navigation->setBarEditing(editing);
}
