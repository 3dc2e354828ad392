/*
 * Registers a component that overrides no callbacks, so it does nothing per frame.
 */
#include "game/enemies/zom_creator.h"

#include "engine/core/registry.h"
ZF_COMPONENT(game::zom_creator, "zom_creator");
