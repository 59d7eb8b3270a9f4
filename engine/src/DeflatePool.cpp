// Kept compression threads: a call hands them its tasks through one shared counter and waits until the
// threads that took part have left.
#include "DeflatePool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace engine::deflatepool {

namespace {

// One thread's deflate state, made once (about 270 KB) and reset per task.
struct Stream {
    z_stream z{};
    bool ok = false;
    Stream() { ok = deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Stream() {
        if (ok) deflateEnd(&z);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
};

Stream& callerStream() {
    static thread_local Stream s;
    if (!s.ok) throw std::bad_alloc();
    return s;
}

struct Job {
    size_t count;
    const std::function<void(size_t, z_stream&)>* task;
    std::atomic<size_t> next{0};
};

// Takes and runs tasks until none is left.
void work(Job& job, Stream& s) {
    for (size_t i; (i = job.next.fetch_add(1, std::memory_order_relaxed)) < job.count;) {
        deflateReset(&s.z);
        (*job.task)(i, s.z);
    }
}

int defaultHelpers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : int(std::min(3u, cores - 1));
}

std::atomic<int> g_helpers{defaultHelpers()};

class Pool {
public:
    // Never destroyed: its threads may still be waiting when the process exits.
    static Pool& get() {
        static Pool* pool = new Pool;
        return *pool;
    }

    // Runs `job` with up to `want` helpers; false (nothing run) when the threads are busy with another call
    // or belong to the process this one was forked from.
    bool tryRun(Job& job, size_t want, Stream& own) {
        if (::getpid() != pid_) return false;
        std::unique_lock<std::mutex> busy(runMutex_, std::try_to_lock);
        if (!busy.owns_lock()) return false;
        {
            std::lock_guard<std::mutex> lock(m_);
            try {
                while (threads_ < want) {
                    std::thread(&Pool::loop, this).detach();
                    ++threads_;
                }
            } catch (const std::system_error&) {
                // No more threads to be had: the ones made so far help.
            }
            job_ = &job;
            seats_ = std::min(want, threads_);
            ++generation_;
        }
        wake_.notify_all();
        work(job, own);
        std::unique_lock<std::mutex> lock(m_);
        job_ = nullptr; // every task is taken; a helper waking now has nothing to join
        done_.wait(lock, [this] { return inside_ == 0; });
        return true;
    }

private:
    void loop() {
        Stream s;
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            if (!job_ || seats_ == 0 || !s.ok) continue;
            --seats_;
            ++inside_;
            Job* job = job_;
            lock.unlock();
            work(*job, s);
            lock.lock();
            if (--inside_ == 0) done_.notify_all();
        }
    }

    const pid_t pid_ = ::getpid();
    std::mutex runMutex_; // one call at a time
    std::mutex m_;        // guards what follows
    std::condition_variable wake_, done_;
    Job* job_ = nullptr;
    size_t threads_ = 0, seats_ = 0, inside_ = 0;
    uint64_t generation_ = 0;
};

} // namespace

void run(size_t count, const std::function<void(size_t, z_stream&)>& task) {
    Stream& own = callerStream();
    Job job{count, &task};
    const size_t want = count > 1 ? std::min(size_t(std::max(0, helpers())), count - 1) : 0;
    if (want > 0 && Pool::get().tryRun(job, want, own)) return;
    work(job, own);
}

size_t bound(size_t bytes) {
    // zlib's bound for a finished stream, and room for the empty stored block a sync flush adds.
    return deflateBound(&callerStream().z, uLong(bytes)) + 16;
}

void setHelpers(int helpers) { g_helpers.store(std::max(0, helpers), std::memory_order_relaxed); }

int helpers() { return g_helpers.load(std::memory_order_relaxed); }

} // namespace engine::deflatepool
