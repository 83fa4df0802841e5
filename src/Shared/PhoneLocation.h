#pragma once

#include <QtCore/QObject>
#include <QtPositioning/QGeoPositionInfoSource>

#include <optional>

class QGeoPositionInfo;

/**
 * This computer's own location, from the system's position service (geoclue through
 * QtPositioning): the fallback position of the boat state. Without a position provider the
 * source is absent: nothing ever arrives and `latest` stays empty. The permission state is
 * read from what the source reports (a position means granted, an access error refused),
 * as the platform offers no question to ask. Main thread.
 */
class PhoneLocation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)
    Q_PROPERTY(Authorization authorization READ authorization NOTIFY authorizationChanged)

public:
    enum class Authorization { NotDetermined, Authorized, Denied };
    Q_ENUM(Authorization)

    /** One fix as delivered: wall time in Unix epoch ms, degrees, m/s, degrees true, metres. */
    struct Fix
    {
        qint64 timestampMs = 0;
        double latitude = 0;
        double longitude = 0;
        std::optional<double> speed;
        std::optional<double> course;
        std::optional<double> altitude;
        friend bool operator==(const Fix &, const Fix &) = default;
    };

    /** Over `source`, which it adopts; null for no provider. */
    explicit PhoneLocation(QGeoPositionInfoSource *source, QObject *parent = nullptr);

    /** The program's instance over the system's default source, created on first use. */
    [[nodiscard]] static PhoneLocation &shared();

    [[nodiscard]] bool hasSource() const { return m_source != nullptr; }
    [[nodiscard]] const std::optional<Fix> &latest() const { return m_latest; }
    [[nodiscard]] Authorization authorization() const { return m_authorization; }
    [[nodiscard]] bool isActive() const { return m_isActive; }
    [[nodiscard]] bool keepsRunningInBackground() const { return m_keepsRunningInBackground; }

    /** Starts the updates once; later calls change nothing. */
    void start();
    /** Only remembered: a desktop program keeps its updates whatever it is asked. */
    void setBackgroundUpdates(bool enabled) { m_keepsRunningInBackground = enabled; }

    /** A position from the source; one without a valid coordinate is dropped. */
    void handlePosition(const QGeoPositionInfo &info);
    /** An error from the source; an access error means the permission was refused. */
    void handleError(QGeoPositionInfoSource::Error error);

Q_SIGNALS:
    void latestChanged();
    void authorizationChanged();
    void isActiveChanged();

private:
    void setAuthorization(Authorization authorization);

    QGeoPositionInfoSource *m_source;
    std::optional<Fix> m_latest;
    Authorization m_authorization = Authorization::NotDetermined;
    bool m_isActive = false;
    bool m_keepsRunningInBackground = false;
};
