/*
 * Registers a component that has no fields and no per-frame work.
 */
#include "game/enemies/zom_creator.h"

ZF_COMPONENT(game::zom_creator, "zom_creator");
