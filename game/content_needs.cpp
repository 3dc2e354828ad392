// What the game's code asks of content beyond component fields: the templates each class spawns
// by path and the scenes it requests. `zedfront-sim --validate` checks these for every component
// the content places, so a missing effect or a level the map cannot reach fails before play.
#include <string>
#include <vector>

#include "engine/content/needs.h"
#include "game/gamestate/finish_trig.h"
#include "game/gamestate/vocabulary.h"
#include "game/menus/goscene.h"
#include "game/menus/goscene1.h"
#include "game/menus/horde_gate.h"
#include "game/menus/levelCheck.h"
#include "game/menus/loading.h"
#include "game/menus/loading1.h"
#include "game/menus/movie_over.h"

namespace game {
namespace {

using engine::ClassNeeds;
using engine::Component;
using Names = std::vector<std::string>;
namespace res = vocab::res;
namespace scene = vocab::scene;

template <class C>
ClassNeeds requests_lev() {
    return {{}, {}, [](const Component& c) { return Names{static_cast<const C&>(c).lev}; }};
}

const bool declared = [] {
    using engine::declare_needs;
    // Scenes
    declare_needs("gameOn", {{res::coins2}, {scene::Home, scene::Levels}, {}});
    declare_needs("movie_finish", {{}, {scene::Home, scene::Levels}, {}});
    declare_needs("loading", {{}, {scene::movie_1}, {}});
    declare_needs("loading", requests_lev<loading>());
    declare_needs("loading1", requests_lev<loading1>());
    declare_needs("goscene", requests_lev<goscene>());
    declare_needs("goscene1", requests_lev<goscene1>());
    declare_needs("horde_gate", requests_lev<horde_gate>());
    declare_needs("movie_over", requests_lev<movie_over>());
    declare_needs("levelCheck",
                  {{}, {}, [](const Component& c) {
                       return Names{std::to_string(static_cast<const levelCheck&>(c).levelnumber)};
                   }});
    // Only a finish with movieOn 1 requests its cut-scene.
    declare_needs("finish_trig", {{res::win}, {}, [](const Component& c) {
                                      auto& f = static_cast<const finish_trig&>(c);
                                      return f.movieOn == 1 ? Names{f.movienum} : Names{};
                                  }});
    // Templates. admobA's "prefs/coinswin" is left out: its trigger is never set, so the code
    // never spawns it.
    declare_needs("getcoins", {{res::coins}, {}, {}});
    declare_needs("e_hit", {{res::eblood}, {}, {}});
    declare_needs("boss_zom", {{res::eblood, res::pblood, res::blast2, res::gg5}, {}, {}});
    for (const char* zombie : {"enemy_2", "enemy_fat"})
        declare_needs(zombie,
                      {{res::eblood, res::gg1, res::gg2, res::gg3, res::gg4, res::gg5}, {}, {}});
    declare_needs("sold", {{res::pblood}, {}, {}});
    declare_needs("getbullet", {{res::g1, res::g2, res::g3, res::g4, res::g5}, {}, {}});
    declare_needs("selectgun", {{res::reload_sound}, {}, {}});
    declare_needs("selectgun_onclick", {{res::reload_sound}, {}, {}});
    declare_needs("boom", {{res::Bom1}, {}, {}});
    declare_needs("drum", {{res::Bom1}, {}, {}});
    declare_needs("second.boom", {{res::pref_Bom}, {}, {}});
    declare_needs("destroy_object", {{res::blast}, {}, {}});
    declare_needs("acidthrough", {{res::acid}, {}, {}});
    declare_needs("door_trig", {{res::doorsound}, {}, {}});
    declare_needs("door_trig1", {{res::doorsound}, {}, {}});
    declare_needs("amo_trig2", {{res::doorsound, res::Spark}, {}, {}});
    declare_needs("plyer_car", {{res::Bom1, res::smoke, res::blast2, res::engin}, {}, {}});
    return true;
}();

}  // namespace
}  // namespace game
