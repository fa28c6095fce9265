// workers.h - a few threads that run jobs for one caller, who takes the results back in
// the order in which the jobs were given.
//
// The caller owns each job and whatever it works on, and keeps both alive until
// wait_for_job has returned for it; the pool owns its threads alone and joins them when
// destroyed, after the jobs it was given have run. With no threads (one processor), a
// job runs inside run_job itself. A job must not throw.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class worker_pool_t {
public:
    // `count` threads; 0 runs every job in the caller's thread.
    explicit worker_pool_t(unsigned count);
    ~worker_pool_t();
    worker_pool_t(const worker_pool_t&) = delete;
    worker_pool_t& operator=(const worker_pool_t&) = delete;

    // Runs `job` on the next free thread; `done` becomes true once it has run.
    void run_job(std::function<void()> job, std::atomic<bool>* done);
    // Returns once `done` of a job given to run_job is true.
    void wait_for_job(const std::atomic<bool>* done);
    // Threads that run jobs; 0 when they run in the caller's thread.
    unsigned threads() const { return static_cast<unsigned>(threads_.size()); }

private:
    struct queued_t {
        std::function<void()> job;
        std::atomic<bool>* done;
    };
    void work();

    std::mutex lock_;
    std::condition_variable wake_; // a job was queued, or the pool stops
    std::condition_variable ran_;  // a job has run
    std::deque<queued_t> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// The threads worth starting beside the caller's for work that keeps every processor busy:
// one fewer than the processors, at most `most`.
unsigned spare_processors(unsigned most);
