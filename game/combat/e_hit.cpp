/*
 * Turns a contact with a tagged object into damage to an enemy. Both handlers of e_hit pack its
 * references and amounts into a target and call enemy_hit, which finds the row for the other
 * object's tag in kRows and applies it. Health is kept only in the bar's x scale, so that scale
 * also decides whether a hit still counts.
 */
#include "game/combat/e_hit.h"

#include <string_view>

#include "engine/core/registry.h"
#include "engine/scene/body.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {

struct hit_row {
    const char* tag;
    bool on_collision;  // the knife only counts while it stays inside
    int amount;         // index into the amounts; -1 the knife's fixed 0.01
    float push;
    bool bullet;  // the other volume is switched off after a living hit
    bool shrink;  // a shrink-on-hit volume vanishes
};

constexpr hit_row kRows[] = {
    {vocab::tag::bathit, false, -1, 10000, false, false},
    {vocab::tag::phit, true, 0, 10000, true, true},
    {vocab::tag::phit2, true, 1, 20000, true, true},
    {vocab::tag::phit3, true, 2, 30000, true, true},
    {vocab::tag::bom, true, 2, 30000, false, true},
};

// Taken off on each counted stay call, so a full bar of 1 lasts about 100 of them.
constexpr float kKnife = 0.01f;

}  // namespace

void enemy_hit(engine::Component& self, const enemy_hit_target& t, engine::GameObject& other,
               bool stay) {
    const hit_row* row = nullptr;
    // The loop runs on after a match, so the order of rows would matter if an object could match
    // two of them.
    for (const auto& r : kRows)
        if (other.compare_tag(r.tag)) row = &r;
    if (!row || (!stay && !row->on_collision)) return;

    if (t.lifebar && t.lifebar->local_scale().x > 0) {
        const float x = t.lifebar->local_scale().x;
        // Stays 0 when no amounts are given, which empties the bar at once. Otherwise a bar at 1
        // hit by 0.2 goes to 0.8; the result may fall below 0, which the test above treats as
        // dead.
        float left = 0;
        if (t.amounts) left = x - (row->amount < 0 ? kKnife : t.amounts[row->amount]);
        t.lifebar->set_local_scale({left, 1, 1});
        engine::GameObject& me = self.object();
        self.world().spawn(vocab::res::eblood, me.position(), me.rotation());
        if (t.pushed && t.pushed->body())
            t.pushed->body()->add_relative_force({0, 0, -row->push * self.world().dt()});
        if (t.hurtbar) t.hurtbar->set_local_scale({0, 1, 1});
        if (row->bullet && other.collider()) other.collider()->set_enabled(false);
    }
    // Stands outside the health test, so a shot or blast shrinks the volume even when the bar is
    // already empty.
    if (row->shrink && t.hit_pos == 0) self.object().set_local_scale({0, 0, 0});
}

void e_hit::reflect(engine::ClassBuilder<e_hit>& b) {
    b.field("lifebar", &e_hit::lifebar)
        .field("hurtbar", &e_hit::hurtbar)
        .field("hit_pos", &e_hit::hit_pos)
        .field("hit1", &e_hit::hit1)
        .field("hit2", &e_hit::hit2)
        .field("hit3", &e_hit::hit3)
        .field("Player", &e_hit::Player)
        .required("lifebar")
        .required("hurtbar")
        .required("Player");
}

void e_hit::contact(engine::GameObject& other, bool stay) {
    const float amounts[3] = {hit1, hit2, hit3};
    // The target only points at the local array, so enemy_hit must not keep that pointer after it
    // returns.
    enemy_hit(*this, {lifebar.get(), hurtbar.get(), Player.get(), hit_pos, amounts}, other, stay);
}

void e_hit::on_trigger_stay(engine::Collider& other) {
    contact(other.object(), true);
}

void e_hit::on_collision_enter(const engine::Collision& c) {
    if (c.collider) contact(c.collider->object(), false);
}

}  // namespace game

ZF_COMPONENT(game::e_hit, "e_hit");
