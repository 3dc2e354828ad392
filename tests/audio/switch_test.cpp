// The sound switch and the first-run default, driven through the frame loop.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "engine/store/store.h"
#include "game/audio/sound_on_of.h"
#include "game/audio/soundonstart.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::World;

namespace {

constexpr float kDt = 1.0f / 60;

// A switch with its two looks, both shown so the test sees which one the switch hides.
struct Switch {
    GameObject* obj;
    GameObject* on;
    GameObject* off;
    game::sound_on_of* sw;
};

Switch make_switch(World& w) {
    Switch s;
    s.obj = &w.create("sound");
    s.on = &w.create("sound_on");
    s.off = &w.create("sound_off");
    s.sw = &s.obj->add<game::sound_on_of>();
    s.sw->sound_obj = {s.on->ref(), s.off->ref()};
    return s;
}

class SoundSwitch : public ::testing::Test {
protected:
    void SetUp() override { engine::Registry::instance().reset_statics(); }
};

TEST_F(SoundSwitch, ToggleFlipsStoredValueVolumeAndLook) {
    struct Case {
        float stored;
        float after;  // stored and applied after one toggle
        bool on_shown, off_shown;
    };
    const Case cases[] = {
        {0, 1, true, false},
        {1, 0, false, true},
        // A value this game never writes is applied as it is, leaves both looks and blocks the
        // switch.
        {0.5f, 0.5f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        World w;
        w.store().set_float("vol", c.stored);
        Switch s = make_switch(w);
        w.frame(kDt);
        EXPECT_FLOAT_EQ(w.audio().master_volume, c.stored);
        w.call(*s.obj, "sound_on_of", "soundon_off");
        EXPECT_FLOAT_EQ(w.store().get_float("vol"), c.after);
        w.frame(kDt);
        EXPECT_FLOAT_EQ(w.audio().master_volume, c.after);
        EXPECT_EQ(s.on->active(), c.on_shown);
        EXPECT_EQ(s.off->active(), c.off_shown);
    }
}

TEST_F(SoundSwitch, ToggleIsWrittenToDiskAtOnce) {
    std::string tmpl = (fs::path(::testing::TempDir()) / "zf_switch_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    {
        World w;
        w.set_store(std::make_unique<engine::Store>(dir));
        Switch s = make_switch(w);
        w.store().set_float("vol", 1);
        w.frame(kDt);  // the frame's end saves "vol" = 1
        w.call(*s.obj, "sound_on_of", "soundon_off");
        // No frame has ended since the toggle: only the switch's own save can have written it.
        EXPECT_FLOAT_EQ(engine::Store(dir).get_float("vol"), 0);
    }
    fs::remove_all(dir);
}

// One touch reaches both the switch's own volume (press) and a button bound to soundon_off over
// it (fired when the finger lifts, before that frame's steps): it must toggle once.
TEST_F(SoundSwitch, OneTouchTogglesOnceAndTheNextTouchAgain) {
    World w;
    w.store().set_float("vol", 1);
    Switch s = make_switch(w);
    w.frame(kDt);

    auto touch = [&] {
        w.input().set_pointer(true, {10, 10});
        w.press(s.obj);
        const float before = w.store().get_float("vol");
        w.frame(kDt);
        EXPECT_FLOAT_EQ(w.store().get_float("vol"), 1 - before);  // the press itself toggles
        w.input().set_pointer(false, {10, 10});
        w.call(*s.obj, "sound_on_of", "soundon_off");
        w.frame(kDt);
    };
    touch();
    EXPECT_FLOAT_EQ(w.store().get_float("vol"), 0);
    touch();
    EXPECT_FLOAT_EQ(w.store().get_float("vol"), 1);

    // Without a lift in between, a second press does nothing; a lift anywhere re-arms.
    w.call(*s.obj, "sound_on_of", "soundon_off");
    w.call(*s.obj, "sound_on_of", "soundon_off");
    EXPECT_FLOAT_EQ(w.store().get_float("vol"), 0);
    w.input().set_pointer(true, {500, 500});
    w.frame(kDt);
    w.input().set_pointer(false, {500, 500});
    w.frame(kDt);
    w.call(*s.obj, "sound_on_of", "soundon_off");
    EXPECT_FLOAT_EQ(w.store().get_float("vol"), 1);
}

TEST_F(SoundSwitch, FirstRunIsSilentUntilTheDefaultLands) {
    World w;                    // fresh store: every key reads 0
    Switch s = make_switch(w);  // steps before the default in each frame
    w.create("first_run").add<game::soundonstart>();

    w.frame(kDt);
    EXPECT_FLOAT_EQ(w.audio().master_volume, 0);
    EXPECT_FALSE(s.on->active());
    EXPECT_TRUE(s.off->active());
    EXPECT_FLOAT_EQ(w.store().get_float("vol"), 1);

    w.frame(kDt);
    EXPECT_FLOAT_EQ(w.audio().master_volume, 1);
    EXPECT_TRUE(s.on->active());
    EXPECT_FALSE(s.off->active());
}

TEST_F(SoundSwitch, DefaultForcesSoundOnOnlyAtTheFirstRun) {
    struct Case {
        int st;     // stored start count before this run
        float vol;  // stored before this run
        int st_after;
        float vol_after;
    };
    const Case cases[] = {
        {0, 0, 2, 1},  // first run, or every key deleted
        {2, 0, 3, 0},  // the second run leaves a switched-off sound off
        {7, 1, 8, 1},
        {2147483647, 0, 2147483647, 0},  // a stored count at the top does not wrap to a first run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.st);
        World w;
        w.store().set_int("st", c.st);
        w.store().set_float("vol", c.vol);
        w.create("first_run").add<game::soundonstart>();
        for (int i = 0; i < 3; ++i) w.frame(kDt);
        EXPECT_EQ(w.store().get_int("st"), c.st_after);
        EXPECT_FLOAT_EQ(w.store().get_float("vol"), c.vol_after);
    }
}

}  // namespace
