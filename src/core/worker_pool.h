#pragma once
// A fixed set of threads that share out the runs of one loop. The caller's thread works too and
// the call returns only when every run has ended, so to its caller the loop is synchronous.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace kelvaris::core {

class WorkerPool {
public:
    // `threads` counts the caller's own thread: a pool of 1 starts none. Throws
    // std::system_error when the system refuses a thread; those started already have ended.
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t size() const { return helpers_.size() + 1; }

    // Calls body(begin, end) for runs that cover [0, n) once each, every run at least
    // `min_run` long (the last may be shorter), on at most `threads` threads of which the
    // caller's is one. Returns when every run has ended; the first exception a run threw is
    // then rethrown. Several callers may share the pool at once: each gets the threads that
    // are free when it comes, and its own thread always works on its loop.
    void for_each_run(std::size_t n, std::size_t min_run, std::size_t threads,
                      const std::function<void(std::size_t, std::size_t)>& body);

private:
    struct Loop;
    struct Helper;
    void serve(Helper& helper);
    // Tells every started thread to end and waits for it.
    void stop_helpers();

    std::vector<std::unique_ptr<Helper>> helpers_;
    std::atomic<bool> stopping_{false};
};

// Threads this machine gives the process: the processors it may run on (so `taskset` counts),
// at least 1.
std::size_t machine_threads();

} // namespace kelvaris::core
