#pragma once
// Handles to the server's bodies and volumes: a slot and the generation it was issued in, so a
// handle kept past its destruction reads as gone instead of reaching whatever reuses the slot.
#include <cstdint>

namespace engine::physics {

template <class Tag>
struct Id {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names anything
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(Id, Id) = default;
};

using BodyId = Id<struct BodyTag>;
using VolumeId = Id<struct VolumeTag>;

}  // namespace engine::physics
