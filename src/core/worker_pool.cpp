#include "core/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <exception>

#ifdef __linux__
#include <sched.h>
#endif

namespace kelvaris::core {

namespace {
// Runs per thread: points differ in cost (a two-phase point takes longer than a liquid one), so
// a loop cut into a few runs per thread keeps every thread busy to the end.
constexpr std::size_t kRunsPerThread = 4;
} // namespace

// One call of for_each_run. Threads claim runs by number until none is left; the caller waits
// until every claimed run has ended.
struct WorkerPool::Loop {
    const std::function<void(std::size_t, std::size_t)>* body;
    std::size_t n;
    std::size_t run_length;
    std::size_t runs;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> ended{0};
    std::mutex mutex;
    std::condition_variable all_ended;
    std::exception_ptr error;

    // Claims and runs runs until none is left. A thread that comes after the last run was
    // claimed touches nothing but the counter (the body may be gone by then).
    void work() {
        for (std::size_t k = next.fetch_add(1); k < runs; k = next.fetch_add(1)) {
            const std::size_t begin = k * run_length;
            try {
                (*body)(begin, std::min(n, begin + run_length));
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!error)
                    error = std::current_exception();
            }
            if (ended.fetch_add(1) + 1 == runs) {
                std::lock_guard lock(mutex);
                all_ended.notify_all();
            }
        }
    }
};

WorkerPool::WorkerPool(std::size_t threads) {
    for (std::size_t t = 1; t < threads; ++t)
        threads_.emplace_back([this] { serve(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void WorkerPool::serve() {
    for (;;) {
        std::shared_ptr<Loop> loop;
        {
            std::unique_lock lock(mutex_);
            ++sleeping_;
            wake_.wait(lock, [this] { return stopping_ || !helpers_wanted_.empty(); });
            --sleeping_;
            if (stopping_)
                return;
            loop = std::move(helpers_wanted_.front());
            helpers_wanted_.pop_front();
        }
        loop->work();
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
    auto loop = std::make_shared<Loop>();
    loop->body = &body;
    loop->n = n;
    loop->run_length = run_length;
    loop->runs = runs;
    const std::size_t helpers = std::min(threads, runs) - 1;
    std::size_t sleeping = 0;
    {
        std::lock_guard lock(mutex_);
        helpers_wanted_.insert(helpers_wanted_.end(), helpers, loop);
        sleeping = sleeping_;
    }
    // One wake-up for all when the loop wants every sleeping thread.
    if (helpers >= sleeping)
        wake_.notify_all();
    else
        for (std::size_t h = 0; h < helpers; ++h)
            wake_.notify_one();
    loop->work();
    {
        std::unique_lock lock(loop->mutex);
        loop->all_ended.wait(lock, [&] { return loop->ended.load() == runs; });
    }
    if (loop->error)
        std::rethrow_exception(loop->error);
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
