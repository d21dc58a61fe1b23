#pragma once
// For tests of what must never wait on a FIFO: opens its writing end after a few seconds unless
// told it is no longer needed, so that a reader stuck in open() waiting for a writer is let go
// and the test fails on its time instead of hanging.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kelvaris::testing {

class FifoRelease {
public:
    explicit FifoRelease(std::string fifo)
        : thread_([this, fifo = std::move(fifo)] {
              const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
              while (!done_ && std::chrono::steady_clock::now() < until)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
#ifndef _WIN32
              if (!done_)
                  if (const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0)
                      ::close(fd);
#endif
          }) {
    }
    ~FifoRelease() {
        done_ = true;
        thread_.join();
    }
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

} // namespace kelvaris::testing
