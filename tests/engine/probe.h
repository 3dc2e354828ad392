#pragma once
// A component that records what the engine calls on it, for the engine's own tests.
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace enginetest {

struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    void clear() { lines.clear(); }
};
Journal& journal();

class probe : public engine::Component {
public:
    inline static int starts = 0;  // a shared static, reset by the registry
    int hits = 0;
    float speed = 1.5f;
    std::string label = "p";
    engine::ObjRef other;
    std::vector<engine::ObjRef> list;
    engine::TextRef text;
    engine::Prefab spawn;

    static void reflect(engine::ClassBuilder<probe>& b);
    void awake() override;
    void start() override;
    void update() override;
    void on_pointer_down() override;
    void on_pointer_up() override;
    void on_application_pause(bool paused) override;
    void ping();

private:
    std::string who() const;
};

// Requires a reference and a list of exactly two.
class strict : public engine::Component {
public:
    engine::ObjRef must;
    std::vector<int> pair{0, 0};
    std::vector<engine::Prefab> kinds;
    static void reflect(engine::ClassBuilder<strict>& b) {
        b.field("must", &strict::must).required("must");
        b.field("pair", &strict::pair, 2);
        b.field("kinds", &strict::kinds).min_size("kinds", 2);
    }
};

}  // namespace enginetest
