// What the bot sees: the screen UI as laid out (buttons, HUD texts and bars) and the world's
// objects by name and look, the way a player reads them off the screen.
#include "platform/bot/perception.h"

#include <cstdlib>

#include "engine/scene/collider.h"
#include "engine/scene/object.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "platform/ui/layout.h"

namespace bot {

using engine::GameObject;
using engine::vec2;
using engine::vec3;

namespace {

vec2 flat(vec3 p) {
    return {p.x, p.z};
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// What a button says: its own text, the icon it shows, or the text of a label inside it.
std::string button_text(const GameObject& o) {
    if (o.ui() && !o.ui()->text.empty()) return o.ui()->text;
    if (o.ui() && !o.ui()->icon.empty()) return o.ui()->icon;
    for (const GameObject* c : o.children())
        if (c->active() && c->ui() && !c->ui()->text.empty()) return c->ui()->text;
    return {};
}

// What a shop's button asks, as its price line says ("80 COINS"); -1 when sold out or none.
float price_of(const GameObject& o) {
    for (const GameObject* c : o.children())
        if (c->active() && c->name() == "price" && c->ui()) {
            const std::string t = lower(c->ui()->text);
            return t.find("coins") != std::string::npos ? last_number(t) : -1;
        }
    return -1;
}

// The buttons on screen, then the HUD: the weapon line, the ammunition counts and the life bar.
void see_screen(const ui::Layout& layout, Seen& s) {
    for (const ui::Box& b : layout.boxes()) {
        const GameObject* o = b.object;
        if (!o || !o->active() || !o->ui()) continue;
        const engine::UiElement& ui = *o->ui();
        if (!ui.stick_x.empty() || !ui.stick_y.empty()) s.sticks = true;
        if (!ui.has_button) continue;
        const bool green = ui.has_image && ui.image.y > 0.9f && ui.image.x < 0.1f;
        s.buttons.push_back({o, lower(button_text(*o)), b.center, green, price_of(*o)});
        if (o->name() == "weapon_name") s.weapon_line = lower(ui.text);
    }
    for (const ui::Box& b : layout.boxes()) {
        const GameObject* o = b.object;
        if (o && o->active() && o->ui() && o->ui()->has_text && o->name() == "weapon_name")
            s.weapon_line = lower(o->ui()->text);
        if (o && o->active() && o->ui() && o->ui()->has_text) {
            static const char* const kCounts[] = {"ammo_pistol", "ammo_rifle", "ammo_shot",
                                                  "ammo_bom"};
            for (int w = 1; w < 5; ++w) {
                const std::string& t = o->ui()->text;
                if (o->name() == kCounts[w - 1] && is_number(t)) s.ammo[w] = std::stoi(t);
            }
        }
        if (o && o->active() && o->ui() && o->name() == "banked_coins")
            s.coins = last_number(o->ui()->text);
        if (o && o->active() && o->name() == "lifebar") {
            s.life = o->local_scale().x;
            s.life_seen = true;
        }
    }
}

void see_player(const engine::World& world, Seen& s) {
    s.player = world.find("Player");
    if (!s.player) return;
    s.pos = flat(s.player->position());
    s.height = s.player->position().y;
    vec2 f = flat(s.player->forward());
    if (glm::length(f) > 1e-4f) f = glm::normalize(f);
    s.facing = f;
    s.right = vec2(f.y, -f.x);
    s.yaw = yaw_of(f);
}

// The dead, pick-ups, crates, doors, hazards and the finish, told apart by name and look.
void see_objects(const engine::World& world, Seen& s) {
    for (auto& sp : world.objects()) {
        const GameObject& o = *sp;
        if (o.parent() || !o.active() || o.removed()) continue;
        const std::string& n = o.name();
        const vec2 p = flat(o.position());
        if (n == "enemy" || n == "enemywall") {  // one that sees a wall ahead looks the same
            s.zombies.push_back(p);
            // The fat kind is plain to see: a body half as wide again.
            bool wide = false;
            for (auto& c : o.colliders())
                if (!c->trigger() && c->radius * std::fabs(o.lossy_scale().x) > 0.5f) wide = true;
            s.fat.push_back(wide);
            if (const GameObject* z = o.find_child("slam_zone"); z && z->active()) {
                vec2 f = flat(o.forward());
                if (glm::length(f) > 1e-4f) f = glm::normalize(f);
                const vec3 sc = z->lossy_scale();
                s.slams.push_back({flat(z->position()), f, sc.z * 0.5f, sc.x * 0.5f});
            }
        } else if (starts_with(n, "pick_")) {
            if (n == "pick_life")
                s.lives.push_back(p);
            else
                s.pickups.push_back(p);
        } else if (n == "crate") {
            s.crates.push_back(p);
        } else if (n.find("door") != std::string::npos) {
            s.doors.push_back(p);
        } else if (n.find("drum") != std::string::npos) {
            s.drums.push_back(p);
            s.hazards.push_back(p);
        } else if (n.find("acid") != std::string::npos || o.tag() == "acid") {
            s.hazards.push_back(p);
        } else if (n == "finish") {
            s.finish = true;
            s.finish_at = p;
            const engine::Renderer* r = o.renderer();
            s.finish_open = r ? r->emission.y > r->emission.x : true;
        }
    }
}

}  // namespace

float last_number(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(text[end - 1]))) --end;
    if (end == 0) return -1;
    std::size_t begin = end;
    while (begin > 0 &&
           (std::isdigit(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '.'))
        --begin;
    if (text[begin] == '.') ++begin;
    return std::strtof(text.substr(begin, end - begin).c_str(), nullptr);
}

std::optional<vec2> on_screen(const engine::World& world, vec2 screen, vec3 p) {
    const GameObject* cam = world.main_camera();
    if (!cam) return std::nullopt;
    const engine::Camera defaults;
    const engine::Camera& c = cam->camera() ? *cam->camera() : defaults;
    if (!(screen.x > 0) || !(screen.y > 0)) return std::nullopt;
    const vec3 local = glm::inverse(cam->rotation()) * (p - cam->position());
    if (local.z <= c.near_plane) return std::nullopt;
    const float tan_half = std::tan(glm::radians(c.fov) * 0.5f);
    const vec2 ndc(local.x / local.z / (tan_half * screen.x / screen.y),
                   local.y / local.z / tan_half);
    if (std::fabs(ndc.x) > 0.98f || std::fabs(ndc.y) > 0.98f) return std::nullopt;
    return (ndc + 1.0f) * 0.5f * screen;
}

void Bot::see(const engine::World& world, const ui::Layout& layout, Seen& s) const {
    s.world = &world;
    s.scene = world.scene_name();
    s.time = world.time().time;
    see_screen(layout, s);
    see_player(world, s);
    see_objects(world, s);
}

}  // namespace bot
