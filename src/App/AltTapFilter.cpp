/*
 * A small state machine over the window's events: an Alt press arms it, its release while armed
 * emits the tap, and a click, wheel turn, focus loss or other key press disarms it.
 */
#include "App/AltTapFilter.h"

#include <QtGui/QKeyEvent>
#include <QtQuick/QQuickWindow>

AltTapFilter::AltTapFilter(QObject *parent)
    : QObject(parent)
{
}

void AltTapFilter::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    // An Alt press seen in the previous window must not complete as a tap in the new one.
    m_armed = false;
    if (m_window)
        m_window->installEventFilter(this);
    Q_EMIT windowChanged();
}

bool AltTapFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Each press reassigns the flag, so Alt then F disarms it, as does the auto-repeat of a
        // held Alt.
        const auto *key = static_cast<QKeyEvent *>(event);
        // Alt+letter is a mnemonic and Alt+Tab a window switch, not a tap.
        m_armed = key->key() == Qt::Key_Alt && !key->isAutoRepeat()
                  && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
        break;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Alt && m_armed && !key->isAutoRepeat()) {
            m_armed = false;
            Q_EMIT tapped();
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::FocusOut:
        m_armed = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
