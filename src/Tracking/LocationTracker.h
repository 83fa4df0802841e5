#pragma once

#include "Shared/PhoneLocation.h"
#include "Tracking/TrackCapture.h"

#include <QtCore/QObject>
#include <QtPositioning/QGeoPositionInfoSource>

#include <functional>
#include <optional>
#include <vector>

class Clock;
class QGeoPositionInfo;

/**
 * The tracker's own access to this computer's location (QtPositioning): it drops fixes that
 * are coarser than 100 m or older than 30 s and hands the rest to its owner twice, every one
 * as a live fix and at most one per sample interval as a sample to record. Gaps are measured
 * between the fixes' own timestamps. The desktop's location service asks the user itself
 * when it must: the permission counts as granted until the source reports an access error,
 * and as granted again at the next position. Without a provider nothing ever arrives. The
 * failures of the source reach `onFailure` as French texts. Main thread.
 */
class LocationTracker : public QObject
{
    Q_OBJECT

public:
    using Authorization = PhoneLocation::Authorization;

    /** Over `source`, which it adopts; null for no provider. */
    LocationTracker(QGeoPositionInfoSource *source, Clock &clock, QObject *parent = nullptr);
    /** Over the system's default source. */
    static LocationTracker *createDefault(Clock &clock, QObject *parent = nullptr);

    std::function<void(const TrackLocation &)> onSample;
    std::function<void(const TrackLocation &)> onLive;
    std::function<void(Authorization)> onAuthorization;
    std::function<void(const QString &)> onFailure;
    /** The wanted seconds between samples, asked at every fix; none: 1 s. */
    std::function<double()> sampleInterval;

    [[nodiscard]] Authorization authorization() const { return m_authorization; }
    [[nodiscard]] bool isAuthorized() const { return m_authorization != Authorization::Denied; }
    [[nodiscard]] bool isRunning() const { return m_isRunning; }
    [[nodiscard]] bool hasSource() const { return m_source != nullptr; }

    /** Nothing to ask on the desktop: true unless the location service refused. */
    [[nodiscard]] bool requestAuthorization() const { return isAuthorized(); }
    /** Starts the updates when authorised; the next fix is always a sample. */
    void start();
    void stop();

    /** One batch of locations, oldest first, through the filter and the thinning. */
    void handle(const std::vector<TrackLocation> &locations);
    /** A position from the source. */
    void handlePosition(const QGeoPositionInfo &info);
    /** An error from the source. */
    void handleError(QGeoPositionInfoSource::Error error);

private:
    void setAuthorization(Authorization authorization);

    QGeoPositionInfoSource *m_source;
    Clock &m_clock;
    Authorization m_authorization = Authorization::Authorized;
    bool m_isRunning = false;
    std::optional<qint64> m_lastSampleMs;
};
