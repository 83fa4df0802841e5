#pragma once

#include "Performance/PerfSessionState.h"

#include <QtCore/QPointer>
#include <QtQuick/QQuickPaintedItem>

#include <vector>

/**
 * A painted picture of the performance views: it paints again when the theme changes and,
 * through `follow`, when the parts of its session that it draws change, never for the others.
 * It counts its paints so that a test can tell. Main thread.
 */
class PerfPaintedItem : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(PerfSessionState *session READ session WRITE setSession NOTIFY sessionChanged)

public:
    /** Signals of the session, each a part of it that a picture may draw. */
    using Parts = std::vector<void (PerfSessionState::*)()>;

    explicit PerfPaintedItem(QQuickItem *parent = nullptr);

    [[nodiscard]] PerfSessionState *session() const { return m_session; }
    void setSession(PerfSessionState *session);
    /** How many times the item has painted. */
    [[nodiscard]] int paintCount() const { return m_paints; }

    void paint(QPainter *painter) final;

Q_SIGNALS:
    void sessionChanged();

protected:
    /** The session's signals that change this picture. */
    [[nodiscard]] virtual Parts drawnParts() const = 0;
    virtual void draw(QPainter &painter) = 0;

private:
    QPointer<PerfSessionState> m_session;
    QList<QMetaObject::Connection> m_followed;
    int m_paints = 0;
};
