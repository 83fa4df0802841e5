#pragma once

#include <QAnimationDriver>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QWheelEvent>

#include <vector>

namespace TestQuick {

namespace detail {

/**
 * Walks the Qt Quick items under `root`, visual children first and then object children
 * (popups and their contents are only the latter), until `visit` returns true. Most items are
 * both a visual child and a QObject child of their parent: `seen` keeps the walk from entering
 * such a subtree twice, which doubled the work with each level of depth.
 */
template<typename Visit>
bool walkItems(QObject *root, Visit &visit, QSet<const QObject *> &seen)
{
    if (seen.contains(root))
        return false;
    seen.insert(root);
    auto *item = qobject_cast<QQuickItem *>(root);
    if (item && visit(item))
        return true;
    if (item) {
        for (QQuickItem *child : item->childItems()) {
            if (walkItems(child, visit, seen))
                return true;
        }
    }
    for (QObject *child : root->children()) {
        if (walkItems(child, visit, seen))
            return true;
    }
    return false;
}

} // namespace detail

/**
 * The first Qt Quick item named `name` under `root`. With `visibleOnly`, hidden items are
 * passed over, so a test finds the copy that is on screen.
 */
inline QQuickItem *findItem(QObject *root, const QString &name, bool visibleOnly = false)
{
    QQuickItem *found = nullptr;
    auto visit = [&](QQuickItem *item) {
        if (item->objectName() != name || (visibleOnly && !item->isVisible()))
            return false;
        found = item;
        return true;
    };
    QSet<const QObject *> seen;
    detail::walkItems(root, visit, seen);
    return found;
}

/** Every visible Qt Quick item named `name` under `root`, each once, in the order findItem meets them. */
inline std::vector<QQuickItem *> findItems(QObject *root, const QString &name)
{
    std::vector<QQuickItem *> found;
    auto visit = [&](QQuickItem *item) {
        if (item->objectName() == name && item->isVisible())
            found.push_back(item);
        return false;
    };
    QSet<const QObject *> seen;
    detail::walkItems(root, visit, seen);
    return found;
}

/** The shown segment of a segmented picker under `root` whose label reads `label`, or null. */
inline QQuickItem *segment(QObject *root, const QString &label)
{
    for (QQuickItem *text : findItems(root, QStringLiteral("segmentLabel"))) {
        if (text->property("text").toString() == label)
            return text->parentItem();
    }
    return nullptr;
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
