#pragma once

#include "Navigation/NavConnections.h"
#include "Navigation/NavViewRows.h"
#include "Navigation/NavigationModel.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

/**
 * The point forecast section over the navigation model: which body shows (hint, loading,
 * error, series), the point's coordinates, the series and the forecast time for the meteogram,
 * and the comparison for its chart. It reads the model only; the section's buttons call the
 * model. Main thread only.
 */
class MeteogramSectionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NavigationModel *model READ model WRITE setModel NOTIFY modelChanged)
    /** "hint", "loading", "error" or "series". */
    Q_PROPERTY(QString body READ body NOTIFY stateChanged)
    Q_PROPERTY(bool hasPoint READ hasPoint NOTIFY stateChanged)
    Q_PROPERTY(QString coordinates READ coordinates NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    /** The point's series (opaque, for MeteogramChart); null without one. */
    Q_PROPERTY(QVariant series READ series NOTIFY stateChanged)
    /** The selected forecast time in epoch ms; null when the timeline is empty. */
    Q_PROPERTY(QVariant cursor READ cursor NOTIFY cursorChanged)
    Q_PROPERTY(bool comparisonLoading READ comparisonLoading NOTIFY stateChanged)
    /** The compared models (opaque, for ModelComparisonChart). */
    Q_PROPERTY(QVariant comparison READ comparison NOTIFY stateChanged)
    Q_PROPERTY(bool hasComparison READ hasComparison NOTIFY stateChanged)

public:
    explicit MeteogramSectionModel(QObject *parent = nullptr);

    [[nodiscard]] NavigationModel *model() const { return m_model; }
    void setModel(NavigationModel *model);
    [[nodiscard]] QString body() const;
    [[nodiscard]] bool hasPoint() const;
    [[nodiscard]] QString coordinates() const;
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] QVariant series() const;
    [[nodiscard]] QVariant cursor() const;
    [[nodiscard]] bool comparisonLoading() const;
    [[nodiscard]] QVariant comparison() const;
    [[nodiscard]] bool hasComparison() const;

Q_SIGNALS:
    void modelChanged();
    void stateChanged();
    void cursorChanged();

private:
    QPointer<NavigationModel> m_model;
    NavConnections m_connections;
};

/** The lines, the waves area and the direction arrows of one point forecast (opaque `series`). */
class MeteogramData : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant series READ series WRITE setSeries NOTIFY seriesChanged)
    /** [QPointF(epoch ms, knots)] of the present wind and gust values. */
    Q_PROPERTY(QVariantList windPoints READ windPoints NOTIFY seriesChanged)
    Q_PROPERTY(QVariantList gustPoints READ gustPoints NOTIFY seriesChanged)
    /** [QPointF(epoch ms, metres)]; empty draws no waves chart. */
    Q_PROPERTY(QVariantList wavePoints READ wavePoints NOTIFY seriesChanged)
    /** [{rotation, opacity}] of the direction strip. */
    Q_PROPERTY(QList<NavWindArrow> arrows READ arrows NOTIFY seriesChanged)

public:
    using QObject::QObject;
    [[nodiscard]] QVariant series() const { return m_series; }
    void setSeries(const QVariant &series);
    [[nodiscard]] QVariantList windPoints() const;
    [[nodiscard]] QVariantList gustPoints() const;
    [[nodiscard]] QVariantList wavePoints() const;
    [[nodiscard]] QList<NavWindArrow> arrows() const;

Q_SIGNALS:
    void seriesChanged();

private:
    QVariant m_series;
    NavWeatherPointSeries m_value;
};

/** The comparison's lines: one per distinct model name, in order, with its palette role. */
class ComparisonData : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant items READ items WRITE setItems NOTIFY itemsChanged)
    /** [{label, role, points: [QPointF(epoch ms, knots)]}]; the legend lists the same labels. */
    Q_PROPERTY(QVariantList lines READ lines NOTIFY itemsChanged)

public:
    using QObject::QObject;
    [[nodiscard]] QVariant items() const { return m_items; }
    void setItems(const QVariant &items);
    [[nodiscard]] QVariantList lines() const;

Q_SIGNALS:
    void itemsChanged();

private:
    QVariant m_items;
};
