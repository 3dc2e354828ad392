// Ray casts: closest hit, exact reach, layer mask, triggers, rays from inside, and the pick ray.
#include "engine/physics/shape_ray.h"
#include "engine/scene/parts.h"
#include "engine/scene/physics_world.h"
#include "engine/scene/picking.h"
#include "physics_fixture.h"

namespace phystest {
namespace {

using engine::Shape;

// A ray of 0.5 straight down from the origin against a volume whose nearest point is `gap` below.
TEST(Rays, ReachIsExactForEveryShape) {
    struct Case {
        Shape shape;
        float gap;
        bool hit;
    };
    const Case cases[] = {
        {Shape::Box, 0.49f, true},      {Shape::Box, 0.51f, false},
        {Shape::Box, 0.5f, true},       {Shape::Sphere, 0.49f, true},
        {Shape::Sphere, 0.51f, false},  {Shape::Capsule, 0.49f, true},
        {Shape::Capsule, 0.51f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << int(c.shape) << " gap " << c.gap);
        Scene s;
        auto& o = s.make("below", vec3(0));
        auto& col = o.add_collider();
        col.shape = c.shape;
        col.size = vec3(4, 1, 4);
        col.radius = 0.5f;
        col.height = 3;
        // Centre it so the top lies `gap` below the origin.
        const float half = c.shape == Shape::Box ? 0.5f : c.shape == Shape::Sphere ? 0.5f : 1.5f;
        o.set_position(vec3(0, -c.gap - half, 0));
        s.run(1);
        auto hit = s.world.physics().raycast(vec3(0), vec3(0, -1, 0), 0.5f);
        ASSERT_EQ(hit.has_value(), c.hit);
        if (!hit) continue;
        EXPECT_EQ(hit->object, &o);
        EXPECT_EQ(hit->collider, &col);
        EXPECT_NEAR(hit->distance, c.gap, 1e-5f);
        EXPECT_NEAR(hit->point.y, -c.gap, 1e-5f);
        EXPECT_NEAR(hit->normal.y, 1, 1e-5f);
    }
}

TEST_F(PhysicsTest, LayerTwoIsSkippedByDefault) {
    auto& corpse = make("corpse", vec3(0, 0, 3));
    box(corpse, vec3(1, 1, 1));
    corpse.set_layer(engine::kIgnoreRaycastLayer);
    auto& zombie = make("zombie", vec3(0, 0, 6));
    box(zombie, vec3(1, 1, 1));
    run(1);
    auto& phys = world.physics();
    auto hit = phys.raycast(vec3(0), vec3(0, 0, 1), 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &zombie);
    EXPECT_FLOAT_EQ(hit->distance, 5.5f);
    // A mask that lets layer 2 in finds the nearer one; one that leaves out layer 0 finds nothing.
    EXPECT_EQ(phys.raycast(vec3(0), vec3(0, 0, 1), 20, ~0u)->object, &corpse);
    EXPECT_FALSE(phys.raycast(vec3(0), vec3(0, 0, 1), 20, engine::kDefaultRayMask & ~1u));
}

// The soldier's and the car's rays start inside their own volumes and must find the ground.
TEST_F(PhysicsTest, RayFromInsideAVolumeSkipsIt) {
    floor(0);
    for (Shape shape : {Shape::Box, Shape::Sphere, Shape::Capsule}) {
        const std::string n = "self" + std::to_string(int(shape));
        auto& o = make(n, vec3(0, 1, 0));
        auto& c = o.add_collider();
        c.shape = shape;
        c.height = 1.8f;
        c.radius = 0.4f;
        body(o, false, true);  // kinematic, or they would push each other apart
    }
    run(1);
    auto hit = world.physics().raycast(vec3(0, 1, 0), vec3(0, -1, 0), 1.2f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "floor");
    EXPECT_FLOAT_EQ(hit->distance, 1);
    // From outside, the same volumes are hit: the capsule reaches highest, to 1.9.
    hit = world.physics().raycast(vec3(0, 3, 0), vec3(0, -1, 0), 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "self2");
    EXPECT_FLOAT_EQ(hit->distance, 1.1f);
}

TEST_F(PhysicsTest, TriggersAreHitOnlyWhenTheSettingSaysSo) {
    auto& zone = make("zone", vec3(0, 0, 2));
    box(zone, vec3(1, 1, 1), true);
    box(make("wall", vec3(0, 0, 4)), vec3(1, 1, 1));
    run(1);
    auto& phys = world.physics();
    EXPECT_EQ(phys.raycast(vec3(0), vec3(0, 0, 1), 10)->object, &zone);
    phys.set_rays_hit_triggers(false);
    EXPECT_EQ(phys.raycast(vec3(0), vec3(0, 0, 1), 10)->object->name(), "wall");
}

// Volumes out of the world are not hit: switched off, deactivated, shrunk to zero, removed.
TEST_F(PhysicsTest, RaysMissVolumesOutOfTheWorld) {
    auto& target = make("target", vec3(0, 0, 2));
    box(target, vec3(1, 1, 1));
    body(target, false);
    run(1);
    auto& phys = world.physics();
    auto hits = [&] {
        auto h = phys.raycast(vec3(0), vec3(0, 0, 1), 10);
        return h && h->object == &target;
    };
    ASSERT_TRUE(hits());
    const std::vector<std::pair<const char*, std::function<void(bool)>>> ways = {
        {"disabled", [&](bool out) { target.collider()->set_enabled(!out); }},
        {"inactive", [&](bool out) { target.set_active(!out); }},
        {"zero scale", [&](bool out) { target.set_local_scale(vec3(out ? 0 : 1)); }},
    };
    for (auto& [what, put] : ways) {
        SCOPED_TRACE(what);
        put(true);
        run(1);
        EXPECT_FALSE(hits());
        put(false);
        run(1);
        EXPECT_TRUE(hits());
    }
    world.destroy(target);
    run(1);
    EXPECT_FALSE(phys.raycast(vec3(0), vec3(0, 0, 1), 10));
}

// Between steps rays see bodies where the last step left them, and scaled, turned volumes.
TEST_F(PhysicsTest, RaysSeeMovedAndScaledVolumes) {
    auto& ball = make("ball", vec3(0, 10, 0));
    sphere(ball, 0.5f);
    body(ball);
    auto& slab = make("slab", vec3(10, 0, 0));
    box(slab, vec3(1, 1, 1));
    slab.set_local_scale(vec3(2, 2, 2));
    slab.set_euler(vec3(0, 45, 0));
    run(50);
    auto& phys = world.physics();
    const float y = ball.position().y;
    ASSERT_LT(y, 5.0f);
    auto hit = phys.raycast(vec3(-5, y, 0), vec3(1, 0, 0), 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &ball);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    // A cube of 2 turned 45 degrees shows its edge, sqrt(2) from its centre.
    hit = phys.raycast(vec3(0), vec3(1, 0, 0), 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &slab);
    EXPECT_NEAR(hit->distance, 10 - std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(hit->normal.x, -std::sqrt(0.5f), 1e-4f);
}

// Short rays gather their candidates with a box walk of their own, long ones with Bullet's ray
// walk. Through a crowd of moving bodies, with clumps of more candidates than one batch, the
// short ray must report exactly what the long one does within its reach.
TEST_F(PhysicsTest, ShortRaysAgreeWithLongOnesInACrowd) {
    floor(0);
    for (int i = 0; i < 900; ++i) {
        auto& o = make("b" + std::to_string(i), vec3(i % 30 - 15, 1 + (i % 7) * 0.3f, i / 30 - 15));
        sphere(o, 0.3f);
        body(o);
    }
    // A clump of 40 small balls within half a unit, hung still.
    for (int i = 0; i < 40; ++i) {
        auto& o = make("c" + std::to_string(i),
                       vec3(20 + (i % 4) * 0.15f, 1 + (i / 16) * 0.15f, ((i / 4) % 4) * 0.15f));
        sphere(o, 0.05f);
        body(o, false, true);
    }
    run(20);
    auto& phys = world.physics();
    int hits = 0;
    auto agree = [&](vec3 from, vec3 dir) {
        constexpr float kShort = 3;
        const auto near = phys.raycast(from, dir, kShort);
        const auto far = phys.raycast(from, dir, 100);
        if (!near) {
            EXPECT_TRUE(!far || far->distance > kShort);
            return;
        }
        ++hits;
        ASSERT_TRUE(far);
        EXPECT_EQ(near->collider, far->collider);
        EXPECT_EQ(near->distance, far->distance);
    };
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        const vec3 from(i % 20 - 10 + 0.37f, 0.2f + (i % 5) * 0.25f, i / 20 - 10 + 0.11f);
        agree(from, glm::normalize(vec3(std::sin(i * 0.7f), -0.3f, std::cos(i * 0.7f))));
        agree(from + vec3(0, 1, 0), vec3(0, -1, 0));
    }
    // Aslant through the clump, so each ray's box holds all 40.
    const vec3 d = glm::normalize(vec3(1, 0.5f, 0.5f));
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        agree(vec3(20.225f, 1.15f + (i % 4 - 1.5f) * 0.05f, 0.225f + (i / 4 - 1.5f) * 0.05f) -
                  d * 1.5f,
              d);
    }
    EXPECT_GT(hits, 400);
}

TEST_F(PhysicsTest, PickCastsFromTheMainCameraThroughThePixel) {
    auto& cam = make("cam", vec3(0));
    cam.set_tag("MainCamera");
    auto& lens = cam.add_camera();
    lens.fov = 90;
    auto& up = make("up", vec3(0, 2.5f, 5));  // above the centre of a 90-degree view
    box(up, vec3(1, 1, 1));
    auto& mid = make("mid", vec3(0, 0, 5));
    box(mid, vec3(1, 1, 1));
    run(1);
    ASSERT_EQ(world.main_camera(), &cam);
    const engine::vec2 screen(200, 100);
    EXPECT_EQ(engine::pick(world, {100, 50}, screen), &mid);
    // Pixels count from the bottom left: y 75 is halfway up the top half, 2.5 up at 5 ahead.
    EXPECT_EQ(engine::pick(world, {100, 75}, screen), &up);
    EXPECT_EQ(engine::pick(world, {100, 25}, screen), nullptr);
    EXPECT_EQ(engine::pick(world, {190, 50}, screen), nullptr);
}

// The exact shape tests behind the casts, at the edges where they are easy to get wrong.
TEST(ShapeRay, Edges) {
    using engine::ShapeDims;
    ShapeDims box{Shape::Box, vec3(1, 2, 3), 0, 0};
    ShapeDims ball{Shape::Sphere, vec3(0), 1, 0};
    ShapeDims pill{Shape::Capsule, vec3(0), 0.5f, 1};  // caps centred at y = +-1
    struct Case {
        const char* what;
        const ShapeDims* s;
        vec3 o, d;
        float max_t;
        float t;  // -1: miss
        vec3 n;
    };
    const Case cases[] = {
        {"box face", &box, {-5, 0, 0}, {1, 0, 0}, 10, 4, {-1, 0, 0}},
        {"box parallel outside a slab", &box, {-5, 2.5f, 0}, {1, 0, 0}, 10, -1, {}},
        {"box from inside", &box, {0, 0, 0}, {1, 0, 0}, 10, -1, {}},
        {"box on its face heading in", &box, {0, 2, 0}, {0, -1, 0}, 10, 0, {0, 1, 0}},
        {"box on its face heading out", &box, {0, 2, 0}, {0, 1, 0}, 10, -1, {}},
        {"box behind", &box, {5, 0, 0}, {1, 0, 0}, 10, -1, {}},
        {"box out of reach", &box, {-5, 0, 0}, {1, 0, 0}, 3.99f, -1, {}},
        {"sphere", &ball, {0, 0, -3}, {0, 0, 1}, 10, 2, {0, 0, -1}},
        {"sphere from inside", &ball, {0, 0.5f, 0}, {0, 1, 0}, 10, -1, {}},
        {"capsule side", &pill, {-3, 0.5f, 0}, {1, 0, 0}, 10, 2.5f, {-1, 0, 0}},
        {"capsule top cap", &pill, {0, 5, 0}, {0, -1, 0}, 10, 3.5f, {0, 1, 0}},
        {"capsule beside a cap misses", &pill, {0.6f, 5, 0}, {0, -1, 0}, 10, -1, {}},
        {"capsule from inside a cap", &pill, {0, 1.2f, 0}, {0, 1, 0}, 10, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = engine::ray_shape(*c.s, c.o, c.d, c.max_t);
        if (c.t < 0) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->t, c.t, 1e-5f);
        EXPECT_NEAR(glm::distance(hit->normal, c.n), 0, 1e-5f);
    }
}

}  // namespace
}  // namespace phystest
