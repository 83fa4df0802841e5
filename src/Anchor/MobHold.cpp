/*
 * Measures how long a press is held and fires a callback when it has lasted long enough. move
 * starts the hold or breaks it off, advance reschedules itself on the clock until the time is up,
 * and release or cancel ends it early. A nonzero m_step is both the pending timer to cancel and
 * the sign that a hold is running.
 */
#include "Anchor/MobHold.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>

MobHold::MobHold(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_clock(m_services.clock ? *m_services.clock : Clock::shared())
{
}

MobHold::~MobHold()
{
    if (m_step)
        m_clock.cancel(m_step);
}

void MobHold::move(double dx, double dy)
{
    if (std::abs(dx) >= kSlideLimit || std::abs(dy) >= kSlideLimit) {
        cancel();
        return;
    }
    if (!holding() && m_progress == 0)
        begin();
}

void MobHold::release()
{
    // Must be read before cancel zeroes the progress. A release before any progress shows no hint.
    if (m_progress > 0 && m_progress < 1) {
        setHint(true);
        const QPointer<MobHold> self(this);
        m_clock.schedule(std::chrono::milliseconds(kHintMs), this, [self] {
            if (self)
                self->setHint(false);
        });
    }
    cancel();
}

void MobHold::cancel()
{
    if (m_step)
        m_clock.cancel(m_step);
    m_step = 0;
    setProgress(0);
}

void MobHold::begin()
{
    if (m_services.disabled && m_services.disabled())
        return;
    setHint(false);
    m_startMs = m_clock.monotonicMs();
    m_step = m_clock.schedule(std::chrono::milliseconds(0), this, [this] { advance(); });
}

void MobHold::advance()
{
    m_step = 0;
    // from the time elapsed, not the number of steps: a late step does not lengthen the hold
    const double progress = std::min(1.0, double(m_clock.monotonicMs() - m_startMs) / double(kHoldMs));
    if (progress >= 1) {
        // Step and progress are already cleared when the trigger runs, so it finds the hold
        // finished.
        setProgress(0);
        if (m_services.trigger)
            m_services.trigger();
        return;
    }
    setProgress(progress);
    m_step = m_clock.schedule(std::chrono::milliseconds(kStepMs), this, [this] { advance(); });
}

void MobHold::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    Q_EMIT progressChanged();
}

void MobHold::setHint(bool hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    Q_EMIT hintChanged();
}
