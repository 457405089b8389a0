// Trucks earned with videos: which truck is offered and at what count, the unlock, and the
// free-truck panel's fill from one opening to the next.

#include <gtest/gtest.h>

#include "frontend/rewarded_trucks.h"
#include "game_fixture.h"
#include "state/stored_keys.h"

namespace haulage::game {
namespace {

struct Trucks : testing::GameWorld {

    /// A RewardedTrucks panel with ten truck pictures and its watch button; starts inactive.
    RewardedTrucks& offerPanel(Object*& root) {
        root = &rt.world().create("Offer");
        root->setActive(false);
        auto& p = root->addComponent<RewardedTrucks>();
        p.RemaingAdsText = root->addComponent<Text>();
        p.buttonThaHasToBeDis = root->addComponent<Button>();
        p.CongratulationsPanel = rt.world().create("Congrats", &root->transform());
        p.CongratulationsPanel->setActive(false);
        for (int i = 0; i < 10; ++i) {
            Object& picture = rt.world().create("Truck" + std::to_string(i + 1), &root->transform());
            picture.setActive(false);
            p.TruckImages.emplace_back(&picture);
        }
        return p;
    }
};

TEST_F(Trucks, AFreshInstallOffersTruck2ForOneVideo) {
    Object* root = nullptr;
    RewardedTrucks& panel = offerPanel(root);
    root->setActive(true);
    EXPECT_EQ(stored.get(key::adCountReq, 99), 0);
    EXPECT_EQ(stored.get(key::truckIndex), 2);
    EXPECT_EQ(panel.RemaingAdsText->text, "Watch 1 Video Ads to unlock Truck");
    EXPECT_TRUE(panel.TruckImages[1]->activeSelf());
    EXPECT_FALSE(panel.TruckImages[2]->activeSelf());

    // The last video's unlock: buttons off for two seconds, then truck 2 is unlocked.
    panel.doAll();
    EXPECT_FALSE(panel.buttonThaHasToBeDis->interactable);
    rt.frames(119);
    EXPECT_FALSE(store.hasKey("truck2unlock"));
    rt.frames(2);
    EXPECT_EQ(store.getInt("truck2unlock"), 1);
    EXPECT_EQ(stored.get(key::adCountReq), -1);
    EXPECT_TRUE(panel.buttonThaHasToBeDis->interactable);
    EXPECT_TRUE(panel.CongratulationsPanel->activeSelf());
    EXPECT_TRUE(logged("Truck index is out of range"));  // no vehicles in this world
}

TEST_F(Trucks, AMissingPictureIsLoggedAndTheOpeningGoesOn) {
    stored.set(key::truckIndex, 8);  // truck 8 in progress, with pictures only up to truck 5
    stored.set(key::adCountReq, 3);
    Object* root = nullptr;
    RewardedTrucks& panel = offerPanel(root);
    panel.TruckImages.resize(5);
    root->setActive(true);
    EXPECT_TRUE(logged("Index out of range: "));
    EXPECT_EQ(panel.RemaingAdsText->text, "Watch 4 Video Ads to unlock Truck");
}

struct NextInLine {
    std::vector<int> unlocked;
    int adCountReq;  // stored before the opening; -1: none in progress
    int offered;     // the truck number on offer afterwards ("truckIndex")
    int count;       // "adCountReq" afterwards
    std::int32_t returned;
};

class TrucksInLine : public Trucks, public ::testing::WithParamInterface<NextInLine> {};

TEST_P(TrucksInLine, TheFirstLockedTruckOfTwoToNineIsOffered) {
    const NextInLine c = GetParam();
    for (int n : c.unlocked) store.setInt(truckUnlockKey(n), 1);
    stored.set(key::adCountReq, c.adCountReq);
    stored.set(key::truckIndex, 2);
    Object* root = nullptr;
    EXPECT_EQ(offerPanel(root).getNextInLineTruck(), c.returned);
    EXPECT_EQ(stored.get(key::truckIndex), c.offered);
    EXPECT_EQ(stored.get(key::adCountReq), c.count);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrucksInLine,
                         ::testing::Values(NextInLine{{}, -1, 2, 0, 1},                   // truck 2: one video
                                           NextInLine{{2, 3}, -1, 4, 2, 3},               // truck 4: three videos
                                           NextInLine{{2}, 0, 2, 0, 2},                   // truck 2 in progress, bought meanwhile
                                           NextInLine{{2, 3, 4, 5, 6, 7, 8, 9}, -1, 2, -1, 0}));  // nothing to offer

struct FreeTruckPanel : Trucks {
    Object* root = nullptr;
    newRewardedTruck* panel = nullptr;
    Text* percent = nullptr;
    FreeTruckPanel() {
        root = &rt.world().create("Free");
        root->setActive(false);
        auto& p = root->addComponent<newRewardedTruck>();
        p.fillDuration = 0.5f;
        percent = &rt.world().create("Percent", &root->transform()).addComponent<Text>();
        p.percentageText = *percent;
        p.unlockButton = rt.world().create("Unlock", &root->transform());
        p.buttonNOThanks = rt.world().create("NoThanks", &root->transform());
        for (int i = 0; i < 9; ++i) {
            p.blackImages.emplace_back(&rt.world().create("Black" + std::to_string(i), &root->transform()));
            p.ogImages.emplace_back(&rt.world().create("Fill" + std::to_string(i), &root->transform()).addComponent<Image>());
            p.OGImagesOnUnlock.emplace_back(&rt.world().create("Full" + std::to_string(i), &root->transform()));
        }
        panel = &p;
    }
    void openAndWait() {
        root->setActive(true);
        rt.frames(60 * 5);
        root->setActive(false);
    }
};

TEST_F(FreeTruckPanel, FillsByHalfAtEachOpeningThenOffersTheUnlockWithoutRefilling) {
    store.setInt(truckUnlockKey(2), 1);  // truck 3 (picture 1) is the first locked one
    openAndWait();
    EXPECT_FLOAT_EQ(stored.get(key::fillAmount), 0.5f);
    EXPECT_EQ(stored.get(key::iIndex), 1);
    EXPECT_EQ(stored.get(key::tIndex), 3);
    EXPECT_FLOAT_EQ(panel->ogImages[1]->fillAmount(), 0.5f);
    EXPECT_EQ(percent->text, "50%");
    openAndWait();
    EXPECT_FLOAT_EQ(stored.get(key::fillAmount), 1.0f);
    EXPECT_EQ(percent->text, "100%");
    // Full: the third opening offers the unlock at once and does not fill again.
    root->setActive(true);
    EXPECT_TRUE(panel->unlockButton->activeSelf());
    EXPECT_TRUE(panel->buttonNOThanks->activeSelf());
    EXPECT_FALSE(percent->object().activeSelf());
    EXPECT_FLOAT_EQ(stored.get(key::fillAmount), 1.0f);

    // The video's reward unlocks truck 3 and selects it.
    panel->unlockLogic();
    EXPECT_EQ(store.getInt(truckUnlockKey(3)), 1);
    EXPECT_EQ(stored.get(key::truck), 2);
    EXPECT_FLOAT_EQ(stored.get(key::fillAmount), 0.0f);
    rt.frame();
    EXPECT_TRUE(panel->OGImagesOnUnlock[1]->activeSelf());
    EXPECT_FALSE(panel->unlockStatus);
}

TEST_F(FreeTruckPanel, WithEveryTruckUnlockedItHandsTheScreenBackAndSwitchesItselfOff) {
    for (int n = 2; n <= 10; ++n) store.setInt(truckUnlockKey(n), 1);
    root->setActive(true);
    rt.frame();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_TRUE(rt.log().contains("All objects activated successfully. Disabling self."));
}

}  // namespace
}  // namespace haulage::game
