/*
 * Turns the positions of a Qt positioning source into TrackLocation values and passes them to the
 * owner's callbacks. handlePosition checks and converts a position, then gives it to handle, which
 * filters it and thins the samples against the time of the last one. start and stop both clear
 * that time. Errors take a separate path through handleError, which can change the authorization
 * before it reports a text.
 */
#include "Tracking/LocationTracker.h"

#include "Core/Clock.h"

#include <QtPositioning/QGeoPositionInfo>

#include <cmath>

LocationTracker::LocationTracker(QGeoPositionInfoSource *source, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_clock(clock)
{
    // Without a source no signal is connected, yet start and stop still switch the running state.
    if (!m_source)
        return;
    m_source->setParent(this);
    m_source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    // Zero leaves the pace to the source; the thinning to the wanted interval happens in handle.
    m_source->setUpdateInterval(0);
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, &LocationTracker::handlePosition);
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, &LocationTracker::handleError);
}

LocationTracker *LocationTracker::createDefault(Clock &clock, QObject *parent)
{
    return new LocationTracker(QGeoPositionInfoSource::createDefaultSource(nullptr), clock, parent);
}

void LocationTracker::start()
{
    if (!isAuthorized())
        return;
    m_lastSampleMs.reset();
    if (m_source)
        m_source->startUpdates();
    m_isRunning = true;
}

void LocationTracker::stop()
{
    if (m_source)
        m_source->stopUpdates();
    m_lastSampleMs.reset();
    m_isRunning = false;
}

void LocationTracker::handle(const std::vector<TrackLocation> &locations)
{
    // One reading of the clock serves the whole batch, so its fixes are aged against the same
    // moment.
    const qint64 now = m_clock.epochMs();
    for (const TrackLocation &location : locations) {
        if (!TrackCapture::isUsable(location, now))
            continue;
        if (onLive)
            onLive(location);
        const double interval = sampleInterval ? sampleInterval() : 1.0;
        if (!TrackCapture::isDue(m_lastSampleMs, location.timestampMs, interval))
            continue;
        // The time moves only when a sample is taken: at a 5 s interval, fixes at 0, 3 and 6 s
        // give samples at 0 and 6. It is set before the callback, so a stop() called from onSample
        // keeps its reset.
        m_lastSampleMs = location.timestampMs;
        if (onSample)
            onSample(location);
    }
}

void LocationTracker::handlePosition(const QGeoPositionInfo &info)
{
    const QGeoCoordinate coordinate = info.coordinate();
    if (!info.isValid() || !coordinate.isValid() || !info.timestamp().isValid())
        return;
    // A valid position proves access and lifts an earlier refusal; onAuthorization hears of it
    // before the fix itself is delivered.
    setAuthorization(Authorization::Authorized);
    // A missing attribute and a non-finite one both become -1, so no NaN reaches the filter
    // through these fields.
    const auto attribute = [&info](QGeoPositionInfo::Attribute which) {
        const double value = info.hasAttribute(which) ? info.attribute(which) : -1;
        return std::isfinite(value) ? value : -1;
    };
    TrackLocation location;
    location.timestampMs = info.timestamp().toMSecsSinceEpoch();
    location.latitude = coordinate.latitude();
    location.longitude = coordinate.longitude();
    // Without a finite third dimension the altitude is stored as 0 and the vertical accuracy is
    // forced to -1, so a reported accuracy never vouches for that placeholder.
    const bool hasAltitude = coordinate.type() == QGeoCoordinate::Coordinate3D && std::isfinite(coordinate.altitude());
    location.altitude = hasAltitude ? coordinate.altitude() : 0;
    location.horizontalAccuracy = attribute(QGeoPositionInfo::HorizontalAccuracy);
    location.verticalAccuracy = hasAltitude ? attribute(QGeoPositionInfo::VerticalAccuracy) : -1;
    location.course = attribute(QGeoPositionInfo::Direction);
    location.speed = attribute(QGeoPositionInfo::GroundSpeed);
    handle({location});
}

void LocationTracker::handleError(QGeoPositionInfoSource::Error error)
{
    QString text;
    switch (error) {
    case QGeoPositionInfoSource::NoError:
    case QGeoPositionInfoSource::UpdateTimeoutError: // no fix yet: the service keeps trying
        return;
    case QGeoPositionInfoSource::AccessError:
        // From here start() does nothing until a position arrives; onAuthorization runs before
        // onFailure.
        setAuthorization(Authorization::Denied);
        text = QStringLiteral("Accès à la position refusé.");
        break;
    case QGeoPositionInfoSource::ClosedError:
    case QGeoPositionInfoSource::UnknownSourceError:
        text = QStringLiteral("Service de localisation de cet ordinateur indisponible.");
        break;
    }
    if (onFailure)
        onFailure(text);
}

void LocationTracker::setAuthorization(Authorization authorization)
{
    // handlePosition calls this for each valid position, so repeats must stop here for
    // onAuthorization to report changes only.
    if (m_authorization == authorization)
        return;
    m_authorization = authorization;
    if (onAuthorization)
        onAuthorization(authorization);
}
