// The chase benchmark's scene as a trace: N zombies of the real template on a grid 2 apart chase
// a player walking a circle of radius 5, one physics step a frame, and every frame prints one
// line in the runner's trace format with the player's and every zombie's position. Built natively
// and for node, so the two builds' frames can be compared byte for byte.
//
//   chase_trace CONTENT [ZOMBIES=1000] [FRAMES=200]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/scene/body.h"
#include "engine/scene/world.h"
#include "game/enemies/zombie.h"
#include "game/gamestate/gameOn.h"
#include "platform/session/trace.h"

namespace {

using engine::vec3;

constexpr float kStep = 0.02f;

std::string vec(vec3 v) {
    return "[" + session::format_float(v.x) + "," + session::format_float(v.y) + "," +
           session::format_float(v.z) + "]";
}

int run(const std::string& content_dir, int n, int frames) {
    game::gameOn::gameon = true;
    game::gameOn::gameStart = true;
    game::gameOn::gamePause = false;
    game::gameOn::re_chance = false;
    game::gameOn::gameOver = false;
    game::gameOn::gameWin = false;
    game::zombie::remove_range = 35;
    auto world = std::make_unique<engine::World>(std::make_shared<engine::Content>(content_dir));
    world->set_fixed_step(kStep);
    auto& ground = world->create("ground");
    ground.set_tag("ground");
    ground.set_position(vec3(0, -0.5f, 0));
    ground.add_collider().size = vec3(1000, 1, 1000);
    auto& player = world->create("Player");
    player.set_tag("Player");
    auto& pc = player.add_collider();
    pc.shape = engine::Shape::Capsule;
    pc.radius = 0.4f;
    pc.height = 1.8f;
    pc.center = vec3(0, 0.9f, 0);
    auto& pb = player.add_body();
    pb.set_kinematic(true);
    pb.set_gravity(false);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    std::vector<engine::ObjRef> zombies;
    for (int i = 0; i < n; ++i) {
        const vec3 at((i % side) * 2.0f - side, 0, (i / side) * 2.0f - side);
        if (auto* z = world->spawn("Prefab/zombie", at, engine::quat(1, 0, 0, 0)))
            zombies.push_back(z->ref());
    }
    if (zombies.empty()) {
        std::fprintf(stderr, "chase_trace: no zombie template in %s\n", content_dir.c_str());
        return 2;
    }
    float time = 0;
    for (int f = 0; f < frames; ++f) {
        player.set_position(vec3(std::sin(f * 0.01f) * 5, 0, std::cos(f * 0.01f) * 5));
        world->frame(kStep);
        time += kStep;
        // Removed zombies print as null, as the runner prints a removed object.
        std::string line =
            "{\"frame\":" + std::to_string(f + 1) + ",\"time\":" + session::format_float(time) +
            ",\"scene\":\"chase\",\"watch\":{\"count:enemy\":" +
            std::to_string(world->count("enemy")) +
            ",\"obj:Player.position\":" + vec(player.position()) + ",\"zombies.position\":[";
        for (std::size_t i = 0; i < zombies.size(); ++i) {
            if (i) line += ',';
            line += zombies[i] ? vec(zombies[i]->position()) : "null";
        }
        line += "]},\"log\":[]}\n";
        std::fputs(line.c_str(), stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: chase_trace CONTENT [ZOMBIES=1000] [FRAMES=200]\n");
        return 2;
    }
    const int n = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 200;
    if (n < 1 || frames < 1) {
        std::fprintf(stderr, "chase_trace: zombies and frames must be at least 1\n");
        return 2;
    }
    try {
        return run(argv[1], n, frames);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "chase_trace: %s\n", e.what());
        return 1;
    }
}
