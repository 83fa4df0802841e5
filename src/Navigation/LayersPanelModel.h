#pragma once

#include "Navigation/NavViewRows.h"
#include "Shared/AppModule.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class NavDataStore;
class NavigationModel;
Q_MOC_INCLUDE("Navigation/NavigationModel.h")
class PreferencesStore;

/**
 * What the layers panel, its marine chart options and the offline panel show beside the
 * navigation model's own properties: the details of the switches, the field chips, the chart
 * figures, and the writes that go through more than one property. Main thread only.
 */
class LayersPanelModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NavigationModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString forecastDetail READ forecastDetail NOTIFY changed)
    /** Each {id, label, systemImage}, in the fields' order. */
    Q_PROPERTY(QList<NavWeatherFieldRow> chips READ chips CONSTANT)
    /** The ids of the chips shown active: the shown fields while the forecasts are on. */
    Q_PROPERTY(QStringList activeFields READ activeFields NOTIFY changed)
    Q_PROPERTY(bool observedOn READ observedOn NOTIFY changed)
    Q_PROPERTY(QString aisDetail READ aisDetail NOTIFY changed)
    Q_PROPERTY(bool hasActiveWaypoint READ hasActiveWaypoint NOTIFY changed)
    Q_PROPERTY(QString laylinesDetail READ laylinesDetail NOTIFY changed)
    Q_PROPERTY(QString waypointsDetail READ waypointsDetail NOTIFY changed)
    Q_PROPERTY(bool logbookEnabled READ logbookEnabled NOTIFY changed)
    Q_PROPERTY(QString draftText READ draftText NOTIFY changed)
    Q_PROPERTY(QString marginText READ marginText NOTIFY changed)
    Q_PROPERTY(QString isobathText READ isobathText NOTIFY changed)
    /** Each {key, title, on}: the chart's layer groups with a switch. */
    Q_PROPERTY(QList<NavChartGroupRow> chartGroups READ chartGroups NOTIFY changed)
    /** The shell can put its offline module on screen. */
    Q_PROPERTY(bool canOpenOffline READ canOpenOffline CONSTANT)

public:
    explicit LayersPanelModel(QObject *parent = nullptr);

    /** Tests hand their own stores; null keeps the program's. */
    void setStores(NavDataStore *navData, PreferencesStore *preferences);
    /** Installed by the shell: puts a module on screen. */
    static void setModuleOpener(std::function<void(AppModule)> opener);

    [[nodiscard]] NavigationModel *model() const;
    void setModel(NavigationModel *model);

    [[nodiscard]] QString forecastDetail() const;
    [[nodiscard]] static QList<NavWeatherFieldRow> chips();
    [[nodiscard]] QStringList activeFields() const;
    [[nodiscard]] bool observedOn() const;
    [[nodiscard]] QString aisDetail() const;
    [[nodiscard]] bool hasActiveWaypoint() const;
    [[nodiscard]] QString laylinesDetail() const;
    [[nodiscard]] QString waypointsDetail() const;
    [[nodiscard]] bool logbookEnabled() const;
    [[nodiscard]] QString draftText() const;
    [[nodiscard]] QString marginText() const;
    [[nodiscard]] QString isobathText() const;
    [[nodiscard]] QList<NavChartGroupRow> chartGroups() const;
    [[nodiscard]] static bool canOpenOffline();

    /** On while the forecasts are hidden shows both the forecasts and the observations. */
    Q_INVOKABLE void setObserved(bool on);
    /** The weather panel in place of this one, with the forecasts shown. */
    Q_INVOKABLE void openWeatherPanel();
    /** Moves the draft or the margin by whole tenths of a metre, within 0 … 10 m. */
    Q_INVOKABLE void stepDraft(int tenths);
    Q_INVOKABLE void stepMargin(int tenths);
    /** Closes the open panel, then puts the offline module on screen. */
    Q_INVOKABLE void openOffline();

Q_SIGNALS:
    void modelChanged();
    void changed();

private:
    [[nodiscard]] NavDataStore &navData() const;
    [[nodiscard]] PreferencesStore &preferences() const;
    void watchStores();

    QPointer<NavigationModel> m_model;
    NavDataStore *m_navData = nullptr;
    PreferencesStore *m_preferences = nullptr;
    QList<QMetaObject::Connection> m_modelConnections;
    QList<QMetaObject::Connection> m_storeConnections;
};
