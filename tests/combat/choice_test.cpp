// Weapon choice: the stored selection and owned flags, the fall-back to the knife, the next-weapon
// and weapon buttons, the button tints and the play screen's weapon texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/parts.h"
#include "fixture.h"
#include "game/combat/select_txt.h"
#include "game/combat/selectgun1.h"
#include "game/combat/selectgun_onclick.h"

using namespace combattest;

namespace {

const char* kOwned[] = {nullptr, "pistol", "rifel", "shot", "bom"};

struct ChoiceTest : CombatTest {
    std::vector<GameObject*> weapons;  // obj of selectgun, by weapon number
    selectgun* sg = nullptr;

    // A selectgun with five weapon objects; `owned` lists the stored owned flags of weapons 1-4.
    void make_selectgun(std::vector<int> owned) {
        for (int i = 1; i <= 4; ++i) w().store().set_int(kOwned[i], owned[i - 1]);
        GameObject& o = w().create("selector");
        o.set_position({1, 2, 3});
        sg = &o.add<selectgun>();
        for (int i = 0; i < 5; ++i) {
            weapons.push_back(&w().create("weapon" + std::to_string(i)));
            sg->obj.push_back(weapons.back()->ref());
        }
    }
    int shown() const {
        int n = -1;
        for (int i = 0; i < 5; ++i)
            if (weapons[i]->active_self()) n = n == -1 ? i : -2;  // -2: more than one
        return n;
    }
    // A new world and class state, for one case of a table.
    void fresh() {
        world_.reset();
        weapons.clear();
        engine::Registry::instance().reset_statics();
    }
    int stored_gun() { return w().store().get_int("gun_num"); }
};

}  // namespace

TEST_F(ChoiceTest, StartRestoresTheSelectionAndNormalisesOwnedFlags) {
    w().store().set_int("gun_num", 2);
    make_selectgun({1, 2, -1, 0});
    w().frame(kFrame);
    EXPECT_EQ(selectgun::gun_num, 0);  // the rifle's flag read 2, so it is not owned
    EXPECT_EQ(w().store().get_int("pistol"), 1);
    for (const char* k : {"rifel", "shot", "bom"}) EXPECT_EQ(w().store().get_int(k), 0) << k;
}

TEST_F(ChoiceTest, FirstFrameCorrectsABadStoredSelection) {
    struct Case {
        int stored;
        std::vector<int> owned;
        int gun;  // after the first frame
        int shown;
    } cases[] = {
        {0, {0, 0, 0, 0}, 0, 0},   // a first run: the knife
        {3, {1, 1, 0, 1}, 0, 3},   // shotgun not owned
        {4, {1, 1, 1, 1}, 4, 4},   // owned: kept
        {7, {1, 1, 1, 1}, 0, -1},  // out of range: nothing shown this frame
        {-1, {1, 1, 1, 1}, 0, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored);
        fresh();
        w().store().set_int("gun_num", k.stored);
        make_selectgun(k.owned);
        w().frame(kFrame);
        EXPECT_EQ(selectgun::gun_num, k.gun);
        EXPECT_EQ(selectgun::random_i, k.stored);
        EXPECT_EQ(stored_gun(), k.stored);  // stored before the correction...
        EXPECT_EQ(shown(), k.shown);
        w().frame(kFrame);
        EXPECT_EQ(stored_gun(), k.gun);  // ...and a frame later
        EXPECT_EQ(shown(), k.gun);
    }
}

TEST_F(ChoiceTest, GunchangeStepsUpToTheUnlockedWeapons) {
    struct Case {
        int unlock;
        std::vector<int> owned;
        std::vector<int> presses;  // gun_num after each press, with a frame between presses
    } cases[] = {
        {5, {1, 1, 1, 1}, {1, 2, 3, 4, 5}},  // 5 is corrected to the knife by the next frame
        {2, {1, 1, 1, 1}, {1, 2, 2, 2}},     // stops at gun_unlock
        {5, {1, 0, 1, 1}, {1, 2, 1, 2}},     // the rifle is undone each time
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.unlock);
        fresh();
        make_selectgun(k.owned);
        w().frame(kFrame);
        gameOn::gun_unlock = k.unlock;
        std::vector<int> seen;
        for (std::size_t i = 0; i < k.presses.size(); ++i) {
            sg->gunchange();
            seen.push_back(selectgun::gun_num);
            w().frame(kFrame);
        }
        EXPECT_EQ(seen, k.presses);
    }
}

TEST_F(ChoiceTest, GunchangeAtTheLimitOnlyStopsFiring) {
    make_selectgun({1, 1, 1, 1});
    w().frame(kFrame);
    selectgun::gun_num = 2;
    gameOn::gun_unlock = 2;
    shooton::shootOOn = true;
    ASSERT_TRUE(w().call(sg->object(), "selectgun", "gunchange"));
    EXPECT_EQ(selectgun::gun_num, 2);
    EXPECT_FALSE(shooton::shootOOn);
    EXPECT_EQ(count("reload_sound"), 0u);

    gameOn::gun_unlock = 3;
    sg->gunchange();
    EXPECT_EQ(selectgun::gun_num, 3);
    ASSERT_EQ(count("reload_sound"), 1u);
    EXPECT_EQ(w().find("reload_sound")->position(), vec3(1, 2, 3));
}

TEST_F(ChoiceTest, OnClickOnAnUnownedWeaponIsUndoneAFrameLater) {
    make_selectgun({1, 1, 0, 1});
    w().frame(kFrame);
    GameObject& button = w().create("button");
    auto& b = button.add<game::selectgun_onclick>();
    b.gunnum = 3;
    shooton::shootOOn = true;
    ASSERT_TRUE(w().call(button, "selectgun_onclick", "OnClick"));
    EXPECT_EQ(selectgun::gun_num, 3);
    EXPECT_FALSE(shooton::shootOOn);
    EXPECT_EQ(count("reload_sound"), 1u);

    w().frame(kFrame);  // stores 3 and shows the shotgun, then falls back
    EXPECT_EQ(stored_gun(), 3);
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(selectgun::gun_num, 0);
    w().frame(kFrame);
    EXPECT_EQ(stored_gun(), 0);
    EXPECT_EQ(shown(), 0);
}

TEST_F(ChoiceTest, ButtonsAreTintedBySelectionAndShownWhenOwned) {
    w().store().set_int("pistol", 1);
    w().store().set_int("shot", 1);
    std::vector<GameObject*> buttons;
    GameObject& o = w().create("buttons");
    auto& s1 = o.add<game::selectgun1>();
    for (int i = 0; i < 5; ++i) {
        buttons.push_back(&w().create("b" + std::to_string(i)));
        buttons.back()->add_ui().image = {0.5f, 0.5f, 0.5f, 1};
        s1.obj2.push_back(buttons.back()->ref());
    }
    buttons[0]->set_active(false);  // the knife button is the scene's to show
    selectgun::random_i = 3;
    w().frame(kFrame);
    const engine::vec4 green{0, 1, 0, 1}, white{1, 1, 1, 1};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->ui()->image, i == 3 ? green : white);
    }
    std::vector<bool> active;
    for (auto* b : buttons) active.push_back(b->active_self());
    EXPECT_EQ(active, (std::vector<bool>{false, true, false, true, false}));
}

TEST_F(ChoiceTest, WeaponTexts) {
    struct Case {
        int gun;
        int count;
        int text;  // index into bullettxt, or -1
        const char* line;
    } cases[] = {
        {0, 0, -1, "Knife"},         {1, 20, 0, "Pistol"},       {1, 0, 0, "Reload Pistol"},
        {2, 7, 1, "Rifel"},          {2, -1, 1, "Reload Rifel"}, {3, 10, 2, "Shotgun"},
        {3, 0, 2, "Reload Shotgun"}, {4, 3, 3, "Bom"},           {4, 0, 3, "Reload Bom"},
    };
    int* limits[] = {&gameOn::pistol_limit, &gameOn::rifel_limit, &gameOn::shot_limit,
                     &gameOn::bom_limit};
    GameObject& o = w().create("hud");
    auto& t = o.add<game::select_txt>();
    std::vector<GameObject*> counts;
    for (int i = 0; i < 4; ++i) {
        counts.push_back(&w().create("count"));
        counts.back()->add_ui().text = "old";
        t.bullettxt.push_back(counts.back()->ref());
    }
    GameObject& line = w().create("line");
    line.add_text3d();
    t.reloadtxt.push_back(line.ref());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        for (auto* c : counts) c->ui()->text = "old";
        selectgun::gun_num = k.gun;
        if (k.text >= 0) *limits[k.text] = k.count;
        w().frame(kFrame);
        EXPECT_EQ(line.text3d()->text, k.line);
        for (int i = 0; i < 4; ++i)  // only the selected weapon's count is refreshed
            EXPECT_EQ(counts[i]->ui()->text, i == k.text ? std::to_string(k.count) : "old") << i;
    }
}
