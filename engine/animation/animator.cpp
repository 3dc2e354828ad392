/*
 * Parses animation controllers from JSON and plays them on an object. Parsing checks the whole
 * description and throws std::runtime_error at the first problem, so a parsed controller holds
 * only finite numbers, ordered keys and known parameters. Each call of Animator::advance picks a
 * state from the stored parameter values, moves the clip's clock, poses the targets by sampling
 * the tracks, and calls the clip's events last. That order matters because an event may change the
 * animator itself, even its controller.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <stdexcept>

#include "engine/base/prefetch.h"
#include "engine/base/text.h"
#include "engine/core/registry.h"
#include "engine/scene/object.h"

namespace engine {

using json = nlohmann::json;

namespace {

// The place grows as parsing descends, for example from "states[0]" to its clip, track and key. An
// empty place means the top level, and the problem then stands alone.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where.empty() ? what : where + ": " + what);
}

void expect_object(const json& j, const std::string& where) {
    if (!j.is_object()) fail(where, "must be an object");
}

// Makes a misspelt key an error instead of a setting silently ignored. Callers run expect_object
// first, because it.key() works only on objects.
void check_keys(const json& j, std::initializer_list<const char*> allowed,
                const std::string& where) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (!known) fail(where, "unknown key " + quote(it.key()));
    }
}

float finite_number(const json& j, const std::string& where, const char* what) {
    if (!j.is_number()) fail(where, std::string(what) + " must be a number");
    const float v = j.get<float>();
    // Tested after the conversion to float, so a number that fits a double but not a float, such
    // as 1e39, is refused as infinite.
    if (!std::isfinite(v)) fail(where, std::string(what) + " must be finite");
    return v;
}

// Leaves op untouched when the text is unknown, so the caller has to test the result.
bool parse_op(const std::string& s, CompareOp& op) {
    static const std::pair<const char*, CompareOp> ops[] = {
        {"==", CompareOp::Eq}, {"!=", CompareOp::Ne}, {"<", CompareOp::Lt},
        {"<=", CompareOp::Le}, {">", CompareOp::Gt},  {">=", CompareOp::Ge}};
    for (auto& [name, o] : ops)
        if (s == name) {
            op = o;
            return true;
        }
    return false;
}

// Compares exactly, with no tolerance: == suits whole values better than sums of fractions.
bool holds(const AnimCondition& c, float v) {
    switch (c.op) {
        case CompareOp::Eq:
            return v == c.value;
        case CompareOp::Ne:
            return v != c.value;
        case CompareOp::Lt:
            return v < c.value;
        case CompareOp::Le:
            return v <= c.value;
        case CompareOp::Gt:
            return v > c.value;
        case CompareOp::Ge:
            return v >= c.value;
    }
    return false;
}

vec3 parse_vec3(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) fail(where, "the value must be an array of 3 numbers");
    vec3 v;
    for (int i = 0; i < 3; ++i) v[i] = finite_number(j[i], where, "each value component");
    return v;
}

AnimTrack parse_track(const json& j, const std::string& where) {
    expect_object(j, where);
    check_keys(j, {"target", "property", "keys"}, where);
    AnimTrack t;
    // Without a "target" the path stays empty, which advance takes as the owner itself.
    if (j.contains("target")) {
        if (!j["target"].is_string()) fail(where, "\"target\" must be a child path");
        t.target = j["target"].get<std::string>();
    }
    if (!j.contains("property") || !j["property"].is_string())
        fail(where, "\"property\" must be \"position\", \"rotation\" or \"scale\"");
    const std::string prop = j["property"].get<std::string>();
    if (prop == "position")
        t.property = AnimTrack::Property::Position;
    else if (prop == "rotation")
        t.property = AnimTrack::Property::Rotation;
    else if (prop == "scale")
        t.property = AnimTrack::Property::Scale;
    else
        fail(where, "unknown property " + quote(prop) + " (position, rotation or scale)");
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
        fail(where, "\"keys\" must be a non-empty array of [time, [x, y, z]]");
    const json& keys = j["keys"];
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string kw = where + ": keys[" + std::to_string(i) + "]";
        if (!keys[i].is_array() || keys[i].size() != 2) fail(kw, "must be [time, [x, y, z]]");
        const float time = finite_number(keys[i][0], kw, "the time");
        if (time < 0) fail(kw, "the time must not be negative");
        // Equal times are accepted, since sample turns them into a jump, but a step back would
        // break its binary search. Times 0, 0.5, 0.5, 1 pass; 0, 0.5, 0.4 fail at keys[2].
        if (!t.keys.empty() && time < t.keys.back().first)
            fail(kw, "keys must be in time order (" + keys[i][0].dump() + " comes after " +
                         keys[i - 1][0].dump() + ")");
        t.keys.emplace_back(time, parse_vec3(keys[i][1], kw));
    }
    return t;
}

AnimClip parse_clip(const json& j, const std::string& where) {
    expect_object(j, where);
    check_keys(j, {"length", "loop", "tracks", "events"}, where);
    AnimClip c;
    if (j.contains("length")) c.length = finite_number(j["length"], where, "\"length\"");
    if (c.length < 0) fail(where, "\"length\" must not be negative");
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) fail(where, "\"loop\" must be true or false");
        c.loop = j["loop"].get<bool>();
    }
    // advance wraps a loop by taking the length off the step. With length 0 nothing would come
    // off, and it would spin until its pass limit.
    if (c.loop && c.length <= 0) fail(where, "a looping clip needs a length above 0");
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) fail(where, "\"tracks\" must be an array");
        for (std::size_t i = 0; i < j["tracks"].size(); ++i)
            c.tracks.push_back(
                parse_track(j["tracks"][i], where + ": tracks[" + std::to_string(i) + "]"));
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) fail(where, "\"events\" must be an array");
        for (std::size_t i = 0; i < j["events"].size(); ++i) {
            const json& e = j["events"][i];
            const std::string ew = where + ": events[" + std::to_string(i) + "]";
            expect_object(e, ew);
            check_keys(e, {"time", "call"}, ew);
            if (!e.contains("time")) fail(ew, "\"time\" is missing");
            if (!e.contains("call") || !e["call"].is_string() ||
                e["call"].get_ref<const std::string&>().empty())
                fail(ew, "\"call\" must name an operation");
            const float time = finite_number(e["time"], ew, "\"time\"");
            // Both ends are allowed: an event at 0 fires on entering the clip, one at the length
            // when the end is reached. A clip of length 0 can therefore have events at 0 only.
            if (time < 0 || time > c.length)
                fail(ew, "the time " + e["time"].dump() + " lies outside the clip (0 to " +
                             j.value("length", json(0)).dump() + ")");
            c.events.push_back({time, e["call"].get<std::string>()});
        }
        // Events of one frame fire in time order.
        std::stable_sort(c.events.begin(), c.events.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    }
    return c;
}

}  // namespace

// Interpolates linearly between the keys around t and holds the first or last value outside them.
// With values 0, 10, 20, 30 at times 0, 1, 1, 2, t = 0.5 gives 5 and t = 1 gives 20, the later
// side of the jump. Rotations are blended as plain euler numbers too, so going from 350 to 10
// passes through 180, not through 0.
vec3 AnimTrack::sample(float t) const {
    if (keys.empty()) return vec3(0.0f);
    if (t <= keys.front().first) return keys.front().second;
    if (t >= keys.back().first) return keys.back().second;
    // The first key after t; keys at equal times make a jump.
    auto hi =
        std::upper_bound(keys.begin(), keys.end(), t,
                         [](float v, const std::pair<float, vec3>& k) { return v < k.first; });
    // After the early returns t lies strictly between the first and last key times, so hi is
    // neither the beginning nor the end and the key before it exists.
    auto lo = hi - 1;
    const float span = hi->first - lo->first;
    const float f = span > 0 ? (t - lo->first) / span : 1.0f;
    return lo->second + (hi->second - lo->second) * f;
}

// Reads the parameters before the states because each condition is checked against them. Error
// messages name the place inside the description but not the path, which is only stored.
std::shared_ptr<const AnimController> AnimController::parse(const json& j, std::string path) {
    auto c = std::make_shared<AnimController>();
    c->path = std::move(path);
    expect_object(j, "");
    check_keys(j, {"parameters", "states"}, "");
    if (j.contains("parameters")) {
        const json& ps = j["parameters"];
        if (!ps.is_object())
            fail("\"parameters\"", "must be an object of name: \"int\" | \"float\"");
        for (auto it = ps.begin(); it != ps.end(); ++it) {
            const std::string pw = "parameter " + quote(it.key());
            // A type that is not a string is turned into its JSON text so the message can show it:
            // 3 is reported as unknown type 3.
            const std::string type = it->is_string() ? it->get<std::string>() : it->dump();
            if (type == "int")
                c->parameters.emplace(it.key(), ParamType::Int);
            else if (type == "float")
                c->parameters.emplace(it.key(), ParamType::Float);
            else
                fail(pw, "unknown type " + type + " (\"int\" or \"float\")");
        }
    }
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        fail("", "\"states\" must be a non-empty array (the first state is the fallback)");
    const json& states = j["states"];
    for (std::size_t i = 0; i < states.size(); ++i) {
        const json& s = states[i];
        std::string sw = "states[" + std::to_string(i) + "]";
        expect_object(s, sw);
        if (!s.contains("name") || !s["name"].is_string()) fail(sw, "\"name\" must be a string");
        AnimState st;
        st.name = s["name"].get<std::string>();
        // The name is read before the other checks so that later messages can give it along with
        // the index.
        sw += " " + quote(st.name);
        check_keys(s, {"name", "when", "clip"}, sw);
        for (const auto& other : c->states) {
            if (other.name == st.name) fail(sw, "a second state with this name");
            // An empty "when" always holds, so nothing after it could ever play.
            if (other.when.empty())
                fail(sw, "can never play: the state " + quote(other.name) +
                             " before it has no conditions");
        }
        // Without "when" the condition list stays empty and the state always holds, so such a
        // state is accepted only as the last in the array.
        if (s.contains("when")) {
            const json& when = s["when"];
            if (!when.is_array()) fail(sw, "\"when\" must be an array of [parameter, op, value]");
            for (std::size_t k = 0; k < when.size(); ++k) {
                const std::string cw = sw + ": when[" + std::to_string(k) + "]";
                const json& cj = when[k];
                if (!cj.is_array() || cj.size() != 3 || !cj[0].is_string() || !cj[1].is_string())
                    fail(cw, "must be [parameter, op, value]");
                AnimCondition cond;
                cond.param = cj[0].get<std::string>();
                auto p = c->parameters.find(cond.param);
                if (p == c->parameters.end())
                    fail(cw, "unknown parameter " + quote(cond.param) + " (not in \"parameters\")");
                if (!parse_op(cj[1].get<std::string>(), cond.op))
                    fail(cw, "unknown comparison " + quote(cj[1].get<std::string>()) +
                                 " (==, !=, <, <=, >, >=)");
                cond.value = finite_number(cj[2], cw, "the value");
                // An int can never equal 1.5, so such a condition would be constantly true or
                // false for == and !=. A whole number written as 2.0 passes.
                if (p->second == ParamType::Int && cond.value != std::trunc(cond.value))
                    fail(cw, "the int parameter " + quote(cond.param) + " is compared with " +
                                 cj[2].dump() + ", which is not a whole number");
                st.when.push_back(std::move(cond));
            }
        }
        if (s.contains("clip")) st.clip = parse_clip(s["clip"], sw + ": clip");
        c->states.push_back(std::move(st));
    }
    return c;
}

// Ints share the float storage: whole numbers are exact up to 16777216, and beyond that get_int
// may return a rounded neighbour.
void Animator::set_int(std::string_view name, int v) {
    set_float(name, static_cast<float>(v));
}

// Returns null for a name never set. The pointer leads into values_, so it must not be kept across
// a set_float that adds a name, which may move the elements.
const Animator::Value* Animator::find_value(std::string_view name) const {
    for (const Value& v : values_)
        if (v.name == name) return &v;
    return nullptr;
}

// Accepts a name the controller does not declare, without an error, so values can be set before a
// controller is assigned and they outlast a change of controller.
void Animator::set_float(std::string_view name, float v) {
    if (Value* known = find_value(name))
        known->value = v;
    else
        values_.push_back({std::string(name), v});
}

// Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2. A name never set gives 0.
int Animator::get_int(std::string_view name) const {
    return static_cast<int>(get_float(name));
}

float Animator::get_float(std::string_view name) const {
    const Value* v = find_value(name);
    return v ? v->value : 0.0f;
}

// True for a name that was set or that the controller declares. A declared name not yet set still
// reads as 0.
bool Animator::has_param(std::string_view name) const {
    if (find_value(name)) return true;
    return controller && controller->parameters.find(name) != controller->parameters.end();
}

// Looks in playing_, not controller: after a swap, state_ remains an index into the old controller
// until the next advance enters a state of the new one. Null before the first state is entered.
const AnimState* Animator::state() const {
    if (!playing_ || state_ < 0) return nullptr;
    return &playing_->states[static_cast<std::size_t>(state_)];
}

// The first state in file order whose conditions all hold wins. If none does, state 0 is the
// fallback, so -1 means only that there is no controller or it has no states. With state 0 needing
// speed < 1 and state 1 needing speed > 5, a speed of 3 gives 0.
int Animator::pick_state() const {
    if (!controller || controller->states.empty()) return -1;
    const auto& states = controller->states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        bool all = true;
        for (const auto& c : states[i].when)
            if (!holds(c, get_float(c.param))) {
                all = false;
                break;
            }
        if (all) return static_cast<int>(i);
    }
    return 0;
}

// Takes events after from, up to and including to, so one on the border of two frames fires once:
// an event at 0.5 belongs to the step ending there, not to the one starting there. from_included
// adds the start itself, for a clip just entered or wrapped. The pointers stored in due_ lead into
// the clip, so its controller must stay alive while they are used.
void Animator::collect_events(const AnimClip& clip, float from, float to, bool from_included) {
    for (const auto& e : clip.events) {
        if (e.time > to) break;  // sorted by time
        if (e.time > from || (from_included && e.time == from)) due_.push_back(&e);
    }
}

void Animator::advance(GameObject& owner, float dt) {
    // Written as a negation so that a NaN step returns here as well.
    if (!(dt > 0)) return;  // a frozen frame moves and fires nothing
    // Held for the whole call: an event may swap the controller.
    const std::shared_ptr<const AnimController> ctrl = controller;
    const int s = pick_state();
    if (s < 0) return;
    // The controller is compared too, so a new one restarts the clip even when it picks the same
    // index. While neither changes, time_ runs on.
    const bool entered = s != state_ || ctrl != playing_;
    if (entered) {
        playing_ = ctrl;
        state_ = s;
        time_ = 0;
    }
    const AnimClip& clip = ctrl->states[static_cast<std::size_t>(s)].clip;
    // At speed 0 or below the clock stands still, but states are still entered, events at 0 still
    // fire on entry and the targets are still posed.
    const float step = speed > 0 ? dt * speed : 0.0f;  // no reverse playback

    due_.clear();
    if (!clip.loop) {
        // Holds at the end; an event at the end fires once, when the end is reached.
        const float to = std::min(time_ + step, clip.length);
        // Once the clip holds at its end, time_ and to are equal and the range is empty, so
        // nothing fires again.
        collect_events(clip, time_, to, entered);
        time_ = to;
    } else {
        // Each pass covers one lap. With length 1, time_ 0.9 and step 0.3, the first pass takes
        // events after 0.9 up to 1 and leaves 0.2; the second takes those from 0 to 0.2 and sets
        // time_ to 0.2.
        float from = time_, rest = step;
        bool included = entered;
        // A guard against a pathological length/speed pair; ordinary frames wrap a few times.
        for (int pass = 0;; ++pass) {
            const float to = from + rest;
            if (to < clip.length || pass == kMaxPasses) {
                collect_events(clip, from, std::min(to, clip.length), included);
                // If the pass limit ended the loop, to may lie past the end. The clock then stops
                // just below the length and the rest of the step is dropped.
                time_ = std::min(to, std::nextafter(clip.length, 0.0f));
                break;
            }
            collect_events(clip, from, clip.length, included);
            rest = to - clip.length;
            // The next pass starts at 0, which is the same instant as the end just reached.
            from = 0;
            included = true;
        }
    }

    // Children are looked up by path only when the controller, state, owner or hierarchy version
    // has changed. The raw pointers in targets_ rely on that version changing whenever the objects
    // below the owner do.
    if (bound_ctrl_ != ctrl || bound_state_ != s || bound_owner_ != &owner ||
        bound_hierarchy_ != owner.hierarchy_version()) {
        bound_ctrl_ = ctrl;
        bound_state_ = s;
        bound_owner_ = &owner;
        bound_hierarchy_ = owner.hierarchy_version();
        // A missing child is stored as null, not left out, so targets_[i] always belongs to
        // tracks[i].
        targets_.clear();
        for (const auto& track : clip.tracks)
            targets_.push_back(track.target.empty() ? &owner : owner.find_child(track.target));
    }
    // The targets are objects scattered in memory: all asked for before the first is posed.
    for (GameObject* target : targets_)
        if (target) prefetch(target->transform_address());
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimTrack& track = clip.tracks[i];
        GameObject* target = targets_[i];
        if (!target) continue;  // the object lacks that child: nothing to pose
        // Sampled once at the final time, however many laps the step covered.
        const vec3 v = track.sample(time_);
        switch (track.property) {
            case AnimTrack::Property::Position:
                target->set_local_position(v);
                break;
            case AnimTrack::Property::Rotation:
                target->set_local_euler(v);
                break;
            case AnimTrack::Property::Scale:
                target->set_local_scale(v);
                break;
        }
    }

    if (due_.empty()) return;
    // Swapped out so an event that advances this animator again cannot clobber the list.
    std::vector<const AnimEvent*> due;
    due.swap(due_);
    for (const AnimEvent* e : due) {
        // Tested before each call, since the previous event may have swapped the controller. ctrl
        // keeps the old clip alive, so the pointers in due stay valid even then.
        if (controller != ctrl) break;  // the clip these events belong to is no longer playing
        call_operation(owner, e->call);
    }
    // Emptied first, so the swap hands back only the storage and no pointers into a clip that may
    // go away.
    due.clear();
    if (due_.empty()) due_.swap(due);  // keep the capacity: no allocation in steady frames
}

}  // namespace engine
