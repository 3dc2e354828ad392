#pragma once
// Base of every game component. The world calls these hooks in the frame order of World::frame.
#include <string>

#include "engine/core/handle.h"
#include "engine/core/pool.h"
#include "engine/scene/object.h"

namespace engine {

class World;
class Collider;
struct Collision;
struct ClassInfo;

class Component {
public:
    ZF_POOLED
    virtual ~Component() = default;

    GameObject& object() const { return *object_; }
    World& world() const;
    const ClassInfo* class_info() const { return class_info_; }
    const std::string& type_name() const;
    template <class T>
    Ref<T> ref_as() {
        return Ref<T>(object_->weak_from_this(), static_cast<T*>(this));
    }

    bool enabled = true;
    bool started() const { return started_; }

    // When the object is created, after its fields are set.
    virtual void awake() {}
    // Once, at the beginning of the first frame that finds the component on an active object.
    virtual void start() {}
    // Once per frame while the object is active.
    virtual void update() {}
    // Physics contacts, once per physics step; `other` is the other volume.
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_trigger_stay(Collider& /*other*/) {}
    virtual void on_trigger_exit(Collider& /*other*/) {}
    virtual void on_collision_enter(const Collision& /*c*/) {}
    virtual void on_collision_stay(const Collision& /*c*/) {}
    virtual void on_collision_exit(const Collision& /*c*/) {}
    // A finger pressed on this object's volume, and lifted again (wherever it is lifted).
    virtual void on_pointer_down() {}
    virtual void on_pointer_up() {}
    // The application went to the background (true) or came back (false).
    virtual void on_application_pause(bool /*paused*/) {}

private:
    friend class GameObject;
    friend class World;
    friend class Registry;
    GameObject* object_ = nullptr;
    const ClassInfo* class_info_ = nullptr;
    bool started_ = false;
};

}  // namespace engine
