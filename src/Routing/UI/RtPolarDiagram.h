#pragma once

#include "Design/PLPalette.h"
#include "Routing/UI/RtPolarGeometry.h"

#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <optional>

class QPainter;

/**
 * A boat's speed matrix drawn as a polar diagram (RtPolarGeometry): rings, spokes, the axis,
 * one curve per wind speed and the picked point, in one pass. A press or a drag picks the
 * nearest point of the nearest curve; `readout` then describes it until the next press, which
 * clears it when more than 6 points left of the axis. Main thread.
 */
class RtPolarDiagram : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> twa READ twa WRITE setTwa NOTIFY inputsChanged)
    Q_PROPERTY(QList<double> tws READ tws WRITE setTws NOTIFY inputsChanged)
    /** Rows of boat speeds, one list of numbers per wind speed. */
    Q_PROPERTY(QVariantList speeds READ speeds WRITE setSpeeds NOTIFY inputsChanged)
    /** "TWS 12 kn · TWA 90° · 7,4 kn" for the picked point; empty when none lies inside the axes. */
    Q_PROPERTY(QString readout READ readout NOTIFY readoutChanged)

public:
    /** What one drawing needs. */
    struct Input
    {
        std::vector<double> twa;
        std::vector<double> tws;
        RtPolarGeometry::Matrix speeds;
        std::optional<RtPolarGeometry::Pick> picked;
    };

    explicit RtPolarDiagram(QQuickItem *parent = nullptr);

    [[nodiscard]] QList<double> twa() const;
    void setTwa(const QList<double> &twa);
    [[nodiscard]] QList<double> tws() const;
    void setTws(const QList<double> &tws);
    [[nodiscard]] QVariantList speeds() const { return m_speedsValue; }
    void setSpeeds(const QVariantList &speeds);
    [[nodiscard]] QString readout() const { return m_readout; }

    /** Picks as a press at `at` in the item's coordinates would. */
    Q_INVOKABLE void pickAt(QPointF at);

    void paint(QPainter *painter) override;
    /** The whole diagram into `painter` over a `size` view, in the palette's colours. */
    static void draw(QPainter &painter, QSizeF size, const Input &input, const PLPalette &palette);
    /**
     * The curve of wind speed `index` among `count`: its hue from blue to orange by day; in night
     * red, which has one hue, the ink stepping down in lightness, so that neighbours differ.
     */
    [[nodiscard]] static QColor curveColour(int index, int count, const PLPalette &palette);
    /** The read-out of a pick; empty when either index lies outside the axes. */
    [[nodiscard]] static QString readoutText(const Input &input);

Q_SIGNALS:
    void inputsChanged();
    void readoutChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void inputsEdited();

    Input m_input;
    QVariantList m_speedsValue;
    QString m_readout;
};
