#pragma once
// Writes the selected weapon's ammunition count and its name, or a reload prompt when it is
// empty, into the play screen's texts.
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class select_txt : public engine::Component {
public:
    std::vector<engine::TextRef> bullettxt;  // counts of pistol, rifle, shotgun, bombs
    std::vector<engine::TextRef> reloadtxt;  // [0]: the weapon line

    static void reflect(engine::ClassBuilder<select_txt>& b);
    void update() override;

private:
    void show(int count_index, int count, const char* name, const char* reload);
    void set(const std::vector<engine::TextRef>& texts, int index, const std::string& s);
};

}  // namespace game
