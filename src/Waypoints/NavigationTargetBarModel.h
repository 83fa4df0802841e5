#pragma once

#include "Core/CancelToken.h"
#include "Core/JSONValue.h"
#include "Shared/ActiveNavigationRoute.h"
#include "Shared/BoatState.h"
#include "Waypoints/TargetBarTexts.h"
#include "Waypoints/WaypointEditorModel.h"
#include "Waypoints/WaypointViewRows.h"
#include "Waypoints/ZoneDraftModel.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class NavDataLayer;
class NavDataStore;
class MobTargetStore;
class NavRouteState;

/**
 * The target bar over the navigation map: the card of the boat's target (the man-overboard
 * target while an alert lasts, else the GOTO waypoint, else the followed route's next point), the followed route's metrics at the timeline instant,
 * the card of what was clicked on the map, the zone editor, the picking reminder, the
 * long-press menu and the waypoint editor sheet. It follows the navigation data, the route
 * state, the map layer, the boat and the preferences as they change and, while `active`, moves
 * its own `now` every 30 s of the clock. Its actions write only to those stores. Main thread only.
 */
class NavigationTargetBarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    Q_PROPERTY(QVariantMap target READ target NOTIFY targetChanged)
    Q_PROPERTY(bool metricsShown READ metricsShown NOTIFY metricsChanged)
    Q_PROPERTY(QList<WaypointMetricChip> chips READ chips NOTIFY metricsChanged)
    /** Beside the chips when the moment lies before the route's start or after its arrival; else empty. */
    Q_PROPERTY(QString metricsNote READ metricsNote NOTIFY metricsChanged)
    /**
     * The moment of the navigation timeline, in epoch milliseconds; undefined or null for now.
     * The route metrics and the routes' planned positions on the map show that moment.
     */
    Q_PROPERTY(QVariant timelineInstant READ timelineInstant WRITE setTimelineInstant NOTIFY metricsChanged)
    Q_PROPERTY(QString popupKind READ popupKind NOTIFY popupChanged)
    Q_PROPERTY(QVariantMap popup READ popup NOTIFY popupChanged)
    Q_PROPERTY(bool zoneEditorShown READ zoneEditorShown NOTIFY layerChanged)
    Q_PROPERTY(bool pickingShown READ pickingShown NOTIFY layerChanged)
    Q_PROPERTY(bool sheetShown READ sheetShown NOTIFY layerChanged)
    Q_PROPERTY(QString sheetTitle READ sheetTitle NOTIFY layerChanged)
    Q_PROPERTY(bool longPressShown READ longPressShown NOTIFY layerChanged)
    Q_PROPERTY(QString longPressMessage READ longPressMessage NOTIFY layerChanged)
    Q_PROPERTY(bool zoneActionShown READ zoneActionShown NOTIFY layerChanged)
    Q_PROPERTY(QList<WaypointListChoice> zoneLists READ zoneLists NOTIFY layerChanged)
    Q_PROPERTY(ZoneDraftModel *zoneDraftModel READ zoneDraftModel CONSTANT)
    Q_PROPERTY(WaypointEditorModel *editorModel READ editorModel CONSTANT)

public:
    /** The bar's timeline. */
    static constexpr std::chrono::seconds kRefresh{30};

    /** What the bar reads; tests pass their own. */
    struct Services
    {
        NavDataStore &store;
        NavRouteState &routes;
        NavDataLayer &layer;
        Clock &clock;
        std::function<BoatState()> boat;
        /** The stored "routeMetricKeys" preference, none when absent. */
        std::function<std::optional<JSONValue>()> metricKeys;
        /** The man-overboard target, the boat's target while an alert lasts; none when null. */
        MobTargetStore *mob = nullptr;
    };

    /** Everything one evaluation of the bar shows (the popup aside). */
    struct Evaluation
    {
        std::optional<TargetBarTexts::TargetCard> card;
        /** None when the strip is hidden. */
        std::optional<std::vector<TargetBarTexts::MetricChip>> chips;
        /** The strip's word on a moment outside the route's timed span. */
        std::optional<QString> metricsNote;
    };

    /** Over the program's stores, map layer, telemetry, preferences and clock. */
    explicit NavigationTargetBarModel(QObject *parent = nullptr);
    explicit NavigationTargetBarModel(Services services, QObject *parent = nullptr);
    ~NavigationTargetBarModel() override;

    [[nodiscard]] bool active() const { return m_active; }
    /** Shown: starts the 30 s timeline; hidden: stops it. */
    void setActive(bool active);
    [[nodiscard]] bool compact() const { return m_compact; }
    /** Compact: the target card leaves out its VMG and the zone editor takes its narrow form. */
    void setCompact(bool compact);
    [[nodiscard]] const QDateTime &now() const { return m_now; }

    /** The target card's texts; empty without a target. */
    [[nodiscard]] QVariantMap target() const;
    [[nodiscard]] bool metricsShown() const { return m_evaluation.chips.has_value(); }
    [[nodiscard]] QList<WaypointMetricChip> chips() const;
    [[nodiscard]] QString metricsNote() const { return m_evaluation.metricsNote.value_or(QString()); }
    [[nodiscard]] QVariant timelineInstant() const;
    void setTimelineInstant(const QVariant &instant);
    /** "", "waypoint", "zone", "routePoint", "shadow", or "missing" when the clicked object is gone. */
    [[nodiscard]] QString popupKind() const { return m_popupKind; }
    [[nodiscard]] QVariantMap popup() const { return m_popup; }
    [[nodiscard]] bool zoneEditorShown() const;
    [[nodiscard]] bool pickingShown() const;
    [[nodiscard]] bool sheetShown() const;
    [[nodiscard]] QString sheetTitle() const;
    [[nodiscard]] bool longPressShown() const;
    [[nodiscard]] QString longPressMessage() const;
    [[nodiscard]] bool zoneActionShown() const;
    /** The zone lists the zone editor offers: the library's, or the default list alone. */
    [[nodiscard]] QList<WaypointListChoice> zoneLists() const;

    /** The editors of the zone and waypoint drafts, over the same layer and store. */
    [[nodiscard]] ZoneDraftModel *zoneDraftModel() { return &m_zoneDraftModel; }
    [[nodiscard]] WaypointEditorModel *editorModel() { return &m_editorModel; }

    /** The target card, the metric strip, as they stand for the stores at `now`. */
    [[nodiscard]] Evaluation evaluate(const QDateTime &now) const;
    [[nodiscard]] const Evaluation &evaluation() const { return m_evaluation; }

    /** The boat moved: the target card and the cards from the boat follow. */
    Q_INVOKABLE void refreshBoat() { refresh(); }
    /**
     * The target card's button: stops the GOTO, or moves the followed route's target on by one
     * point; nothing for the man-overboard target, which the alert's end alone clears.
     */
    Q_INVOKABLE void targetAction();
    Q_INVOKABLE void closePopup();
    /** The waypoint card's "GOTO" / "Stop GOTO". */
    Q_INVOKABLE void toggleGoto();
    /** "Modifier" on the waypoint or zone card. */
    Q_INVOKABLE void editPopup();
    /** "Masquer" on the zone card. */
    Q_INVOKABLE void hideZone();
    /** "Aller à ce point" on the route point card. */
    Q_INVOKABLE void goToRoutePoint();
    Q_INVOKABLE void newWaypointHere();
    Q_INVOKABLE void gotoHere();
    Q_INVOKABLE void zoneFromHere();
    Q_INVOKABLE void dismissLongPress();
    /** The picking reminder's "Annuler": the draft stays and the sheet comes back. */
    Q_INVOKABLE void stopPicking();
    /** The sheet's "Annuler". */
    Q_INVOKABLE void cancelSheet();
    /** The sheet was closed by the user: the draft goes unless the map is waiting for a click. */
    Q_INVOKABLE void sheetDismissed();

Q_SIGNALS:
    void activeChanged();
    void compactChanged();
    void targetChanged();
    void metricsChanged();
    void popupChanged();
    void layerChanged();

private:
    void refresh();
    void refreshPopup();
    /** Refreshes the bar at the next moment the age of the boat's position changes what the card says. */
    void followReadingsAge();
    /**
     * How long ago the boat's position was measured: its age when the bar first saw it, run on
     * by the monotonic clock since, so a step of the wall clock leaves it as it was.
     */
    [[nodiscard]] std::optional<qint64> readingAgeMs(const BoatState &boat) const;
    void applyNow(const QDateTime &now);
    [[nodiscard]] const ActiveNavigationRoute *route(const QString &id) const;
    [[nodiscard]] const ActiveNavigationRoute *followed() const;

    Services m_services;
    bool m_active = false;
    bool m_compact = false;
    CancelToken m_timeline;
    QDateTime m_now;
    /** Monotonic time in ms at which a refresh for the readings' age is due. */
    std::optional<qint64> m_ageCheckDueMs;
    struct ReadingSight
    {
        qint64 measuredMs;
        qint64 ageAtSightMs;
        qint64 sightMonotonicMs;
    };
    /** The boat position the bar last saw, its age then and when. */
    mutable std::optional<ReadingSight> m_readingSight;
    Evaluation m_evaluation;
    QString m_popupKind;
    QVariantMap m_popup;
    /** The followed route's points prepared for the next-point search, by route id; dropped when the routes change. */
    mutable std::optional<std::pair<QString, NavGeo::NextPointFinder>> m_finder;
    ZoneDraftModel m_zoneDraftModel;
    WaypointEditorModel m_editorModel;
};
