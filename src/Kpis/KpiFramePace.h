#pragma once

#include "Core/Clock.h"
#include "Kpis/KpiPace.h"

#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickWindow>

#include <chrono>


/**
 * A pace that joins its beats to its window's frames. A change told with later() waits for
 * the window's next frame drawn for another reason (the map's next picture, an animation) and
 * beats just before that frame is prepared, so the figures that follow the pace are drawn in
 * it instead of in a frame of their own: where the window is drawn in software a frame costs
 * as much whatever changed. With no other frame within kLongestWait on the clock, it beats on
 * its own; with no window shown, at once. Main thread.
 */
class KpiFramePace : public KpiPace
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen model's beat.")
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    /** The longest a change waits for a frame drawn for another reason. */
    static constexpr std::chrono::milliseconds kLongestWait{300};

    explicit KpiFramePace(QObject *parent = nullptr, Clock &clock = Clock::shared());
    ~KpiFramePace() override;

    /** The window whose frames the beats join. */
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    /** A change to show: beats before the window's next frame, or once kLongestWait has passed. */
    void later();

Q_SIGNALS:
    void windowChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void beatNow();

    Clock &m_clock;
    QPointer<QQuickWindow> m_window;
    bool m_waiting = false;
    Clock::TimerId m_timer = 0;
};
