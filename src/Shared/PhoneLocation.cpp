/*
 * Turns the reports of a Qt position source into the latest fix and a permission state. The
 * constructor connects the source, start() sets it running, and its signals then arrive in
 * handlePosition() and handleError(). Change signals are sent only when a value really differs,
 * after it has been stored, so a receiver reads the new state.
 */
#include "Shared/PhoneLocation.h"

#include <QtPositioning/QGeoPositionInfo>

#include <cmath>

PhoneLocation::PhoneLocation(QGeoPositionInfoSource *source, QObject *parent)
    : QObject(parent)
    , m_source(source)
{
    if (!m_source)
        return;
    // As a child, the source is deleted together with this object.
    m_source->setParent(this);
    m_source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    m_source->setUpdateInterval(0); // every update the provider has
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, &PhoneLocation::handlePosition);
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, &PhoneLocation::handleError);
}

// The instance is never deleted, so the reference stays valid until the program ends.
PhoneLocation &PhoneLocation::shared()
{
    // createDefaultSource gives null when no provider plugin can serve: the source is absent.
    static PhoneLocation *instance = new PhoneLocation(QGeoPositionInfoSource::createDefaultSource(nullptr));
    return *instance;
}

void PhoneLocation::start()
{
    if (m_isActive)
        return;
    // Set even without a source, so isActive tells that updates were requested, not that any
    // arrive.
    m_isActive = true;
    Q_EMIT isActiveChanged();
    if (m_source)
        m_source->startUpdates(); // the provider asks the user itself when it must
}

void PhoneLocation::handlePosition(const QGeoPositionInfo &info)
{
    const QGeoCoordinate coordinate = info.coordinate();
    if (!info.isValid() || !coordinate.isValid() || !info.timestamp().isValid())
        return;
    // A usable position also lifts an earlier Denied.
    setAuthorization(Authorization::Authorized);
    Fix fix;
    fix.timestampMs = info.timestamp().toMSecsSinceEpoch();
    fix.latitude = coordinate.latitude();
    fix.longitude = coordinate.longitude();
    const auto attribute = [&info](QGeoPositionInfo::Attribute which) -> std::optional<double> {
        if (!info.hasAttribute(which))
            return std::nullopt;
        const double value = info.attribute(which);
        // Non-finite readings become absent; a NaN kept in the fix would never equal itself and
        // would defeat the duplicate test below.
        return std::isfinite(value) ? std::optional(value) : std::nullopt;
    };
    fix.speed = attribute(QGeoPositionInfo::GroundSpeed);
    fix.course = attribute(QGeoPositionInfo::Direction);
    if (coordinate.type() == QGeoCoordinate::Coordinate3D && std::isfinite(coordinate.altitude()))
        fix.altitude = coordinate.altitude();
    // The timestamp is part of the comparison, so the same place at a later time is still a new
    // fix.
    if (m_latest == fix)
        return;
    m_latest = fix;
    Q_EMIT latestChanged();
}

void PhoneLocation::handleError(QGeoPositionInfoSource::Error error)
{
    // Other errors leave the state as it was: the last fix stays until it ages out.
    if (error == QGeoPositionInfoSource::AccessError)
        setAuthorization(Authorization::Denied);
}

void PhoneLocation::setAuthorization(Authorization authorization)
{
    if (m_authorization == authorization)
        return;
    m_authorization = authorization;
    Q_EMIT authorizationChanged();
}
