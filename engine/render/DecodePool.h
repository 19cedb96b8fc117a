// A small pool of worker threads for self-contained work (decoding pictures): jobs are
// queued, and whoever needs a job's result first gets it done. A job nobody has
// started yet is claimed and run by the thread that waits for it, so waiting never
// depends on a worker being free; a job a worker has started is waited for.
//
// Workers start on the first job (min(4, cores - 1) of them; with fewer than two cores
// every job runs where it is submitted). They never log and touch nothing but the job.
// The pool survives fork(): the fork waits until no worker is inside a job, and the
// child starts workers of its own when it next needs them; jobs still queued are
// claimed by whoever waits for them.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace yard {

class PoolJob {
public:
    virtual ~PoolJob() = default;
    // Returns once the job is done: run here if nobody has started it, else waited for.
    void finish();
    // Whether the work is done (then its results may be read).
    bool isDone() const { return state_.load(std::memory_order_acquire) == Done; }
    // Gives up a job nobody has started: it is never run (a worker skips it). False
    // once it has been started; finish() still runs a given-up job.
    bool cancel();

protected:
    // The work itself, on any thread: it must not log or touch anything shared.
    virtual void run() = 0;

private:
    friend class DecodePool;
    enum : int { Queued, Running, Done, Cancelled };
    // Takes the job for the calling thread; false when another thread has it or it is done.
    bool claim(int from = Queued);
    void runClaimed();
    std::atomic<int> state_{Queued};
};

class DecodePool {
public:
    static DecodePool& shared();

    // Queues the job for the workers (starting them on first use), or runs it at once
    // when the pool has no workers.
    void submit(std::shared_ptr<PoolJob> job);
    // The number of workers the pool starts: min(4, cores - 1) unless set. 0 runs every
    // job where it is submitted. Workers already running stay.
    int workerLimit() const { return limit_; }
    void setWorkerLimit(int workers);
    // Workers running in this process.
    int workerCount() const;
    // Jobs queued and not yet taken by a worker (some may have been claimed by waiters).
    size_t queuedCount() const;

private:
    DecodePool();
    ~DecodePool() = delete;  // lives to the end of the process, as its workers do
    static void* workerMain(void* pool);
    void work();
    void startWorkers();
    static void beforeFork();
    static void afterForkParent();
    static void afterForkChild();

    mutable std::mutex mutex_;
    std::condition_variable work_;  // a job was queued, or a fork has ended
    std::condition_variable idle_;  // a worker left a job
    std::deque<std::shared_ptr<PoolJob>> queue_;
    int limit_ = 0;
    int workers_ = 0;
    int busy_ = 0;          // workers inside a job
    bool forking_ = false;  // workers take no job while a fork waits
};

}  // namespace yard
