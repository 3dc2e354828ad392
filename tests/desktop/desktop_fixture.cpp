/*
 * Gives desktop tests a throwaway content folder to load and a component to watch while it runs.
 * The folder is written in full by the constructor and deleted by the destructor, so a TempContent
 * must outlive whatever reads from it. Scenes attach the probe as "desktop_clickprobe"; each
 * update copies the input into its fields, while its two counters are static and so shared by all
 * probes.
 */
#include "desktop_fixture.h"

#include <fstream>
#include <random>

#include "engine/scene/parts.h"
#include "engine/scene/world.h"

namespace desktoptest {

void clickprobe::reflect(engine::ClassBuilder<clickprobe>& b) {
    b.op("hit", &clickprobe::hit);
    b.op("show_video", &clickprobe::show_video);
    b.field("joy", &clickprobe::joy)
        .field("fire", &clickprobe::fire)
        .field("space", &clickprobe::space);
    b.shared("hits", &clickprobe::hits);
    b.shared("updates", &clickprobe::updates);
}

void clickprobe::update() {
    ++updates;
    joy = world().input().axis("joyX");
    fire = world().input().button("shoot");
    space = world().input().key(engine::Key::Space);
}

void clickprobe::show_video() {
    world().ads().show_rewarded_video();
}

void clickprobe::hit() {
    ++hits;
    // An object without a renderer still counts the hit.
    if (auto* r = object().renderer()) r->color = {0, 1, 0, 1};
}

ZF_COMPONENT(desktoptest::clickprobe, "desktop_clickprobe");

TempContent::TempContent(const nlohmann::json& scenes, const nlohmann::json& project) {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("zf_desktop_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_ / "scenes");
    // A project left out arrives as null and becomes an empty object. Its own "scenes" list, if
    // given, wins over the names collected below.
    nlohmann::json p = project.is_null() ? nlohmann::json::object() : project;
    nlohmann::json names = nlohmann::json::array();
    for (auto& [name, scene] : scenes.items()) {
        names.push_back(name);
        std::ofstream(dir_ / "scenes" / (name + ".json")) << scene.dump(2);
    }
    if (!p.contains("scenes")) p["scenes"] = names;
    std::ofstream(dir_ / "project.json") << p.dump(2);
}

TempContent::~TempContent() {
    // The error_code overload reports failure without throwing, which would end the program from a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

}  // namespace desktoptest
