#pragma once

#include "Logbook/LogbookHistoryModel.h"
#include "Logbook/LogbookEntry.h"
#include "Logbook/LogbookJournal.h"

#include <QtCore/QPointer>
#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <span>
#include <utility>
#include <vector>

class LogbookTracePictures;
class QPainter;

/**
 * The static drawing of an outing's track: a grid, the track with a white halo, start and end
 * dots and a dot per located journal entry in its category's colour, fitted with a Web Mercator
 * projection; "Trace indisponible" while the track has at most one point. No map, no network.
 * The view that holds it hides it from assistive technologies. Main thread.
 */
class LogbookTraceCanvas : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LogbookHistoryModel *history READ history WRITE setHistory NOTIFY historyChanged)
    /** The radius of the top corners, left transparent outside it (a card's); 0 for square ones. */
    Q_PROPERTY(double topCornerRadius READ topCornerRadius WRITE setTopCornerRadius NOTIFY topCornerRadiusChanged)

public:
    static constexpr double kPadding = 20;
    static constexpr double kGridStep = 24;
    static inline const QString kUnavailableText = QStringLiteral("Trace indisponible");

    /** Where a point of the fit lands on a canvas: y downwards, north up, one scale for both axes. */
    struct Projector
    {
        double offsetX = 0;
        double minX = 0;
        double scale = 1;
        double offsetY = 0;
        double minY = 0;

        [[nodiscard]] QPointF operator()(const LogbookTracePoint &point) const;
        /** The canvas point of a point already on the unit Mercator square. */
        [[nodiscard]] QPointF place(QPointF mercator) const;
    };

    explicit LogbookTraceCanvas(QQuickItem *parent = nullptr);

    /** The projection of `points` into a canvas of `size`, the limiting axis `padding` from the edges. */
    [[nodiscard]] static Projector projector(std::span<const LogbookTracePoint> points, QSizeF size, double padding);
    /** The same for points already on the unit Mercator square. */
    [[nodiscard]] static Projector projector(std::span<const QPointF> mercator, QSizeF size, double padding);
    /** x and y of `point` on the unit Mercator square, the latitude held within ±85°. */
    [[nodiscard]] static QPointF mercator(const LogbookTracePoint &point);

    /** The track, in time order. */
    void setTrace(std::vector<LogbookTracePoint> trace);
    [[nodiscard]] const std::vector<LogbookTracePoint> &trace() const { return m_trace; }
    /** The journal entries to mark; deleted ones and those without both coordinates are passed over. */
    void setEntries(std::vector<LogbookEntry> entries);

    /** A history model whose track the canvas follows; none to keep the track it was given. */
    [[nodiscard]] LogbookHistoryModel *history() const { return m_history; }
    void setHistory(LogbookHistoryModel *history);

    /**
     * Where the drawing of `outing`'s track is kept once drawn and looked for first, for as long
     * as the canvas has no journal entries to mark; none to draw at every paint. `pictures`
     * outlives the canvas.
     */
    void setPictures(LogbookTracePictures *pictures, QString outing);

    [[nodiscard]] double topCornerRadius() const { return m_topCornerRadius; }
    void setTopCornerRadius(double radius);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void historyChanged();
    void topCornerRadiusChanged();

private:
    /** Places the finite track points, then the placed entries, on the Mercator square. */
    void placeOnMercator();
    /** The drawing, from its kept picture where there is one. */
    void paintPicture(QPainter *painter);
    void paintDrawing(QPainter *painter) const;
    /** Clears what lies outside the rounded top corners. */
    void clearTopCorners(QPainter *painter) const;
    void paintTrack(QPainter *painter) const;

    std::vector<LogbookTracePoint> m_trace;
    std::vector<LogbookEntry> m_entries;
    /** The fit set on the Mercator square: the finite track points, then every placed entry. */
    std::vector<QPointF> m_fit;
    std::size_t m_trackCount = 0;
    /** The entries drawn (placed, not deleted): their index in m_entries and their place. */
    std::vector<std::pair<std::size_t, QPointF>> m_located;
    QPointer<LogbookHistoryModel> m_history;
    QMetaObject::Connection m_followed;
    LogbookTracePictures *m_pictures = nullptr;
    QString m_outing;
    double m_topCornerRadius = 0;
};
