#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "Kpis/KpiFramePace.h"
#include "Shared/TelemetryStore.h"

/**
 * What one dial widget of the instrument bar shows: the wind dial ("widget_wind"), the
 * compass ("widget_compass") or, for any other id, the TWD and TWS graph of the last minutes;
 * from the live boat, the recent history and the synced widget settings, read afresh at each
 * change of any of them, or at the next beat of its pace when it has one. Main thread only.
 */
class BarWidgetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString widgetId READ widgetId WRITE setWidgetId NOTIFY widgetIdChanged)
    /** The program's store unless set. */
    Q_PROPERTY(TelemetryStore *telemetry READ telemetry WRITE setTelemetry NOTIFY changed)
    /** Whether the dial or graph is on screen: hidden, it keeps what it shows and reads its data again once shown. */
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    /** When set, the boat's and its history's changes are read at this pace's next beat. */
    Q_PROPERTY(KpiFramePace *pace READ pace WRITE setPace NOTIFY paceChanged)
    /** "wind", "compass" or "chart". */
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(QString valueText READ valueText NOTIFY changed)
    Q_PROPERTY(QString unitText READ unitText NOTIFY changed)
    Q_PROPERTY(bool hasAngle READ hasAngle NOTIFY changed)
    /** Degrees, 0 at the top, clockwise. */
    Q_PROPERTY(double angle READ angle NOTIFY changed)
    /** True for an angle from the bow (the wind), false for a bearing. */
    Q_PROPERTY(bool relative READ relative NOTIFY changed)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY changed)
    Q_PROPERTY(QString chartTitle READ chartTitle NOTIFY changed)
    /** Points (ms since 1970, degrees). */
    Q_PROPERTY(QVariantList twdPoints READ twdPoints NOTIFY changed)
    /** Points (ms since 1970, knots). */
    Q_PROPERTY(QVariantList twsPoints READ twsPoints NOTIFY changed)

public:
    explicit BarWidgetModel(QObject *parent = nullptr);

    [[nodiscard]] QString widgetId() const { return m_widgetId; }
    void setWidgetId(const QString &id);
    [[nodiscard]] TelemetryStore *telemetry() const;
    void setTelemetry(TelemetryStore *telemetry);
    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);
    [[nodiscard]] KpiFramePace *pace() const { return m_pace; }
    void setPace(KpiFramePace *pace);

    [[nodiscard]] QString kind() const;
    [[nodiscard]] QString caption() const { return m_caption; }
    [[nodiscard]] QString valueText() const { return m_value; }
    [[nodiscard]] QString unitText() const { return m_unit; }
    [[nodiscard]] bool hasAngle() const { return m_angle.has_value(); }
    [[nodiscard]] double angle() const { return m_angle.value_or(0); }
    [[nodiscard]] bool relative() const { return m_relative; }
    [[nodiscard]] QString accessibleLabel() const;
    [[nodiscard]] QString chartTitle() const;
    [[nodiscard]] QVariantList twdPoints() const { return m_twd; }
    [[nodiscard]] QVariantList twsPoints() const { return m_tws; }

Q_SIGNALS:
    void widgetIdChanged();
    void shownChanged();
    void paceChanged();
    void changed();

private:
    void refresh();
    void follow(TelemetryStore *telemetry);
    void telemetryChanged();

    QString m_widgetId;
    QPointer<TelemetryStore> m_telemetry;
    bool m_shown = true;
    QMetaObject::Connection m_boatConnection;
    QMetaObject::Connection m_recentConnection;
    QPointer<KpiFramePace> m_pace;
    QMetaObject::Connection m_paceConnection;
    QString m_caption;
    QString m_value;
    QString m_unit;
    std::optional<double> m_angle;
    bool m_relative = false;
    int m_minutes = 5;
    QVariantList m_twd;
    QVariantList m_tws;
};
