// Lookup by name: only active objects, earliest created first, kept current on rename.
#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/scene/collider.h"
#include "engine/scene/physics_world.h"
#include "engine/scene/world.h"

TEST(Lookup, FindsTheEarliestActiveObjectAndFollowsRenamesAndActivity) {
    engine::World w;
    auto& a = w.create("enemy");
    auto& b = w.create("enemy");
    auto& parent = w.create("group");
    auto& c = w.create("enemy", &parent);
    // Three active objects share the name, so only creation order can settle which one is
    // returned.
    EXPECT_EQ(w.find("enemy"), &a);
    EXPECT_EQ(w.count("enemy"), 3u);

    a.set_name("dead");
    EXPECT_EQ(w.find("enemy"), &b);
    EXPECT_EQ(w.find("dead"), &a);
    a.set_name("enemy");
    EXPECT_EQ(w.find("enemy"), &a) << "creation order decides, not rename order";

    a.set_active(false);
    b.set_active(false);
    EXPECT_EQ(w.find("enemy"), &c);
    // c keeps its own active flag here; hiding the parent alone must take it out of both the
    // lookup and the count.
    parent.set_active(false);
    EXPECT_EQ(w.find("enemy"), nullptr) << "inactive through a parent";
    EXPECT_EQ(w.count("enemy"), 0u);

    // The index has to use the name held at reactivation, so b must come back under "walker" and
    // leave nothing under "enemy".
    b.set_name("walker");  // renamed while inactive
    b.set_active(true);
    EXPECT_EQ(w.find("walker"), &b);
    EXPECT_EQ(w.find("enemy"), nullptr);

    w.destroy(b);
    w.frame(1.0f / 60);
    EXPECT_EQ(w.find("walker"), nullptr);
    EXPECT_EQ(w.find("nobody"), nullptr);
}

TEST(Lookup, CreationOrderHoldsWhileManyLeaveAndSomeComeBack) {
    engine::World w;
    std::vector<engine::GameObject*> z;
    for (int i = 0; i < 100; ++i) z.push_back(&w.create("z"));
    for (int i = 0; i < 90; ++i) z[i]->set_active(false);
    EXPECT_EQ(w.count("z"), 10u);
    // Indices 0 to 89 are hidden, which leaves 90 to 99: ten objects, with z[90] the earliest.
    EXPECT_EQ(w.find("z"), z[90]);
    z[50]->set_active(true);
    EXPECT_EQ(w.find("z"), z[50]) << "an older one back in front of newer ones";
    // Leaving and rejoining in quick succession must not list z[3] twice; the count below is 10
    // plus z[50] and z[3], so 12.
    z[3]->set_active(true);
    z[3]->set_active(false);
    z[3]->set_active(true);
    EXPECT_EQ(w.find("z"), z[3]);
    EXPECT_EQ(w.count("z"), 12u);
    z[3]->set_name("y");
    EXPECT_EQ(w.find("z"), z[50]);
    // This includes z[3], now named "y", which is why both names must count zero after the frame.
    for (auto* o : z) w.destroy(*o);
    w.frame(1.0f / 60);
    EXPECT_EQ(w.find("z"), nullptr);
    EXPECT_EQ(w.count("z"), 0u);
    EXPECT_EQ(w.count("y"), 0u);
}

TEST(Lookup, HandlesReadNullOnceTheObjectIsRemoved) {
    engine::World w;
    auto& p = w.create("p");
    auto& kid = w.create("kid", &p);
    auto& kid2 = w.create("kid", &p);
    auto& grandkid = w.create("grandkid", &kid2);
    // Handles are taken at every depth, since removing p has to clear those of its children and of
    // its grandchild too.
    engine::ObjRef hp = p.ref(), hk = kid.ref(), hk2 = kid2.ref(), hg = grandkid.ref();
    w.destroy(p);
    // destroy only marks the object; the handle stays valid until the frame carries out the
    // removal.
    EXPECT_TRUE(hp);
    w.frame(1.0f / 60);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hk) << "children go with their parent";
    EXPECT_FALSE(hk2);
    EXPECT_FALSE(hg);
    EXPECT_EQ(w.count("kid"), 0u);
    EXPECT_EQ(w.objects().size(), 0u);
}

TEST(Lookup, InactiveChildrenInContentStayHidden) {
    auto content = std::make_shared<engine::Content>();
    content->add_scene("s", nlohmann::json::parse(R"({"objects": [{"name": "ui", "children": [
        {"name": "panel", "active": false, "children": [{"name": "label"}]}]}]})"));
    engine::World w(content);
    w.load_scene_now("s");
    EXPECT_EQ(w.find("panel"), nullptr);
    EXPECT_EQ(w.find("label"), nullptr);
    // World lookup skips inactive objects, so the panel has to be reached through its active
    // parent. The label was hidden only by the panel and appears along with it.
    w.find("ui")->find_child("panel")->set_active(true);
    EXPECT_NE(w.find("label"), nullptr);
}

TEST(Lookup, VolumesAddedAfterJoiningReachThePhysics) {
    engine::World w;
    auto& floor = w.create("floor");
    w.frame(1.0f / 60);  // joined with no volume
    floor.add_collider().size = {10, 1, 10};
    w.frame(1.0f / 60);
    // The ray runs from y = 2 down to y = -3, so it crosses the floor's volume only if the late
    // collider reached the physics.
    auto hit = w.physics().raycast({0, 2, 0}, {0, -1, 0}, 5);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &floor);
}

TEST(Lookup, TagsReadBackWhileManyOtherTagsAreMade) {
    engine::World w;
    auto& a = w.create("a");
    EXPECT_EQ(a.tag(), "Untagged");
    a.set_tag("Player");
    // 500 distinct tags make whatever stores them grow; a tag read through a stale position or
    // pointer would show up as a wrong value for a or others[123].
    std::vector<engine::GameObject*> others;
    for (int i = 0; i < 500; ++i) {
        others.push_back(&w.create("o"));
        others.back()->set_tag("tag" + std::to_string(i));
    }
    EXPECT_EQ(a.tag(), "Player");
    EXPECT_TRUE(a.compare_tag("Player"));
    EXPECT_FALSE(a.compare_tag("Untagged"));
    EXPECT_EQ(others[123]->tag(), "tag123");
}

// Many removals in one frame leave the index in one pass; what stays behaves as if they had left
// one by one, and a removed object still held somewhere points at nothing.
TEST(Lookup, ManyRemovalsInOneFrameKeepOrderCountsAndLinks) {
    engine::World w;
    std::vector<engine::GameObject*> z, part;
    for (int i = 0; i < 60; ++i) {
        z.push_back(&w.create("z"));
        part.push_back(&w.create("part", z.back()));
    }
    for (int i = 40; i < 50; ++i) z[i]->set_active(false);  // holes that must survive
    // Even roots go, 30 in all. Of the ten hidden ones, 40 to 48 even are removed and 41 to 49 odd
    // stay as hidden survivors.
    for (int i = 0; i < 60; i += 2) w.destroy(*z[i]);       // with their parts
    w.destroy(*part[1]);                                    // a part of a survivor
    w.destroy(*part[1]);                                    // twice is once
    // Shared ownership keeps z[2] in memory past its removal, so its flags and links can still be
    // read afterwards.
    auto held = z[2]->shared_from_this();
    // Read before the frame, because losing part[1] must change the version of its surviving
    // parent.
    const std::uint32_t version = z[1]->hierarchy_version();
    w.frame(1.0f / 60);

    EXPECT_EQ(w.find("z"), z[1]);
    EXPECT_EQ(w.count("z"), 25u) << "30 removed, 5 more hidden";
    EXPECT_EQ(w.count("part"), 24u) << "31 of 60 removed, the hidden roots' 5 parts hidden";
    EXPECT_TRUE(z[1]->children().empty());
    EXPECT_NE(z[1]->hierarchy_version(), version);
    EXPECT_EQ(z[3]->children().size(), 1u);
    // 120 objects were made; 30 roots, their 30 parts and part[1] leave, so 59 remain.
    EXPECT_EQ(w.objects().size(), 60u * 2 - 61);
    EXPECT_TRUE(held->removed());
    EXPECT_EQ(held->parent(), nullptr);
    EXPECT_TRUE(held->children().empty());

    z[1]->set_active(false);
    EXPECT_EQ(w.find("z"), z[3]);
    z[41]->set_active(true);
    z[1]->set_active(true);
    EXPECT_EQ(w.find("z"), z[1]);
    EXPECT_EQ(w.count("z"), 26u);
    // Removes the 20 odd roots from 1 to 39. z[41], shown again above, is then the earliest active
    // one, ahead of z[51], while 43 to 49 are still hidden.
    for (int i = 1; i < 40; i += 2) w.destroy(*z[i]);
    w.frame(1.0f / 60);
    EXPECT_EQ(w.find("z"), z[41]) << "a hole that came back keeps its place";
    EXPECT_EQ(w.find("part"), part[41]);
}
