#pragma once
// The map's pages: shows the page `lev_page` and hides the others. The page is static so it
// survives leaving and re-entering the map within one run.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class Select_lev : public engine::Component {
public:
    inline static int lev_page = 0;
    inline static int lev_limit = 0;  // number of pages, rewritten each frame

    std::vector<engine::ObjRef> obj;  // the pages, in order
    int random_i = 0;
    int i = 0;

    static void reflect(engine::ClassBuilder<Select_lev>& b);
    void update() override;
};

}  // namespace game
