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
    if (shown) {
        m_frame.ask(); // the rows come after the next frame
    } else {
        m_frame.cancel();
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
    m_frame.synced();
    return nullptr; // nothing to draw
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
