#pragma once

#include "Kpis/KpiDisplay.h"
#include "Kpis/KpiPace.h"
#include "Navigation/NavViewRows.h"

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

class PreferencesStore;

/**
 * What one reading placed on the map shows: the KPI's label, value and unit from the KPI
 * engine, its colour (its own, else the KPI's in the preferences "kpiColors", else
 * "#5ea7f7"), its type sizes at the map's scale, the size presets, and the snapping of a
 * drag to the map's centre lines. Follows the engine (at its pace's beats when it has one) and
 * the preferences. Main thread only.
 */
class FloatingReadingModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kpi READ kpi WRITE setKpi NOTIFY inputChanged)
    /** The reading's own colour; empty for none. */
    Q_PROPERTY(QString ownColor READ ownColor WRITE setOwnColor NOTIFY inputChanged)
    Q_PROPERTY(double readingSize READ readingSize WRITE setReadingSize NOTIFY inputChanged)
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY inputChanged)
    /** When set, the reading reads the engine at each beat of this pace only, not at each of its changes. */
    Q_PROPERTY(KpiPace *pace READ pace WRITE setPace NOTIFY inputChanged)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString valueText READ valueText NOTIFY changed)
    Q_PROPERTY(QString unitText READ unitText NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    /** The value was measured long ago: the map greys it and shows its age. */
    Q_PROPERTY(bool old READ isOld NOTIFY changed)
    /** "il y a 2 min" for an old value, else empty. */
    Q_PROPERTY(QString age READ age NOTIFY changed)
    /** The value's size in points: the displayed size, at least 12. */
    Q_PROPERTY(double typeSize READ typeSize NOTIFY inputChanged)
    /** [{label, size, checked}] for "S", "M", "L", "XL". */
    Q_PROPERTY(QList<NavSizePreset> presets READ presets NOTIFY inputChanged)

public:
    static inline const QString kDefaultColor = QStringLiteral("#5ea7f7");
    static constexpr double kSnapDistance = 6;

    explicit FloatingReadingModel(QObject *parent = nullptr);
    FloatingReadingModel(PreferencesStore &preferences, QObject *parent = nullptr);

    [[nodiscard]] QString kpi() const { return m_kpi; }
    void setKpi(const QString &kpi);
    [[nodiscard]] QString ownColor() const { return m_ownColor; }
    void setOwnColor(const QString &color);
    [[nodiscard]] double readingSize() const { return m_size; }
    void setReadingSize(double size);
    [[nodiscard]] double scale() const { return m_scale; }
    void setScale(double scale);
    [[nodiscard]] KpiPace *pace() const { return m_pace; }
    void setPace(KpiPace *pace);

    [[nodiscard]] QString label() const;
    [[nodiscard]] QString valueText() const { return m_display.valueWithSuffix(); }
    [[nodiscard]] QString unitText() const;
    [[nodiscard]] QColor color() const;
    [[nodiscard]] bool isOld() const { return m_display.isOld(); }
    [[nodiscard]] QString age() const { return m_display.age.value_or(QString()); }
    /** The colour text of the KPI in "kpiColors", else the default. */
    [[nodiscard]] QString kpiColor() const;
    [[nodiscard]] double typeSize() const;
    [[nodiscard]] QList<NavSizePreset> presets() const;

    /**
     * A drag's translation adjusted so that a centre landing within 6 points of the map's
     * middle line (each axis on its own) lies exactly on it.
     */
    [[nodiscard]] Q_INVOKABLE static QPointF snap(QPointF translation, QPointF position, QSizeF map);
    /** Where a reading at `position` (fractions) lands after the translation; the store clamps it. */
    [[nodiscard]] Q_INVOKABLE static QPointF moved(QPointF translation, QPointF position, QSizeF map);

Q_SIGNALS:
    void inputChanged();
    void changed();

private:
    void refresh();

    PreferencesStore &m_preferences;
    QString m_kpi;
    QString m_ownColor;
    double m_size = 36;
    double m_scale = 1;
    KpiDisplay m_display;
    QPointer<KpiPace> m_pace;
    QMetaObject::Connection m_engineConnection;
};
