#pragma once

#include <QtCore/QString>

#include <exception>
#include <functional>
#include <map>
#include <memory>

/** Thrown by a cancelled wait or task; stores end such work quietly. */
class CancelledError : public std::exception
{
public:
    [[nodiscard]] const char *what() const noexcept override { return "cancelled"; }
};

/**
 * A shared cancellation flag with callbacks. Copies share one state: the store that starts
 * work keeps a copy and cancels it; the work checks it and registers callbacks that abort
 * what is running (a network reply, a sleep). Main thread only.
 */
class CancelToken
{
public:
    /** Removes its callback from the token when destroyed. */
    class Registration
    {
    public:
        Registration() = default;
        Registration(Registration &&other) noexcept;
        Registration &operator=(Registration &&other) noexcept;
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;
        ~Registration();

    private:
        friend class CancelToken;
        struct State;
        Registration(std::weak_ptr<State> state, quint64 id);
        void reset();
        std::weak_ptr<State> m_state;
        quint64 m_id = 0;
    };

    CancelToken();

    /** Sets the flag and runs every registered callback once, in registration order. */
    void cancel();
    [[nodiscard]] bool isCancelled() const;
    /** Throws CancelledError when the token is cancelled. */
    void throwIfCancelled() const;

    /** Runs `callback` on cancel; at once (and registers nothing) when already cancelled. */
    [[nodiscard]] Registration onCancel(std::function<void()> callback) const;

private:
    std::shared_ptr<Registration::State> m_state;
};
