#pragma once

#include <QAnimationDriver>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QWheelEvent>

#include <utility>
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

/**
 * A form walked by the keyboard alone, as a user does it: the entry boxes (Design's
 * `ZoneTextField`, or a type made of it) found by type, keys sent to the window, and rounds of
 * the Tab chain. The boxes are told apart by their objectName.
 */
class KeyWalk
{
public:
    explicit KeyWalk(QQuickWindow *window)
        : m_window(window)
    {
    }

    /** Whether the item is an entry box. */
    static bool isBox(const QQuickItem *item)
    {
        for (const QMetaObject *type = item->metaObject(); type; type = type->superClass()) {
            if (QByteArray(type->className()).startsWith("ZoneTextField"))
                return true;
        }
        return false;
    }
    /** The entry box an item belongs to (itself, or the box whose input it is), or nullptr. */
    static QQuickItem *boxOf(QQuickItem *item)
    {
        for (QQuickItem *at = item; at; at = at->parentItem()) {
            if (isBox(at))
                return at;
        }
        return nullptr;
    }
    /** The objectNames of the visible entry boxes under `root`. */
    static QSet<QString> boxesUnder(QQuickItem *root)
    {
        QSet<QString> names;
        collect(root, names);
        return names;
    }

    [[nodiscard]] QQuickItem *focused() const { return m_window->activeFocusItem(); }
    /** The objectName of the entry box holding the keys, or "" when none does. */
    [[nodiscard]] QString focusedBox() const
    {
        QQuickItem *box = boxOf(focused());
        return box ? box->objectName() : QString();
    }
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
        QGuiApplication::sendEvent(m_window, &press);
        QGuiApplication::sendEvent(m_window, &release);
        QCoreApplication::processEvents();
    }
    /** Types `text` key by key, as the keyboard sends it (accents included). */
    void type(const QString &text)
    {
        for (const QChar c : text) {
            const int code = c == u' '                                                ? int(Qt::Key_Space)
                           : c.isDigit() || (c.unicode() < 128 && c.isLetter()) ? int(c.toUpper().unicode())
                           : c == u','                                                ? int(Qt::Key_Comma)
                           : c == u'.'                                                ? int(Qt::Key_Period)
                           : c == u'-'                                                ? int(Qt::Key_Minus)
                                                                                      : int(Qt::Key_unknown);
            key(code, Qt::NoModifier, QString(c));
        }
    }
    /** Presses Tab (or Shift+Tab) until the box `name` holds the keys; false after `most` presses. */
    bool tabTo(const QString &name, bool forward = true, int most = 60)
    {
        for (int i = 0; i < most; ++i) {
            if (focusedBox() == name)
                return true;
            key(forward ? Qt::Key_Tab : Qt::Key_Backtab);
        }
        return focusedBox() == name;
    }
    /** Presses Tab until the item named `name` holds the keys; false after `most` presses. */
    bool tabToItem(const QString &name, int most = 60)
    {
        for (int i = 0; i < most; ++i) {
            if (focused() && focused()->objectName() == name)
                return true;
            key(Qt::Key_Tab);
        }
        return focused() && focused()->objectName() == name;
    }
    /**
     * One round of the Tab chain from where the keys are, by Tab or Shift+Tab: the boxes it met,
     * in order, and whether it came back to the item it started from.
     */
    [[nodiscard]] std::pair<std::vector<QString>, bool> round(bool forward, int most = 200)
    {
        std::vector<QString> met;
        QQuickItem *start = focused();
        for (int i = 0; i < most; ++i) {
            key(forward ? Qt::Key_Tab : Qt::Key_Backtab);
            const QString box = focusedBox();
            if (!box.isEmpty() && (met.empty() || met.back() != box))
                met.push_back(box);
            if (focused() == start)
                return {met, true};
        }
        return {met, false};
    }

private:
    static void collect(QQuickItem *root, QSet<QString> &names)
    {
        if (!root->isVisible())
            return;
        if (isBox(root)) {
            names.insert(root->objectName());
            return;
        }
        for (QQuickItem *child : root->childItems())
            collect(child, names);
    }

    QQuickWindow *m_window;
};

} // namespace TestQuick
