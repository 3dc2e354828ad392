// The shop's upgrades and the difficulty: each changes the numbers it names and nothing else,
// nothing bought and normal difficulty leave every number exactly as it was, prices grow per
// level, and purchases read in play (damage, blows, ammunition, fire rate).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "enemies/fixture.h"
#include "engine/animation/animator.h"
#include "engine/store/store.h"
#include "game/combat/e_hit.h"
#include "game/combat/fire_rate.h"
#include "game/enemies/enemy_2.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/upgrade_hud.h"
#include "game/gamestate/vocabulary.h"
#include "game/menus/difficulty_pick.h"
#include "game/player/sold.h"
#include "game/progress/progress_keys.h"
#include "game/progress/upgrades.h"
#include "gamestate/level_fixture.h"

namespace up = game::upgrades;
using game::gameOn;
using up::Item;

namespace {

// Every number the game reads from the shop, in one row.
std::vector<float> numbers(const engine::Store& s) {
    // The tests rely on this layout: 0-4 damage by hit tag, 5-9 rate and 10-14 ammunition for
    // weapons 0 to 4, 15 zombie blows, 16 other harm. Changing the order of the pushes means
    // changing kNames and the indexes used below.
    std::vector<float> v;
    for (const char* tag : {"phit", "phit2", "phit3", "bathit", "bom"})
        v.push_back(up::damage_scale(s, tag));
    for (int w = 0; w <= 4; ++w) v.push_back(up::rate_scale(s, w));
    for (int w = 0; w <= 4; ++w) v.push_back(static_cast<float>(up::ammo_bonus(s, w)));
    v.push_back(up::harm_scale(s, true));
    v.push_back(up::harm_scale(s, false));
    return v;
}
const char* const kNames[] = {
    "dmg pistol",  "dmg rifle",    "dmg shotgun",  "dmg knife",  "dmg blast",  "rate knife",
    "rate pistol", "rate rifle",   "rate shotgun", "rate bombs", "ammo knife", "ammo pistol",
    "ammo rifle",  "ammo shotgun", "ammo bombs",   "blow",       "other harm"};

TEST(Upgrades, NothingBoughtIsExactlyTheGamesOwnNumbers) {
    engine::Store fresh;
    const std::vector<float> v = numbers(fresh);
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Scales are neutral at 1, but ammunition (10 to 14) is a bonus that is added, so its
        // neutral value is 0.
        const float neutral = i >= 10 && i <= 14 ? 0.0f : 1.0f;
        EXPECT_EQ(v[i], neutral) << kNames[i];
    }
    // So every scaled amount is bit for bit the unscaled one.
    for (float d : {0.1f, 0.05f, 0.2f, 0.5f, 0.01f, 0.02f})
        EXPECT_EQ(d * up::harm_scale(fresh, true), d);
}

// Each row writes one key into a store of its own and compares all seventeen numbers, so an
// upgrade that leaks into another number fails by name. Damage grows by 0.25 a level and rate by
// 0.2, armour takes off 0.15, and ammunition adds 10, 25, 4 or 1 by weapon. up_life divides both
// kinds of harm, by 1.25 at level 1. Level 9 reads as 3: 1 + 0.25 * 3 = 1.75.
TEST(Upgrades, EachChangesTheNumbersItNamesAndNothingElse) {
    struct Case {
        const char* key;
        int level;
        std::vector<std::pair<int, float>> changed;  // index into numbers(), new value
    } cases[] = {
        {"up_dmg_pistol", 1, {{0, 1.25f}}},
        {"up_dmg_rifel", 2, {{1, 1.5f}}},
        {"up_dmg_shot", 3, {{2, 1.75f}}},
        {"up_rate_pistol", 1, {{6, 1.2f}}},
        {"up_rate_rifel", 2, {{7, 1.4f}}},
        {"up_rate_shot", 3, {{8, 1 + 0.2f * 3}}},
        {"up_ammo_pistol", 1, {{11, 10}}},
        {"up_ammo_rifel", 2, {{12, 50}}},
        {"up_ammo_shot", 3, {{13, 12}}},
        {"up_ammo_bom", 2, {{14, 2}}},
        {"up_armour", 2, {{15, 1 - 0.15f * 2}}},
        {"up_life", 1, {{15, 1 / 1.25f}, {16, 1 / 1.25f}}},
        {"up_dmg_pistol", 9, {{0, 1.75f}}},  // a stored level past the last counts as the last
        {"rifel", 1, {}},                    // owning a weapon early changes no number
    };
    engine::Store fresh;
    const std::vector<float> base = numbers(fresh);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.level));
        engine::Store s;
        s.set_int(c.key, c.level);
        std::vector<float> want = base;
        for (auto [i, v] : c.changed) want[i] = v;
        const std::vector<float> got = numbers(s);
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << kNames[i];
    }
}

// Enemy health is not in the row itself; it shows up as stronger or weaker hits, since damage is
// divided by it. Easy gives 1 / 0.75 = 1.33 for all five tags, hard 1 / 1.5 = 0.67. A stored 7
// matches no difficulty and counts as normal.
TEST(Difficulty, NormalIsTheDefaultAndTheOthersScaleHealthAndBlowsOnly) {
    struct Case {
        int stored;
        float health, blow;
    } cases[] = {{0, 1, 1}, {1, 0.75f, 0.6f}, {2, 1.5f, 1.5f}, {7, 1, 1}};
    engine::Store fresh;
    const std::vector<float> base = numbers(fresh);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::Store s;
        s.set_int(game::progress::difficulty_key, c.stored);
        std::vector<float> want = base;
        for (int i = 0; i < 5; ++i) want[i] = 1 / c.health;  // every hit: the bar counts more
        want[15] = c.blow;                                   // blows, not acid or crashes
        const std::vector<float> got = numbers(s);
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << kNames[i];
    }
}

// The price is 40 times the next level: 40, 80, then 120. From 130 coins two buys leave 130 - 40 -
// 80 = 10, too few for the third. Level 3 is the last, so a price of 0 means sold out, not free,
// and buy() has to refuse it.
TEST(Shop, PricesGrowAndABuySpendsOnlyWhatItCan) {
    engine::Store s;
    s.set_float(game::vocab::key::coins, 130);
    EXPECT_EQ(up::price(s, Item::dmg_pistol), 40);
    EXPECT_TRUE(up::buy(s, Item::dmg_pistol));
    EXPECT_EQ(up::price(s, Item::dmg_pistol), 80);
    EXPECT_TRUE(up::buy(s, Item::dmg_pistol));
    EXPECT_EQ(s.get_float(game::vocab::key::coins), 10);
    // Short of coins: nothing changes.
    EXPECT_FALSE(up::buy(s, Item::dmg_pistol));
    EXPECT_EQ(up::level(s, Item::dmg_pistol), 2);
    EXPECT_EQ(s.get_float(game::vocab::key::coins), 10);
    // Every level bought: no price, no sale however rich.
    s.set_float(game::vocab::key::coins, 1000);
    EXPECT_TRUE(up::buy(s, Item::dmg_pistol));
    EXPECT_EQ(up::price(s, Item::dmg_pistol), 0);
    EXPECT_FALSE(up::buy(s, Item::dmg_pistol));
    EXPECT_EQ(s.get_float(game::vocab::key::coins), 1000 - 120);
    // A weapon owned early is the game's own owned flag; one already owned is not sold again.
    EXPECT_TRUE(up::buy(s, Item::own_shot));
    EXPECT_EQ(s.get_int(game::vocab::key::shot), 1);
    s.set_int(game::vocab::key::bom, 1);  // picked up in play
    EXPECT_FALSE(up::buy(s, Item::own_bom));
    // START OVER deletes every key: the upgrades are gone with the coins spent on them.
    s.delete_all();
    EXPECT_EQ(numbers(s), numbers(engine::Store()));
}

// Damage and ammunition appear only for the weapon passed in, armour whichever weapon it is, and
// what is not bought adds no text. So weapon 1 leaves out the rifle's 25 rounds and weapon 2 the
// pistol's damage.
TEST(Shop, TheHudLineShowsWhatAppliesToTheWeaponInHand) {
    engine::Store s;
    EXPECT_EQ(game::upgrade_hud::line(s, 1), "");
    s.set_int("up_dmg_pistol", 1);
    s.set_int("up_ammo_rifel", 1);
    s.set_int("up_armour", 2);
    EXPECT_EQ(game::upgrade_hud::line(s, 1), "DAMAGE +25%   ARMOUR 2");
    EXPECT_EQ(game::upgrade_hud::line(s, 2), "AMMO +25   ARMOUR 2");
    s.set_int(game::progress::difficulty_key, 2);
    EXPECT_EQ(game::upgrade_hud::line(s, 1), "DAMAGE +25%   ARMOUR 2   HARD");
}

// ---- in play

struct InPlay : enemytest::EnemyTest {};

TEST_F(InPlay, DamageUpgradesAndDifficultyChangeHowManyHitsAZombieTakes) {
    struct Case {
        const char* key;
        int value;
        const char* tag;
        int lethal;
    } cases[] = {
        {"", 0, "phit", 10},              // the game's own count
        {"up_dmg_pistol", 1, "phit", 8},  // 0.125 a hit
        {"up_dmg_rifel", 3, "phit", 10},  // another weapon's upgrade does nothing here
        {"up_dmg_shot", 3, "phit3", 2},   // 0.875 a hit: still two
        {"difficulty", 1, "phit", 8},     // easy: 0.1 of a 0.75 bar
        {"difficulty", 2, "phit", 16},    // hard: fifteen of 0.0666667 leave a sliver
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.key) + " " + k.tag);
        engine::World w(content);
        if (*k.key) w.store().set_int(k.key, k.value);
        enemytest::Rig r = enemytest::make_zombie<game::enemy_2>(w, engine::vec3(0));
        r.bar->set_local_scale({1, 1, 1});
        engine::Collider& shot = enemytest::tagged(w, k.tag);
        // Stops one hit short so that both edges are pinned: alive at lethal - 1, dead at lethal.
        // The trigger is called by hand, so no physics frame can add a hit.
        for (int i = 1; i < k.lethal; ++i) r.z->on_trigger_enter(shot);
        EXPECT_GT(r.health(), 0) << "alive after " << k.lethal - 1;
        r.z->on_trigger_enter(shot);
        EXPECT_LE(r.health(), 0) << "dead at " << k.lethal;
    }
}

TEST_F(InPlay, AHitComponentScalesOnlyTheUpgradedWeaponsTag) {
    engine::World w(content);
    w.store().set_int("up_dmg_rifel", 2);
    engine::GameObject& vol = w.create("vol");
    vol.add_collider().set_trigger(true);
    engine::GameObject& bar = w.create("bar");
    engine::GameObject& hurt = w.create("hurt");
    engine::GameObject& pushed = w.create("pushed");
    pushed.add_body().set_gravity(false);
    auto& h = vol.add<game::e_hit>();
    h.lifebar = bar.ref();
    h.hurtbar = hurt.ref();
    h.Player = pushed.ref();
    // The expected values repeat the same float steps, which lets EXPECT_EQ compare exactly: phit2
    // leaves 1 - 0.2 * 1.5 = 0.7, and phit, not upgraded, leaves 0.9. The bar is refilled for each
    // tag.
    for (auto [tag, left] : {std::pair{"phit2", 1 - 0.2f * 1.5f}, std::pair{"phit", 1 - 0.1f}}) {
        bar.set_local_scale({1, 1, 1});
        h.on_trigger_stay(enemytest::tagged(w, tag));
        EXPECT_EQ(bar.local_scale().x, left) << tag;
    }
}

// The base loss is 0.1 for ehit and 0.02 for acid. One armour level makes a blow 0.1 * 0.85 =
// 0.085 and leaves acid alone, while up_life shrinks acid too, to 0.02 / 1.25 = 0.016.
TEST_F(InPlay, ArmourLifeAndDifficultySoftenOrHardenBlows) {
    struct Case {
        const char* key;
        int value;
        const char* tag;
        float left;
    } cases[] = {
        {"", 0, "ehit", 1 - 0.1f},
        {"up_armour", 1, "ehit", 1 - 0.1f * 0.85f},
        {"up_armour", 1, "acid", 1 - 0.02f},  // armour is for blows
        {"up_life", 1, "acid", 1 - 0.02f * (1 / 1.25f)},
        {"difficulty", 2, "ehit", 1 - 0.1f * 1.5f},
    };
    content->add_resource("Prefab/pblood", {{"name", "pblood"}});
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.key) + " " + k.tag);
        engine::World w(content);
        if (*k.key) w.store().set_int(k.key, k.value);
        // life is static, so without this a row could start from what the last one left.
        gameOn::life = 1;
        auto& s = w.create("Player").add<game::sold>();
        s.on_trigger_enter(enemytest::tagged(w, k.tag));
        EXPECT_FLOAT_EQ(gameOn::life, k.left);
    }
}

TEST_F(InPlay, FireRateSpeedsOnlyTheUpgradedWeaponsFiringAnimation) {
    engine::World w(content);
    w.store().set_int("up_rate_rifel", 2);
    engine::GameObject& soldier = w.create("soldier");
    engine::Animator& a = soldier.add_animator();
    soldier.add<game::fire_rate>();
    // The speed-up needs the upgraded weapon and the firing state together: pos 2 with shootpos 2
    // gives 1 + 0.2 * 2 = 1.4. The order of the rows matters: they leave and re-enter that state
    // on one animator, so the speed also has to drop back to 1.
    struct Step {
        int pos;
        float shootpos;
        float speed;
    } steps[] = {{0, 2, 1}, {2, 2, 1.4f}, {2, 1, 1}, {2, 2, 1.4f}, {1, 2, 1}};
    for (const Step& st : steps) {
        a.set_int("pos", st.pos);
        a.set_float("shootpos", st.shootpos);
        w.frame(1.0f / 60);
        EXPECT_FLOAT_EQ(a.speed, st.speed) << "pos " << st.pos << " shootpos " << st.shootpos;
    }
    // Nothing bought: the speed someone else set is left alone.
    w.store().delete_all();
    a.speed = 0.5f;
    // shootpos is still 2 from the last row, so this is the state that gave 1.4 before; only the
    // missing upgrade lets 0.5 survive the frame.
    a.set_int("pos", 2);
    w.frame(1.0f / 60);
    EXPECT_EQ(a.speed, 0.5f);
}

struct LevelAmmo : gstest::LevelTest {};

// The upgrades go into the store before load(), because the limits are filled as the level starts.
// The pistol gets 20 + 2 * 10 = 40 and bombs 3 + 1 = 4; rifle and shotgun keep their plain 100 and
// 10.
TEST_F(LevelAmmo, BoughtAmmunitionFillsEachLevelStart) {
    w->store().set_int("up_ammo_pistol", 2);
    w->store().set_int("up_ammo_bom", 1);
    load();
    frame();
    EXPECT_EQ(gameOn::pistol_limit, 40);
    EXPECT_EQ(gameOn::rifel_limit, 100);
    EXPECT_EQ(gameOn::shot_limit, 10);
    EXPECT_EQ(gameOn::bom_limit, 4);
}

}  // namespace

namespace {

TEST(DifficultyPick, StoresTheChoiceAndLightsItsButton) {
    engine::Registry::instance().reset_statics();
    engine::World w;
    std::vector<engine::ObjRef> buttons;
    // The buttons stand in the order easy, normal, hard, while the stored values are 1, 0 and 2,
    // so a stored value does not work as an index into them.
    for (const char* n : {"easy", "normal", "hard"}) {
        auto& b = w.create(n);
        b.add_ui();
        buttons.push_back(b.ref());
    }
    auto& pick = w.create("difficulty").add<game::difficulty_pick>();
    pick.buttons = buttons;
    // Gives one digit per button, so a row such as 010 also catches two buttons lit at once.
    auto lit = [&] {
        std::string s;
        for (auto& b : buttons) s += b->ui()->image == pick.lit ? '1' : '0';
        return s;
    };
    w.frame(1.0f / 60);
    EXPECT_EQ(lit(), "010");  // nothing stored: normal
    for (auto [op, stored, row] : {std::tuple{"hard", 2, "001"}, std::tuple{"easy", 1, "100"},
                                   std::tuple{"normal", 0, "010"}}) {
        // No frame runs between this call and the checks, so the call itself has to store the
        // value and relight the buttons. Normal comes last to show that 0 replaces an earlier
        // choice.
        ASSERT_TRUE(w.call(pick.object(), "difficulty_pick", op));
        EXPECT_EQ(w.store().get_int(game::progress::difficulty_key), stored) << op;
        EXPECT_EQ(lit(), row) << op;
    }
}

}  // namespace
