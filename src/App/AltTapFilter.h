#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/qqml.h>
#include <QtQuick/QQuickWindow> // complete: a property type

/**
 * Watches a window for the Alt key pressed and released alone (no other key, click or
 * modifier in between), the desktop's way to reach the menu bar, and reports it with
 * `tapped()`. It lets every event through. Main thread.
 */
class AltTapFilter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit AltTapFilter(QObject *parent = nullptr);

    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

Q_SIGNALS:
    void windowChanged();
    void tapped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickWindow> m_window;
    bool m_armed = false;
};
