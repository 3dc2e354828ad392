/*
 * Splits n items into c chunks and runs them on the calling thread together with a pool of waiting
 * threads. run publishes a job under m_, wakes the pool and joins in through work, where threads
 * claim chunks from the atomic next_. The job's generation sits in the upper half of next_, so a
 * thread that wakes late can't take chunks of a newer job.
 */
#include "engine/physics/workers.h"

#include <cstdlib>

namespace engine::physics {
namespace {

int threads_wanted() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;  // no threads in this build
#else
    // More threads than this rarely pay for a phone-sized step.
    constexpr int kDefault = 8;
    if (const char* env = std::getenv("ZEDFRONT_PHYSICS_WORKERS")) {
        const int n = std::atoi(env);
        if (n >= 1) return std::min(n, Workers::kMax);
    }
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1.
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(hw, 1, kDefault);
#endif
}

// Chunk k ends where k + 1 begins: 10 items in 4 chunks start at 0, 2, 5 and 7 and end at 10. The
// product is widened so it can't overflow int.
int chunk_begin(int n, int c, int k) {
    return static_cast<int>(static_cast<long long>(n) * k / c);
}

}  // namespace

Workers& Workers::shared() {
    static Workers pool(threads_wanted());
    return pool;
}

Workers::Workers(int threads) : size_(std::clamp(threads, 1, kMax)) {}

Workers::~Workers() {
    {
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

// Threads start with the first job that needs them, so worlds too small to split never make any.
void Workers::start() {
    started_ = true;
    threads_.reserve(static_cast<std::size_t>(size_ - 1));
    for (int i = 1; i < size_; ++i) threads_.emplace_back([this, i] { loop(i); });
}

void Workers::run(int n, int c, int ways, Thunk thunk, void* ctx) {
    std::unique_lock<std::mutex> job(busy_, std::try_to_lock);
    if (!job.owns_lock()) {
        // Another job holds the pool, so the caller runs the chunks itself, with the same bounds
        // and indices.
        for (int k = 0; k < c; ++k) thunk(ctx, chunk_begin(n, c, k), chunk_begin(n, c, k + 1), k);
        return;
    }
    if (!started_) start();
    std::uint32_t generation;
    {
        std::lock_guard<std::mutex> lock(m_);
        generation = ++generation_;
        thunk_ = thunk;
        ctx_ = ctx;
        n_ = n;
        c_ = c;
        ways_ = ways;
        done_.store(0, std::memory_order_relaxed);
        next_.store(static_cast<std::uint64_t>(generation) << 32, std::memory_order_release);
    }
    wake_.notify_all();
    work(generation, thunk, ctx, n, c);
    // What is left is running elsewhere: spin briefly, then give the core away.
    for (int spins = 0; done_.load(std::memory_order_acquire) != c; ++spins)
        if (spins > 64) std::this_thread::yield();
}

void Workers::work(std::uint32_t generation, Thunk thunk, void* ctx, int n, int c) {
    const std::uint64_t tag = static_cast<std::uint64_t>(generation) << 32;
    std::uint64_t v = next_.load(std::memory_order_acquire);
    for (;;) {
        if ((v & ~0xffffffffull) != tag) return;  // a later job
        const int k = static_cast<int>(v & 0xffffffffull);
        if (k >= c) return;
        // A failed exchange reloads v, so the generation and the limit are checked again before
        // the next try.
        if (!next_.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel)) continue;
        thunk(ctx, chunk_begin(n, c, k), chunk_begin(n, c, k + 1), k);
        // Counted after the thunk returns; the release pairs with the acquire in run, which makes
        // the chunk's writes visible to the caller.
        done_.fetch_add(1, std::memory_order_release);
        v = next_.load(std::memory_order_acquire);
    }
}

void Workers::loop(int index) {
    std::uint32_t seen = 0;
    for (;;) {
        Thunk thunk;
        void* ctx;
        int n, c;
        {
            std::unique_lock<std::mutex> lock(m_);
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            // With ways_ at 3, the caller and threads 1 and 2 take part; the others wait for the
            // next generation.
            if (index >= ways_) continue;
            thunk = thunk_;
            ctx = ctx_;
            n = n_;
            c = c_;
        }
        work(seen, thunk, ctx, n, c);
    }
}

}  // namespace engine::physics
