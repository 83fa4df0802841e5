#pragma once

#include "Routing/Results/RtComparison.h"
#include "Routing/Results/RtResultRows.h"
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

/**
 * The comparison sheet of the routes ticked in the routes list, over the routing store: its
 * header, summary cards, legend and the charts' series, marks and domains, built from
 * `RoutingModel::selectedComparisonEntries` while the sheet is shown (`active`) and rebuilt when
 * what it read changes. Inactive it holds nothing and reads nothing. Read-only: it changes
 * nothing in the store. Main thread only.
 */
class RoutingComparisonModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the routing screen over its store.")
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)
    /** [{label, sourceLabel, color, fastest, rows: [{label, value}]}] */
    Q_PROPERTY(QList<RtComparisonCard> cards READ cards NOTIFY changed)
    /** [{label, color}], one per route. */
    Q_PROPERTY(QList<RtLegendEntry> legend READ legend NOTIFY changed)
    /**
     * The charts from top to bottom: [{id, kind ("lines" or "bars"), title, subtitle, note,
     * lines: [{color, points}], xMin, xMax, yMin, yMax, xMarks: [{value, label}],
     * labels, series: [{color, values}]}].
     */
    Q_PROPERTY(QVariantList charts READ charts NOTIFY changed)

public:
    explicit RoutingComparisonModel(RoutingModel &store, QObject *parent = nullptr);
    ~RoutingComparisonModel() override;

    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);
    [[nodiscard]] static QString title();
    [[nodiscard]] static QString note() { return RtComparison::closingNote(); }
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] QString header() const { return RtComparison::header(m_count); }
    [[nodiscard]] QList<RtComparisonCard> cards() const { return m_cards; }
    [[nodiscard]] QList<RtLegendEntry> legend() const { return m_legend; }
    [[nodiscard]] QVariantList charts() const { return m_charts; }

    /** Everything the sheet shows of these entries, as the properties give it. */
    struct Content
    {
        int count = 0;
        QList<RtComparisonCard> cards;
        QList<RtLegendEntry> legend;
        QVariantList charts;
    };
    [[nodiscard]] static Content content(const std::vector<RoutingComparisonEntry> &entries);

Q_SIGNALS:
    void activeChanged();
    void changed();

private:
    void rebuild();
    void apply(Content content);

    RoutingModel &m_store;
    bool m_active = false;
    int m_count = 0;
    QList<RtComparisonCard> m_cards;
    QList<RtLegendEntry> m_legend;
    QVariantList m_charts;
    std::unique_ptr<RtObserver> m_observer;
};
