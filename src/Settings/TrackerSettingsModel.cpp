#include "Settings/TrackerSettingsModel.h"

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/Fmt.h"
#include "Settings/TrackerRules.h"
#include "Shared/TelemetryAPI.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>

#include <cmath>

namespace {

/** A byte count as the program writes sizes; "—" for what is no count. */
QString usageBytes(double count)
{
    if (!std::isfinite(count) || count < 0 || count > 9e18)
        return QStringLiteral("—");
    return Fmt::bytes(qint64(count));
}

TrackerUsagePeriod periodRow(const QString &title, const CellularUsage::Period &period)
{
    const bool ota = period.otaBytes && *period.otaBytes > 0;
    return {.title = title,
            .total = usageBytes(period.totalBytes),
            .detail = QStringLiteral("↑ ") + usageBytes(period.txBytes) + QStringLiteral("  ↓ ") + usageBytes(period.rxBytes),
            .ota = ota ? QStringLiteral("dont OTA : ") + usageBytes(*period.otaBytes) : QString()};
}

} // namespace

TrackerSettingsModel::TrackerSettingsModel(QObject *parent)
    : TrackerSettingsModel(AuthStore::shared(), APIClient::shared(), parent)
{
}

TrackerSettingsModel::TrackerSettingsModel(AuthStore &auth, APIClient &client, QObject *parent)
    : QObject(parent), m_auth(auth), m_client(client)
{
    connect(&m_auth, &AuthStore::selectedVesselChanged, this, &TrackerSettingsModel::forgetVessel);
}

bool TrackerSettingsModel::hasVessel() const
{
    return m_auth.selectedVessel().has_value();
}

QString TrackerSettingsModel::statusText() const
{
    return online() ? QStringLiteral("En ligne") : QStringLiteral("Hors ligne");
}

QVariantList TrackerSettingsModel::gnssModes()
{
    const auto mode = [](int value, const char16_t *label) {
        return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), QString::fromUtf16(label)}};
    };
    return {mode(1, u"GPS"), mode(3, u"GPS + GLONASS"), mode(5, u"GPS + Galileo"), mode(9, u"GPS + BeiDou"),
            mode(15, u"GPS+GLO+GAL+BDS")};
}

int TrackerSettingsModel::gnssMode() const
{
    return TrackerRules::gnssMode(m_draft, m_config);
}

bool TrackerSettingsModel::recording() const
{
    return TrackerRules::recording(m_draft, m_config);
}

QString TrackerSettingsModel::smsPhone() const
{
    return TrackerRules::smsPhone(m_draft, m_config);
}

QString TrackerSettingsModel::smsPhoneError() const
{
    if (TrackerRules::isSmsPhoneAllowed(smsPhone()))
        return {};
    return QStringLiteral("Numéro au format international attendu (+33612345678), sans espaces ; vide, aucun numéro "
                          "ne peut piloter le tracker.");
}

QString TrackerSettingsModel::revisionText() const
{
    return TrackerRules::revisionText(m_config);
}

QString TrackerSettingsModel::applyText() const
{
    return m_saving ? QStringLiteral("Envoi…") : QStringLiteral("Appliquer");
}

bool TrackerSettingsModel::canApply() const
{
    return !m_draft.empty() && !m_saving && m_config && smsPhoneError().isEmpty();
}

QString TrackerSettingsModel::numberText(const QString &key) const
{
    return TrackerRules::fieldText(TrackerRules::value(m_draft, m_config, key));
}

void TrackerSettingsModel::setNumber(const QString &key, const QString &typed)
{
    const auto number = TrackerRules::commit(key, typed);
    if (!number)
        return;
    edit(key, JSONValue(*number));
}

void TrackerSettingsModel::setGnssMode(int mode)
{
    edit(QStringLiteral("gnssMode"), JSONValue(double(mode)));
}

void TrackerSettingsModel::setRecording(bool on)
{
    edit(QStringLiteral("recording"), JSONValue(on));
}

void TrackerSettingsModel::setSmsPhone(const QString &text)
{
    edit(QStringLiteral("smsPhone"), JSONValue(text));
}

void TrackerSettingsModel::edit(const QString &key, JSONValue value)
{
    // a key stays in the draft once changed, even set back to the stored value
    m_draft[key] = std::move(value);
    Q_EMIT configChanged();
}

void TrackerSettingsModel::showNumbers()
{
    ++m_shownNumbers;
    Q_EMIT shownNumbersChanged();
}

void TrackerSettingsModel::forgetVessel()
{
    m_vessel.bump();
    m_config.reset();
    m_draft.clear();
    m_online.reset();
    m_saving = false;
    m_error.reset();
    m_applied = false;
    m_usage.reset();
    m_usageError = false;
    showNumbers();
    Q_EMIT configChanged();
    Q_EMIT usageChanged();
    if (m_started)
        load();
}

void TrackerSettingsModel::load()
{
    m_started = true;
    if (const auto &vessel = m_auth.selectedVessel())
        Async::spawn(runLoad(vessel->id, m_vessel.ticket()));
}

QCoro::Task<> TrackerSettingsModel::runLoad(QString vesselId, Generation::Ticket ticket)
{
    const QPointer<TrackerSettingsModel> self(this);
    ++m_loads;
    // counted down however the read ends, the model still there
    const auto done = qScopeGuard([self] {
        if (self)
            --self->m_loads;
    });
    APIClient &client = m_client;
    try {
        TrackerConfig config = co_await client.trackerConfig(vesselId);
        if (!self || !m_vessel.isCurrent(ticket))
            co_return;
        m_config = std::move(config);
        m_error.reset();
    } catch (...) {
        if (!self || !m_vessel.isCurrent(ticket))
            co_return;
        m_error = QStringLiteral("Configuration du tracker indisponible.");
    }
    showNumbers();
    Q_EMIT configChanged();
    std::optional<bool> online;
    try {
        online = (co_await TelemetryAPI::vesselStatus(client, vesselId)).online;
    } catch (...) {
        // an unreadable status shows the tracker as offline, without a message
    }
    if (!self || !m_vessel.isCurrent(ticket))
        co_return;
    m_online = online;
    Q_EMIT configChanged();
    co_await runUsage(vesselId, ticket);
}

void TrackerSettingsModel::apply()
{
    const auto &vessel = m_auth.selectedVessel();
    if (!vessel || !canApply())
        return;
    m_saving = true;
    m_error.reset();
    Q_EMIT configChanged();
    Async::spawn(runApply(vessel->id, m_draft, m_vessel.ticket()));
}

QCoro::Task<> TrackerSettingsModel::runApply(QString vesselId, JSONValue::Object patch, Generation::Ticket ticket)
{
    const QPointer<TrackerSettingsModel> self(this);
    try {
        TrackerConfig stored = co_await m_client.putTrackerConfig(vesselId, patch);
        if (!self || !m_vessel.isCurrent(ticket))
            co_return;
        m_config = std::move(stored);
        m_draft.clear();
        m_applied = true;
    } catch (...) {
        if (!self || !m_vessel.isCurrent(ticket))
            co_return;
        // the draft stays: applying again sends it again
        m_error = QStringLiteral("Échec de l’enregistrement.");
    }
    m_saving = false;
    showNumbers();
    Q_EMIT configChanged();
}

void TrackerSettingsModel::refreshUsage()
{
    if (const auto &vessel = m_auth.selectedVessel())
        Async::spawn(runUsage(vessel->id, m_vessel.ticket()));
}

QCoro::Task<> TrackerSettingsModel::runUsage(QString vesselId, Generation::Ticket ticket)
{
    const QPointer<TrackerSettingsModel> self(this);
    try {
        CellularUsage usage = co_await m_client.cellularUsage(vesselId);
        if (!self || !m_vessel.isCurrent(ticket))
            co_return;
        m_usage = std::move(usage);
        m_usageError = false;
    } catch (...) {
        if (!self || !m_vessel.isCurrent(ticket))
            co_return;
        m_usageError = true; // the figures shown before stay
    }
    Q_EMIT usageChanged();
}

QList<TrackerUsagePeriod> TrackerSettingsModel::periods() const
{
    if (!m_usage)
        return {};
    return {periodRow(QStringLiteral("Aujourd'hui"), m_usage->today),
            periodRow(QStringLiteral("7 derniers jours"), m_usage->last7Days),
            periodRow(QStringLiteral("Mois en cours"), m_usage->currentMonth)};
}

QStringList TrackerSettingsModel::dayLabels() const
{
    QStringList out;
    if (m_usage) {
        for (const CellularUsage::Period &day : TrackerRules::chartDays(m_usage->daily))
            out.push_back(TrackerRules::dayLabel(day));
    }
    return out;
}

QVariantList TrackerSettingsModel::dayReceived() const
{
    QVariantList out;
    if (m_usage) {
        for (const CellularUsage::Period &day : TrackerRules::chartDays(m_usage->daily))
            out.push_back(day.rxBytes);
    }
    return out;
}

QVariantList TrackerSettingsModel::daySent() const
{
    QVariantList out;
    if (m_usage) {
        for (const CellularUsage::Period &day : TrackerRules::chartDays(m_usage->daily))
            out.push_back(day.txBytes);
    }
    return out;
}

QString TrackerSettingsModel::configurationTitle()
{
    return TrackerRules::configurationTitle();
}

QString TrackerSettingsModel::usageFooter()
{
    return TrackerRules::usageFooter();
}
