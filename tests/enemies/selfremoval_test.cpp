// Self-removing objects: gone a set time after they start, whatever happens to `tim` later.
#include <gtest/gtest.h>

#include "fixture.h"
#include "game/combat/aotudestroy.h"
#include "game/combat/autodest.h"

using namespace enemytest;

TEST(SelfRemoval, GoneTheirLifeTimeAfterStart) {
    struct Case {
        const char* type;
        nlohmann::json fields;
        float life;
    } cases[] = {
        {"autodest", nlohmann::json::object(), 1},
        {"aotudestroy", nlohmann::json::object(), 2},
        {"autodest", {{"tim", 0.5}}, 0.5f},  // a template sets its own
        {"aotudestroy", {{"tim", 3}}, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.type) + " " + k.fields.dump());
        auto content = std::make_shared<engine::Content>();
        content->add_resource(
            "Prefab/fx",
            {{"name", "fx"}, {"components", {{{"type", k.type}, {"fields", k.fields}}}}});
        engine::World w(content);
        w.frame(0.1f);  // the clock has moved on before the object exists
        GameObject* fx = w.spawn("Prefab/fx", vec3(0), engine::quat(1, 0, 0, 0));
        ASSERT_NE(fx, nullptr);
        engine::ObjRef ref = fx->ref();
        w.frame(0.02f);  // starts here
        const float started = w.time().time;
        // Later changes are too late.
        if (auto* a = fx->get<game::autodest>()) a->tim = 100;
        if (auto* a = fx->get<game::aotudestroy>()) a->tim = 100;
        while (ref && w.time().time < started + k.life + 1) w.frame(0.02f);
        EXPECT_FALSE(ref);
        EXPECT_NEAR(w.time().time - started, k.life, 0.021f);
    }
}
