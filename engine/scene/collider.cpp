/*
 * Tag and body are looked up through the owner on each call, while the two switches are kept here.
 */
#include "engine/scene/collider.h"

#include "engine/scene/object.h"
#include "engine/scene/physics_world.h"
#include "engine/scene/world.h"

namespace engine {

const std::string& Collider::tag() const {
    return owner_->tag();
}

Body* Collider::attached_body() const {
    return owner_->attached_body();
}

void Collider::set_trigger(bool t) {
    trigger_ = t;
    // Without a physics record the flag is only stored.
    if (id_) owner_->world().physics().collider_changed(*this);
}

void Collider::set_enabled(bool e) {
    enabled_ = e;
    if (id_) owner_->world().physics().collider_changed(*this);
}

}  // namespace engine
