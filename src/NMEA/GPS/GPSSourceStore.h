#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QSettings;

/**
 * Where the boat's position comes from: the computer's own location ("phone") or the
 * boat's NMEA feed ("nmea"), kept in the device setting "pl.gps.source". Only the exact
 * text "nmea" selects the feed. A change is written at once and notified once; setting the
 * held value does nothing. The program has one, `shared()`; tests build their own over a
 * settings file. Main thread.
 */
class GPSSourceStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Source source READ source WRITE setSource NOTIFY sourceChanged)

public:
    enum class Source { Phone, Nmea };
    Q_ENUM(Source)

    static constexpr char kSourceKey[] = "pl.gps.source";

    explicit GPSSourceStore(std::unique_ptr<QSettings> settings, QObject *parent = nullptr);
    ~GPSSourceStore() override;

    /** The program's store over the user's settings, created on first use. */
    [[nodiscard]] static GPSSourceStore &shared();

    [[nodiscard]] Source source() const { return m_source; }
    void setSource(Source source);

    /** "phone" or "nmea". */
    [[nodiscard]] static QString rawValue(Source source);

Q_SIGNALS:
    void sourceChanged();

private:
    std::unique_ptr<QSettings> m_settings;
    Source m_source = Source::Phone;
};
