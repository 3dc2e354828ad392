/*
 * Registers a component that only carries one reference, tar_png, for content to fill.
 */
#include "game/combat/targetcol.h"

#include "engine/core/registry.h"
namespace game {

void targetcol::reflect(engine::ClassBuilder<targetcol>& b) {
    b.field("tar_png", &targetcol::tar_png);
}

}  // namespace game

ZF_COMPONENT(game::targetcol, "targetcol");
