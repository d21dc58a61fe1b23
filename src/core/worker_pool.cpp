#include "core/worker_pool.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <latch>
#include <mutex>
#include <thread>
#include <utility>

#ifdef __linux__
#include <sched.h>
#endif

namespace kelvaris::core {

namespace {
// Runs per thread: points differ in cost (a two-phase point takes longer than a liquid one), so
// a loop cut into a few runs per thread keeps every thread busy to the end.
constexpr std::size_t kRunsPerThread = 4;

// How long a thread keeps looking for work, or the caller for the end of its loop, before it
// sleeps. The calls of one diagram come fractions of a millisecond apart, and waking a sleeping
// thread costs up to a few hundred microseconds (on a virtual machine most of all): more than
// many of those calls take on all threads together. Longer looking gained nothing measurable
// in the diagram tab and costs processor time that a busy machine could use.
constexpr std::chrono::microseconds kLinger{300};

// True once `done` holds, false when kLinger passed first. Gives the processor away between
// looks, so that on a busy machine the looking takes little from the other threads.
template <class Done> bool linger_until(Done&& done) {
    const auto until = std::chrono::steady_clock::now() + kLinger;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::yield();
    }
    return true;
}
} // namespace

// One call of for_each_run. Threads claim runs by number until none is left; the caller waits
// until every claimed run has ended.
struct WorkerPool::Loop {
    Loop(const std::function<void(std::size_t, std::size_t)>& body_, std::size_t n_,
         std::size_t run_length_, std::size_t runs_)
        : body(&body_), n(n_), run_length(run_length_), runs(runs_),
          unended(static_cast<std::ptrdiff_t>(runs_)) {}

    const std::function<void(std::size_t, std::size_t)>* body;
    std::size_t n;
    std::size_t run_length;
    std::size_t runs;
    std::atomic<std::size_t> next{0};
    std::latch unended; // counts the runs down as they end
    std::mutex error_mutex;
    std::exception_ptr error; // the first a run threw; guarded by error_mutex

    // Claims and runs runs until none is left. A thread that comes after the last run was
    // claimed touches nothing but the counter (the body may be gone by then).
    void work() {
        for (std::size_t k = next.fetch_add(1); k < runs; k = next.fetch_add(1)) {
            const std::size_t begin = k * run_length;
            try {
                (*body)(begin, std::min(n, begin + run_length));
            } catch (...) {
                std::lock_guard lock(error_mutex);
                if (!error)
                    error = std::current_exception();
            }
            unended.count_down();
        }
    }

    // Returns once every run has ended, with the first error a run threw (or none). The caller
    // takes the error: the exception then ends on its thread, whichever thread lets go of the
    // loop last.
    std::exception_ptr wait() {
        if (!linger_until([this] { return unended.try_wait(); }))
            unended.wait();
        std::lock_guard lock(error_mutex);
        return std::exchange(error, nullptr);
    }
};

// A pool thread. A caller that finds it idle claims it, hands it the loop and rings its bell.
struct WorkerPool::Helper {
    std::atomic<bool> idle{true};
    std::atomic<std::uint32_t> bell{0};
    std::shared_ptr<Loop> loop; // written by the caller that claimed `idle`, before it rings
    std::thread thread;
};

WorkerPool::WorkerPool(std::size_t threads) {
    for (std::size_t t = 1; t < threads; ++t)
        helpers_.push_back(std::make_unique<Helper>());
    try {
        for (const auto& helper : helpers_)
            helper->thread = std::thread([this, h = helper.get()] { serve(*h); });
    } catch (...) {
        // The system refused a thread: the ones already started end before the pool is gone,
        // since a thread destroyed while joinable ends the program.
        stop_helpers();
        throw;
    }
}

WorkerPool::~WorkerPool() { stop_helpers(); }

void WorkerPool::stop_helpers() {
    stopping_.store(true, std::memory_order_release);
    for (const auto& helper : helpers_) {
        helper->bell.fetch_add(1, std::memory_order_release);
        helper->bell.notify_one();
    }
    for (const auto& helper : helpers_)
        if (helper->thread.joinable())
            helper->thread.join();
}

void WorkerPool::serve(Helper& helper) {
    std::uint32_t heard = 0;
    const auto rung = [&] { return helper.bell.load(std::memory_order_acquire) != heard; };
    for (;;) {
        if (!linger_until(rung))
            while (!rung())
                helper.bell.wait(heard, std::memory_order_acquire);
        heard = helper.bell.load(std::memory_order_acquire);
        if (std::shared_ptr<Loop> loop = std::move(helper.loop)) {
            loop->work();
            loop.reset();
            helper.idle.store(true, std::memory_order_release);
        }
        if (stopping_.load(std::memory_order_acquire))
            return;
    }
}

void WorkerPool::for_each_run(std::size_t n, std::size_t min_run, std::size_t threads,
                              const std::function<void(std::size_t, std::size_t)>& body) {
    if (n == 0)
        return;
    threads = std::clamp<std::size_t>(threads, 1, size());
    const std::size_t shortest = std::max<std::size_t>(min_run, 1);
    const std::size_t wanted = (n + threads * kRunsPerThread - 1) / (threads * kRunsPerThread);
    const std::size_t run_length = std::max(shortest, wanted);
    const std::size_t runs = (n + run_length - 1) / run_length;
    if (runs == 1 || threads == 1) {
        body(0, n);
        return;
    }
    auto loop = std::make_shared<Loop>(body, n, run_length, runs);
    std::size_t helpers = std::min(threads, runs) - 1;
    for (const auto& helper : helpers_) {
        if (helpers == 0)
            break;
        bool idle = true;
        if (!helper->idle.compare_exchange_strong(idle, false, std::memory_order_acq_rel))
            continue; // busy with another caller's loop
        helper->loop = loop;
        helper->bell.fetch_add(1, std::memory_order_release);
        helper->bell.notify_one();
        --helpers;
    }
    loop->work();
    if (const std::exception_ptr error = loop->wait())
        std::rethrow_exception(error);
}

std::size_t machine_threads() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace kelvaris::core
