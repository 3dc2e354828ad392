// The world as a whole: what it is made with, and changing the scene.
#include "engine/scene/world.h"

#include "engine/content/content.h"
#include "engine/scene/name_bucket.h"
#include "engine/scene/physics_world.h"

namespace engine {

World::World(std::shared_ptr<Content> content)
    : content_(std::move(content)),
      store_(std::make_unique<Store>()),
      ads_(std::make_unique<SimulatedAds>()),
      physics_(std::make_unique<PhysicsWorld>()) {
    if (content_) {
        time_.fixed_step = content_->project().fixed_step;
        physics_->set_rays_hit_triggers(content_->project().rays_hit_triggers);
        physics_->set_layer_masks(content_->project().layer_masks);
        physics_->set_ray_mask(~content_->project().ray_skipped_layers);
    }
}

World::~World() {
    // Objects let go of the physics before they go; the server then drops everything at once.
    physics_->forget_all();
    objects_.clear();
}

void World::set_store(std::unique_ptr<Store> s) {
    store_ = std::move(s);
    for (auto& w : store_->warnings()) log_.warn(w);
}

const ProjectSettings& World::project() const {
    static const ProjectSettings none;
    return content_ ? content_->project() : none;
}

// ---- scenes
// --------------------------------------------------------------------------------------

void World::load_scene(std::string name) {
    pending_scene_ = std::move(name);
}

void World::load_scene(int index) {
    const auto& scenes = project().scenes;
    if (index >= 0 && index < static_cast<int>(scenes.size()))
        pending_scene_ = scenes[index];
    else
        log_.warn("scene build index " + std::to_string(index) + " is not in the build list");
}

int World::build_index() const {
    return project().build_index(scene_name_);
}

void World::load_scene_now(const std::string& name) {
    if (!content_) throw ContentError("no content to load scene \"" + name + "\" from");
    auto scene = content_->scene(name);  // throws before anything is torn down
    load_scene_now(*scene);
}

void World::load_scene_now(const SceneDesc& scene) {
    for (auto& o : objects_)
        if (!o->parent() && !o->keep_alive()) removals_.push_back(o.get());
    // Delayed removals of the old scene die with it; keep-alive ones stay queued.
    flush_removals();
    scene_name_ = scene.name;
    std::vector<const ObjectDesc*> roots;
    roots.reserve(scene.objects.size());
    for (auto& d : scene.objects) roots.push_back(&d);
    instantiate_roots(roots);
}

void World::change_scene() {
    if (!pending_scene_) return;
    std::string name = std::move(*pending_scene_);
    pending_scene_.reset();
    try {
        load_scene_now(name);
    } catch (const ContentError& e) {
        log_.warn(std::string("scene change failed: ") + e.what());
    }
}

}  // namespace engine
