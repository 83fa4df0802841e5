#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include "Kpis/KpiFramePace.h"
#include "Navigation/NavViewRows.h"
#include "Navigation/NavigationModel.h"
class PreferencesStore;

/**
 * What the instrument bar column shows and does: its tiles from the preferences, its menus,
 * its geometry, and the edits of the bar, the map readings and the model's trend sheet and
 * edit mode. Follows the preferences and the readings. Its tiles and dials change together,
 * in the window's next frame (`pace`). Main thread only.
 */
class KpiColumnModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NavigationModel *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
    Q_PROPERTY(QStringList keys READ keys NOTIFY keysChanged)
    /** Catalogue KPIs not in the bar, in catalogue order: [{id, label}]. */
    Q_PROPERTY(QList<NavKpiEntry> addableKpis READ addableKpis NOTIFY keysChanged)
    /** Non-widget catalogue KPIs by group, groups in text order: [{group, kpis: [{id, label}]}]. */
    Q_PROPERTY(QList<NavKpiGroup> mapGroups READ mapGroups CONSTANT)
    Q_PROPERTY(bool readingsHidden READ readingsHidden NOTIFY readingsHiddenChanged)
    /** The beat the bar's tiles and dials read their figures at: the window's frames. */
    Q_PROPERTY(KpiFramePace *pace READ pace CONSTANT)

public:
    static constexpr double kTileWidth = 128;
    static constexpr double kCompactTileWidth = 92;
    static constexpr double kSpacing = 6;

    explicit KpiColumnModel(QObject *parent = nullptr);
    /** Over the given preferences, for tests. */
    explicit KpiColumnModel(PreferencesStore &preferences, QObject *parent = nullptr);

    [[nodiscard]] NavigationModel *navigation() const { return m_navigation; }
    void setNavigation(NavigationModel *navigation);
    [[nodiscard]] QStringList keys() const;
    [[nodiscard]] KpiFramePace *pace() const { return m_pace; }
    [[nodiscard]] QList<NavKpiEntry> addableKpis() const;
    [[nodiscard]] QList<NavKpiGroup> mapGroups() const;
    [[nodiscard]] bool readingsHidden() const;

    /** 0 when hidden; 2 when wide or compact; else 1. */
    [[nodiscard]] Q_INVOKABLE static int columns(bool show, bool wide, bool compact);
    [[nodiscard]] Q_INVOKABLE static double tileWidth(bool compact);
    /** The scroll view's width: (tile + 6) × columns + 6. */
    [[nodiscard]] Q_INVOKABLE static double gridWidth(int columns, bool compact);
    /** The grid's greatest height: max(height − 220, 160) with the weather layer, else max(height − 120, 160). */
    [[nodiscard]] Q_INVOKABLE static double maxGridHeight(double height, bool weather);
    [[nodiscard]] Q_INVOKABLE static bool isWidget(const QString &key);
    /** "sog", "tws", "twd" and "cog" open a trend sheet. */
    [[nodiscard]] Q_INVOKABLE static bool isTrendKpi(const QString &key);

    /**
     * A tap on a tile: nothing while editing; a trend KPI opens its sheet or closes it when
     * open; another KPI asks for the analytics module when that module is switched on.
     */
    Q_INVOKABLE void tap(const QString &key);
    /** A KPI id dropped on the tile `onKey`: docked before it, or moved before it; false when refused. */
    Q_INVOKABLE bool drop(const QString &dropped, const QString &onKey);
    Q_INVOKABLE void removeFromBar(const QString &key);
    Q_INVOKABLE void dockIntoBar(const QString &key);
    /** "Poser sur la carte": a reading in the middle of the landscape map, 40 % from the top, out of the bar. */
    Q_INVOKABLE bool placeOnMap(const QString &key);
    /** "Ajouter une valeur sur la carte": stacked down the middle of the landscape map; the KPI stays in the bar. */
    Q_INVOKABLE void addToMap(const QString &key);
    Q_INVOKABLE void toggleReadingsHidden();
    Q_INVOKABLE void toggleEditing();
    Q_INVOKABLE void setEditing(bool editing);

Q_SIGNALS:
    void navigationChanged();
    void keysChanged();
    void readingsHiddenChanged();
    /** A tap on a KPI without a trend while the analytics module is on: the shell shows it. */
    void analyticsRequested();

private:
    PreferencesStore &m_preferences;
    QPointer<NavigationModel> m_navigation;
    QMetaObject::Connection m_readingsConnection;
    KpiFramePace *m_pace;
};
