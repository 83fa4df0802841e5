#pragma once

#include "Regatta/UI/RaceLeaderboardModel.h"

#include <QtCore/QObject>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

class Clock;
class RaceScreenModel;

/**
 * What the race screen's leaderboard, boat card and replay bar show, drawn again from the
 * regatta store and the screen's state at each change of the race state, the tracks, the
 * replay time, the hidden boats, the selection or `playing`; and their actions, written back
 * into them. The clock is read only when drawing. Main thread only.
 */
class RaceBoardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the race screen")
    Q_PROPERTY(RaceLeaderboardModel *leaderboard READ leaderboard CONSTANT)
    Q_PROPERTY(bool hasState READ hasState NOTIFY changed)
    Q_PROPERTY(bool hasCard READ hasCard NOTIFY changed)
    /** The boat card's texts: name, skipper, time, live, color, sogNow … cog60, nextMark. */
    Q_PROPERTY(QVariantMap card READ card NOTIFY changed)
    /** The replay bar: start, sliderTo, shown, live, playing, enabled and its three times. */
    Q_PROPERTY(QVariantMap bar READ bar NOTIFY changed)

public:
    RaceBoardModel(RaceScreenModel &screen, Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] RaceLeaderboardModel *leaderboard() { return &m_leaderboard; }
    [[nodiscard]] bool hasState() const;
    [[nodiscard]] bool hasCard() const { return !m_card.isEmpty(); }
    [[nodiscard]] const QVariantMap &card() const { return m_card; }
    [[nodiscard]] const QVariantMap &bar() const { return m_bar; }

    /** Draws everything again (the waiting text turns into the list once the start has passed). */
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void select(const QString &vesselId);
    Q_INVOKABLE void toggleHidden(const QString &vesselId);
    Q_INVOKABLE void closeCard();
    Q_INVOKABLE void playPause();
    Q_INVOKABLE void backToStart();
    Q_INVOKABLE void slide(double value);
    Q_INVOKABLE void backToLive();

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] double nowMs() const;

    RaceScreenModel &m_screen;
    Clock &m_clock;
    RaceLeaderboardModel m_leaderboard;
    QVariantMap m_card;
    QVariantMap m_bar;
};
