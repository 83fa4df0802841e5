#pragma once

#include "Routing/Store/RoutingState.h"
#include "Routing/Wire/RoutingResult.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <chrono>
#include <optional>

class Clock;
class QObject;
class RoutingForm;

/**
 * The playback of the selected route: the marker (`playbackIndex`) steps along its points on the
 * program's clock while `playing`, bound to the owner, so a closed screen's playback ends with it.
 * It writes the shared RoutingState. Main thread only.
 */
class RoutingPlayback
{
public:
    struct Services
    {
        Clock &clock;
    };

    /** The playback marker moves one point this often. */
    static constexpr std::chrono::milliseconds kPlaybackStep{600};

    RoutingPlayback(RoutingState &state, const RoutingForm &form, QObject &owner, Services services);
    RoutingPlayback(const RoutingPlayback &) = delete;
    RoutingPlayback &operator=(const RoutingPlayback &) = delete;

    /** The isochrone step of the selected route, in minutes. */
    [[nodiscard]] int selectedIsochroneInterval() const;
    /** The point of the selected route the playback marker is on; none without points. */
    [[nodiscard]] std::optional<RtRoutePoint> playbackPoint() const;
    /** Plays the selected route from where the marker is (from its start when at the end), or pauses. */
    void togglePlayback();
    /** Stops the playback where it is. */
    void stopPlayback();
    /** Stops the playback and moves the marker to the point nearest an ISO 8601 time. */
    void seek(const QString &time);
    /** Stops the playback and moves the marker to that point, kept within the selected route. */
    void seek(int index);
    /** Rewinds and stops when the selected route is another one than at the last call. */
    void syncPlayback();

private:
    void schedulePlaybackStep();
    void playbackStep();

    RoutingState &m_state;
    const RoutingForm &m_form;
    QObject &m_owner;
    Services m_services;
    /** The next step of the playback under way. */
    std::optional<quint64> m_playbackTimer;
    /** The selected route's id at the last syncPlayback(). */
    std::optional<QString> m_playbackRouteId;
};
