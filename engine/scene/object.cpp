/*
 * Implements the scene node. An object stores only its local transform; world position, rotation
 * and scale are worked out through the parent chain on each call, and world setters convert back
 * to local values. Transform writes stamp the object from one global counter, so the highest stamp
 * between an object and its root tells whether its world pose may have changed. Changes to name,
 * activity, layer and parts are passed on to the world or to physics only once in_world_ or
 * joined_physics_ says the object has joined them.
 */
#include "engine/scene/object.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "engine/animation/animator.h"
#include "engine/core/registry.h"
#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/parts.h"
#include "engine/scene/physics_world.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
// Shared by all objects so that any later write has the highest stamp anywhere. With a counter per
// object, a parent going from 3 to 4 would stay hidden behind a child at 10.
std::uint64_t g_transform_stamp = 0;

// Tags come from a small set, so each object points at one shared copy instead of holding its own.
const std::string* intern_tag(std::string_view tag) {
    // The transparent hash and std::equal_to<> let find take the string_view as it is; a
    // std::string is built only for a tag not seen before.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    // Elements of an unordered_set keep their address through a rehash and none is erased here, so
    // the pointers handed out stay valid.
    static std::unordered_set<std::string, Hash, std::equal_to<>> tags;
    auto it = tags.find(tag);
    if (it == tags.end()) it = tags.emplace(tag).first;
    return &*it;
}
// Stricter than ==: 0 and -0 differ, and a NaN equals itself when its bits match.
template <class T>
bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

GameObject::GameObject(World& world, std::string name, std::uint64_t serial)
    : world_(&world), serial_(serial), name_(std::move(name)) {
    // Looked up once; later constructors only copy the pointer.
    static const std::string* const untagged = intern_tag("Untagged");
    tag_ = untagged;
    version_ = ++g_transform_stamp;
}

void GameObject::set_tag(std::string_view tag) {
    if (*tag_ != tag) tag_ = intern_tag(tag);
}

// Defined here because unique_ptr needs the complete part types to delete them, and the header
// only declares them.
GameObject::~GameObject() = default;
GameObject::Parts::~Parts() = default;
// The list colliders() refers to for objects without a Parts block.
const std::vector<std::unique_ptr<Collider>> GameObject::no_colliders_;

GameObject::Parts& GameObject::parts() {
    if (!parts_) parts_ = std::make_unique<Parts>();
    return *parts_;
}

World& Component::world() const {
    return object_->world();
}

const std::string& Component::type_name() const {
    static const std::string none;
    return class_info_ ? class_info_->name : none;
}

// The world is told last, when the object already has its new name, and gets the old one so that
// it can find what it filed under it.
void GameObject::set_name(std::string_view name) {
    if (name == name_) return;
    std::string old = std::move(name_);
    name_ = name;
    hierarchy_changed();
    if (in_world_) world_->on_renamed(*this, old);
}

// Every ancestor is bumped too, so a path lookup kept at any level above notices. Moving a child
// calls this on both the old and the new parent.
void GameObject::hierarchy_changed() {
    for (GameObject* o = this; o; o = o->parent_) ++o->hierarchy_version_;
}

void GameObject::set_layer(int layer) {
    // Out of range layers go to the nearest end: 40 becomes 31 and -1 becomes 0.
    layer_ = std::clamp(layer, 0, 31);
    if (joined_physics_) world_->physics().layer_changed(*this);
}

void GameObject::set_active(bool active) {
    if (active == active_self_) return;
    active_self_ = active;
    refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

// Recomputes the effective state down the subtree. A child whose own flag is off stays inactive
// under an active parent. Before the object joins the world the flag is just stored, with no
// report.
void GameObject::refresh_active(bool parent_active) {
    const bool now = parent_active && active_self_;
    if (!in_world_) {
        active_in_hierarchy_ = now;
    } else if (now != active_in_hierarchy_) {
        // Set before the call, so active() already gives the new state to whatever the world runs
        // in response.
        active_in_hierarchy_ = now;
        world_->on_activity_changed(*this, now);
    }
    // Passes the field, not `now`: if the call above changed the activity again, the children get
    // the latest value.
    for (auto* c : children_) c->refresh_active(active_in_hierarchy_);
}

// The flag is stored on the root, whichever object of the tree is asked.
void GameObject::set_keep_alive(bool keep) {
    root()->keep_alive_ = keep;
}

GameObject* GameObject::root() {
    GameObject* r = this;
    while (r->parent_) r = r->parent_;
    return r;
}

// Null makes the object a root. The current parent, the object itself and its own descendants are
// ignored as parents. With keep_world the local values are recomputed so the object stays where it
// was.
void GameObject::set_parent(GameObject* parent, bool keep_world) {
    if (parent == parent_ || parent == this) return;
    for (auto* p = parent; p; p = p->parent_)
        if (p == this) return;  // no cycles
    // Read before the links change, since world values are computed through the parent.
    const vec3 wp = keep_world ? position() : vec3(0);
    const quat wr = keep_world ? rotation() : quat(1, 0, 0, 0);
    const vec3 ws = keep_world ? lossy_scale() : vec3(1);
    if (parent_) {
        auto& sib = parent_->children_;
        // Keeps the order of the remaining siblings, which decides which of two equal names
        // find_child returns.
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent_->hierarchy_changed();
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->hierarchy_changed();
    }
    if (keep_world) {
        set_position(wp);
        set_rotation(wr);
        const vec3 ps = parent_ ? parent_->lossy_scale() : vec3(1);
        // World scale 2 under a parent of scale 4 gives a local 0.5. An axis the parent flattens
        // to 0 cannot be divided back and gets 0.
        set_local_scale(vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                             ps.z != 0 ? ws.z / ps.z : 0));
    }
    // Needed when keep_world is false: no setter ran, yet the new parent gives another world pose.
    // The fresh stamp also outranks any the old parent chain had.
    touch_transform();
    refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

// Takes one name per round among the direct children, the first match winning: "a/b" finds a, then
// looks for b below it. An empty path gives the object itself, a missing name null.
GameObject* GameObject::find_child(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* c : cur->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

// ---- transform ---------------------------------------------------------------------------------

void GameObject::touch_transform() {
    version_ = ++g_transform_stamp;
}

// If the object was stamped 12, its parent 40 and the root 7, the result is 40; moving the root
// next gives at least 41.
std::uint64_t GameObject::transform_version() const {
    std::uint64_t v = version_;
    for (auto* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

void GameObject::set_local_position(vec3 p) {
    local_pos_ = p;
    touch_transform();
}

void GameObject::set_local_rotation(quat q) {
    // Kept at unit length so that rounding does not build up over repeated products.
    local_rot_ = glm::normalize(q);
    touch_transform();
}

// The angles are stored with the rotation they made. Readers compare that rotation with the
// current one, so other setters need not clear the memo.
void GameObject::remember_euler(vec3 degrees, quat rotation, bool world) {
    has_euler_memo_ = true;
    euler_memo_world_ = world;
    euler_memo_degrees_ = degrees;
    euler_memo_rotation_ = rotation;
}

// Many triples make the same rotation, so only the memo can give back 370 degrees as 370.
vec3 GameObject::local_euler() const {
    if (has_euler_memo_ && !euler_memo_world_ && euler_memo_rotation_ == local_rot_)
        return euler_memo_degrees_;
    return euler_from_quat(local_rot_);
}

void GameObject::set_local_euler(vec3 d) {
    // An animation holding a pose writes the same angles every frame: while the rotation they
    // made is still in place the conversion would give it again, bit for bit.
    if (has_euler_memo_ && !euler_memo_world_ && same_bits(euler_memo_degrees_, d) &&
        same_bits(euler_memo_rotation_, local_rot_)) {
        // Still counts as a write, so physics sees a code move just as it would after a full
        // conversion.
        touch_transform();
        return;
    }
    set_local_rotation(quat_from_euler(d));
    // Remembers local_rot_ as stored, after normalizing, or the comparisons with it could fail.
    remember_euler(d, local_rot_, false);
}

void GameObject::set_local_scale(vec3 s) {
    local_scale_ = s;
    touch_transform();
}

quat GameObject::parent_rotation() const {
    return parent_ ? parent_->rotation() : quat(1, 0, 0, 0);
}

vec3 GameObject::position() const {
    if (!parent_) return local_pos_;
    return parent_->transform_point(local_pos_);
}

void GameObject::set_position(vec3 p) {
    set_local_position(parent_ ? parent_->inverse_transform_point(p) : p);
}

quat GameObject::rotation() const {
    if (!parent_) return local_rot_;
    return parent_->rotation() * local_rot_;
}

// Solves parent * local = q for the local rotation.
void GameObject::set_rotation(quat q) {
    set_local_rotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// A world memo is checked against the rotation computed now, so turning a parent invalidates it. A
// local memo serves only a root, where local and world are the same.
vec3 GameObject::euler() const {
    const quat r = rotation();
    if (has_euler_memo_) {
        if (euler_memo_world_ && euler_memo_rotation_ == r) return euler_memo_degrees_;
        if (!euler_memo_world_ && !parent_ && euler_memo_rotation_ == local_rot_)
            return euler_memo_degrees_;
    }
    return euler_from_quat(r);
}

void GameObject::set_euler(vec3 d) {
    set_rotation(quat_from_euler(d));
    // Reads the rotation back instead of keeping the converted one: the trip through the parent
    // rounds, and the memo must match what euler() will compute.
    remember_euler(d, rotation(), true);
}

// Multiplies axis by axis and ignores rotation, so under a turned parent with uneven scale it is
// only an approximation.
vec3 GameObject::lossy_scale() const {
    vec3 s = local_scale_;
    for (auto* p = parent_; p; p = p->parent_) s *= p->local_scale_;
    return s;
}

void GameObject::set_position_and_rotation(vec3 p, quat q) {
    set_position(p);
    set_rotation(q);
}

void GameObject::translate(vec3 d, Space space) {
    if (space == Space::Self) d = rotation() * d;
    set_position(position() + d);
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void GameObject::rotate(vec3 e, Space space) {
    const quat q = quat_from_euler(e);
    if (space == Space::Self)
        set_local_rotation(local_rot_ * q);
    else
        set_rotation(q * rotation());
}

// An offset of (1, 0, 1) gives yaw 45 and pitch 0; a target straight above gives pitch -90. A
// target at the object's own position has no direction and leaves the rotation alone.
void GameObject::look_at(vec3 target) {
    const vec3 d = target - position();
    const float horiz = std::sqrt(d.x * d.x + d.z * d.z);
    if (horiz < 1e-7f && std::fabs(d.y) < 1e-7f) return;
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const float pitch = glm::degrees(-std::atan2(d.y, horiz));
    set_rotation(quat_from_euler(vec3(pitch, yaw, 0)));
}

vec3 GameObject::forward() const {
    return rotation() * vec3(0, 0, 1);
}
vec3 GameObject::right() const {
    return rotation() * vec3(1, 0, 0);
}
vec3 GameObject::up() const {
    return rotation() * vec3(0, 1, 0);
}

// Scale, then rotation, then offset, then the same in each parent: with scale 2, no rotation and
// offset 5 on x, 1 becomes 7.
vec3 GameObject::transform_point(vec3 p) const {
    const vec3 local = local_pos_ + local_rot_ * (local_scale_ * p);
    return parent_ ? parent_->transform_point(local) : local;
}

// Undoes transform_point in reverse order, outermost parent first, so 7 comes back as 1. An axis
// scaled to 0 has lost its value and gives 0.
vec3 GameObject::inverse_transform_point(vec3 p) const {
    const vec3 in_parent = parent_ ? parent_->inverse_transform_point(p) : p;
    const vec3 v = glm::inverse(local_rot_) * (in_parent - local_pos_);
    return vec3(local_scale_.x != 0 ? v.x / local_scale_.x : 0,
                local_scale_.y != 0 ? v.y / local_scale_.y : 0,
                local_scale_.z != 0 ? v.z / local_scale_.z : 0);
}

vec3 GameObject::transform_direction(vec3 d) const {
    return rotation() * d;
}
vec3 GameObject::inverse_transform_direction(vec3 d) const {
    return glm::inverse(rotation()) * d;
}

// ---- components and parts ----------------------------------------------------------------------

Component& GameObject::add_component(std::unique_ptr<Component> c) {
    // Comes first because awake and the world's hook may ask the component for its object.
    c->object_ = this;
    // Components made in code find their class too, so buttons and animation events reach them.
    Component& ref = *c;
    // typeid of the reference gives the derived class. A class set beforehand is kept.
    if (!c->class_info_) c->class_info_ = Registry::instance().find(std::type_index(typeid(ref)));
    components_.push_back(std::move(c));
    if (in_world_) world_->on_component_added(*this);
    // While the world is constructing, awake is not called from here.
    if (in_world_ && !world_->constructing()) ref.awake();
    return ref;
}

// Matches the exact class name, whereas get<T>() also finds classes derived from T.
Component* GameObject::get_by_type(std::string_view type_name) const {
    for (auto& c : components_)
        if (c->type_name() == type_name) return c.get();
    return nullptr;
}

// Like the other single parts, an existing one is returned; the world hears only of a new one.
AudioSource& GameObject::add_audio() {
    auto& audio = parts().audio;
    if (!audio) {
        audio = std::make_unique<AudioSource>();
        if (in_world_) world_->on_audio_added(*this);
    }
    return *audio;
}
UiElement& GameObject::add_ui() {
    auto& ui = parts().ui;
    if (!ui) ui = std::make_unique<UiElement>();
    return *ui;
}
Renderer& GameObject::add_renderer() {
    if (!renderer_) renderer_ = std::make_unique<Renderer>();
    return *renderer_;
}
Camera& GameObject::add_camera() {
    auto& camera = parts().camera;
    if (!camera) camera = std::make_unique<Camera>();
    return *camera;
}
Text3D& GameObject::add_text3d() {
    auto& text3d = parts().text3d;
    if (!text3d) text3d = std::make_unique<Text3D>();
    return *text3d;
}
Animator& GameObject::add_animator() {
    auto& animator = parts().animator;
    if (!animator) {
        animator = std::make_unique<Animator>();
        if (in_world_) world_->on_animator_added(*this);
    }
    return *animator;
}
Body& GameObject::add_body() {
    auto& body = parts().body;
    if (!body) {
        body = std::make_unique<Body>(*this);
        if (joined_physics_) world_->physics().add_object(*this);
    }
    return *body;
}
// Unlike the single parts, each call adds another collider. Those physics already knows are passed
// over by add_object.
Collider& GameObject::add_collider() {
    auto& colliders = parts().colliders;
    colliders.push_back(std::make_unique<Collider>(*this));
    Collider& c = *colliders.back();
    if (joined_physics_) world_->physics().add_object(*this);
    return c;
}

Body* GameObject::attached_body() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (Body* b = o->body()) return b;
    return nullptr;
}

}  // namespace engine
