#pragma once

#include "Core/Clock.h"

#include <QCoro/QCoroTask>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

/** Drives coroutines and virtual time from tests. */
namespace TestAsync {

using namespace std::chrono_literals;

/** Longest real time a test helper waits before it fails the test rather than hang. */
inline constexpr std::chrono::milliseconds kGuard = 20s;

/** Runs the event loop until `done()` holds; false when the real-time guard ran out. */
bool spinUntil(const std::function<bool()> &done, std::chrono::milliseconds guard = kGuard);

/** Runs the event loop briefly, so posted events and queued continuations run. */
void spin();

/**
 * Runs the event loop until `task` ends and returns its value, rethrowing its exception.
 * Virtual time does not move meanwhile: advance the clock from the test to get further.
 */
template<typename T>
T await(QCoro::Task<T> task, std::chrono::milliseconds guard = kGuard)
{
    struct State
    {
        bool done = false;
        std::optional<T> value;
        std::exception_ptr error;
    };
    auto state = std::make_shared<State>();
    [](QCoro::Task<T> inner, std::shared_ptr<State> s) -> QCoro::Task<> {
        try {
            s->value.emplace(co_await std::move(inner));
        } catch (...) {
            s->error = std::current_exception();
        }
        s->done = true;
    }(std::move(task), state);
    if (!spinUntil([&] { return state->done; }, guard))
        throw std::runtime_error("TestAsync::await: the task did not end in time");
    if (state->error)
        std::rethrow_exception(state->error);
    return std::move(*state->value);
}

void await(QCoro::Task<> task, std::chrono::milliseconds guard = kGuard);

/** Runs `task` to its end and returns the error of type E it failed with; throws when it did not. */
template<typename E, typename T>
E awaitFailure(QCoro::Task<T> task, std::chrono::milliseconds guard = kGuard)
{
    try {
        await(std::move(task), guard);
    } catch (const E &error) {
        return error;
    }
    throw std::runtime_error("TestAsync::awaitFailure: the task ended without the expected error");
}

/** What a started task came to: whether it ended, and the error of type E it failed with. */
template<typename E>
struct Outcome
{
    bool done = false;
    std::optional<E> error;
};

/**
 * Starts `task` without waiting for it; the outcome fills in when it ends. An error of
 * another type leaves it not done, so a test waiting for it fails.
 */
template<typename E, typename T>
std::shared_ptr<Outcome<E>> start(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<Outcome<E>>();
    [](QCoro::Task<T> inner, std::shared_ptr<Outcome<E>> o) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (const E &error) {
            o->error = error;
        }
        o->done = true;
    }(std::move(task), outcome);
    return outcome;
}

/**
 * Switches the shared clock to virtual time for the life of the object, then back to real
 * time; use one per test that touches time.
 */
class VirtualTime
{
public:
    explicit VirtualTime(qint64 startEpochMs = Clock::kDefaultVirtualEpochMs);
    ~VirtualTime();
    VirtualTime(const VirtualTime &) = delete;
    VirtualTime &operator=(const VirtualTime &) = delete;

    [[nodiscard]] Clock &clock() { return Clock::shared(); }
    void advance(Clock::Duration by) { Clock::shared().advance(by); }
};

} // namespace TestAsync
