// The worker threads of the rewrite; see workers.h.
#include "workers.h"

#include <algorithm>
#include <utility>

// threads_ is the last member declared, so the lock, the conditions and the queue exist before the
// first thread enters work(). A count of 0 leaves the vector empty, which is what run_job tests.
worker_pool_t::worker_pool_t(unsigned count) {
    threads_.reserve(count);
    for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
}

// Setting the flag under the lock keeps a worker from missing it between its test and its sleep.
worker_pool_t::~worker_pool_t() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void worker_pool_t::run_job(std::function<void()> job, std::atomic<bool>* done) {
    // The flag is already true when this returns, so wait_for_job takes its early exit and never
    // sleeps.
    if (threads_.empty()) {
        job();
        done->store(true, std::memory_order_release);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.push_back({std::move(job), done});
    }
    wake_.notify_one();
}

void worker_pool_t::wait_for_job(const std::atomic<bool>* done) {
    // This acquire pairs with the release store after the job, so the caller sees whatever the job
    // wrote.
    if (done->load(std::memory_order_acquire)) return;
    std::unique_lock<std::mutex> hold(lock_);
    ran_.wait(hold, [done] { return done->load(std::memory_order_acquire); });
}

void worker_pool_t::work() {
    for (;;) {
        queued_t next;
        {
            std::unique_lock<std::mutex> hold(lock_);
            wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return; // stopping, and every job has run
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs without the lock, so other workers can take jobs and the caller can queue more
        // meanwhile.
        next.job();
        {
            // Set under the lock, so that a waiter between its test and its sleep misses
            // no wake-up.
            std::lock_guard<std::mutex> hold(lock_);
            next.done->store(true, std::memory_order_release);
        }
        // The flag's owner may already have destroyed it by now, so nothing here touches next.done
        // again.
        ran_.notify_all();
    }
}

unsigned spare_processors(unsigned most) {
    // The library may return 0 when the number is unknown, which gives no threads, as one
    // processor does. With 8 processors and a limit of 4, min(7, 4) gives 4.
    const unsigned processors = std::thread::hardware_concurrency();
    return processors > 1 ? std::min(processors - 1, most) : 0;
}
