#include "Performance/PerfRowsGate.h"

PerfRowsGate::PerfRowsGate(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void PerfRowsGate::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_waiting = shown;
    if (shown) {
        ++m_showing;
        update(); // the next frame syncs this item, and the rows come after it
    } else {
        setOpen(false);
    }
    Q_EMIT shownChanged();
}

void PerfRowsGate::setModel(QAbstractItemModel *model)
{
    if (model == m_model)
        return;
    for (const QMetaObject::Connection &link : std::as_const(m_modelLinks))
        disconnect(link);
    m_modelLinks.clear();
    m_model = model;
    if (model) {
        m_modelLinks << connect(model, &QAbstractItemModel::rowsInserted, this, &PerfRowsGate::recount)
                     << connect(model, &QAbstractItemModel::rowsRemoved, this, &PerfRowsGate::recount)
                     << connect(model, &QAbstractItemModel::modelReset, this, &PerfRowsGate::recount)
                     << connect(model, &QAbstractItemModel::layoutChanged, this, &PerfRowsGate::recount)
                     << connect(model, &QObject::destroyed, this, &PerfRowsGate::recount);
    }
    recount();
    Q_EMIT modelChanged();
    if (m_open)
        Q_EMIT rowsChanged();
}

QSGNode *PerfRowsGate::updatePaintNode(QSGNode *, UpdatePaintNodeData *)
{
    // On the render thread while the main thread waits: only the flag is read, and the answer
    // is queued to the main thread, which sees it once the frame is done.
    if (m_waiting) {
        const quint64 showing = m_showing;
        QMetaObject::invokeMethod(this, [this, showing] { frameDrawn(showing); }, Qt::QueuedConnection);
    }
    return nullptr; // nothing to draw
}

void PerfRowsGate::frameDrawn(quint64 showing)
{
    // a frame drawn before the list was hidden and shown again does not count
    if (!m_waiting || !m_shown || showing != m_showing)
        return;
    m_waiting = false;
    setOpen(true);
}

void PerfRowsGate::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    Q_EMIT openChanged();
    if (m_model)
        Q_EMIT rowsChanged();
}

void PerfRowsGate::recount()
{
    const int count = m_model ? m_model->rowCount() : 0;
    if (count == m_count)
        return;
    m_count = count;
    Q_EMIT countChanged();
}
