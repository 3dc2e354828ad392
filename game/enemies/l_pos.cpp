/*
 * Registers the component under "l_pos"; its reflect publishes no fields.
 */
#include "game/enemies/l_pos.h"

#include "engine/core/registry.h"
namespace game {

void l_pos::reflect(engine::ClassBuilder<l_pos>&) {}

}  // namespace game

ZF_COMPONENT(game::l_pos, "l_pos");
