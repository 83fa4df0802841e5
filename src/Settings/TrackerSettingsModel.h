#pragma once

#include "Core/Async.h"
#include "Core/JSONValue.h"
#include "Core/TrackerConfig.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtQml/qqml.h>

#include <optional>

class APIClient;
class AuthStore;

/** One period of the SIM usage, as its column shows it. */
struct TrackerUsagePeriod
{
    Q_GADGET
    QML_VALUE_TYPE(trackerUsagePeriod)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString total MEMBER total)
    /** "↑ sent  ↓ received" */
    Q_PROPERTY(QString detail MEMBER detail)
    /** "dont OTA : …", empty without any. */
    Q_PROPERTY(QString ota MEMBER ota)

public:
    QString title;
    QString total;
    QString detail;
    QString ota;

    friend bool operator==(const TrackerUsagePeriod &, const TrackerUsagePeriod &) = default;
};

/**
 * The "Tracker & connexion" pane: the selected vessel's tracker configuration with the edits
 * not yet applied (only the keys the user changed, each number held to its row's range), the
 * tracker's online state, the apply that sends the edited keys, and the SIM data usage with its
 * daily chart. The SMS number is sent only empty or in international form. A change of vessel
 * drops everything of the vessel left, its replies still on the way included. Main thread.
 */
class TrackerSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasVessel READ hasVessel NOTIFY configChanged)
    /** False only while the first read has neither answered nor failed. */
    Q_PROPERTY(bool sectionEnabled READ sectionEnabled NOTIFY configChanged)
    Q_PROPERTY(bool online READ online NOTIFY configChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY configChanged)
    Q_PROPERTY(QVariantList gnssModes READ gnssModes CONSTANT)
    Q_PROPERTY(QString configurationTitle READ configurationTitle CONSTANT)
    Q_PROPERTY(QString usageFooter READ usageFooter CONSTANT)
    Q_PROPERTY(int gnssMode READ gnssMode NOTIFY configChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY configChanged)
    Q_PROPERTY(QString smsPhone READ smsPhone NOTIFY configChanged)
    Q_PROPERTY(QString smsPhoneError READ smsPhoneError NOTIFY configChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY configChanged)
    Q_PROPERTY(QString revisionText READ revisionText NOTIFY configChanged)
    Q_PROPERTY(bool appliedShown READ appliedShown NOTIFY configChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY configChanged)
    Q_PROPERTY(QString applyText READ applyText NOTIFY configChanged)
    Q_PROPERTY(bool canApply READ canApply NOTIFY configChanged)
    /**
     * Counts the times the fields must show the kept values again (a read, an apply, a field
     * left): the fields read `numberText` and `smsPhone` through it, so typing is not rewritten.
     */
    Q_PROPERTY(int shownNumbers READ shownNumbers NOTIFY shownNumbersChanged)
    Q_PROPERTY(bool hasUsage READ hasUsage NOTIFY usageChanged)
    Q_PROPERTY(bool usageUnavailable READ usageUnavailable NOTIFY usageChanged)
    /** Today, seven days, this month. */
    Q_PROPERTY(QList<TrackerUsagePeriod> periods READ periods NOTIFY usageChanged)
    Q_PROPERTY(QStringList dayLabels READ dayLabels NOTIFY usageChanged)
    /** The chart's bytes per day, received and sent, in the order of `dayLabels`. */
    Q_PROPERTY(QVariantList dayReceived READ dayReceived NOTIFY usageChanged)
    Q_PROPERTY(QVariantList daySent READ daySent NOTIFY usageChanged)

public:
    explicit TrackerSettingsModel(QObject *parent = nullptr);
    TrackerSettingsModel(AuthStore &auth, APIClient &client, QObject *parent = nullptr);

    [[nodiscard]] bool hasVessel() const;
    [[nodiscard]] bool sectionEnabled() const { return m_config || m_error; }
    [[nodiscard]] bool online() const { return m_online.value_or(false); }
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] static QVariantList gnssModes();
    [[nodiscard]] static QString configurationTitle();
    [[nodiscard]] static QString usageFooter();
    [[nodiscard]] int gnssMode() const;
    [[nodiscard]] bool recording() const;
    [[nodiscard]] QString smsPhone() const;
    [[nodiscard]] QString smsPhoneError() const;
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] QString revisionText() const;
    [[nodiscard]] bool appliedShown() const { return m_applied && m_draft.empty(); }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] QString applyText() const;
    [[nodiscard]] bool canApply() const;
    [[nodiscard]] int shownNumbers() const { return m_shownNumbers; }
    [[nodiscard]] bool hasUsage() const { return m_usage.has_value(); }
    [[nodiscard]] bool usageUnavailable() const { return !m_usage && m_usageError; }
    [[nodiscard]] QList<TrackerUsagePeriod> periods() const;
    [[nodiscard]] QStringList dayLabels() const;
    [[nodiscard]] QVariantList dayReceived() const;
    [[nodiscard]] QVariantList daySent() const;

    /** A read started by `load` has not ended yet. */
    [[nodiscard]] bool loading() const { return m_loads > 0; }
    [[nodiscard]] const JSONValue::Object &draft() const { return m_draft; }
    [[nodiscard]] const std::optional<TrackerConfig> &config() const { return m_config; }
    [[nodiscard]] const std::optional<CellularUsage> &usage() const { return m_usage; }

    /** The field text of a numeric row ("sampleIntervalSec", "sendIntervalSec", "cacheMaxPoints"). */
    Q_INVOKABLE QString numberText(const QString &key) const;
    /** Takes the typed text into the draft, held to the row's range; a text that is no number changes nothing. */
    Q_INVOKABLE void setNumber(const QString &key, const QString &typed);
    Q_INVOKABLE void setGnssMode(int mode);
    Q_INVOKABLE void setRecording(bool on);
    /** Takes the field's text as typed. */
    Q_INVOKABLE void setSmsPhone(const QString &text);
    /** Shows the kept values in the fields again, e.g. once one is left. */
    Q_INVOKABLE void showNumbers();
    /** Reads the configuration, then the tracker's status, then the usage; called when the pane comes on screen. */
    Q_INVOKABLE void load();
    /** Sends the edited keys; the reply becomes the configuration and empties the draft. */
    Q_INVOKABLE void apply();
    /** Reads the usage again ("Actualiser"). */
    Q_INVOKABLE void refreshUsage();

Q_SIGNALS:
    void configChanged();
    void usageChanged();
    void shownNumbersChanged();

private:
    QCoro::Task<> runLoad(QString vesselId, Generation::Ticket ticket);
    QCoro::Task<> runApply(QString vesselId, JSONValue::Object patch, Generation::Ticket ticket);
    QCoro::Task<> runUsage(QString vesselId, Generation::Ticket ticket);
    void edit(const QString &key, JSONValue value);
    void forgetVessel();

    AuthStore &m_auth;
    APIClient &m_client;
    std::optional<TrackerConfig> m_config;
    JSONValue::Object m_draft;
    std::optional<bool> m_online;
    bool m_saving = false;
    std::optional<QString> m_error;
    bool m_applied = false;
    std::optional<CellularUsage> m_usage;
    bool m_usageError = false;
    bool m_started = false;
    int m_loads = 0;
    int m_shownNumbers = 0;
    /** Bumped when the vessel changes: replies about the vessel left are dropped. */
    Generation m_vessel;
};
