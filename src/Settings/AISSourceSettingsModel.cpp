/*
 * Keeps the editable fields of the AIS source pane and moves them to and from the server for the
 * selected vessel. load and save each start a coroutine that carries the vessel id and a ticket of
 * m_vessel; a change of vessel bumps that generation, so a late reply is recognised and dropped.
 * Replies reach the fields through apply. Two signals split the work: fieldsChanged makes text
 * fields read their value again, changed refreshes the rest.
 */
#include "Settings/AISSourceSettingsModel.h"

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/DecimalText.h"
#include "Settings/AISSourceRules.h"
#include "Settings/TrackerRules.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>

AISSourceSettingsModel::AISSourceSettingsModel(QObject *parent)
    : AISSourceSettingsModel(AuthStore::shared(), APIClient::shared(), TelemetryStore::shared(), parent)
{
}

AISSourceSettingsModel::AISSourceSettingsModel(AuthStore &auth, APIClient &client, TelemetryStore &telemetry,
                                               QObject *parent)
    : QObject(parent), m_auth(auth), m_client(client), m_telemetry(telemetry)
{
    // Connected for the life of the model, so the fields never outlast the vessel they belong to.
    connect(&m_auth, &AuthStore::selectedVesselChanged, this, &AISSourceSettingsModel::forgetVessel);
}

bool AISSourceSettingsModel::hasVessel() const
{
    return m_auth.selectedVessel().has_value();
}

bool AISSourceSettingsModel::aisAvailable() const
{
    return m_config && m_config->ais && m_config->ais->available.value_or(false);
}

QString AISSourceSettingsModel::mmsiError() const
{
    return AISSourceRules::mmsiError(m_mmsi);
}

QVariantList AISSourceSettingsModel::options() const
{
    return AISSourceRules::options(m_config);
}

QString AISSourceSettingsModel::fallbackAgeText() const
{
    return TrackerRules::fieldText(m_fallbackAge);
}

bool AISSourceSettingsModel::canSave() const
{
    // Without a configuration read from the server nothing can be saved, and a running save blocks
    // a second one.
    return m_config && !m_saving && mmsiError().isEmpty();
}

bool AISSourceSettingsModel::canPrime() const
{
    // Saving without an MMSI is allowed, priming is not.
    return canSave() && !AISSourceRules::cleanMMSI(m_mmsi).isEmpty();
}

QString AISSourceSettingsModel::attributionText() const
{
    return AISSourceRules::attributionText(m_config);
}

QString AISSourceSettingsModel::setMmsi(const QString &typed)
{
    const QString kept = AISSourceRules::filterMMSI(typed);
    const bool rewritten = kept != typed;
    if (kept != m_mmsi) {
        m_mmsi = kept;
        Q_EMIT changed();
    }
    // Needed even when the stored value stays the same: with "123" held and "123a" typed, nothing
    // changes here, yet the field must drop the "a".
    if (rewritten)
        Q_EMIT fieldsChanged(); // the field shows what it keeps
    return kept;
}

void AISSourceSettingsModel::setSource(const QString &value)
{
    // Checked against the stored configuration, so an MMSI typed but not saved does not unlock a
    // source.
    if (value == m_source || !AISSourceRules::isEnabled(m_config, value))
        return;
    m_source = value;
    Q_EMIT changed();
}

void AISSourceSettingsModel::setFallbackAge(const QString &typed)
{
    const auto seconds = DecimalText::read(QStringView(typed).trimmed());
    if (!seconds || *seconds == m_fallbackAge)
        return;
    // Kept as typed, even out of range; the bounds are applied when saving. Only `changed`
    // follows, so the text is not rewritten while it is being typed.
    m_fallbackAge = *seconds;
    Q_EMIT changed();
}

// Replaces any edits with what the server holds. It emits only fieldsChanged, so callers must emit
// `changed` once their own state is set.
void AISSourceSettingsModel::apply(const VesselPositionConfig &config)
{
    m_config = config;
    m_mmsi = config.mmsi.value_or(QString());
    m_source = AISSourceRules::pickedSource(config.positionSource);
    m_fallbackAge = config.fallbackAgeSec;
    Q_EMIT fieldsChanged();
}

void AISSourceSettingsModel::forgetVessel()
{
    // Makes the tickets of running reads and saves stale before the fields are cleared.
    m_vessel.bump();
    m_config.reset();
    m_mmsi.clear();
    m_source = QStringLiteral("tracker");
    m_fallbackAge = 300;
    // A save still running for the former vessel returns before it resets these flags, so they are
    // cleared here. m_loads is left alone, as each read counts itself down.
    m_saving = false;
    m_priming = false;
    m_message.reset();
    m_warning.reset();
    m_error.reset();
    Q_EMIT fieldsChanged();
    Q_EMIT changed();
    // Reads for the new vessel only once load has been called.
    if (m_started)
        load();
}

void AISSourceSettingsModel::load()
{
    // Set even without a vessel, so that choosing one later starts the read.
    m_started = true;
    if (const auto &vessel = m_auth.selectedVessel())
        Async::spawn(runLoad(vessel->id, m_vessel.ticket()));
}

QCoro::Task<> AISSourceSettingsModel::runLoad(QString vesselId, Generation::Ticket ticket)
{
    // The model may be destroyed while the request is awaited; `self` then turns null.
    const QPointer<AISSourceSettingsModel> self(this);
    ++m_loads;
    // Runs on each way out, including the early returns for a stale ticket, so loading() cannot
    // stay true.
    const auto done = qScopeGuard([self] {
        if (self)
            --self->m_loads;
    });
    try {
        const VesselPositionConfig config = co_await m_client.positionConfig(vesselId);
        // `self` is tested first because m_vessel belongs to the model and may be gone with it.
        if (!self || !m_vessel.isCurrent(ticket))
            co_return;
        apply(config);
    } catch (...) {
        if (!self || !m_vessel.isCurrent(ticket))
            co_return;
        m_error = QStringLiteral("Réglage AIS indisponible pour le moment.");
    }
    Q_EMIT changed();
}

void AISSourceSettingsModel::save(bool prime)
{
    if (!hasVessel() || (prime ? !canPrime() : !canSave()))
        return;
    // Set before the coroutine starts, so canSave is already false for a second press.
    m_saving = true;
    m_priming = prime;
    m_message.reset();
    m_warning.reset();
    m_error.reset();
    Q_EMIT changed();
    Async::spawn(runSave(m_auth.selectedVessel()->id, prime, m_vessel.ticket()));
}

QCoro::Task<> AISSourceSettingsModel::runSave(QString vesselId, bool prime, Generation::Ticket ticket)
{
    // not tied to the pane: a save goes on when the pane is left
    const QPointer<AISSourceSettingsModel> self(this);
    // What the request needs is copied to locals before the first co_await; after it, members may
    // be read only once `self` has been checked.
    APIClient &client = m_client;
    TelemetryStore &telemetry = m_telemetry;
    const QString clean = AISSourceRules::cleanMMSI(m_mmsi);
    const std::optional<QString> mmsi = clean.isEmpty() ? std::optional<QString>() : std::optional<QString>(clean);
    const QString source = m_source;
    const double freshness = AISSourceRules::sentFreshness(m_fallbackAge);
    std::optional<VesselPositionConfig> kept;
    std::optional<QString> failure;
    try {
        kept = co_await client.putPositionConfig(vesselId, mmsi, source, freshness);
    } catch (...) {
        failure = AuthStore::describe(std::current_exception());
    }
    // Held apart from `failure` because the save has already succeeded. If the prime or the read
    // after it throws, `kept` still holds the reply to the save.
    std::optional<QString> primeFailure;
    if (kept && prime) {
        try {
            co_await client.primePositionConfig(vesselId);
            kept = co_await client.positionConfig(vesselId);
        } catch (...) {
            primeFailure = AuthStore::describe(std::current_exception());
        }
    }
    // With the model gone the source is still handed over; with the model alive but another vessel
    // selected it is not, as the source belongs to the former vessel.
    if (kept && (!self || m_vessel.isCurrent(ticket)))
        telemetry.setPositionSource(AISSourceRules::telemetrySource(*kept)); // what the server now holds
    if (!self || !m_vessel.isCurrent(ticket))
        co_return;
    if (kept) {
        // The fields take the server's version, so edits made during the save are replaced.
        apply(*kept);
        if (primeFailure)
            m_warning = QStringLiteral("Configuration enregistrée, mais l’amorçage AIS a échoué : ") + *primeFailure;
        else
            m_message = AISSourceRules::savedMessage(prime, *kept);
    } else {
        m_error = failure;
    }
    // Reset only for the current vessel: after a change, these flags may already belong to a newer
    // save.
    m_saving = false;
    m_priming = false;
    Q_EMIT changed();
}
