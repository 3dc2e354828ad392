// Contact events: who hears enter, stay and exit, how often, and when nothing is heard at all.
#include <set>

#include "physics_fixture.h"

namespace phystest {
namespace {

// Every listener's story with one other volume reads enter, a stay in that very frame and one in
// each frame after, then an exit in the first frame without a stay -- or a silent end when a
// volume is switched off or removed.
void expect_well_formed(const Recorder& r, const std::string& who) {
    // Collects the names this listener heard from, then judges the events with each name apart,
    // triggers and collisions separately, since one volume may be solid first and a trigger later.
    std::set<std::string> others;
    for (auto& h : r.heard) others.insert(h.other);
    for (const auto& other : others) {
        for (const char* kind : {"trigger", "collision"}) {
            const std::string k = kind;
            // Frame number to the kinds heard in it, with the prefix cut off: "trigger_enter" is
            // kept as "enter". The map yields frames in ascending order, which the walk below
            // relies on. The set folds repeats within a frame together, so how often an event came
            // has to be checked by counts elsewhere.
            std::map<std::int64_t, std::set<std::string>> by_frame;
            for (auto& h : r.heard)
                if (h.other == other && h.what.rfind(k, 0) == 0)
                    by_frame[h.frame].insert(h.what.substr(k.size() + 1));
            // The state carried from frame to frame: whether the listener is in contact, and the
            // frame of its latest stay. An exit does not move the latter.
            bool inside = false;
            std::int64_t last = -1;
            for (auto& [frame, whats] : by_frame) {
                SCOPED_TRACE(who + " hears " + k + " with " + other + " in frame " +
                             std::to_string(frame));
                // A gap in the stays without an exit is taken as a silent end. With stays up to
                // frame 9 and an enter in 15, 15 is not 10, so the state is reset and the enter
                // passes. When the late frame holds an exit, the state is left alone and the check
                // below fails on the gap.
                if (inside && frame != last + 1 && !whats.count("exit"))
                    inside = false;  // a silent end, then a new story
                // Exit is judged before enter. Both in one frame cannot pass, because an exit
                // forbids a stay in its frame while an enter demands one.
                if (whats.count("exit")) {
                    EXPECT_TRUE(inside && frame == last + 1) << "exit without a stay just before";
                    EXPECT_FALSE(whats.count("stay"));
                    inside = false;
                }
                if (whats.count("enter")) {
                    EXPECT_FALSE(inside) << "enter while already inside";
                    EXPECT_TRUE(whats.count("stay")) << "no stay in the frame of entry";
                    inside = true;
                }
                // Comes after the enter block, so that the stay in the frame of entry finds the
                // state already set.
                if (whats.count("stay")) {
                    EXPECT_TRUE(inside) << "stay without enter";
                    last = frame;
                }
            }
        }
    }
}

// Switches off the first volume of whatever enters, as a hit switches off a bullet.
class SwitchOff : public engine::Component {
public:
    int entered = 0;
    void on_trigger_enter(engine::Collider& o) override {
        ++entered;
        o.object().collider()->set_enabled(false);
    }
};

// One expected count for a listener, an event by its full name such as "trigger_enter", and the
// volume it was heard from. A count of 0 is a real demand: the event must not occur.
struct Heard3 {
    const char* listener;
    const char* what;
    const char* other;
    int count;  // -1: at least one
};

// One row of the table: build sets the scene up once, script changes it ahead of a frame, and the
// rest is judged after the last frame. Frames count from 1, so a change made at f == 10 first
// shows in frame 10, after nine frames without it. Script and check may be left empty.
struct SmallWorld {
    const char* name;
    std::function<void(Scene&)> build;
    int frames;
    std::function<void(Scene&, int frame)> script;  // before each frame
    std::vector<Heard3> expect;                     // counts; anything not listed may vary
    std::vector<const char*> deaf;                  // listeners that must hear nothing
    std::function<void(Scene&)> check;
};

const std::vector<SmallWorld>& small_worlds() {
    // Built on the first call and kept. The lambdas capture nothing and reach their objects
    // through the Scene they are given, so a row holds no state of a run.
    static const std::vector<SmallWorld> worlds = {
        {"a body falling through a trigger: one enter, a stay each step, one exit",
         [](Scene& s) {
             s.box(s.make("gate", vec3(0, 0, 0)), vec3(4, 1, 4), true);
             auto& ball = s.make("ball", vec3(0, 2, 0));
             s.sphere(ball, 0.25f);
             s.body(ball);
             s.ears("gate");
             s.ears("ball");
         },
         80,
         {},
         {{"gate", "trigger_enter", "ball", 1},
          {"gate", "trigger_exit", "ball", 1},
          {"ball", "trigger_enter", "gate", 1},
          {"ball", "trigger_exit", "gate", 1},
          {"gate", "collision_enter", "ball", 0}},
         {},
         [](Scene& s) {
             // It falls 1.5 units through the gate: about 12 steps of 0.02 s around 0.6 s.
             const int stays = s.ears("gate").count("trigger_stay", "ball");
             // The gate reaches from -0.5 to 0.5 and the ball's radius is 0.25, so they touch
             // while its centre is between 0.75 and -0.75. From a height of 2 that is a drop of
             // 1.25 to 2.75 units, or about 0.50 s to 0.75 s: some 12 steps, with two either way
             // for rounding and contact margins.
             EXPECT_GE(stays, 10);
             EXPECT_LE(stays, 14);
             EXPECT_EQ(stays, s.ears("ball").count("trigger_stay", "gate"));
         }},

        {"two static volumes report nothing, even when one is moved through the other",
         [](Scene& s) {
             s.box(s.make("wall", vec3(0, 0, 0)), vec3(2, 2, 2));
             s.box(s.make("zone", vec3(0.5f, 0, 0)), vec3(2, 2, 2), true);
             s.ears("wall");
             s.ears("zone");
         },
         10,
         [](Scene& s, int f) {
             // The volumes overlap before and after the move, so the silence comes from neither
             // having a body, not from a lack of touching.
             if (f == 5) s.get("zone").set_position(vec3(0, 0.5f, 0));
         },
         {},
         {"wall", "zone"},
         {}},

        {"a trigger switched off reports no exit and no more stays; switched on, it enters again",
         [](Scene& s) {
             s.box(s.make("zone", vec3(0, 0, 0)), vec3(4, 4, 4), true);
             auto& ball = s.make("ball", vec3(0, 0, 0));
             s.sphere(ball, 0.5f);
             s.body(ball, false);
             s.ears("zone");
             s.ears("ball");
         },
         20,
         [](Scene& s, int f) {
             // Off before frame 10 leaves stays in frames 1 to 9; on again before frame 15 adds
             // frames 15 to 20. That is the 9 + 6 expected below, with the second enter in frame
             // 15.
             if (f == 10) s.get("zone").collider()->set_enabled(false);
             if (f == 15) s.get("zone").collider()->set_enabled(true);
         },
         {{"zone", "trigger_enter", "ball", 2},
          {"zone", "trigger_stay", "ball", 9 + 6},
          {"zone", "trigger_exit", "ball", 0},
          {"ball", "trigger_stay", "zone", 9 + 6},
          {"ball", "trigger_exit", "zone", 0}},
         {},
         [](Scene& s) {
             EXPECT_EQ(s.ears("zone").frames("trigger_enter", "ball"),
                       (std::vector<std::int64_t>{1, 15}));
         }},

        {"a solid floor turned into a trigger stops holding the crate and reports trigger contacts",
         [](Scene& s) {
             s.floor(0);
             // Half the crate is 0.5 high, so it starts 0.001 deep in the floor and is in contact
             // from the first frame. That gives exactly 10 collision stays before the change in
             // frame 11.
             auto& crate = s.make("crate", vec3(0, 0.499f, 0));
             s.box(crate, vec3(1, 1, 1));
             s.body(crate);
             s.ears("crate");
         },
         50,
         [](Scene& s, int f) {
             if (f == 11) s.get("floor").collider()->set_trigger(true);
         },
         {{"crate", "collision_enter", "floor", 1},
          {"crate", "collision_stay", "floor", 10},
          {"crate", "collision_exit", "floor", 0},
          {"crate", "trigger_enter", "floor", 1},
          {"crate", "trigger_exit", "floor", 1}},
         {},
         [](Scene& s) {
             EXPECT_EQ(s.ears("crate").frames("trigger_enter", "floor"),
                       (std::vector<std::int64_t>{11}));
             // Frames 11 to 50 are 40 steps, or 0.8 s of free fall: about 3.1 units, well past the
             // limit.
             EXPECT_LT(s.get("crate").position().y, -2.0f);
         }},

        {"a kinematic body moved by code carries a trigger into a resting body and a static wall",
         [](Scene& s) {
             s.box(s.make("wall", vec3(6, 0, 0)), vec3(1, 4, 4));
             auto& rest = s.make("rest", vec3(3, 0, 0));
             s.box(rest, vec3(1, 1, 1));
             s.body(rest, false);
             auto& carrier = s.make("carrier", vec3(0, 0, 0));
             s.body(carrier, false, true);
             // The carrier has a body but no volume of its own; the probe has the volume but no
             // body. What the probe touches is therefore credited to both.
             s.sphere(s.make("probe", vec3(0, 0, 0), &carrier), 0.4f, true);
             for (auto* n : {"wall", "rest", "carrier", "probe"}) s.ears(n);
         },
         44,
         [](Scene& s, int f) { s.get("carrier").set_position(vec3(0.25f * f, 0, 0)); },
         {{"probe", "trigger_enter", "rest", 1},
          {"probe", "trigger_stay", "rest", -1},
          {"probe", "trigger_exit", "rest", 1},
          {"probe", "trigger_enter", "wall", 1},
          {"probe", "trigger_stay", "wall", -1},
          {"probe", "trigger_exit", "wall", 1},
          {"rest", "trigger_enter", "probe", 1},
          {"rest", "trigger_stay", "probe", -1},
          {"wall", "trigger_enter", "probe", 1},
          {"wall", "trigger_stay", "probe", -1}},
         {},
         [](Scene& s) {
             // The carrier's own object hears what its child's volume touches.
             const auto& probe = s.ears("probe").heard;
             const auto& carrier = s.ears("carrier").heard;
             // The sizes must match before the loop, which indexes both lists by the probe's size.
             // A failure here leaves this lambda, not the whole test.
             ASSERT_EQ(probe.size(), carrier.size());
             for (std::size_t i = 0; i < probe.size(); ++i)
                 EXPECT_EQ(probe[i].what + probe[i].other, carrier[i].what + carrier[i].other);
             // A trigger does not push.
             EXPECT_EQ(s.get("rest").position(), vec3(3, 0, 0));
         }},

        {"a kinematic solid moved into a static solid reports a collision on both sides",
         [](Scene& s) {
             s.box(s.make("wall", vec3(2, 0, 0)), vec3(1, 2, 2));
             auto& door = s.make("door", vec3(0, 0, 0));
             s.box(door, vec3(1, 1, 1));
             s.body(door, false, true);
             s.ears("wall");
             s.ears("door");
         },
         12,
         [](Scene& s, int f) {
             // The door's right face goes to 1.7, which is 0.2 into the wall's left face at 1.5.
             // Neither side can be pushed, so the overlap lasts through frames 6 to 12: seven
             // stays.
             if (f == 6) s.get("door").set_position(vec3(1.2f, 0, 0));
         },
         {{"wall", "collision_enter", "door", 1},
          {"wall", "collision_stay", "door", 7},
          {"door", "collision_enter", "wall", 1},
          {"door", "trigger_enter", "wall", 0}},
         {},
         {}},

        {"solid volumes on children of a body report per volume, and to the body",
         [](Scene& s) {
             s.floor(0);
             auto& cart = s.make("cart", vec3(0, 0.8f, 0));
             s.body(cart);
             // The wheel's underside starts at 0.8 - 0.5 - 0.25 = 0.05 above the floor, so the
             // cart drops briefly and lands. The roof rides 1.5 units higher than the wheel and
             // must hear nothing, though it belongs to the same body.
             s.box(s.make("wheel", vec3(0, -0.5f, 0), &cart), vec3(1, 0.5f, 1));
             s.box(s.make("roof", vec3(0, 1, 0), &cart), vec3(1, 0.5f, 1));
             for (auto* n : {"floor", "cart", "wheel", "roof"}) s.ears(n);
         },
         30,
         {},
         {{"wheel", "collision_enter", "floor", 1},
          {"cart", "collision_enter", "floor", 1},
          {"floor", "collision_enter", "wheel", 1},
          {"floor", "collision_enter", "roof", 0},
          {"floor", "collision_exit", "wheel", 0}},
         {"roof"},
         [](Scene& s) {
             // A Collision names the other body's object; its normal points at the listener.
             for (auto& h : s.ears("floor").heard) {
                 EXPECT_EQ(h.from, "cart");
                 EXPECT_LT(h.normal.y, -0.99f);
             }
             for (auto& h : s.ears("wheel").heard) {
                 EXPECT_EQ(h.from, "floor");
                 EXPECT_GT(h.normal.y, 0.99f);
             }
         }},

        {"a volume switched off by the first handler reaches no one else in that step",
         [](Scene& s) {
             // Both volumes hold the shot from the start, so two enters are due in the same step.
             // The handler on e1 has to run first and switch the shot off; after that neither e2
             // nor the shot itself may hear of any contact, even the one with e1.
             for (auto* n : {"e1", "e2"}) {
                 s.box(s.make(n, vec3(0, 0, 0)), vec3(2, 2, 2), true);
                 s.get(n).add<SwitchOff>();
             }
             auto& shot = s.make("shot", vec3(0, 0, 0));
             s.sphere(shot, 0.2f, true);
             s.body(shot, false);
             s.ears("shot");
             s.ears("e2");
         },
         5,
         {},
         {},
         {"e2", "shot"},
         [](Scene& s) {
             EXPECT_EQ(s.get("e1").get<SwitchOff>()->entered, 1);
             EXPECT_EQ(s.get("e2").get<SwitchOff>()->entered, 0);
         }},

        {"a volume shrunk to zero scale leaves with an exit and comes back when it grows",
         [](Scene& s) {
             s.box(s.make("zone", vec3(0, 0, 0)), vec3(4, 4, 4), true);
             auto& ball = s.make("ball", vec3(0, 0, 0));
             s.sphere(ball, 0.5f);
             s.body(ball, false);
             s.ears("ball");
         },
         15,
         [](Scene& s, int f) {
             // Unlike switching the volume off, a zero scale is expected to give an exit. Stays
             // fall in frames 1 to 4 and 10 to 15, hence 4 + 6.
             if (f == 5) s.get("zone").set_local_scale(vec3(0));
             if (f == 10) s.get("zone").set_local_scale(vec3(1));
         },
         {{"ball", "trigger_enter", "zone", 2},
          {"ball", "trigger_exit", "zone", 1},
          {"ball", "trigger_stay", "zone", 4 + 6}},
         {},
         {}},

        {"a removed object ends its contacts without an exit",
         [](Scene& s) {
             s.box(s.make("zone", vec3(0, 0, 0)), vec3(4, 4, 4), true);
             auto& ball = s.make("ball", vec3(0, 0, 0));
             s.sphere(ball, 0.5f);
             s.body(ball, false);
             s.ears("zone");
         },
         10,
         [](Scene& s, int f) {
             // Destroying is not immediate here: the ball still takes part in frame 5, which makes
             // five stays, and is gone from frame 6.
             if (f == 5) s.world.destroy(s.get("ball"));
         },
         {{"zone", "trigger_stay", "ball", 5}, {"zone", "trigger_exit", "ball", 0}},
         {},
         {}},
    };
    return worlds;
}

TEST(Contacts, SmallWorlds) {
    for (const auto& w : small_worlds()) {
        SCOPED_TRACE(w.name);
        // A fresh scene for each row, so frames count from 1 again and names can be reused.
        Scene s;
        w.build(s);
        // The script is wrapped because calling an empty std::function throws.
        s.run(w.frames, [&](int f) {
            if (w.script) w.script(s, f);
        });
        for (auto& e : w.expect) {
            const int n = s.ears(e.listener).count(e.what, e.other);
            SCOPED_TRACE(std::string(e.listener) + " " + e.what + " " + e.other);
            if (e.count < 0)
                EXPECT_GT(n, 0);
            else
                EXPECT_EQ(n, e.count);
        }
        for (auto* d : w.deaf) EXPECT_TRUE(s.ears(d).heard.empty()) << d << " heard something";
        // Besides the counts, the log of every recorder still attached to a named object must be
        // well formed, including events the row does not list. Entries with no object are passed
        // over.
        for (auto& [name, obj] : s.named())
            if (obj)
                if (auto* r = obj->get<Recorder>()) expect_well_formed(*r, name);
        if (w.check) w.check(s);
    }
}

// Within one step every exit is heard before any stay, whatever the volumes' order: a flag cleared
// on leaving one volume is set again by staying in another, as a ground flag is between tiles.
TEST_F(PhysicsTest, ExitsComeBeforeStaysInAStep) {
    struct Grounded : engine::Component {
        bool on = false;
        void on_trigger_stay(engine::Collider&) override { on = true; }
        void on_trigger_exit(engine::Collider&) override { on = false; }
    };
    box(make("near", vec3(0)), vec3(4, 4, 4), true);  // created first: its pairs sort first
    // "near" covers x from -2 to 2 and "far" from 1 to 3. The ball at 1.5 with radius 0.25 lies in
    // both; at -1 it lies in "near" alone.
    box(make("far", vec3(2, 0, 0)), vec3(2, 4, 4), true);
    auto& ball = make("ball", vec3(1.5f, 0, 0));  // in both
    sphere(ball, 0.25f);
    body(ball, false, true);
    auto& ground = ball.add<Grounded>();
    auto& ears = this->ears("ball");
    run(3);
    ASSERT_EQ(ears.count("trigger_stay", "far"), 3);
    ball.set_position(vec3(-1, 0, 0));  // out of "far", still in "near"
    run(1);
    std::vector<std::string> last;
    // Frames go on counting across calls of run, so the step after the first three is frame 4.
    for (auto& h : ears.heard)
        if (h.frame == 4) last.push_back(h.what + " " + h.other);
    EXPECT_EQ(last, (std::vector<std::string>{"trigger_exit far", "trigger_stay near"}));
    // Had the stay in "near" been heard first, the exit from "far" would have cleared the flag
    // last.
    EXPECT_TRUE(ground.on);
}

// Inside handlers the elapsed seconds are the physics step, not the frame's.
TEST_F(PhysicsTest, HandlersSeeThePhysicsStep) {
    // Overrides the stay handler to note the step length at the moment of the call; reading it
    // after the frame would not show what handlers see.
    struct Clock : Recorder {
        std::vector<float> seen;
        void on_trigger_stay(engine::Collider&) override { seen.push_back(world().dt()); }
    };
    box(make("zone", vec3(0)), vec3(4, 4, 4), true);
    auto& ball = make("ball", vec3(0));
    sphere(ball, 0.5f);
    body(ball, false);
    auto& clock = get("zone").add<Clock>();
    // Calls the world directly to get a frame longer than a step: 0.05 holds two whole steps of
    // 0.02 and leaves 0.01 over.
    world.frame(0.05f);  // two steps of 0.02
    EXPECT_EQ(clock.seen, (std::vector<float>{kStep, kStep}));
}

// A body resting on a floor stays in contact: no flicker of exits and enters over many steps.
TEST_F(PhysicsTest, RestingContactHolds) {
    floor(0);
    for (int i = 0; i < 3; ++i) {
        const std::string n = "rest" + std::to_string(i);
        auto& o = make(n, vec3(i * 3.0f, 0.6f, 0));
        // A cube, a sphere and a thin slab, set 3 units apart so that they do not touch one
        // another. The first two start 0.1 above the floor and the slab 0.5, so each lands after a
        // short fall.
        i == 0 ? box(o, vec3(1, 1, 1)) : i == 1 ? sphere(o, 0.5f) : box(o, vec3(2, 0.2f, 1));
        body(o);
        ears(n);
    }
    run(300);
    for (int i = 0; i < 3; ++i) {
        const std::string n = "rest" + std::to_string(i);
        SCOPED_TRACE(n);
        auto& r = ears(n);
        EXPECT_EQ(r.count("collision_enter", "floor"), 1);
        EXPECT_EQ(r.count("collision_exit", "floor"), 0);
        const auto stays = r.frames("collision_stay", "floor");
        ASSERT_FALSE(stays.empty());
        // No gaps: a first stay in frame 8 and a last in 300 would need 300 - 8 + 1 = 293 entries.
        // The line below adds that contact is still reported in the final frame, long after the
        // body came to rest.
        EXPECT_EQ(stays.back() - stays.front() + 1, static_cast<std::int64_t>(stays.size()));
        EXPECT_EQ(stays.back(), 300);
    }
}

}  // namespace
}  // namespace phystest

namespace phystest {
namespace {

// Two identical worlds of colliding bodies and triggers run bit for bit alike, events included.
TEST(Contacts, SameWorldSameStory) {
    // Everything follows from the index, with no random numbers, so a difference can only come
    // from the simulation. Body 7, for example, is a sphere at (0, 5.2, 0) moving at (-3, 0, 1.5).
    auto build = [](Scene& s) {
        s.floor(0);
        s.box(s.make("zone", vec3(0, 1, 0)), vec3(6, 2, 6), true);
        for (int i = 0; i < 40; ++i) {
            auto& o =
                s.make("b" + std::to_string(i), vec3(i % 5 - 2.0f, 1 + i * 0.6f, i % 3 - 1.0f));
            i % 2 ? s.sphere(o, 0.4f) : s.box(o, vec3(0.7f, 0.7f, 0.7f));
            s.body(o).set_velocity(vec3(i % 7 - 3.0f, 0, i % 4 - 1.5f));
            s.ears(o.name());
        }
    };
    Scene a, b;
    build(a);
    build(b);
    // The first world runs to its end before the second starts, while both exist, so state leaking
    // from one to the other would show as a difference.
    a.run(150);
    b.run(150);
    for (int i = 0; i < 40; ++i) {
        const std::string n = "b" + std::to_string(i);
        SCOPED_TRACE(n);
        // Exact equality on purpose; a tolerance would hide small drift between the runs.
        EXPECT_EQ(a.get(n).position(), b.get(n).position());
        const auto& ha = a.ears(n).heard;
        const auto& hb = b.ears(n).heard;
        // Guards the indexing below. Frame, event and name are compared in the order heard;
        // contact normals are not.
        ASSERT_EQ(ha.size(), hb.size());
        for (std::size_t k = 0; k < ha.size(); ++k)
            EXPECT_EQ(std::to_string(ha[k].frame) + ha[k].what + ha[k].other,
                      std::to_string(hb[k].frame) + hb[k].what + hb[k].other);
    }
    // Two empty logs would also be equal, so make sure that collisions and trigger events did take
    // place.
    EXPECT_GT(a.ears("b0").count("collision_enter"), 0);
    EXPECT_GT(a.ears("b0").count("trigger_enter", "zone"), 0);
}

}  // namespace
}  // namespace phystest
