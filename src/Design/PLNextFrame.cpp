#include "Design/PLNextFrame.h"

#include <QtQuick/QQuickItem>

PLNextFrame::PLNextFrame(QQuickItem &item, std::function<void()> drawn)
    : m_item(item)
    , m_drawn(std::move(drawn))
{
}

void PLNextFrame::ask()
{
    m_waiting = true;
    ++m_asked;
    m_item.update(); // the next frame syncs the item
}

void PLNextFrame::synced()
{
    // Only the flags are read here; the answer is queued to the main thread, which sees it once
    // the frame is done, and is dropped there if the item was asked again or let go meanwhile.
    if (!m_waiting)
        return;
    const quint64 asked = m_asked;
    QMetaObject::invokeMethod(
        &m_item,
        [this, asked] {
            if (!m_waiting || asked != m_asked)
                return;
            m_waiting = false;
            m_drawn();
        },
        Qt::QueuedConnection);
}
