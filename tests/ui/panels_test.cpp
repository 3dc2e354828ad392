// The level HUD's panels and the map as the game ships them, laid out on screens from 4:3 to
// 21:9: no two buttons of a panel overlap, every one is whole on the screen, and no text is
// smaller than 12 CSS pixels on a phone of 844 x 390 CSS pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "platform/ui/layout.h"

namespace {

using engine::GameObject;
using engine::vec2;

const vec2 kShapes[] = {{1024, 768}, {1280, 720}, {1600, 720}, {2520, 1080}};
const char* const kPanels[] = {"panel_gameover",      "panel_win",   "panel_pause",
                               "panel_second_chance", "panel_start", "panel_play"};

std::unique_ptr<engine::World> scene(const std::string& name) {
    engine::Registry::instance().reset_statics();
    auto w = std::make_unique<engine::World>(
        std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content"));
    w->load_scene_now(name);
    return w;
}

GameObject* named(engine::World& w, const std::string& name) {
    for (auto& o : w.objects())
        if (o->name() == name) return o.get();
    return nullptr;
}

bool inside(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// Only `panel` of the level's panels shown, with the play controls.
void show_only(engine::World& w, const std::string& panel) {
    for (const char* p : kPanels) named(w, p)->set_active(p == panel);
    // Every weapon owned, so all of its buttons are there.
    for (int i = 0; i < 5; ++i) named(w, "weapon" + std::to_string(i))->set_active(true);
}

std::string where(vec2 screen, const std::string& panel) {
    return std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)) + " " + panel;
}

void expect_buttons_apart(const ui::Layout& layout, const GameObject* root, vec2 screen,
                          const std::string& what) {
    std::vector<const ui::Box*> buttons;
    for (const ui::Box& b : layout.boxes())
        if (ui::interactive(*b.object) && inside(b.object, root)) buttons.push_back(&b);
    ASSERT_FALSE(buttons.empty()) << what;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ui::Box& a = *buttons[i];
        const vec2 lo = a.center - a.size * 0.5f, hi = a.center + a.size * 0.5f;
        EXPECT_TRUE(lo.x >= -0.5f && lo.y >= -0.5f && hi.x <= screen.x + 0.5f &&
                    hi.y <= screen.y + 0.5f)
            << what << ": " << a.object->name() << " is cut by the screen";
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const ui::Box& b = *buttons[j];
            // Buttons stacked on one spot on purpose (one shows at a time) share a rectangle.
            if (a.center == b.center && a.size == b.size) continue;
            const vec2 gap = glm::abs(a.center - b.center) - (a.size + b.size) * 0.5f;
            EXPECT_TRUE(gap.x >= 0 || gap.y >= 0)
                << what << ": " << a.object->name() << " and " << b.object->name() << " overlap by "
                << -gap.x << " x " << -gap.y << " px";
        }
    }
}

void expect_readable_text(const ui::Layout& layout, const GameObject* root,
                          const std::string& what) {
    for (const ui::Box& b : layout.boxes()) {
        const engine::UiElement& ui = *b.object->ui();
        if (!ui.has_text || ui.color.w <= 0 || !inside(b.object, root)) continue;
        EXPECT_GE(ui.font_size * b.text_scale, 12.0f)
            << what << ": \"" << b.object->name() << "\" is drawn at "
            << ui.font_size * b.text_scale << " CSS px";
    }
}

TEST(Panels, NoTwoButtonsOfAPanelOverlapAtAnyShape) {
    auto w = scene("1");
    for (const char* panel : kPanels) {
        show_only(*w, panel);
        // The play panel's buttons and the controls are on screen together.
        const GameObject* root =
            std::string(panel) == "panel_play" ? named(*w, "ui") : named(*w, panel);
        for (vec2 screen : kShapes) {
            ui::Layout layout;
            layout.build(*w, screen, w->project().reference_screen);
            expect_buttons_apart(layout, root, screen, where(screen, panel));
        }
    }
    auto map = scene("Levels");
    for (vec2 screen : kShapes) {
        ui::Layout layout;
        layout.build(*map, screen, map->project().reference_screen);
        expect_buttons_apart(layout, named(*map, "ui"), screen, where(screen, "map"));
    }
}

TEST(Panels, NoTextIsBelowTwelveCssPixelsOnAPhone) {
    const vec2 phone(844, 390);  // CSS pixels: the UI is laid out in them
    auto w = scene("1");
    for (const char* panel : kPanels) {
        show_only(*w, panel);
        ui::Layout layout;
        layout.build(*w, phone, w->project().reference_screen);
        expect_readable_text(layout, named(*w, "ui"), where(phone, panel));
    }
    auto map = scene("Levels");
    ui::Layout layout;
    layout.build(*map, phone, map->project().reference_screen);
    expect_readable_text(layout, named(*map, "ui"), where(phone, "map"));
}

}  // namespace
