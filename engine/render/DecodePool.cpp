#include "render/DecodePool.h"

#include <pthread.h>
#include <signal.h>

#include "base/Log.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <thread>
#include <utility>

namespace yard {

// ---- jobs

bool PoolJob::claim(int from) { return state_.compare_exchange_strong(from, Running, std::memory_order_acquire); }

void PoolJob::runClaimed() {
    run();
    state_.store(Done, std::memory_order_release);
    state_.notify_all();
}

void PoolJob::finish() {
    if (claim(Queued) || claim(Cancelled)) {
        runClaimed();
        return;
    }
    for (int s = state_.load(std::memory_order_acquire); s != Done; s = state_.load(std::memory_order_acquire))
        state_.wait(s, std::memory_order_acquire);
}

bool PoolJob::cancel() {
    int from = Queued;
    return state_.compare_exchange_strong(from, Cancelled, std::memory_order_relaxed);
}

// ---- the pool

DecodePool& DecodePool::shared() {
    // Never destroyed: workers may still be waiting on it while the process exits.
    static DecodePool* pool = new DecodePool;
    return *pool;
}

DecodePool::DecodePool() {
    unsigned cores = std::thread::hardware_concurrency();
    limit_ = cores < 2 ? 0 : int(std::min(4u, cores - 1));
    // FARM_DECODE_WORKERS=N sets the number of workers; 0 decodes every picture where
    // it is asked for (the ARM64 tests run so: qemu-user 7.2 cannot start a thread).
    if (const char* env = std::getenv("FARM_DECODE_WORKERS"); env && *env) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        if (*end == '\0' && n >= 0 && n <= 64) limit_ = int(n);
        else logWarning("FARM_DECODE_WORKERS=%s: not a number of workers from 0 to 64; %d workers", env, limit_);
    }
    pthread_atfork(&DecodePool::beforeFork, &DecodePool::afterForkParent, &DecodePool::afterForkChild);
}

void DecodePool::setWorkerLimit(int workers) {
    std::lock_guard<std::mutex> lock(mutex_);
    limit_ = std::max(0, workers);
}

int DecodePool::workerCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return workers_;
}

size_t DecodePool::queuedCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void DecodePool::submit(std::shared_ptr<PoolJob> job) {
    if (!job) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (workers_ < limit_) startWorkers();
        if (workers_ > 0) {
            queue_.push_back(std::move(job));
            work_.notify_one();
            return;
        }
    }
    job->finish();  // no workers: done here and now
}

// With the lock held.
void DecodePool::startWorkers() {
    // Workers take no asynchronous signals: those are the main thread's to handle.
    // The ones a thread's own fault raises stay open (blocked, the kernel kills the
    // process for them anyway, and under qemu-user the thread start never returned).
    sigset_t all, old;
    sigfillset(&all);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&all, fault);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    while (workers_ < limit_) {
        pthread_t thread;
        // A plain thread with the pool as its argument: nothing of the worker lives on
        // the heap, so a forked child (which has none of these threads) holds no
        // memory that only their stacks pointed to.
        if (pthread_create(&thread, nullptr, &DecodePool::workerMain, this) != 0) {
            limit_ = workers_;  // as many as the system gives
            break;
        }
        pthread_detach(thread);
        ++workers_;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void* DecodePool::workerMain(void* pool) {
    pthread_setname_np(pthread_self(), "farm-decode");
    static_cast<DecodePool*>(pool)->work();
    return nullptr;
}

void DecodePool::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return !forking_ && !queue_.empty(); });
        std::shared_ptr<PoolJob> job = std::move(queue_.front());
        queue_.pop_front();
        if (!job->claim()) continue;  // a waiter took it, or it was given up
        ++busy_;
        lock.unlock();
        job->runClaimed();
        job.reset();  // may be the last reference: the job's memory goes here
        lock.lock();
        if (--busy_ == 0) idle_.notify_all();
    }
}

// fork() copies only the calling thread. Before it: hold the lock, with no worker
// inside a job (so no job is left half done and no lock half taken in the child).
void DecodePool::beforeFork() {
    DecodePool& p = shared();
    std::unique_lock<std::mutex> lock(p.mutex_);
    p.forking_ = true;
    p.idle_.wait(lock, [&p] { return p.busy_ == 0; });
    lock.release();  // stays locked through the fork
}

void DecodePool::afterForkParent() {
    DecodePool& p = shared();
    p.forking_ = false;
    p.mutex_.unlock();
    p.work_.notify_all();
}

void DecodePool::afterForkChild() {
    DecodePool& p = shared();
    // The parent's workers do not exist here; the waits they were in are forgotten
    // with fresh condition variables, and new workers start on the next job.
    new (&p.work_) std::condition_variable;
    new (&p.idle_) std::condition_variable;
    p.workers_ = 0;
    p.busy_ = 0;
    p.forking_ = false;
    p.mutex_.unlock();
}

}  // namespace yard
