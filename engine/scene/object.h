#pragma once
// Scene objects: name, tag, layer, activity, hierarchy, transform, components and engine parts.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/handle.h"
#include "engine/core/pool.h"

namespace engine {

class World;
class Component;
class AudioSource;
class UiElement;
class Renderer;
class Camera;
class Text3D;
class Animator;
class Body;
class Collider;

enum class Space { Self, World };

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(World& world, std::string name, std::uint64_t serial);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return *world_; }
    std::uint64_t serial() const { return serial_; }  // creation order, for deterministic stepping
    ObjRef ref() { return ObjRef(weak_from_this(), this); }

    const std::string& name() const { return name_; }
    void set_name(std::string_view name);
    const std::string& tag() const { return *tag_; }
    void set_tag(std::string_view tag);
    bool compare_tag(std::string_view tag) const { return *tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    bool active() const { return active_in_hierarchy_; }  // self and every parent
    void set_active(bool active);
    bool keep_alive() const { return keep_alive_; }
    void set_keep_alive(bool keep);
    bool removed() const { return removed_; }

    // Hierarchy
    GameObject* parent() const { return parent_; }
    void set_parent(GameObject* parent, bool keep_world = true);
    const std::vector<GameObject*>& children() const { return children_; }
    // A child by name, or a path of names "a/b/c" below this object.
    GameObject* find_child(std::string_view path) const;
    GameObject* root();
    // Bumped when a child is added, removed or renamed anywhere below (or this one is renamed),
    // so lookups by path can be kept until it changes.
    std::uint32_t hierarchy_version() const { return hierarchy_version_; }

    // Transform, local
    vec3 local_position() const { return local_pos_; }
    void set_local_position(vec3 p);
    quat local_rotation() const { return local_rot_; }
    void set_local_rotation(quat q);
    vec3 local_euler() const;
    void set_local_euler(vec3 degrees);
    vec3 local_scale() const { return local_scale_; }
    void set_local_scale(vec3 s);

    // Transform, world
    vec3 position() const;
    void set_position(vec3 p);
    quat rotation() const;
    void set_rotation(quat q);
    vec3 euler() const;
    void set_euler(vec3 degrees);
    vec3 lossy_scale() const;
    void set_position_and_rotation(vec3 p, quat q);

    void translate(vec3 delta, Space space = Space::Self);
    void rotate(vec3 euler_degrees, Space space = Space::Self);
    void look_at(vec3 target);
    vec3 forward() const;
    vec3 right() const;
    vec3 up() const;
    vec3 transform_point(vec3 local) const;
    vec3 inverse_transform_point(vec3 world) const;
    vec3 transform_direction(vec3 local) const;
    vec3 inverse_transform_direction(vec3 world) const;
    // Bumped on every transform write here or in a parent; lets physics notice code moves cheaply.
    std::uint64_t transform_version() const;
    // What transform_version reads first, for passes that prefetch a few objects ahead.
    const void* transform_address() const { return &version_; }

    // Components
    Component& add_component(std::unique_ptr<Component> c);
    template <class T, class... A>
    T& add(A&&... args) {
        return static_cast<T&>(add_component(std::make_unique<T>(std::forward<A>(args)...)));
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* get_in_children() const;  // self first, then depth first
    Component* get_by_type(std::string_view type_name) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Engine parts, each optional. Created on demand by the add_* calls.
    AudioSource* audio() const { return parts_ ? parts_->audio.get() : nullptr; }
    AudioSource& add_audio();
    UiElement* ui() const { return parts_ ? parts_->ui.get() : nullptr; }
    UiElement& add_ui();
    Renderer* renderer() const { return renderer_.get(); }
    Renderer& add_renderer();
    Camera* camera() const { return parts_ ? parts_->camera.get() : nullptr; }
    Camera& add_camera();
    Text3D* text3d() const { return parts_ ? parts_->text3d.get() : nullptr; }
    Text3D& add_text3d();
    Animator* animator() const { return parts_ ? parts_->animator.get() : nullptr; }
    Animator& add_animator();
    Body* body() const { return parts_ ? parts_->body.get() : nullptr; }
    Body& add_body();
    const std::vector<std::unique_ptr<Collider>>& colliders() const {
        return parts_ ? parts_->colliders : no_colliders_;
    }
    Collider& add_collider();
    Collider* collider() const {
        return parts_ && !parts_->colliders.empty() ? parts_->colliders.front().get() : nullptr;
    }
    // The body this object's volumes move with: its own, or the nearest parent's.
    Body* attached_body() const;

private:
    friend class World;
    void refresh_active(bool parent_active);
    void touch_transform();
    void hierarchy_changed();
    void remember_euler(vec3 degrees, quat rotation, bool world);
    quat parent_rotation() const;

    // The transform fields first: physics reads them for every object each step.
    World* world_;
    std::uint64_t serial_;
    std::uint64_t version_ = 0;
    GameObject* parent_ = nullptr;
    vec3 local_pos_{0.0f};
    quat local_rot_{1, 0, 0, 0};
    vec3 local_scale_{1.0f};
    int layer_ = 0;
    std::uint32_t hierarchy_version_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;  // set when the object joins the world
    bool keep_alive_ = false;
    bool removed_ = false;
    bool in_world_ = false;
    bool joined_physics_ = false;  // its volumes are in the physics world
    bool has_components_ = false;  // listed by the world for the frame's passes
    bool unstarted_ = false;       // some component has not started yet
    // In the same cache line as the flags above: the frame's passes read both for every object.
    std::vector<std::unique_ptr<Component>> components_;
    // Last Euler triple written by code, so it reads back exactly while the rotation is unchanged.
    bool has_euler_memo_ = false;
    bool euler_memo_world_ = false;
    vec3 euler_memo_degrees_{0.0f};
    quat euler_memo_rotation_{1, 0, 0, 0};

    std::string name_;
    const std::string* tag_;  // one shared copy of each tag text
    std::vector<GameObject*> children_;

    std::unique_ptr<Renderer> renderer_;  // the one part many objects have
    // The parts few objects carry, in a block of their own so the rest do not pay for them.
    struct Parts {
        ZF_POOLED
        std::unique_ptr<AudioSource> audio;
        std::unique_ptr<UiElement> ui;
        std::unique_ptr<Camera> camera;
        std::unique_ptr<Text3D> text3d;
        std::unique_ptr<Animator> animator;
        std::unique_ptr<Body> body;
        std::vector<std::unique_ptr<Collider>> colliders;
        ~Parts();
    };
    std::unique_ptr<Parts> parts_;
    Parts& parts();
    static const std::vector<std::unique_ptr<Collider>> no_colliders_;
};

template <class T>
T* GameObject::get_in_children() const {
    if (auto* t = get<T>()) return t;
    for (auto* c : children_)
        if (auto* t = c->get_in_children<T>()) return t;
    return nullptr;
}

}  // namespace engine
