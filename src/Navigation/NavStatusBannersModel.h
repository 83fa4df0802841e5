#pragma once

#include "Navigation/NavStatusBanners.h"
#include "Navigation/NavViewRows.h"
#include "Navigation/NavigationModel.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

class Clock;
class NetworkMonitor;
class TelemetryStore;

/**
 * The status banners of the navigation screen over the network, the live telemetry and the
 * screen's model; the weather, replay, Windy and anchor inputs are bound by the view. The list
 * is worked out again whenever one of them changes; nothing is timed. Main thread only.
 */
class NavStatusBannersModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NavigationModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool servingOffline MEMBER m_servingOffline WRITE setServingOffline NOTIFY inputsChanged)
    Q_PROPERTY(bool showWeather MEMBER m_showWeather WRITE setShowWeather NOTIFY inputsChanged)
    Q_PROPERTY(bool replayShown MEMBER m_replayShown WRITE setReplayShown NOTIFY inputsChanged)
    /** Empty when the last Windy share did not fail. */
    Q_PROPERTY(QString windyError MEMBER m_windyError WRITE setWindyError NOTIFY inputsChanged)
    Q_PROPERTY(bool anchorActive MEMBER m_anchorActive WRITE setAnchorActive NOTIFY inputsChanged)
    /** Empty when the armed watch has no status text. */
    Q_PROPERTY(QString anchorStatus MEMBER m_anchorStatus WRITE setAnchorStatus NOTIFY inputsChanged)
    /** Empty when no refused or set-aside anchor command waits to be read. */
    Q_PROPERTY(QString anchorNotice MEMBER m_anchorNotice WRITE setAnchorNotice NOTIFY inputsChanged)
    /** [{id, text, systemImage, tone, tappable}] in the column's order. */
    Q_PROPERTY(QList<NavBannerRow> banners READ bannerRows NOTIFY bannersChanged)

public:
    /** Over the program's network monitor, telemetry and clock. */
    explicit NavStatusBannersModel(QObject *parent = nullptr);
    NavStatusBannersModel(NetworkMonitor &network, TelemetryStore &telemetry, Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] NavigationModel *model() const { return m_model.data(); }
    void setModel(NavigationModel *model);
    void setServingOffline(bool value);
    void setShowWeather(bool value);
    void setReplayShown(bool value);
    void setWindyError(const QString &value);
    void setAnchorActive(bool value);
    void setAnchorStatus(const QString &value);
    void setAnchorNotice(const QString &value);

    [[nodiscard]] const std::vector<NavBanner> &banners() const { return m_banners; }
    [[nodiscard]] QList<NavBannerRow> bannerRows() const;

    /** A tap on the banner `id`: the Windy error clears itself, the anchor banner opens or closes its panel. */
    Q_INVOKABLE void tap(const QString &id);

Q_SIGNALS:
    void modelChanged();
    void inputsChanged();
    void bannersChanged();

private:
    void update();

    NetworkMonitor &m_network;
    TelemetryStore &m_telemetry;
    Clock &m_clock;
    QPointer<NavigationModel> m_model;
    bool m_servingOffline = false;
    bool m_showWeather = false;
    bool m_replayShown = false;
    QString m_windyError;
    bool m_anchorActive = false;
    QString m_anchorStatus;
    QString m_anchorNotice;
    std::vector<NavBanner> m_banners;
};
