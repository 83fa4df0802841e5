#pragma once

#include "Design/PLNextFrame.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

/**
 * Whether a list may make its rows: only while it shows, and only once the window has drawn a
 * frame since it appeared, so that a view's first layout and picture and the creation of its
 * rows are separate main-thread steps. A list hidden (another tab, the other width's form)
 * makes none. `rows` is the model to give the list (null while closed); `count` the model's
 * rows at any time, so that the list's room is laid out before its rows come. Without a model
 * it holds back whatever binds to `open`, as the analysis column's lower cards.
 *
 * The gate is an item without size in the list's view: it learns that a frame was drawn when
 * the scene graph asks it for its (empty) picture, which a grab of the window does too.
 * Main thread, but for that question.
 */
class PerfRowsGate : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged REQUIRED)
    Q_PROPERTY(QAbstractItemModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(QAbstractItemModel *rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit PerfRowsGate(QQuickItem *parent = nullptr);

    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);
    [[nodiscard]] QAbstractItemModel *model() const { return m_model; }
    void setModel(QAbstractItemModel *model);
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] QAbstractItemModel *rows() const { return m_open ? m_model.data() : nullptr; }
    [[nodiscard]] int count() const { return m_count; }

Q_SIGNALS:
    void shownChanged();
    void modelChanged();
    void openChanged();
    void rowsChanged();
    void countChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    void setOpen(bool open);
    void recount();

    bool m_shown = false;
    bool m_open = false;
    /** Shown, waiting for the next frame: a frame answers only the latest showing. */
    PLNextFrame m_frame{*this, [this] { setOpen(true); }};
    int m_count = 0;
    QPointer<QAbstractItemModel> m_model;
    QList<QMetaObject::Connection> m_modelLinks;
};
