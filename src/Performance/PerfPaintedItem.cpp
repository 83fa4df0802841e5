#include "Performance/PerfPaintedItem.h"

#include "Design/Theme.h"

PerfPaintedItem::PerfPaintedItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] { update(); });
}

void PerfPaintedItem::setSession(PerfSessionState *session)
{
    if (m_session == session)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_followed))
        disconnect(c);
    m_followed.clear();
    m_session = session;
    if (session) {
        for (const auto part : drawnParts())
            m_followed << connect(session, part, this, [this] { update(); });
    }
    update();
    Q_EMIT sessionChanged();
}

void PerfPaintedItem::paint(QPainter *painter)
{
    ++m_paints;
    draw(*painter);
}
