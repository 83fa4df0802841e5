#pragma once

#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <optional>

/**
 * A thin bar of a percentage of the polar target: the track in the palette's line colour, the
 * fill in the percentage's colour over pct ÷ 115 of the width, and a 1-point mark in inkMuted
 * at 100 ÷ 115. The bar's height is the item's (6 points where it is shown). Main thread.
 */
class PerfTargetBar : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    /** A number, or anything else (undefined, null) for none. */
    Q_PROPERTY(QVariant pct READ pctValue WRITE setPctValue NOTIFY pctChanged)

public:
    explicit PerfTargetBar(QQuickItem *parent = nullptr);

    [[nodiscard]] std::optional<double> pct() const { return m_pct; }
    void setPct(std::optional<double> pct);
    [[nodiscard]] QVariant pctValue() const;
    void setPctValue(const QVariant &pct);

    /** The filled fraction of the width: pct ÷ 115 held to 0…1; 0 when none or not a number. */
    [[nodiscard]] static double fillFraction(std::optional<double> pct);
    /** Where the 100 % mark starts, as a fraction of the width. */
    static constexpr double kMarkFraction = 100.0 / 115.0;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void pctChanged();

private:
    std::optional<double> m_pct;
};
