#pragma once

#include "Core/Clock.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

/**
 * The hold that raises a man-overboard alert: one second held still (within 30 points of where
 * it went down) calls the trigger once; an earlier release shows the hint for 3.5 s. The same
 * rule for the mouse, a finger and the keyboard (key down is a press, key up a release). Runs on
 * the clock, so a hold lasts one second of the clock's time. Main thread.
 */
class MobHold : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the MOB button's model")
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool hint READ hint NOTIFY hintChanged)

public:
    static constexpr qint64 kHoldMs = 1000;
    static constexpr qint64 kStepMs = 16;
    static constexpr qint64 kHintMs = 3500;
    static constexpr double kSlideLimit = 30;

    struct Services
    {
        Clock *clock = nullptr;
        std::function<bool()> disabled;
        std::function<void()> trigger;
    };

    explicit MobHold(Services services, QObject *parent = nullptr);
    ~MobHold() override;

    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] bool hint() const { return m_hint; }
    [[nodiscard]] bool holding() const { return m_step != 0; }

    /** Touch or key down. */
    Q_INVOKABLE void press() { move(0, 0); }
    /** The pointer's translation from where it went down. */
    Q_INVOKABLE void move(double dx, double dy);
    /** Touch or key up. */
    Q_INVOKABLE void release();
    /** Stops a hold without the hint (the control went away). */
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void progressChanged();
    void hintChanged();

private:
    void begin();
    void advance();
    void setProgress(double progress);
    void setHint(bool hint);

    Services m_services;
    Clock &m_clock;
    double m_progress = 0;
    bool m_hint = false;
    qint64 m_startMs = 0;
    Clock::TimerId m_step = 0;
};
