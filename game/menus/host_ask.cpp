/*
 * Checks once, on awake, whether the host offers the request called name, and deactivates the
 * object if not; ask then passes that same name on.
 */
#include "game/menus/host_ask.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace game {

void host_ask::reflect(engine::ClassBuilder<host_ask>& b) {
    b.field("name", &host_ask::name);
    b.op("ask", &host_ask::ask);
}

void host_ask::awake() {
    if (!world().host_offers(name)) object().set_active(false);
}

void host_ask::ask() {
    world().ask_host(name);
}

}  // namespace game

ZF_COMPONENT(game::host_ask, "host_ask");
