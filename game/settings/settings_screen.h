#pragma once
// The settings screen: each row's buttons step one stored setting, and the row's value text shows
// it. What a setting does is applied by whoever reads it (the audio buses each frame, the layout
// of the controls, aim assist, the renderer), so a change shows at once.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class settings_screen : public engine::Component {
public:
    // One value text a row, in this order: music, effects, look, stick size, stick opacity,
    // left hand, vibration, aim assist, quality, shadows, effects quality, language. Rows the
    // scene leaves out are skipped.
    std::vector<engine::TextRef> values;

    static void reflect(engine::ClassBuilder<settings_screen>& b);
    void update() override;

    void music_less();
    void music_more();
    void effects_less();
    void effects_more();
    void look_less();
    void look_more();
    void size_less();
    void size_more();
    void opacity_less();
    void opacity_more();
    void left_toggle();
    void vibrate_toggle();
    void aim_next();
    void quality_next();
    void shadows_toggle();
    void fx_toggle();
    void lang_next();

private:
    void step(const char* key, int by, bool wrap = false);
};

}  // namespace game
