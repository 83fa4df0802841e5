#pragma once

#include "Routing/Results/RoutingResultTexts.h"
#include "Routing/Results/RtResultRows.h"
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

/**
 * The analysis of the route selected in the routing store, as its panel and action bar show
 * it: name, subtitle, distance line, the route details (partial warning, passages, sail and
 * engine shares, the eight figure tiles), the distribution cards, and the state of the action
 * tiles. Rebuilt whenever what it read of the store changes. Which cards are open is its own
 * state: a new analysis opens with the route details shown and every distribution card closed.
 *
 * The roadbook, GPX and Windy actions are the screen's: they are signalled, and the roadbook
 * also opens `roadbookOpen`, the sheet's slot. Saving goes to
 * the store; sending to navigation goes through `sendToNavigation`, a task the bar does not wait for.
 */
class RoutingRouteAnalysisModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the routing screen over its store.")
    Q_PROPERTY(bool hasRoute READ hasRoute NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(bool pivot READ pivot NOTIFY changed)
    Q_PROPERTY(bool engine READ engine NOTIFY changed)
    Q_PROPERTY(bool partial READ partial NOTIFY changed)
    Q_PROPERTY(QString arrivalText READ arrivalText NOTIFY changed)
    Q_PROPERTY(QString distanceLine READ distanceLine NOTIFY changed)
    Q_PROPERTY(QString warning READ warning NOTIFY changed)
    Q_PROPERTY(QStringList passages READ passages NOTIFY changed)
    Q_PROPERTY(double sailFill READ sailFill NOTIFY changed)
    Q_PROPERTY(double motorFill READ motorFill NOTIFY changed)
    Q_PROPERTY(QString sailText READ sailText NOTIFY changed)
    Q_PROPERTY(QString motorText READ motorText NOTIFY changed)
    Q_PROPERTY(QList<RtAnalysisTile> tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QList<RtAnalysisSection> sections READ sections NOTIFY changed)
    Q_PROPERTY(QStringList expanded READ expanded NOTIFY expandedChanged)
    Q_PROPERTY(bool gpxEnabled READ gpxEnabled NOTIFY changed)
    Q_PROPERTY(QString gpxHelp READ gpxHelp NOTIFY changed)
    Q_PROPERTY(bool windyShown READ windyShown NOTIFY changed)
    Q_PROPERTY(QString windyHelp READ windyHelp NOTIFY changed)
    Q_PROPERTY(bool selectedIsCurrent READ selectedIsCurrent NOTIFY changed)
    Q_PROPERTY(bool roadbookOpen READ roadbookOpen WRITE setRoadbookOpen NOTIFY roadbookOpenChanged)

public:
    /** Hands the selected route to navigation: the store's own hand-over unless replaced. */
    std::function<QCoro::Task<>()> sendToNavigation;

    explicit RoutingRouteAnalysisModel(RoutingModel &store, QObject *parent = nullptr);
    ~RoutingRouteAnalysisModel() override;

    [[nodiscard]] bool hasRoute() const { return m_route.has_value(); }
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] bool pivot() const { return m_subtitle.pivot; }
    [[nodiscard]] bool engine() const { return m_subtitle.engine; }
    [[nodiscard]] bool partial() const { return m_subtitle.partial; }
    [[nodiscard]] QString arrivalText() const { return m_subtitle.arrivalText; }
    [[nodiscard]] QString distanceLine() const { return m_distanceLine; }
    [[nodiscard]] QString warning() const { return m_warning; }
    [[nodiscard]] QStringList passages() const { return m_passages; }
    [[nodiscard]] double sailFill() const { return m_shares.sail; }
    [[nodiscard]] double motorFill() const { return m_shares.motor; }
    [[nodiscard]] QString sailText() const { return m_shares.sailText; }
    [[nodiscard]] QString motorText() const { return m_shares.motorText; }
    [[nodiscard]] QList<RtAnalysisTile> tiles() const { return m_tiles; }
    [[nodiscard]] QList<RtAnalysisSection> sections() const { return m_sections; }
    [[nodiscard]] QStringList expanded() const { return m_expanded; }
    [[nodiscard]] bool gpxEnabled() const { return !m_subtitle.partial; }
    [[nodiscard]] QString gpxHelp() const;
    [[nodiscard]] bool windyShown() const { return m_windyShown; }
    [[nodiscard]] QString windyHelp() const;
    [[nodiscard]] bool selectedIsCurrent() const { return m_selectedIsCurrent; }
    /** The screen shows the roadbook sheet of the selected route while this is on. */
    [[nodiscard]] bool roadbookOpen() const { return m_roadbookOpen; }
    void setRoadbookOpen(bool open);

    /** Opens a closed card, closes an open one. */
    Q_INVOKABLE void toggle(const QString &section);
    Q_INVOKABLE void roadbook();
    Q_INVOKABLE void gpx();
    Q_INVOKABLE void windy();
    Q_INVOKABLE void navigation();
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();
    void expandedChanged();
    void roadbookRequested();
    void roadbookOpenChanged();
    void gpxRequested();
    void windyRequested();

private:
    void rebuild();

    RoutingModel &m_store;
    std::optional<RtOptimizedRoute> m_route;
    QString m_name;
    RoutingResultTexts::Subtitle m_subtitle;
    QString m_distanceLine;
    QString m_warning;
    QStringList m_passages;
    RoutingResultTexts::Shares m_shares;
    QList<RtAnalysisTile> m_tiles;
    QList<RtAnalysisSection> m_sections;
    QStringList m_expanded{QStringLiteral("route")};
    bool m_windyShown = false;
    bool m_liveVessel = false;
    bool m_selectedIsCurrent = false;
    bool m_roadbookOpen = false;
    std::unique_ptr<RtObserver> m_observer;
};
