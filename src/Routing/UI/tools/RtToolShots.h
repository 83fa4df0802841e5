/*
 * An event filter that grabs the window to an image file on a key press. It acts only once the
 * caller has installed it with installEventFilter; other events go on to the base class.
 */
#pragma once

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtQuick/QQuickWindow>

#include <cstdio>

/**
 * For the routing views' hand-run tools: saves the window as "<folder>/<name>-<theme>-<n>.png"
 * on Ctrl+S and prints where it went.
 */
class RtToolShots : public QObject
{
public:
    /* The window is held by reference and must outlive this object. */
    RtToolShots(QQuickWindow &window, QString folder, QString name, QString theme)
        : m_window(window)
        , m_folder(std::move(folder))
        , m_name(std::move(name))
        , m_theme(std::move(theme))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            /* The modifiers must equal Ctrl exactly, so Ctrl+Shift+S passes through. */
            if (key->key() == Qt::Key_S && key->modifiers() == Qt::ControlModifier) {
                /* The number rises before use, so files start at 1, and a failed save still uses
                   one up. */
                const QString file = QStringLiteral("%1/%2-%3-%4.png").arg(m_folder, m_name, m_theme).arg(++m_count);
                std::printf("%s %s\n", m_window.grabWindow().save(file) ? "saved" : "not saved", qPrintable(file));
                std::fflush(stdout);
                /* Returning true ends the event here, so the views never see the shortcut. */
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QQuickWindow &m_window;
    QString m_folder;
    QString m_name;
    QString m_theme;
    int m_count = 0;
};
