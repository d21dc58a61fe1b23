// The pool that spreads a vectorised call's points: every point once, several callers at once,
// a caller that finds every thread busy, and a failing run reported to its caller only after
// every run has ended; then the same under load: close calls, a nested call, failing callers at
// once, a pool ended right after use, a pool of one and a thread the system refuses.
#include "core/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

using kelvaris::core::WorkerPool;

TEST(WorkerPool, EveryIndexRunsOnceAlsoWithSeveralCallersAtOnce) {
    WorkerPool pool(6);
    std::vector<std::thread> callers;
    std::atomic<int> wrong = 0;
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&, c] {
            for (std::size_t n : std::vector<std::size_t>{1, 7, 64, 1000 + std::size_t(c)}) {
                std::vector<std::atomic<int>> seen(n);
                pool.for_each_run(n, 4, 6, [&](std::size_t begin, std::size_t end) {
                    if (begin >= end || end > n)
                        ++wrong;
                    for (std::size_t i = begin; i < end; ++i)
                        ++seen[i];
                });
                for (const auto& s : seen)
                    wrong += s != 1;
            }
        });
    for (std::thread& t : callers)
        t.join();
    EXPECT_EQ(wrong, 0);
}

TEST(WorkerPool, AFailingRunReachesTheCallerAfterEveryRunEnded) {
    WorkerPool pool(4);
    std::atomic<std::size_t> ended = 0, failed = 0;
    EXPECT_THROW(pool.for_each_run(400, 4, 4,
                                   [&](std::size_t begin, std::size_t end) {
                                       if (begin == 0) {
                                           failed = end;
                                           throw std::runtime_error("refused");
                                       }
                                       ended += end - begin;
                                   }),
                 std::runtime_error);
    EXPECT_EQ(ended + failed, 400u); // every other run ran to its end
}

TEST(WorkerPool, ACallerFindingEveryThreadBusyRunsItsLoopOnItsOwnThread) {
    WorkerPool pool(3);
    std::atomic<bool> release = false;
    std::atomic<int> holding = 0;
    // The first caller's runs hold both pool threads (and its own) until released.
    std::thread first([&] {
        pool.for_each_run(3, 1, 3, [&](std::size_t, std::size_t) {
            ++holding;
            while (!release)
                std::this_thread::yield();
        });
    });
    while (holding < 3)
        std::this_thread::yield();
    std::vector<int> seen(100, 0);
    pool.for_each_run(seen.size(), 1, 3, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            ++seen[i];
    });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 100);
    release = true;
    first.join();
}

namespace {

// Runs `n` indices on `pool` and tells whether each ran exactly once.
bool each_once(WorkerPool& pool, std::size_t n, std::size_t min_run = 1) {
    std::vector<std::atomic<int>> seen(n);
    pool.for_each_run(n, min_run, pool.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            ++seen[i];
    });
    return std::all_of(seen.begin(), seen.end(), [](const auto& s) { return s == 1; });
}

} // namespace

// Calls that follow each other closely: each finds the threads still looking for work after the
// last one and hands its loop to them directly.
TEST(WorkerPoolStress, BackToBackCallsHandTheLoopToIdleThreads) {
    WorkerPool pool(8);
    std::size_t wrong = 0;
    for (int call = 0; call < 3000; ++call)
        wrong += !each_once(pool, 16 + static_cast<std::size_t>(call % 50));
    EXPECT_EQ(wrong, 0u);
}

// A run that calls the pool itself (as a vectorised call inside a parallel one would) finds the
// threads that are free, or none, and still covers its own loop.
TEST(WorkerPoolStress, ANestedCallCoversBothLoops) {
    WorkerPool pool(4);
    std::vector<std::atomic<int>> outer(40);
    std::atomic<int> inner_wrong = 0;
    pool.for_each_run(outer.size(), 1, 4, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            ++outer[i];
            inner_wrong += !each_once(pool, 30);
        }
    });
    EXPECT_TRUE(std::all_of(outer.begin(), outer.end(), [](const auto& s) { return s == 1; }));
    EXPECT_EQ(inner_wrong, 0);
}

// Several callers whose runs throw at once: each gets an error of its own loop, after its every
// run has ended, and the pool serves the next call.
TEST(WorkerPoolStress, ErrorsOfSeveralCallersAtOnceReachTheirOwnCaller) {
    WorkerPool pool(6);
    std::atomic<int> wrong = 0;
    std::vector<std::thread> callers;
    for (int c = 0; c < 6; ++c)
        callers.emplace_back([&, c] {
            for (int round = 0; round < 50; ++round) {
                const std::string mine = std::to_string(c);
                std::atomic<std::size_t> ended = 0;
                try {
                    pool.for_each_run(120, 1, 6, [&](std::size_t begin, std::size_t end) {
                        ended += end - begin;
                        if (begin % 3 == 0)
                            throw std::runtime_error(mine);
                    });
                    ++wrong;
                } catch (const std::runtime_error& e) {
                    wrong += e.what() != mine || ended != 120;
                }
            }
        });
    for (std::thread& t : callers)
        t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(each_once(pool, 100));
}

// A pool ended right after its loop, while its threads still look for more work.
TEST(WorkerPoolStress, APoolDestroyedRightAfterUseEndsItsThreads) {
    std::size_t wrong = 0;
    for (int k = 0; k < 300; ++k) {
        WorkerPool pool(4);
        wrong += !each_once(pool, 64);
    }
    EXPECT_EQ(wrong, 0u);
}

// A pool of one starts no thread: every run is the caller's, whatever number of threads is asked.
TEST(WorkerPoolStress, APoolOfOneRunsEverythingOnTheCallersThread) {
    WorkerPool pool(1);
    EXPECT_EQ(pool.size(), 1u);
    std::vector<std::thread::id> ran;
    pool.for_each_run(1000, 1, 16,
                      [&](std::size_t, std::size_t) { ran.push_back(std::this_thread::get_id()); });
    EXPECT_EQ(ran, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_TRUE(each_once(pool, 50));
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The system refuses a thread halfway through the pool's start (too little address space for
// their stacks): the pool's constructor raises it, and the threads it had started end with it
// rather than ending the program.
TEST(WorkerPoolStress, AThreadTheSystemRefusesEndsTheStartedOnes) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    ASSERT_GT(pages, 0);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
    rlimit tight = before;
    // Room for a few 8 MB stacks above what the process uses now, not for 64.
    tight.rlim_cur =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (40u << 20);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
    bool refused = false;
    try {
        WorkerPool pool(64);
    } catch (const std::system_error&) {
        refused = true;
    } catch (const std::bad_alloc&) { // the thread's own state, refused before the thread
        refused = true;
    }
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &before), 0);
    EXPECT_TRUE(refused);
    WorkerPool after(4);
    EXPECT_TRUE(each_once(after, 100));
}
#endif
