// The pool that spreads a vectorised call's points: every point once, several callers at once,
// a caller that finds every thread busy, and a failing run reported to its caller only after
// every run has ended.
#include "core/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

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
