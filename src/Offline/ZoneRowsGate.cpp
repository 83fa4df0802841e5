#include "Offline/ZoneRowsGate.h"

#include <QtQuick/QQuickWindow>

#include <cmath>

void ZoneRowsGate::FirstRows::setLimit(int limit)
{
    if (limit == m_limit)
        return;
    m_limit = limit;
    invalidateRowsFilter();
}

bool ZoneRowsGate::FirstRows::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return m_limit < 0 || sourceRow < m_limit;
}

ZoneRowsGate::ZoneRowsGate(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void ZoneRowsGate::setModel(QAbstractItemModel *model)
{
    if (model == m_model)
        return;
    disconnect(m_resetLink);
    m_model = model;
    // before the proxy hears of the reset, so that it filters the new rows with the new limit
    if (model)
        m_resetLink = connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &ZoneRowsGate::restart);
    m_rows.setSourceModel(model);
    Q_EMIT modelChanged();
}

void ZoneRowsGate::setRowHeight(qreal height)
{
    if (height == m_rowHeight)
        return;
    m_rowHeight = height;
    Q_EMIT rowHeightChanged();
}

void ZoneRowsGate::componentComplete()
{
    QQuickItem::componentComplete();
    begin();
}

void ZoneRowsGate::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && value.window && isComponentComplete())
        begin();
}

int ZoneRowsGate::screenful() const
{
    const qreal height = window() ? window()->height() : 0;
    return std::max(1, int(std::ceil(height / std::max<qreal>(m_rowHeight, 1))));
}

void ZoneRowsGate::begin()
{
    if (m_begun || !window())
        return;
    m_begun = true;
    m_rows.setLimit(screenful());
    m_frame.ask(); // more rows come after the next frame
}

void ZoneRowsGate::restart()
{
    if (!m_begun)
        return;
    m_rows.setLimitForReset(screenful());
    m_frame.ask();
}

QSGNode *ZoneRowsGate::updatePaintNode(QSGNode *, UpdatePaintNodeData *)
{
    m_frame.synced();
    return nullptr; // nothing to draw
}

void ZoneRowsGate::frameDrawn()
{
    const int limit = m_rows.limit() + screenful();
    if (!m_model || limit >= m_model->rowCount()) {
        m_rows.setLimit(-1);
        return;
    }
    m_rows.setLimit(limit);
    m_frame.ask();
}
