#pragma once

#include <QAnimationDriver>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QWheelEvent>

#include <functional>
#include <vector>

namespace TestQuick {

namespace detail {

/**
 * Most items are both a visual child and a QObject child of their parent: `seen` keeps the
 * search from walking such a subtree twice at each level, which doubled the work with each
 * level of depth. A subtree met again held no match the first time: skipping it changes no result.
 */
inline QQuickItem *findItemOnce(QObject *root, const QString &name, bool visibleOnly, QSet<const QObject *> &seen)
{
    if (seen.contains(root))
        return nullptr;
    seen.insert(root);
    if (root->objectName() == name) {
        auto *item = qobject_cast<QQuickItem *>(root);
        if (!visibleOnly || (item && item->isVisible()))
            return item;
    }
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findItemOnce(child, name, visibleOnly, seen))
                return found;
        }
    }
    for (QObject *child : root->children()) {
        if (QQuickItem *found = findItemOnce(child, name, visibleOnly, seen))
            return found;
    }
    return nullptr;
}

} // namespace detail

/**
 * The first Qt Quick item named `name` under `root`, searching visual children and then object
 * children (popups and their contents are only the latter). With `visibleOnly`, hidden items
 * are passed over, so a test finds the copy that is on screen.
 */
inline QQuickItem *findItem(QObject *root, const QString &name, bool visibleOnly = false)
{
    QSet<const QObject *> seen;
    return detail::findItemOnce(root, name, visibleOnly, seen);
}

/** Every visible Qt Quick item named `name` under `root`, each once, in the order findItem meets them. */
inline std::vector<QQuickItem *> findItems(QObject *root, const QString &name)
{
    std::vector<QQuickItem *> found;
    QSet<const QObject *> seen;
    std::function<void(QObject *)> walk = [&](QObject *object) {
        if (seen.contains(object))
            return;
        seen.insert(object);
        auto *item = qobject_cast<QQuickItem *>(object);
        if (item && item->objectName() == name && item->isVisible())
            found.push_back(item);
        if (item) {
            for (QQuickItem *child : item->childItems())
                walk(child);
        }
        for (QObject *child : object->children())
            walk(child);
    };
    walk(root);
    return found;
}

/** Drives Qt Quick animations by hand, so pictures never catch one half-way and no test waits for real time. */
class SteppedAnimationDriver : public QAnimationDriver
{
public:
    void step(qint64 ms)
    {
        m_elapsed += ms;
        advance();
    }
    [[nodiscard]] qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
};

/** One notch of a mouse wheel at `scenePos` of `window`, away from the user (up) or towards (down). */
inline void wheel(QQuickWindow *window, QPointF scenePos, bool up)
{
    const QPoint delta(0, up ? 120 : -120);
    QWheelEvent event(scenePos, window->mapToGlobal(scenePos), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // a Flickable times its wheel scrolling by the events' stamps: each notch comes later
    static ulong stamp = 0;
    stamp += 500;
    event.setTimestamp(stamp);
    QGuiApplication::sendEvent(window, &event);
}

} // namespace TestQuick
