#pragma once

#include <QAnimationDriver>
#include <QQuickItem>

namespace TestQuick {

/**
 * The first Qt Quick item named `name` under `root`, searching visual children and then object
 * children (popups and their contents are only the latter). With `visibleOnly`, hidden items
 * are passed over, so a test finds the copy that is on screen.
 */
inline QQuickItem *findItem(QObject *root, const QString &name, bool visibleOnly = false)
{
    if (root->objectName() == name) {
        auto *item = qobject_cast<QQuickItem *>(root);
        if (!visibleOnly || (item && item->isVisible()))
            return item;
    }
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findItem(child, name, visibleOnly))
                return found;
        }
    }
    for (QObject *child : root->children()) {
        if (QQuickItem *found = findItem(child, name, visibleOnly))
            return found;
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

} // namespace TestQuick
