#pragma once

#include "Routing/Store/RoutingModel.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class Clock;
class RtObserver;

/** The texts of the refresh dialog. */
namespace RtRefreshTexts {

/** The time alone, in the locale's short time format and the system's time zone: "15:05". */
[[nodiscard]] QString timeText(const QDateTime &instant);
/** "Remplace ce routage, départ à 15:05." */
[[nodiscard]] QString replaceSubtitle(const QDateTime &departure);
/** "Garde celui-ci et ajoute un routage GFS avec la météo actuelle, pour comparer." */
[[nodiscard]] QString compareSubtitle(const std::optional<QString> &weatherModel);

} // namespace RtRefreshTexts

/**
 * The refresh dialog of the route in the store's `refreshTarget`: its name, the two departures
 * it offers and whether a newer weather run exists. The departures are read from the clock
 * when a target arrives, and again when the earlier of them passes while the dialog stays
 * open; a choice hands on the departure shown, so the time the user read is the time the store
 * routes with. Choices go to `onChoose` (with the departure offered, invalid for "compare"), the
 * store's own `chooseRefresh` unless replaced; the dialog never closes itself on a choice.
 */
class RtRefreshDialogModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the routing screen over its store.")
    Q_PROPERTY(bool open READ isOpen NOTIFY targetChanged)
    Q_PROPERTY(QString name READ name NOTIFY targetChanged)
    Q_PROPERTY(bool newerWeather READ newerWeather NOTIFY targetChanged)
    Q_PROPERTY(QString compareSubtitle READ compareSubtitle NOTIFY targetChanged)
    Q_PROPERTY(QString soonSubtitle READ soonSubtitle NOTIFY timesChanged)
    Q_PROPERTY(QString hourSubtitle READ hourSubtitle NOTIFY timesChanged)

public:
    std::function<void(RtRefreshChoice, QDateTime)> onChoose;

    RtRefreshDialogModel(RoutingModel &store, Clock &clock, QObject *parent = nullptr);
    ~RtRefreshDialogModel() override;

    [[nodiscard]] bool isOpen() const { return m_target.has_value(); }
    [[nodiscard]] QString name() const { return m_target ? m_target->name : QString(); }
    [[nodiscard]] bool newerWeather() const { return m_target && m_target->newerWeather; }
    [[nodiscard]] QString compareSubtitle() const;
    [[nodiscard]] QString soonSubtitle() const { return RtRefreshTexts::replaceSubtitle(m_soon); }
    [[nodiscard]] QString hourSubtitle() const { return RtRefreshTexts::replaceSubtitle(m_hour); }
    [[nodiscard]] QDateTime soonDeparture() const { return m_soon; }
    [[nodiscard]] QDateTime hourDeparture() const { return m_hour; }

    /** 0 soon, 1 hour, 2 compare, the order of the options. */
    Q_INVOKABLE void choose(int choice);
    /** The close button: the presentation ends, no choice is sent. */
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void targetChanged();
    void timesChanged();

private:
    void takeTimes();
    /** Takes the times again once the earlier departure shown has passed. */
    void scheduleRenewal();

    RoutingModel &m_store;
    Clock &m_clock;
    std::unique_ptr<RtObserver> m_observer;
    std::optional<RtRefreshTarget> m_target;
    QDateTime m_soon;
    QDateTime m_hour;
    quint64 m_renewal = 0;
};
