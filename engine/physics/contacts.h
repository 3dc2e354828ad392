#pragma once
// The contact events of one step, in the order they are to be delivered: every exit, then every
// enter, then every stay, each group sorted by the volumes' creation order.
#include <cstdint>

#include "engine/base/math.h"
#include "engine/physics/ids.h"

namespace engine::physics {

enum class ContactPhase { Exit, Enter, Stay };

struct ContactEvent {
    ContactPhase phase = ContactPhase::Stay;
    bool trigger = false;  // either side is a trigger
    VolumeId a, b;         // a was created before b
    vec3 point{0};
    vec3 normal{0};  // out of b, toward a
    // The volumes' contact generations at the step; switching a volume off mid-delivery moves its
    // own on, so its remaining events of that step read as stale.
    std::uint32_t generation_a = 0, generation_b = 0;
};

}  // namespace engine::physics
