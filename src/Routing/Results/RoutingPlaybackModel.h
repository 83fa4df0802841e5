#pragma once

#include "Routing/Results/RtPlayback.h"
#include "Routing/Results/RtResultRows.h"
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

/**
 * The playback of the route selected in the routing store, as its controls, summary row,
 * metric cards, evolution chart and propulsion timeline show it. What depends on the route
 * alone (chart lines and domains, lanes and capsules) is built when the route changes; a move
 * of the playback index redraws only the position (`positionChanged`). The chosen metric is
 * its own state, starting at "sog". Every move goes through the store's seek, which stops a
 * running playback first.
 */
class RoutingPlaybackModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the routing screen over its store.")
    Q_PROPERTY(bool hasRoute READ hasRoute NOTIFY routeChanged)
    Q_PROPERTY(QString routeId READ routeId NOTIFY routeChanged)
    Q_PROPERTY(int lastIndex READ lastIndex NOTIFY routeChanged)
    Q_PROPERTY(QString metric READ metric WRITE setMetric NOTIFY routeChanged)
    Q_PROPERTY(QString chartTitle READ chartTitle NOTIFY routeChanged)
    Q_PROPERTY(QVariantList valueLine READ valueLine NOTIFY routeChanged)
    Q_PROPERTY(QVariantList compareLine READ compareLine NOTIFY routeChanged)
    Q_PROPERTY(double yMin READ yMin NOTIFY routeChanged)
    Q_PROPERTY(double yMax READ yMax NOTIFY routeChanged)
    Q_PROPERTY(double tMin READ tMin NOTIFY routeChanged)
    Q_PROPERTY(double tMax READ tMax NOTIFY routeChanged)
    Q_PROPERTY(QList<RtLegendEntry> lanes READ lanes NOTIFY routeChanged)
    /** The capsules to draw: touching stretches of one lane joined into one period. */
    Q_PROPERTY(QList<RtPlaybackPeriod> periods READ periods NOTIFY routeChanged)

    Q_PROPERTY(int index READ index NOTIFY positionChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY positionChanged)
    Q_PROPERTY(QString counter READ counter NOTIFY positionChanged)
    Q_PROPERTY(QString playLabel READ playLabel NOTIFY positionChanged)
    Q_PROPERTY(double sliderTo READ sliderTo NOTIFY routeChanged)
    Q_PROPERTY(QString sliderAccessible READ sliderAccessible NOTIFY positionChanged)
    Q_PROPERTY(QString dayTime READ dayTime NOTIFY positionChanged)
    Q_PROPERTY(QString elapsedLine READ elapsedLine NOTIFY positionChanged)
    Q_PROPERTY(QString speed READ speed NOTIFY positionChanged)
    Q_PROPERTY(QString windLine READ windLine NOTIFY positionChanged)
    Q_PROPERTY(QList<RtPlaybackCard> cards READ cards NOTIFY positionChanged)
    /** The playback instant in ms since 1970; null when its time does not read. */
    Q_PROPERTY(QVariant cursorMs READ cursorMs NOTIFY positionChanged)
    /** The chosen metric's value at the playback point; null when it has none. */
    Q_PROPERTY(QVariant markValue READ markValue NOTIFY positionChanged)
    Q_PROPERTY(double progress READ progress NOTIFY positionChanged)
    Q_PROPERTY(int emphasisedLane READ emphasisedLane NOTIFY positionChanged)

public:
    explicit RoutingPlaybackModel(RoutingModel &store, QObject *parent = nullptr);
    ~RoutingPlaybackModel() override;

    [[nodiscard]] bool hasRoute() const { return !m_points.empty(); }
    [[nodiscard]] QString routeId() const { return m_routeId; }
    [[nodiscard]] int lastIndex() const { return std::max(int(m_points.size()) - 1, 0); }
    [[nodiscard]] QString metric() const { return RtPlayback::metricKey(m_metric); }
    void setMetric(const QString &key);
    [[nodiscard]] QString chartTitle() const;
    [[nodiscard]] QVariantList valueLine() const { return m_valueLine; }
    [[nodiscard]] QVariantList compareLine() const { return m_compareLine; }
    [[nodiscard]] double yMin() const { return m_yDomain.lo; }
    [[nodiscard]] double yMax() const { return m_yDomain.hi; }
    [[nodiscard]] double tMin() const { return m_tDomain.lo; }
    [[nodiscard]] double tMax() const { return m_tDomain.hi; }
    [[nodiscard]] QList<RtLegendEntry> lanes() const { return m_lanes; }
    [[nodiscard]] QList<RtPlaybackPeriod> periods() const { return m_periods; }

    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] bool playing() const { return m_playing; }
    [[nodiscard]] QString counter() const { return RtPlayback::counter(m_index, lastIndex()); }
    [[nodiscard]] QString playLabel() const { return RtPlayback::playLabel(m_playing, m_index, lastIndex()); }
    [[nodiscard]] double sliderTo() const { return std::max(lastIndex(), 1); }
    [[nodiscard]] QString sliderAccessible() const;
    [[nodiscard]] QString dayTime() const { return m_summary.dayTime; }
    [[nodiscard]] QString elapsedLine() const { return m_summary.elapsedLine; }
    [[nodiscard]] QString speed() const { return m_summary.speed; }
    [[nodiscard]] QString windLine() const { return m_summary.windLine; }
    [[nodiscard]] QList<RtPlaybackCard> cards() const { return m_cards; }
    /** The card at `index`, or one with no metric when there is none. */
    [[nodiscard]] Q_INVOKABLE RtPlaybackCard card(int index) const { return m_cards.value(index); }
    [[nodiscard]] QVariant cursorMs() const { return m_cursorMs; }
    [[nodiscard]] QVariant markValue() const { return m_markValue; }
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] int emphasisedLane() const { return m_emphasisedLane; }
    /** The timeline of the route shown, built when the route changed. */
    [[nodiscard]] const RtPlayback::Timeline &timeline() const { return m_timeline; }

    Q_INVOKABLE void first();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    Q_INVOKABLE void last();
    Q_INVOKABLE void togglePlayback();
    /** The slider moved: the nearest point. */
    Q_INVOKABLE void seekSlider(double value);
    /** The chart was clicked at an instant in ms since 1970. */
    Q_INVOKABLE void seekInstant(double ms);
    /** The timeline was touched at x in a bar `width` wide. */
    Q_INVOKABLE void seekTimeline(double x, double width);
    Q_INVOKABLE void toggleWindVectors();
    Q_INVOKABLE void toggleCurrentVectors();

Q_SIGNALS:
    void routeChanged();
    void positionChanged();

private:
    void rebuildRoute();
    void rebuildMetric();
    /** The playback point's texts; `record` when the position observer runs it. */
    void rebuildPosition(bool record);

    RoutingModel &m_store;
    RtPlayback::Metric m_metric = RtPlayback::Metric::sog;
    QString m_routeId;
    std::vector<RtRoutePoint> m_points;
    RtPlayback::Timeline m_timeline;
    RtPlayback::Domain m_yDomain;
    RtPlayback::Domain m_tDomain;
    QVariantList m_valueLine;
    QVariantList m_compareLine;
    QList<RtLegendEntry> m_lanes;
    QList<RtPlaybackPeriod> m_periods;

    int m_index = 0;
    bool m_playing = false;
    RtPlayback::Summary m_summary;
    QList<RtPlaybackCard> m_cards;
    QVariant m_cursorMs;
    QVariant m_markValue;
    double m_progress = 0;
    int m_emphasisedLane = -1;

    std::unique_ptr<RtObserver> m_routeObserver;
    std::unique_ptr<RtObserver> m_positionObserver;
};
