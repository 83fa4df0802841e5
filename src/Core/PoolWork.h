#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QThreadPool>

#include <exception>
#include <type_traits>
#include <utility>
#include <variant>

/** Blocking work handed to the thread pool and its outcome taken back by the awaiting task. */
namespace PoolWork {

/**
 * Starts `work` on `pool` (the global pool when none) and gives its future, for work nobody
 * awaits here (freeing a large value, removing files) or a runner that hands futures out. An
 * exception `work` throws reaches whoever reads the future as QUnhandledException: work whose
 * errors matter goes through run().
 */
template<typename Work>
QFuture<std::invoke_result_t<Work &>> start(Work work, QThreadPool *pool = nullptr)
{
    return QtConcurrent::run(pool ? pool : QThreadPool::globalInstance(), std::move(work));
}

/**
 * Runs `work` on `pool` (the global pool when none) and ends with its result on the thread that
 * awaits, which goes on meanwhile; an exception `work` throws is thrown there instead. `work`
 * holds copies only: the caller may be gone before it ends. Keep the task in a local before
 * awaiting it (`QCoro::Task<T> reading = PoolWork::run(…); T value = co_await std::move(reading);`).
 */
template<typename Work>
QCoro::Task<std::invoke_result_t<Work &>> run(Work work, QThreadPool *pool = nullptr)
{
    using Result = std::invoke_result_t<Work &>;
    constexpr bool kVoid = std::is_void_v<Result>;
    using Value = std::conditional_t<kVoid, std::monostate, Result>;
    using Outcome = std::variant<Value, std::exception_ptr>;
    QFuture<Outcome> running = start(
        [work = std::move(work)]() mutable -> Outcome {
            try {
                if constexpr (kVoid) {
                    work();
                    return Outcome(std::in_place_index<0>);
                } else {
                    return Outcome(std::in_place_index<0>, work());
                }
            } catch (...) {
                return Outcome(std::in_place_index<1>, std::current_exception());
            }
        },
        pool);
    Outcome outcome = co_await running;
    if (outcome.index() == 1)
        std::rethrow_exception(std::get<1>(outcome));
    if constexpr (!kVoid)
        co_return std::get<0>(std::move(outcome));
}

} // namespace PoolWork
