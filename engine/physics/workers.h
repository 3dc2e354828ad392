#pragma once
// A small pool of threads for the physics step, made once per process. Work is split by index
// into fixed chunks, so which thread computes an item never changes what it computes; callers
// only hand out items that touch nothing another item touches.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace engine::physics {

class Workers {
public:
    // The process's pool. Its size comes from ZEDFRONT_PHYSICS_WORKERS when set (1 runs
    // everything on the caller's thread), else from the hardware, capped.
    static Workers& shared();
    static constexpr int kMax = 16;

    explicit Workers(int threads);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    int size() const { return size_; }

    // fn(begin, end, chunk) over [0, n) in fixed chunks of at least `grain` items, chunk k being
    // [n*k/c, n*(k+1)/c), on up to `ways` threads. Threads take chunks as they come free, the
    // caller's too, so a late thread only costs its share; returns once every chunk is done.
    template <class F>
    void for_chunks(int n, int grain, int ways, F&& fn) {
        const int c = chunks(n, grain, ways);
        if (c <= 1) {
            if (n > 0) fn(0, n, 0);
            return;
        }
        using Fn = std::remove_reference_t<F>;
        auto thunk = [](void* f, int b, int e, int k) { (*static_cast<Fn*>(f))(b, e, k); };
        run(n, c, ways, thunk, const_cast<void*>(static_cast<const void*>(&fn)));
    }
    // How many chunks for_chunks uses, so callers can size per-chunk scratch (at most kChunks).
    int chunks(int n, int grain, int ways) const {
        ways = std::min(ways, size_);
        if (ways <= 1) return 1;
        const int by_size = grain > 0 ? n / grain : n;
        return std::clamp(by_size, 1, std::min(ways * kSplit, kChunks));
    }
    static constexpr int kSplit = 4;  // chunks per thread, so uneven chunks even out
    static constexpr int kChunks = kMax * kSplit;

private:
    using Thunk = void (*)(void*, int, int, int);
    void run(int n, int c, int ways, Thunk thunk, void* ctx);
    void start();
    void loop(int index);
    // Takes and runs chunks of job `generation` until none is left.
    void work(std::uint32_t generation, Thunk thunk, void* ctx, int n, int c);

    int size_ = 1;
    bool started_ = false;
    std::vector<std::thread> threads_;
    // One job at a time; a second caller (another thread's world) runs its job alone.
    std::mutex busy_;
    std::mutex m_;
    std::condition_variable wake_;
    std::uint32_t generation_ = 0;
    bool stop_ = false;
    // The job, read by workers under m_.
    Thunk thunk_ = nullptr;
    void* ctx_ = nullptr;
    int n_ = 0, c_ = 0, ways_ = 0;
    // The job's generation (high half) and its next chunk (low half), so a thread still holding
    // an old job can never take a chunk of the next one.
    std::atomic<std::uint64_t> next_{0};
    std::atomic<int> done_{0};
};

}  // namespace engine::physics
