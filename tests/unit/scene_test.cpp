// Scene loads by build index: what is destroyed, what is created, what survives, and loads in
// the background with activation held.

#include <gtest/gtest.h>

#include "platform/scene/scenes.h"
#include "recorder.h"

namespace haulage::testing {
namespace {

struct ScenesFixture : ::testing::Test {
    Journal j;  // outlives the runtime, whose teardown still writes to it
    Runtime rt{quietRuntime()};

    ScenesFixture() {
        for (int index : {0, 1}) {
            // The builder runs once per load of its index, later than this constructor, so index
            // is captured by value. Objects are named after the index, which lets the tests tell
            // the two scenes apart.
            rt.scenes().add(index, std::make_unique<CodeScene>("Scene" + std::to_string(index), [this, index](SceneBuilder& b) {
                Object& root = b.root("Root" + std::to_string(index));
                Object& child = b.child(root, "Child");
                record(root, j);
                record(child, j);
                // Everything is built before any callback runs: the recorder sees its sibling.
                j.lines.push_back("built" + std::to_string(index));
            }));
        }
    }
};

using SceneLoads = ScenesFixture;

TEST_F(SceneLoads, ALoadTakesEffectNextFrameAndReplacesTheScene) {
    rt.scenes().load(0);
    // load() records a request; until the next frame no scene is current, which reads as -1.
    EXPECT_EQ(rt.scenes().current(), -1);
    rt.frame();
    EXPECT_EQ(rt.scenes().current(), 0);
    // A parent is created and enabled before its child. The first-frame callbacks come after both
    // objects are enabled, so they may rely on the whole scene being ready.
    EXPECT_EQ(j.take(), "built0 Root0:created Root0:enabled Child:created Child:enabled Root0:first Child:first");
    Handle<Object> oldRoot(rt.world().findByName("Root0"));
    ASSERT_TRUE(oldRoot);

    rt.scenes().load(1);
    rt.frame();
    // The old scene is torn down completely before the new one is built. Disabling goes from
    // parent to child, destruction from child to parent, so a child is destroyed while its parent
    // still exists.
    EXPECT_EQ(j.take(),
              "Root0:disabled Child:disabled Child:destroyed Root0:destroyed "
              "built1 Root1:created Root1:enabled Child:created Child:enabled Root1:first Child:first");
    EXPECT_FALSE(oldRoot);
    EXPECT_EQ(rt.scenes().currentName(), "Scene1");
    EXPECT_EQ(rt.scenes().loadsCompleted(), 2u);
}

TEST_F(SceneLoads, SurvivorsAreKeptAcrossLoads) {
    rt.scenes().load(0);
    rt.frame();
    Object& keeper = rt.world().create("Keeper");
    record(keeper, j);
    // Kid hangs under Root0, which the next load destroys; without the move to the persistent root
    // it would go too.
    Object& child = rt.world().create("Kid", &rt.world().findByName("Root0")->transform());
    rt.world().keepAcrossLoads(child);  // a child is moved to the persistent root first
    rt.world().keepAcrossLoads(keeper);
    rt.frame();
    // Drops the lines from Keeper's own creation, so the search at the end sees what the second
    // load caused.
    j.lines.clear();
    rt.scenes().load(1);
    rt.frame();
    EXPECT_EQ(rt.world().findByName("Keeper"), &keeper);
    EXPECT_EQ(rt.world().findByName("Kid"), &child);
    EXPECT_EQ(child.realm(), Realm::Persistent);
    // No line from Keeper means that the load neither disabled, destroyed nor created it again.
    EXPECT_EQ(j.joined().find("Keeper:"), std::string::npos);
}

TEST_F(SceneLoads, ReloadingTheSameIndexMakesFreshObjects) {
    rt.scenes().load(0);
    rt.frame();
    Handle<Object> first(rt.world().findByName("Root0"));
    rt.scenes().reload();
    rt.frame();
    Handle<Object> second(rt.world().findByName("Root0"));
    // The handle to the first Root0 reads false although an object of that name exists again:
    // handles follow the object, not its name.
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(rt.scenes().loadsCompleted(), 2u);
}

TEST_F(SceneLoads, BackgroundLoadHoldsActivationUntilAllowed) {
    rt.scenes().load(0);
    rt.frame();
    rt.scenes().setBackgroundLoadTime(0.5);
    auto op = rt.scenes().loadInBackground(1);
    // Starts below any real progress, so the first comparison passes and later ones prove that
    // progress does not fall back.
    float last = -1;
    for (int i = 0; i < 60; ++i) {  // one second: loaded after half of it, but held
        rt.frame();
        EXPECT_GE(op->progress(), last);
        last = op->progress();
    }
    // Half a second is 30 frames, so the load was ready long ago; 0.9 is where progress waits
    // until activation is allowed.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(rt.scenes().current(), 0);
    op->setAllowActivation(true);
    rt.frame();
    EXPECT_EQ(rt.scenes().current(), 1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
}

TEST_F(SceneLoads, AnUnknownIndexIsRefusedWithALogLine) {
    rt.scenes().load(0);
    rt.frame();
    rt.scenes().load(7);
    rt.frame();
    EXPECT_EQ(rt.scenes().current(), 0);
    EXPECT_TRUE(rt.log().contains("no scene has build index 7"));
}

TEST_F(SceneLoads, FindOperationsSeeActiveObjectsOnly) {
    rt.scenes().load(0);
    rt.frame();
    Object& root = *rt.world().findByName("Root0");
    root.setTag("Player");
    EXPECT_EQ(rt.world().findWithTag("Player"), &root);
    EXPECT_NE(rt.world().findFirst<Recorder>(), nullptr);
    // The child's own flag is untouched, yet it is no longer found: an inactive parent makes it
    // inactive as well.
    root.setActive(false);
    EXPECT_EQ(rt.world().findWithTag("Player"), nullptr);
    EXPECT_EQ(rt.world().findByName("Child"), nullptr);
    EXPECT_EQ(rt.world().findFirst<Recorder>(), nullptr);
}

}  // namespace
}  // namespace haulage::testing
