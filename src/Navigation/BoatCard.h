#pragma once

#include "Navigation/NavConnections.h"
#include "Shared/BoatState.h"
#include "Shared/TelemetryModels.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <optional>

#include "Navigation/NavigationModel.h"

/** The texts and rules of the boat card. Pure. */
namespace BoatCardRules {

/** A boat date older than this (48 h) turns the live dot to danger. */
inline constexpr qint64 kFreshSeconds = 172800;

/** The status dot's tone: "brand" off live, "ok" for a date under 48 h old (or ahead), else "danger". */
[[nodiscard]] QString statusTone(bool live, const std::optional<QDateTime> &date, const QDateTime &now);
/** The vessel's name, "Bateau" without one. */
[[nodiscard]] QString title(const QString &vesselName);
/** The age of the boat date when live ("—" without a date), "Replay" otherwise. */
[[nodiscard]] QString timeText(bool live, const std::optional<QDateTime> &date);
/** Where the position comes from, " · " and the date ("d MMM HH:mm"); nothing after the separator without a date. */
[[nodiscard]] QString sourceLabel(const BoatState &boat, const std::optional<TelemetryPoint> &serverPoint);
/** The mean of `field` over the samples recorded in the last `minutes`; none when no sample has it. */
[[nodiscard]] std::optional<double> average(const std::deque<BoatSample> &samples, int minutes, const QDateTime &now,
                                            std::optional<double> BoatState::*field);
/** "%.1f", or "—" when missing. */
[[nodiscard]] QString figure(const std::optional<double> &value);
/** The course over ground in whole degrees and its point on 8 ("247° SO"); "—" without one. */
[[nodiscard]] QString course(const std::optional<double> &cog);
/** The boat wind is drawn but the displayed point lacks its true wind speed or direction. */
[[nodiscard]] bool windUnknown(const QString &boatWind, const BoatState &boat);

} // namespace BoatCardRules

/** The boat card over the navigation model and the telemetry store's recent samples. Main thread. */
class BoatCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NavigationModel *model READ model WRITE setModel NOTIFY modelChanged)
    /** The selected vessel's name, empty without one. */
    Q_PROPERTY(QString vesselName READ vesselName WRITE setVesselName NOTIFY modelChanged)
    Q_PROPERTY(bool live READ live NOTIFY changed)
    Q_PROPERTY(QString tone READ tone NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
    Q_PROPERTY(QString sourceLabel READ sourceLabel NOTIFY changed)
    Q_PROPERTY(QString firstHead READ firstHead NOTIFY changed)
    /** The figures' grid, row by row (SOG, TWS), four texts a row: the label, now, 30 min, 1 h. */
    Q_PROPERTY(QStringList cells READ cells NOTIFY changed)
    /** A name for each of the `cells` ("0_label", "0_now" … "1_avg60"): the view makes its texts
     *  from these, which never change, so a new figure changes one text instead of making all again. */
    Q_PROPERTY(QStringList cellNames READ cellNames CONSTANT)
    Q_PROPERTY(QString course READ course NOTIFY changed)
    Q_PROPERTY(bool hasActiveWaypoint READ hasActiveWaypoint NOTIFY changed)
    /** The laylines switch as shown: on only with an active waypoint. */
    Q_PROPERTY(bool laylinesShown READ laylinesShown NOTIFY changed)
    Q_PROPERTY(bool windUnknown READ windUnknown NOTIFY changed)

public:
    explicit BoatCardModel(QObject *parent = nullptr);

    [[nodiscard]] NavigationModel *model() const { return m_model.data(); }
    void setModel(NavigationModel *model);
    [[nodiscard]] QString vesselName() const { return m_vesselName; }
    void setVesselName(const QString &name);
    [[nodiscard]] bool live() const;
    [[nodiscard]] QString tone() const;
    [[nodiscard]] QString title() const { return BoatCardRules::title(m_vesselName); }
    [[nodiscard]] QString timeText() const;
    [[nodiscard]] QString sourceLabel() const;
    [[nodiscard]] QString firstHead() const;
    [[nodiscard]] QStringList cells() const;
    [[nodiscard]] static QStringList cellNames();
    [[nodiscard]] QString course() const;
    [[nodiscard]] bool hasActiveWaypoint() const;
    [[nodiscard]] bool laylinesShown() const;
    [[nodiscard]] bool windUnknown() const;

Q_SIGNALS:
    void modelChanged();
    void changed();

private:
    [[nodiscard]] BoatState boat() const;

    QPointer<NavigationModel> m_model;
    QString m_vesselName;
    NavConnections m_connections;
};
