#pragma once

#include "Core/Async.h"
#include "Core/VesselPositionConfig.h"

#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtQml/qqml.h>

#include <optional>

class APIClient;
class AuthStore;
class TelemetryStore;

/**
 * The "Source AIS" pane: the selected vessel's MMSI, position source and tracker freshness as
 * the server stores them, saved (and, on demand, primed on AIS) in one press, the source then
 * handed to the telemetry store. The MMSI goes only as nine digits 0 to 9, or none. Once the
 * server accepted the save, a prime or a read after it that fails still hands the source over
 * and shows a warning. A change of vessel drops the fields, the texts and the replies of the
 * vessel left. Main thread.
 */
class AISSourceSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasVessel READ hasVessel NOTIFY changed)
    Q_PROPERTY(bool aisAvailable READ aisAvailable NOTIFY changed)
    Q_PROPERTY(QString mmsi READ mmsi NOTIFY fieldsChanged)
    Q_PROPERTY(QString mmsiError READ mmsiError NOTIFY changed)
    Q_PROPERTY(QString source READ source NOTIFY changed)
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
    Q_PROPERTY(QString fallbackAgeText READ fallbackAgeText NOTIFY fieldsChanged)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString warning READ warning NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool priming READ priming NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool canPrime READ canPrime NOTIFY changed)
    Q_PROPERTY(QString attributionText READ attributionText NOTIFY changed)

public:
    explicit AISSourceSettingsModel(QObject *parent = nullptr);
    AISSourceSettingsModel(AuthStore &auth, APIClient &client, TelemetryStore &telemetry, QObject *parent = nullptr);

    [[nodiscard]] bool hasVessel() const;
    [[nodiscard]] bool aisAvailable() const;
    [[nodiscard]] const QString &mmsi() const { return m_mmsi; }
    [[nodiscard]] QString mmsiError() const;
    [[nodiscard]] const QString &source() const { return m_source; }
    [[nodiscard]] QVariantList options() const;
    [[nodiscard]] double fallbackAge() const { return m_fallbackAge; }
    [[nodiscard]] QString fallbackAgeText() const;
    [[nodiscard]] QString message() const { return m_message.value_or(QString()); }
    [[nodiscard]] QString warning() const { return m_warning.value_or(QString()); }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool priming() const { return m_priming; }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool canPrime() const;
    [[nodiscard]] QString attributionText() const;
    [[nodiscard]] const std::optional<VesselPositionConfig> &config() const { return m_config; }
    /** A read started by `load` has not ended yet. */
    [[nodiscard]] bool loading() const { return m_loads > 0; }

    /** Takes the typed text through the field's filter; returns what the field keeps. */
    Q_INVOKABLE QString setMmsi(const QString &typed);
    /** Picks a source, when it may be picked (or is already the one shown). */
    Q_INVOKABLE void setSource(const QString &value);
    /** Takes the typed freshness in seconds; a text that is no number changes nothing. */
    Q_INVOKABLE void setFallbackAge(const QString &typed);
    /** Reads the configuration; called when the pane comes on screen. */
    Q_INVOKABLE void load();
    /** Stores the fields, primes AIS when asked, then hands the source to the telemetry store. */
    Q_INVOKABLE void save(bool prime);

Q_SIGNALS:
    void changed();
    /** The fields took values from the server: fields showing them read them again. */
    void fieldsChanged();

private:
    QCoro::Task<> runLoad(QString vesselId, Generation::Ticket ticket);
    QCoro::Task<> runSave(QString vesselId, bool prime, Generation::Ticket ticket);
    void apply(const VesselPositionConfig &config);
    void forgetVessel();

    AuthStore &m_auth;
    APIClient &m_client;
    TelemetryStore &m_telemetry;
    std::optional<VesselPositionConfig> m_config;
    QString m_mmsi;
    QString m_source = QStringLiteral("tracker");
    double m_fallbackAge = 300;
    bool m_saving = false;
    bool m_priming = false;
    std::optional<QString> m_message;
    std::optional<QString> m_warning;
    std::optional<QString> m_error;
    bool m_started = false;
    int m_loads = 0;
    /** Bumped when the vessel changes: replies about the vessel left are dropped. */
    Generation m_vessel;
};
