/*
 * Gathers what the banner shows and tells QML to read it again. Everything meets in refresh(), run
 * by the journal's signals and by a one-second timer: it copies the standing alert and its age,
 * then emits changed(). The position and the elapsed time come from those copies, while the
 * bearing, drift, SAR and error texts ask the journal or the boat at each read. A false alarm
 * closes the alert directly; a recovery must pass through recovered() and then confirmRecovery().
 */
#include "Anchor/MobBannerModel.h"

#include "Anchor/MobJournal.h"
#include "Anchor/MobOverlay.h"

#include <chrono>
#include <utility>

MobBannerModel::MobBannerModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    MobJournal &journal = m_services.journal;
    for (auto signal : {&MobJournal::entriesChanged, &MobJournal::estimateChanged, &MobJournal::showSarChanged,
                        &MobJournal::busyChanged, &MobJournal::errorChanged})
        connect(&journal, signal, this, &MobBannerModel::refresh);
    refresh();
}

MobBannerModel::~MobBannerModel()
{
    if (m_timer)
        m_services.clock.cancel(m_timer);
}

void MobBannerModel::refresh()
{
    // Journal signals land here between timer ticks. Without this cancel, each of them would start
    // a further chain of timers beside the first.
    if (m_timer)
        m_services.clock.cancel(m_timer);
    m_active = m_services.journal.activeMob();
    if (!m_active) {
        m_confirmsRecovery = false; // ended elsewhere: nothing left to confirm
        m_recoveryAsked.reset();
    }
    m_elapsedMs = double(m_services.journal.alertAgeMs());
    m_timer = m_services.clock.schedule(std::chrono::seconds(1), this, [this] {
        // This timer has fired, so its id is forgotten before refresh() would try to cancel it; 0
        // means none is waiting. The timer is set again with or without an alert.
        m_timer = 0;
        refresh();
    });
    Q_EMIT changed();
}

bool MobBannerModel::hasPosition() const
{
    // Both coordinates are required. The two texts below rely on this test before they dereference
    // them.
    return m_active && m_active->lat && m_active->lng;
}

QString MobBannerModel::latitudeText() const
{
    return hasPosition() ? MobRules::formatLatitude(*m_active->lat) : QString();
}

QString MobBannerModel::longitudeText() const
{
    return hasPosition() ? MobRules::formatLongitude(*m_active->lng) : QString();
}

std::optional<AnchorPoint> MobBannerModel::target() const
{
    return m_services.journal.target();
}

QString MobBannerModel::bearingText() const
{
    const auto boat = m_services.boat ? m_services.boat() : std::nullopt;
    const auto to = target();
    // A range needs both ends: if the boat or the target is unknown, the text is made from an
    // empty value. The distance works the same way.
    return MobBannerText::bearing(boat && to ? std::optional(MobBannerText::rangeBearing(*boat, *to)) : std::nullopt);
}

QString MobBannerModel::distanceText() const
{
    const auto boat = m_services.boat ? m_services.boat() : std::nullopt;
    const auto to = target();
    return MobBannerText::distance(boat && to ? std::optional(MobBannerText::rangeBearing(*boat, *to)) : std::nullopt);
}

double MobBannerModel::elapsedMs() const
{
    // The stored age counts only while an alert stands, so the mayday hint cannot show without
    // one.
    return m_active ? m_elapsedMs : 0;
}

QString MobBannerModel::elapsedText() const
{
    return MobBannerText::elapsed(elapsedMs());
}

bool MobBannerModel::showsMayday() const
{
    // From one full minute: 59999 ms is still false, 60000 is true. The age is sampled in
    // refresh(), so the change shows at the next tick.
    return elapsedMs() >= 60'000;
}

QString MobBannerModel::driftText() const
{
    return MobBannerText::drift(m_services.journal.estimate());
}

QString MobBannerModel::headingText() const
{
    return MobBannerText::heading(m_services.journal.estimate());
}

QString MobBannerModel::sourcesText() const
{
    return MobBannerText::sources(m_services.journal.estimate());
}

QString MobBannerModel::sarTitle() const
{
    return m_services.journal.showSar() ? QStringLiteral("Masquer SAR") : QStringLiteral("SAR");
}

bool MobBannerModel::sarEnabled() const
{
    return m_services.journal.estimate().has_value();
}

bool MobBannerModel::closeEnabled() const
{
    return !m_services.journal.busy();
}

bool MobBannerModel::pending() const
{
    // An entry that does not say whether it is pending counts as not pending.
    return m_active && m_active->pending.value_or(false);
}

QString MobBannerModel::error() const
{
    return m_services.journal.errorText();
}

void MobBannerModel::toggleSar()
{
    // Without a drift estimate the request is ignored, even if the call comes from elsewhere than
    // the button.
    if (sarEnabled())
        m_services.journal.setShowSar(!m_services.journal.showSar());
}

void MobBannerModel::falseAlarm()
{
    if (closeEnabled())
        m_services.journal.close(true);
}

void MobBannerModel::recovered()
{
    // Ignored while the journal is busy, without an alert, or when the question is already open.
    if (!closeEnabled() || !m_active || m_confirmsRecovery)
        return;
    m_recoveryAsked = m_active->id;
    m_confirmsRecovery = true;
    Q_EMIT changed();
}

void MobBannerModel::confirmRecovery()
{
    // Taken and emptied in one step, so a second confirm does nothing. If alert "12" was asked
    // about and "13" now stands, the ids differ and nothing is closed.
    const std::optional<QString> asked = std::exchange(m_recoveryAsked, std::nullopt);
    m_confirmsRecovery = false;
    if (asked && m_active && m_active->id == *asked && closeEnabled())
        m_services.journal.close(false);
    Q_EMIT changed();
}

void MobBannerModel::cancelRecovery()
{
    if (!m_confirmsRecovery)
        return;
    // m_recoveryAsked is left alone on purpose: confirmRecovery() still needs it when the dialog
    // closes first.
    m_confirmsRecovery = false;
    Q_EMIT changed();
}
