#pragma once
// Animator: int and float parameters, a controller whose states are chosen by rules on them, clips
// that key child transforms, and events that call an operation on the object's components.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/math.h"
#include "engine/core/pool.h"

namespace engine {

class GameObject;

enum class ParamType { Int, Float };
enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge };

struct AnimCondition {
    std::string param;
    CompareOp op;
    float value;
};

struct AnimTrack {
    std::string target;  // child path below the animator's object; "" is the object itself
    enum class Property { Position, Rotation, Scale } property;
    std::vector<std::pair<float, vec3>> keys;  // time, value (rotation as Euler degrees)
    vec3 sample(float t) const;
};

struct AnimEvent {
    float time;
    std::string call;
};

struct AnimClip {
    float length = 0;
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
};

struct AnimState {
    std::string name;
    std::vector<AnimCondition> when;
    AnimClip clip;
};

struct AnimController {
    std::string path;  // "animators/soldier"
    std::map<std::string, ParamType, std::less<>> parameters;
    std::vector<AnimState> states;
    // Parses and checks a controller; throws std::runtime_error naming where (state, clip, track,
    // key or event) and what is wrong. Events are kept sorted by time.
    static std::shared_ptr<const AnimController> parse(const nlohmann::json& j, std::string path);
};

class Animator {
public:
    ZF_POOLED
    std::shared_ptr<const AnimController> controller;
    float speed = 1;

    void set_int(std::string_view name, int v);
    void set_float(std::string_view name, float v);
    int get_int(std::string_view name) const;
    float get_float(std::string_view name) const;
    bool has_param(std::string_view name) const;
    const AnimState* state() const;  // current state, or null before the first advance
    float state_time() const { return time_; }

    // One frame: picks the state, moves playback by dt × speed, poses the tracks and fires events
    // on `owner`'s components.
    //
    // The first state whose conditions all hold plays, else the first state. Entering a state (or
    // a new controller) starts its clip at 0 and fires the events in [0, t] of that frame; later
    // frames fire those in (previous, t]. A looping clip wraps and fires its events once per pass,
    // also for several passes in one frame; a clip that does not loop holds at its length. Tracks
    // are posed before events fire. dt 0 does nothing at all; a negative speed counts as 0.
    void advance(GameObject& owner, float dt);

private:
    static constexpr int kMaxPasses = 10000;  // loop wraps per frame, against runaway lengths
    int pick_state() const;
    void collect_events(const AnimClip& clip, float from, float to, bool from_included);
    // A controller has a handful of parameters, read several times a frame: a short list
    // searched in place beats a tree of nodes.
    struct Value {
        std::string name;
        float value;
    };
    std::vector<Value> values_;
    const Value* find_value(std::string_view name) const;
    Value* find_value(std::string_view name) {
        return const_cast<Value*>(std::as_const(*this).find_value(name));
    }
    std::shared_ptr<const AnimController> playing_;  // the controller state_ belongs to
    int state_ = -1;
    float time_ = 0;
    std::vector<const AnimEvent*> due_;  // events of this frame, reused to avoid allocation
    // Track targets, looked up by path once per state and hierarchy rather than every frame.
    std::shared_ptr<const AnimController> bound_ctrl_;
    int bound_state_ = -1;
    const GameObject* bound_owner_ = nullptr;
    std::uint32_t bound_hierarchy_ = 0;
    std::vector<GameObject*> targets_;
};

}  // namespace engine
