#pragma once

#include <QtCore/QtGlobal>

#include <functional>

class QQuickItem;

/**
 * Tells an item, on the main thread, that its window has drawn a frame since it asked: a view
 * can then make what it held back in a later main-thread step than its first layout and picture.
 * The item owns one, gives it ItemHasContents and calls `synced()` from its `updatePaintNode`
 * (the scene graph asks every item with contents for its picture, a grab of the window too).
 * An answer counts only for the latest ask: one asked again, or cancelled, drops the earlier.
 */
class PLNextFrame
{
public:
    PLNextFrame(QQuickItem &item, std::function<void()> drawn);

    /** The next frame drawn calls `drawn`, once. */
    void ask();
    void cancel() { m_waiting = false; }
    [[nodiscard]] bool waiting() const { return m_waiting; }
    /** From the item's `updatePaintNode`, on the render thread while the main thread waits. */
    void synced();

private:
    QQuickItem &m_item;
    std::function<void()> m_drawn;
    bool m_waiting = false;
    quint64 m_asked = 0;
};
