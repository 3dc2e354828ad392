/*
 * Draws one upgrade's shop button from the store and buys the upgrade on request. The name in
 * `item` is turned into an index once at the start, and every later step relies on that index. An
 * unknown name is logged once, after which updating and buying both do nothing.
 */
#include "game/menus/shop_item.h"

#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/gamestate/button_sound.h"
#include "game/gamestate/format.h"
#include "game/gamestate/vocabulary.h"
#include "game/progress/upgrades.h"

namespace game {

namespace {
upgrades::Item as_item(int i) {
    return static_cast<upgrades::Item>(i);
}
}  // namespace

void shop_item::reflect(engine::ClassBuilder<shop_item>& b) {
    b.field("item", &shop_item::item)
        .field("price", &shop_item::price)
        .field("ready", &shop_item::ready)
        .field("greyed", &shop_item::greyed);
    b.op("buy", &shop_item::buy);
}

void shop_item::start() {
    upgrades::Item it{};
    known_ = upgrades::find(item, it);
    index_ = static_cast<int>(it);
    if (!known_) world().log().warn("shop_item: no upgrade named \"" + item + "\"");
    update();
}

void shop_item::update() {
    if (!known_) return;
    const engine::Store& s = world().store();
    const upgrades::ItemInfo& in = upgrades::info(as_item(index_));
    const int level = upgrades::level(s, as_item(index_)),
              cost = upgrades::price(s, as_item(index_));
    const bool one_off = in.levels == 1;
    std::string name = in.label;
    if (!one_off) name += "  " + int_text(level) + "/" + int_text(in.levels);
    // A cost of 0 or less means there is nothing left to buy, shown as OWNED for a one-level item
    // and MAX for the others; a cost of 50 reads "50 COINS".
    std::string line = cost > 0 ? int_text(cost) + " COINS" : one_off ? "OWNED" : "MAX";
    // Without the first test a finished item with cost 0 would count as affordable and be drawn as
    // ready.
    const bool can = cost > 0 && s.get_float(vocab::key::coins) >= static_cast<float>(cost);
    if (engine::UiElement* ui = object().ui()) {
        ui->text = name;
        ui->has_text = true;
        ui->image = can ? ready : greyed;
        ui->has_image = true;
    }
    if (engine::GameObject* p = price.get()) engine::set_text(*p, line);
}

void shop_item::buy() {
    if (!known_) return;
    // The sound plays only when the purchase reports success; the redraw below shows the new level
    // and price at once.
    if (upgrades::buy(world().store(), as_item(index_))) play_button_sound(object());
    update();
}

}  // namespace game

ZF_COMPONENT(game::shop_item, "shop_item");
