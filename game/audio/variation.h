#pragma once
// Which of a few recorded variations a voice uses: a hash of the object's serial and how often it
// has spoken, so a crowd does not repeat one clip and a seed replays the same choices, without a
// draw from the game's generator (which would change everything after it).
#include <cstddef>
#include <cstdint>

namespace game {

inline std::size_t variation(std::uint64_t serial, std::uint64_t nth, std::size_t count) {
    if (count == 0) return 0;
    std::uint64_t z = serial * 0x9e3779b97f4a7c15ull + nth * 0xbf58476d1ce4e5b9ull + 1;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return std::size_t(z % count);
}

}  // namespace game
