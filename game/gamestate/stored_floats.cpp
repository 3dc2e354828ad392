// The game's stored floats are counts and switches: a file holding NaN or inf under one was
// damaged (or written by hand), and would otherwise keep that value for good.
#include "engine/store/store.h"
#include "game/gamestate/vocabulary.h"

namespace game {
namespace {

const bool declared = [] {
    engine::declare_finite_key(vocab::key::coins);
    engine::declare_finite_key(vocab::key::vol);
    return true;
}();

}  // namespace
}  // namespace game
