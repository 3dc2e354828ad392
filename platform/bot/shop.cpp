// The shop between levels: from the map the bot goes in after a level won and spends its banked
// coins as the buttons offer them, then goes back to the map.
#include <array>

#include "platform/bot/perception.h"

namespace bot {

// One of the shop's buttons: what it says and what its price line asks.
struct Offer {
    std::string text;  // lower case
    engine::vec2 at;
    float price;
};

namespace {

// The shop's names for the upgrades of weapon 1..4, by how their buttons begin.
constexpr std::array<const char*, 5> kWeaponWords = {"", "pistol", "rifle", "shotgun",
                                                     "more bombs"};

// The cheapest offer `fits` takes that the coins pay for; the first on screen of equal ones.
template <class Fits>
const Offer* cheapest(const std::vector<Offer>& offers, float coins, Fits fits) {
    const Offer* best = nullptr;
    for (const Offer& o : offers)
        if (o.price > 0 && o.price <= coins && fits(o.text) && (!best || o.price < best->price))
            best = &o;
    return best;
}

}  // namespace

bool Bot::wants_shop() const {
    // Nothing to spend on once the last level is won.
    return shops_ && last_won_ > shopped_after_ && last_won_ < levels_;
}

// The gun it has had in hand longest on foot; the pistol before it has held any.
int Bot::favourite_weapon() const {
    int best = 1;
    for (int w = 2; w < 5; ++w)
        if (held_frames_[w] > held_frames_[best]) best = w;
    return best;
}

// An upgrade of the favourite weapon first (buying a weapon outright is no upgrade of it), then
// life and armour; null when the coins pay for none of them.
const Offer* Bot::choose_offer(const std::vector<Offer>& offers, float coins) const {
    const std::string weapon = kWeaponWords[static_cast<std::size_t>(favourite_weapon())];
    if (const Offer* o = cheapest(offers, coins, [&](const std::string& t) {
            return starts_with(t, weapon.c_str()) && t.find(" now") == std::string::npos;
        }))
        return o;
    return cheapest(offers, coins, [](const std::string& t) {
        return starts_with(t, "more life") || starts_with(t, "armour");
    });
}

void Bot::shop(const Seen& s, BotInput& in) {
    shopped_after_ = last_won_;
    // Let the shop settle, and each purchase show its new price before the next.
    if (scene_frame_ < 30 || tap_at_ || tap_cooldown_ > 0) return;
    why_ = "shop";
    std::vector<Offer> offers;
    for (const Seen::Button& b : s.buttons)
        if (b.price > 0) offers.push_back({b.text, b.at, b.price});
    // A button that never takes the tap must not keep it in the shop.
    const Offer* o = s.coins >= 0 && scene_frame_ < 1800 ? choose_offer(offers, s.coins) : nullptr;
    if (o) {
        tap(o->at, in);
        return;
    }
    if (const auto* b = s.button("back to map")) tap(b->at, in);
}

}  // namespace bot
