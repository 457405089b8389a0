// Reward receivers: a reward reaches the receiver enrolled last while it exists (the one a
// shared "last one created" reference names), through activation, deactivation, destruction
// and a scene load that leaves a surviving receiver behind.

#include "ads/reward_receivers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/core/class_info.h"
#include "platform/runtime/runtime.h"

namespace haulage::game {
namespace {

constexpr int kType = 42;  // a type no game class receives

/// Enrols as the real receivers do, and keeps the shared reference they keep beside it.
class Receiver : public Behaviour {
    HAULAGE_CLASS(Receiver)
public:
    static inline Handle<Receiver> Instance;
    static inline std::vector<std::string> granted;
    static void describe(Describe<Receiver>&) {}

    void onCreated() override {
        Instance = this;
        RewardReceivers::enrol(kType, *this, [](Receiver& r) { granted.push_back(r.object().name()); });
    }
    void onDestroyed() override { RewardReceivers::leave(*this); }
};

struct RewardReceiversTest : testing::GameWorld {
    RewardReceiversTest() {
        Receiver::Instance.reset();
        Receiver::granted.clear();
    }
    Object& receiver(const std::string& name, bool active = true) {
        Object& o = rt.world().create(name);
        o.setActive(false);
        o.addComponent<Receiver>();
        o.setActive(active);
        return o;
    }
    /// Grants one reward; the receiver's name, or "" when none received it. Checks that the
    /// shared reference names the same one.
    std::string grant() {
        Receiver::granted.clear();
        const bool received = RewardReceivers::grant(kType, rt.log());
        const std::string who = received ? Receiver::granted.at(0) : "";
        EXPECT_EQ(who, Receiver::Instance ? Receiver::Instance->object().name() : "");
        return who;
    }
};

TEST_F(RewardReceiversTest, TheLastOneCreatedReceivesWhileItExistsAndNoEarlierOneTakesOver) {
    EXPECT_EQ(grant(), "");
    Object& never = receiver("NeverActivated", false);  // not created: not enrolled
    EXPECT_EQ(grant(), "");

    Object& first = receiver("First");
    EXPECT_EQ(grant(), "First");
    first.getComponent<Receiver>()->setEnabled(false);
    first.setActive(false);  // closed, still there: it still receives
    EXPECT_EQ(grant(), "First");

    Object& second = receiver("Second");
    EXPECT_EQ(grant(), "Second");
    first.setActive(true);  // enabled again, not created again
    EXPECT_EQ(grant(), "Second");
    never.setActive(true);  // its first activation creates it now
    EXPECT_EQ(grant(), "NeverActivated");

    rt.world().destroy(never);
    EXPECT_EQ(grant(), "NeverActivated");  // destruction is deferred to the end of the frame
    rt.frame();
    EXPECT_EQ(grant(), "");  // gone, and First and Second do not get the reward back
    rt.world().destroy(second);
    rt.frame();
    EXPECT_EQ(grant(), "");
}

TEST_F(RewardReceiversTest, AReceiverKeptAcrossLoadsIsNotReinstatedWhenTheSceneOnesGo) {
    Object& kept = receiver("Kept");
    rt.world().keepAcrossLoads(kept);
    receiver("InScene");
    EXPECT_EQ(grant(), "InScene");
    rt.world().unloadScene();
    EXPECT_EQ(grant(), "");
    receiver("NextScene");
    EXPECT_EQ(grant(), "NextScene");
}

TEST_F(RewardReceiversTest, AMissingReceiverIsLoggedOnlyWhereItsTypeAsksForIt) {
    std::size_t mark = rt.log().mark();
    EXPECT_FALSE(RewardReceivers::grant(kType, rt.log()));
    EXPECT_FALSE(rt.log().contains("Reward", mark));
    RewardReceivers::describeAbsence(kType + 1, "Reward for the test: none here");
    EXPECT_FALSE(RewardReceivers::grant(kType + 1, rt.log()));
    EXPECT_TRUE(rt.log().contains("Reward for the test: none here", mark));
}

}  // namespace
}  // namespace haulage::game
