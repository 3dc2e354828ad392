// Which of the shipped templates' volumes meet a zombie's, under the project's layer pairs: every
// pair some handler reacts to meets, a zombie's blow and hit volumes never meet a living zombie's
// body or each other, and rays pass through those volumes as through layer 2.
#include <gtest/gtest.h>

#include <functional>

#include "engine/content/content.h"
#include "engine/scene/physics_world.h"

namespace {

const engine::ObjectDesc* find(const engine::ObjectDesc& o, const std::string& name) {
    if (o.name == name) return &o;
    for (const auto& c : o.children)
        if (const auto* f = find(c, name)) return f;
    return nullptr;
}

struct Volume {
    const char* what;
    const char* path;
    const char* name;  // the object in the template
};

TEST(VolumeLayers, ZombieVolumesMeetWhatReactsToThemAndNothingElse) {
    engine::Content content(ZF_SOURCE_DIR "/content");
    const auto& masks = content.project().layer_masks;
    const std::uint32_t rays_skip = content.project().ray_skipped_layers;
    auto layer = [&](const Volume& v) {
        const engine::Prefab p = content.prefab(v.path);
        const engine::ObjectDesc* o = p ? find(*p->root, v.name) : nullptr;
        EXPECT_TRUE(o && !o->colliders.empty()) << v.path << " " << v.name;
        return o ? o->layer : -1;
    };
    auto meet = [&](int a, int b) { return ((masks[a] >> b) & 1u) && ((masks[b] >> a) & 1u); };

    for (const char* zombie : {"Prefab/zombie", "Prefab/zombie_fat"}) {
        SCOPED_TRACE(zombie);
        const Volume body{"living zombie's body", zombie, "enemy"};
        const Volume hit{"hit volume", zombie, "enemyhit"};
        const Volume blow{"blow volume", zombie, "hand"};
        const Volume blow2{"other blow volume", zombie, "hand2"};
        const int dead = engine::kIgnoreRaycastLayer;  // where a dead zombie's body goes

        const Volume soldier{"soldier", "Prefab/soldier", "Player"};
        const Volume target{"aim marker", "Prefab/soldier", "Target"};
        const Volume knife{"knife", "Prefab/soldier", "knife"};
        const Volume car{"car", "Prefab/car", "Player"};
        const Volume impacts[] = {{"pistol impact", "Prefab/pistolbulletA", "pistolbulletA"},
                                  {"rifle impact", "Prefab/rifelbulletA", "rifelbulletA"},
                                  {"shotgun impact", "Prefab/shotgunbulletA", "shotgunbulletA"}};
        const Volume blasts[] = {{"drum blast", "Prefab/Bom1", "Bom1"},
                                 {"bomb blast", "pref/Bom", "Bom"}};
        const Volume bomb{"hand bomb", "Prefab/handbom", "handbom"};

        struct Pair {
            Volume a, b;
            bool meets;
        };
        std::vector<Pair> pairs = {
            // Blows take life from the soldier, through its body or its aim marker, and the car.
            {blow, soldier, true},
            {blow2, soldier, true},
            {blow, target, true},
            {blow, car, true},
            {hit, knife, true},
            // The aim marker shows the zombie's mark; bombs go off on it; bodies push each other.
            {body, target, true},
            {body, bomb, true},
            {body, body, true},
            {body, soldier, true},
            {body, car, true},
            // Nothing reacts to a zombie's volumes touching a living zombie's, its own or
            // another's.
            {hit, body, false},
            {blow, body, false},
            {blow2, body, false},
            {hit, hit, false},
            {hit, blow, false},
            {blow, blow2, false},
        };
        for (const Volume& i : impacts) {
            pairs.push_back({hit, i, true});
            pairs.push_back({body, i, true});
        }
        for (const Volume& b : blasts) {
            pairs.push_back({hit, b, true});
            pairs.push_back({body, b, true});
        }
        for (const Pair& p : pairs)
            EXPECT_EQ(meet(layer(p.a), layer(p.b)), p.meets) << p.a.what << " with " << p.b.what;

        // A dead zombie's body still meets the aim marker and blasts.
        EXPECT_TRUE(meet(dead, layer(target)));
        for (const Volume& b : blasts) EXPECT_TRUE(meet(dead, layer(b))) << b.what;

        // Rays see a living zombie's body and pass its hit and blow volumes, as they pass layer 2.
        EXPECT_FALSE((rays_skip >> layer(body)) & 1u);
        for (const Volume& v : {hit, blow, blow2})
            EXPECT_TRUE((rays_skip >> layer(v)) & 1u) << v.what;
        EXPECT_TRUE((rays_skip >> dead) & 1u);
    }
}

}  // namespace
