#pragma once

#include "Kpis/KpiDisplay.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include "Kpis/KpiEngine.h"
#include "Kpis/KpiPace.h"

/**
 * What one KPI tile shows, ready to draw: the engine's display of the KPI with its colours on
 * the current theme (value, trend arrow, board arrows) and the glyphs. Follows the engine's
 * displays and the theme. Main thread only.
 */
class KpiTileModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(KpiEngine *engine READ engineOrNull WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString kpiId READ kpiId WRITE setKpiId NOTIFY kpiIdChanged)
    Q_PROPERTY(QString colorOverride READ colorOverride WRITE setColorOverride NOTIFY colorOverrideChanged)
    /** When set, the tile reads the engine at each beat of this pace only, not at each of the engine's changes. */
    Q_PROPERTY(KpiPace *pace READ pace WRITE setPace NOTIFY paceChanged)
    /** Whether the tile is on screen: hidden, it keeps what it shows and reads the engine again once shown. */
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString valueText READ valueText NOTIFY changed)
    Q_PROPERTY(QString unit READ unit NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY changed)
    Q_PROPERTY(QString trendGlyph READ trendGlyph NOTIFY changed)
    Q_PROPERTY(QString trendLabel READ trendLabel NOTIFY changed)
    Q_PROPERTY(QColor trendColor READ trendColor NOTIFY changed)
    Q_PROPERTY(QString side READ side NOTIFY changed)
    Q_PROPERTY(QColor valueColor READ valueColor NOTIFY changed)
    Q_PROPERTY(QColor portColor READ portColor NOTIFY changed)
    Q_PROPERTY(QColor starboardColor READ starboardColor NOTIFY changed)
    Q_PROPERTY(QString accessibleText READ accessibleText NOTIFY changed)
    /** The value was measured long ago: the tile greys it and shows its age. */
    Q_PROPERTY(bool old READ isOld NOTIFY changed)
    /** "il y a 2 min" for an old value, else empty. */
    Q_PROPERTY(QString age READ age NOTIFY changed)

public:
    explicit KpiTileModel(QObject *parent = nullptr);

    /** The engine the tile reads; the program's engine until set. */
    void setEngine(KpiEngine *engine);
    [[nodiscard]] KpiEngine *engineOrNull() const { return m_engine; }

    void classBegin() override {}
    void componentComplete() override;

    [[nodiscard]] QString kpiId() const { return m_kpiId; }
    void setKpiId(const QString &id);
    [[nodiscard]] QString colorOverride() const { return m_colorOverride; }
    void setColorOverride(const QString &hex);
    [[nodiscard]] bool shown() const { return m_shown; }
    [[nodiscard]] KpiPace *pace() const { return m_pace; }
    void setPace(KpiPace *pace);
    void setShown(bool shown);

    [[nodiscard]] QString label() const { return m_display.label; }
    [[nodiscard]] QString valueText() const { return m_display.valueWithSuffix(); }
    [[nodiscard]] QString unit() const { return m_display.unit; }
    [[nodiscard]] QString hint() const { return m_display.hint.value_or(QString()); }
    [[nodiscard]] bool hasValue() const { return m_display.hasValue(); }
    [[nodiscard]] bool isOld() const { return m_display.isOld(); }
    [[nodiscard]] QString age() const { return m_display.age.value_or(QString()); }
    /** "▲", "▼", "◀", "▶" or empty. */
    [[nodiscard]] QString trendGlyph() const;
    [[nodiscard]] QString trendLabel() const;
    [[nodiscard]] QColor trendColor() const;
    /** "port", "starboard" or empty. */
    [[nodiscard]] QString side() const;
    /** The value's colour; the theme's muted ink for an old value. */
    [[nodiscard]] QColor valueColor() const;
    [[nodiscard]] QColor portColor() const;
    [[nodiscard]] QColor starboardColor() const;
    /** Label, value with suffix and unit, and the age of an old value, for assistive technologies. */
    [[nodiscard]] QString accessibleText() const;

    /** The label's font: semibold, 9 (compact) or 12 points, tracked by 0.6. */
    [[nodiscard]] Q_INVOKABLE QFont labelFont(bool compact) const;

    /**
     * How the header row `available` wide shares itself between the label, the trend arrow and
     * the unit of these natural widths (0 when not shown): "labelWidth", and whether the
     * "trend" and the "unit" still show, the label keeping at least its first letter.
     */
    [[nodiscard]] Q_INVOKABLE QVariantMap headerFit(double available, double labelWidth, double trendWidth,
                                                    double unitWidth, bool compact) const;

    /** Starts the engine's services for the selected vessel. */
    Q_INVOKABLE void activate();

Q_SIGNALS:
    void engineChanged();
    void kpiIdChanged();
    void colorOverrideChanged();
    void shownChanged();
    void paceChanged();
    void changed();

private:
    KpiEngine &engine() const;
    void refresh();

    QPointer<KpiEngine> m_engine;
    QPointer<KpiPace> m_pace;
    /** To the pace's beats when one is set, else to the engine's changes. */
    QMetaObject::Connection m_engineConnection;
    bool m_complete = false;
    bool m_shown = true;
    QString m_kpiId;
    QString m_colorOverride;
    KpiDisplay m_display;
};
