#pragma once
// A hint to start loading memory a pass will read a few steps later: passes over thousands of
// objects scattered in the heap otherwise wait on each one in turn.
namespace engine {

inline void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
    // GCC finds a function holding only the hint free of effects and drops calls to it (and to
    // its callers) before inlining; an empty volatile statement keeps them.
    asm volatile("");
#else
    (void)address;
#endif
}

}  // namespace engine
