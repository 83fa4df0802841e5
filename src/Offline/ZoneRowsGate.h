#pragma once

#include "Design/PLNextFrame.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QPointer>
#include <QtCore/QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

/**
 * The zone rows of the weather setup card, made a screenful at a time: `rows` holds, before the
 * window has drawn a frame, only as many of the model's rows as its height can show (at
 * `rowHeight`, the least height of a row), and a screenful more after each frame drawn, until it
 * holds them all; from then on it is the model as it is, until the model is reset (zones come,
 * go or move), which starts over. So a long list of zones costs a frame only the rows it shows.
 *
 * The gate is an item without size beside the list: it learns that a frame was drawn when the
 * scene graph asks it for its (empty) picture, which a grab of the window does too. Main thread,
 * but for that question.
 */
class ZoneRowsGate : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(qreal rowHeight READ rowHeight WRITE setRowHeight NOTIFY rowHeightChanged)
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)

public:
    explicit ZoneRowsGate(QQuickItem *parent = nullptr);

    [[nodiscard]] QAbstractItemModel *model() const { return m_model; }
    void setModel(QAbstractItemModel *model);
    [[nodiscard]] qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height);
    [[nodiscard]] QAbstractItemModel *rows() { return &m_rows; }

Q_SIGNALS:
    void modelChanged();
    void rowHeightChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    /** The model's first `limit` rows; all of them once the limit is negative. */
    class FirstRows : public QSortFilterProxyModel
    {
    public:
        void setLimit(int limit);
        /** The limit the reset of the model under way filters with. */
        void setLimitForReset(int limit) { m_limit = limit; }
        [[nodiscard]] int limit() const { return m_limit; }

    protected:
        [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

    private:
        int m_limit = 0;
    };

    /** Rows the window shows at most, at the least row height. */
    [[nodiscard]] int screenful() const;
    void begin();
    void restart();
    void frameDrawn();

    FirstRows m_rows;
    QPointer<QAbstractItemModel> m_model;
    QMetaObject::Connection m_resetLink;
    qreal m_rowHeight = 48;
    /** Whether the first rows were counted from the window's height. */
    bool m_begun = false;
    /** Waiting for a frame to raise the limit. */
    PLNextFrame m_frame{*this, [this] { frameDrawn(); }};
};
