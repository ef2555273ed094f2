#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

// Ends the test program as a failure when the scope it guards is not left in
// time: a call that would block for ever (an open that waits for a writer, a
// read that never ends) fails the run instead of leaving the suite stuck.
class HangGuard {
public:
    explicit HangGuard(std::string what, std::chrono::seconds limit = std::chrono::seconds(30))
        : what_(std::move(what)), limit_(limit), watcher_([this] { watch(); })
    {
    }
    ~HangGuard()
    {
        {
            const std::lock_guard lock(mutex_);
            left_ = true;
        }
        wake_.notify_one();
        watcher_.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, limit_, [this] { return left_; }))
            return;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "%s%s%s did not return within %lld s\n", test ? test->name() : "",
                     test ? ": " : "", what_.c_str(), static_cast<long long>(limit_.count()));
        std::fflush(stderr);
        std::_Exit(1);
    }

    const std::string what_;
    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool left_ = false;
    std::thread watcher_;  // last: starts once the rest is there
};
