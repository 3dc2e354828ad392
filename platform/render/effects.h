#pragma once
// Short-lived particles the renderer alone draws: a blast's fire, smoke, debris, shock ring and
// the scorch it leaves; blood drops that land as splats. A burst starts where an object whose
// renderer names an effect first appears; a dead figure carrying a "sink" marker sinks into the
// floor and fades once it is removed. Nothing here touches the world or its generator: the
// particles draw from a generator of their own and only read where things are.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/math.h"
#include "platform/render/meshes.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace render {

struct EffectInstance {
    MeshKind kind;
    glm::mat4 model;
    engine::vec4 color;
    engine::vec3 emission;
    const char* texture;  // content path, or "" for none
};

class Effects {
public:
    // Starts bursts for effect objects new since the last call, then moves every particle on
    // by the game time gone since (frames may run undrawn) and lays out this frame's
    // instances; `eye` is where the camera is, for the puffs that face it.
    void update(const engine::World& world, engine::vec3 eye);
    const std::vector<EffectInstance>& instances() const { return instances_; }
    std::size_t live() const { return parts_.size() + ghosts_.size(); }

    enum class Kind : std::uint8_t { Flash, Fire, Smoke, Debris, Ring, Scorch, Drop, Splat };

private:
    struct Particle {
        Kind kind;
        engine::vec3 pos, vel;
        float age = 0, life = 1;
        float size0 = 1, size1 = 1;  // scale at birth and at the end of its life
        engine::vec4 color;
        engine::vec3 emission{0};
        engine::vec3 axis{0, 1, 0};
        float spin = 0, floor = 0;
    };
    void burst(const std::string& effect, engine::vec3 at, float floor);
    // The drawn parts of the figure under `root`, as they stand now.
    void snapshot(const engine::GameObject& root, std::vector<EffectInstance>& out) const;
    struct Ghost {  // a removed figure's part, sinking
        EffectInstance part;
        float age = 0;
    };
    std::vector<Ghost> ghosts_;
    std::unordered_map<std::uint64_t, std::vector<EffectInstance>> dying_;  // by marker serial
    float random();                                                         // 0 .. 1
    engine::vec3 random_dir();

    std::vector<Particle> parts_;
    std::vector<EffectInstance> instances_;
    std::unordered_set<std::uint64_t> seen_, now_;
    const engine::World* world_ = nullptr;
    std::string scene_;
    float clock_ = 0;  // the world's game time at the last call
    std::uint32_t seed_ = 0x2545f491u;
};

}  // namespace render
