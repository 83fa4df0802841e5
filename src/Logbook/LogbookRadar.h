#pragma once

#include "Logbook/LogbookHistoryModel.h"
#include "Logbook/LogbookAnalysis.h"
#include "Logbook/LogbookViewRows.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <vector>

class QPainter;

/**
 * The wind-angle radar of an outing: rings at a quarter, half, three quarters and the whole
 * radius, a spoke and label per point of sail (the first straight up, the others clockwise) and
 * the polygon of each sector's performance. Its words for assistive technologies and the card's
 * rows are written here. Main thread.
 */
class LogbookRadar : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LogbookHistoryModel *history READ history WRITE setHistory NOTIFY historyChanged)
    Q_PROPERTY(bool hasWindData READ hasWindData NOTIFY sectorsChanged)
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY sectorsChanged)
    /** One {label, value} per sector, "82 % · 6,4 kn", in table order. */
    Q_PROPERTY(QList<LogbookLabelValue> rows READ rows NOTIFY sectorsChanged)

public:
    static inline const QString kPolygonHex = QStringLiteral("#f59e0b");

    explicit LogbookRadar(QQuickItem *parent = nullptr);

    /** "Près 64 %, Petit largue 80 %, …". */
    [[nodiscard]] static QString accessibleValueOf(const std::vector<LogbookAnalysis::Sector> &sectors);
    /** "82 % · 6,4 kn" in the current locale; "0 % · — kn" without a finite speed. */
    [[nodiscard]] static QString rowValue(const LogbookAnalysis::Sector &sector);

    [[nodiscard]] LogbookHistoryModel *history() const { return m_history; }
    /** Follows the model's points; none keeps the sectors it was given. */
    void setHistory(LogbookHistoryModel *history);
    void setSectors(std::vector<LogbookAnalysis::Sector> sectors);
    [[nodiscard]] const std::vector<LogbookAnalysis::Sector> &sectors() const { return m_sectors; }
    [[nodiscard]] bool hasWindData() const { return LogbookAnalysis::hasWindData(m_sectors); }
    [[nodiscard]] QString accessibleValue() const { return accessibleValueOf(m_sectors); }
    [[nodiscard]] QList<LogbookLabelValue> rows() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void historyChanged();
    void sectorsChanged();

private:
    void follow();

    QPointer<LogbookHistoryModel> m_history;
    QMetaObject::Connection m_followed;
    std::vector<LogbookAnalysis::Sector> m_sectors = LogbookAnalysis::radar({});
};
