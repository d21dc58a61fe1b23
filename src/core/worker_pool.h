#pragma once
// A fixed set of threads that share out the runs of one loop. The caller's thread works too and
// the call returns only when every run has ended, so to its caller the loop is synchronous.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvaris::core {

class WorkerPool {
public:
    // `threads` counts the caller's own thread: a pool of 1 starts none.
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t size() const { return threads_.size() + 1; }

    // Calls body(begin, end) for runs that cover [0, n) once each, every run at least
    // `min_run` long (the last may be shorter), on at most `threads` threads of which the
    // caller's is one. Returns when every run has ended; the first exception a run threw is
    // then rethrown. Several callers may share the pool at once.
    void for_each_run(std::size_t n, std::size_t min_run, std::size_t threads,
                      const std::function<void(std::size_t, std::size_t)>& body);

private:
    struct Loop;
    void serve();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Loop>> helpers_wanted_; // one entry per helper a loop asks for
    std::size_t sleeping_ = 0;                         // threads waiting on wake_
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// Threads this machine gives the process: the processors it may run on (so `taskset` counts),
// at least 1.
std::size_t machine_threads();

} // namespace kelvaris::core
