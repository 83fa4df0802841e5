#include "Kpis/KpiFramePace.h"

#include <QtCore/QEvent>
#include <QtQuick/QQuickWindow>

KpiFramePace::KpiFramePace(QObject *parent, Clock &clock)
    : KpiPace(parent)
    , m_clock(clock)
{
}

KpiFramePace::~KpiFramePace()
{
    m_clock.cancel(m_timer);
}

void KpiFramePace::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
    Q_EMIT windowChanged();
    // What waited for the old window's frame is shown now.
    if (m_waiting)
        beatNow();
}

void KpiFramePace::later()
{
    if (!m_window || !m_window->isVisible()) {
        beatNow();
        return;
    }
    if (m_waiting)
        return;
    m_waiting = true;
    m_timer = m_clock.schedule(kLongestWait, this, [this] { beatNow(); });
}

void KpiFramePace::beatNow()
{
    m_clock.cancel(m_timer);
    m_timer = 0;
    m_waiting = false;
    tell();
}

bool KpiFramePace::eventFilter(QObject *watched, QEvent *event)
{
    // The window is about to prepare its next frame. The figures change now and that frame is
    // asked for again, so it is prepared once, with them: changed while the request is being
    // handled, they would cost a second frame.
    if (m_waiting && watched == m_window && event->type() == QEvent::UpdateRequest) {
        beatNow();
        m_window->requestUpdate();
        return true;
    }
    return KpiPace::eventFilter(watched, event);
}
