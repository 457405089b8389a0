/*
 * Offers trucks for rewarded videos through two panels that share the store: each looks for the
 * lowest locked truck from number 2 up and marks it unlocked with a 1 under its truckUnlockKey.
 * RewardedTrucks keeps a countdown in adCountReq; a press at zero leads through doAll to
 * waitFor2Sec, which records the unlock and then swaps the vehicle in the scene. newRewardedTruck
 * moves a stored fill from 0 to 0.5 to 1 over successive openings; the reward callback then runs
 * unlockLogic, and everyFrame updates the panel from the flag it sets.
 */
#include "frontend/rewarded_trucks.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ads/admob_ads_manager.h"
#include "ads/reward_receivers.h"
#include "platform/runtime/runtime.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "state/stored_keys.h"

namespace haulage::game {

namespace {
// False without an ads manager, so a caller that gets true can use ads() without a check of its
// own.
bool rewardedReady() { return ads() && ads()->IsRewardedAdAvailable(); }
bool unlocked(const Stored& s, int truckNumber) { return s.store().getInt(truckUnlockKey(truckNumber)) == 1; }
}  // namespace

// ---- RewardedTrucks ---------------------------------------------------------------------------

void RewardedTrucks::onCreated() {
    canvas = Canvas::above(object());
    Instance = this;
    RewardReceivers::enrol(reward_type::kRemainingAdsText, *this, [](RewardedTrucks& panel) { panel.upRemainingText(); });
    RewardReceivers::enrol(reward_type::kFinishUnlockByAds, *this, [](RewardedTrucks& panel) { panel.doAll(); });
    Stored s = stored(runtime());
    if (s.get(key::firstTimeFinger) == "yes" && tutorialFinger2) {
        tutorialFinger2->setActive(true);
        s.set(key::firstTimeFinger, "no");
    }
}

void RewardedTrucks::onDestroyed() { RewardReceivers::leave(*this); }

void RewardedTrucks::onEnabled() {
    if (canvas) canvas->sortOrder = sortOrderOnEnable;
    // Has to come first: it may start a new truck and so change truckIndex and adCountReq, both
    // read below. It may also switch a picture on, which disableTruckImages clears before the one
    // to show is chosen.
    getNextInLineTruck();
    disableTruckImages();
    Stored s = stored(runtime());
    log().infof("truck index on enable {}", s.get(key::truckIndex));
    const std::int32_t shown = s.get(key::truckIndex, 0) - 1;
    if (shown >= 0 && static_cast<std::size_t>(shown) < TruckImages.size()) {
        setActive(TruckImages[static_cast<std::size_t>(shown)], true);
    } else {
        log().errorf("Index out of range: no truck picture {} among {}", shown, TruckImages.size());
    }
    // The store holds the videos left after the next one, hence the + 1: truck 4 starts with 2
    // stored and the text says 3.
    if (RemaingAdsText)
        RemaingAdsText->text = fmt::format("Watch {} Video Ads to unlock Truck", s.get(key::adCountReq, 2) + 1);
}

void RewardedTrucks::onDisabled() {
    if (canvas) canvas->sortOrder = sortOrderOnDisable;
}

// Walks past unlocked trucks, then either keeps the countdown already running or starts one. With
// 2 and 3 unlocked and none in progress, n stops at 4: adCountReq becomes 2, the stored truckIndex
// becomes the number 4, and the result is 3, the number less one.
std::int32_t RewardedTrucks::getNextInLineTruck() {
    Stored s = stored(runtime());
    int n = 2;
    while (n <= 9 && unlocked(s, n)) ++n;
    if (n > 9) return 0;  // truck 10 is never offered here
    if (s.get(key::adCountReq, -1) != -1) return n - 1;  // a truck is already in progress
    log().infof("truck index on inner if {}", s.get(key::truckIndex));
    if (static_cast<std::size_t>(n - 1) < TruckImages.size()) setActive(TruckImages[static_cast<std::size_t>(n - 1)], true);
    s.set(key::adCountReq, n - 2);
    s.set(key::truckIndex, n);
    return n - 1;
}

// Truck 4 takes three presses: adCountRequired reads 2, then 1, then 0, and the press that reads 0
// starts the unlock.
void RewardedTrucks::unlockTruckThroughRewAds() {
    // With every truck on offer unlocked there is nothing to watch for: no video, no count.
    if (getNextInLineTruck() == 0) return;
    Stored s = stored(runtime());
    adCountRequired = s.get(key::adCountReq, 0);
    if (!rewardedReady()) return;  // nothing is counted
    log().infof("Remaining ad Count value {}", adCountRequired);
    // The ad is counted when it is asked for, whether or not it is watched to the end.
    if (adCountRequired != 0) {
        s.set(key::adCountReq, s.get(key::adCountReq) - 1);
        // Shows the value read before the decrement, which is the number of videos still to come
        // after this one.
        upRemainingText();
        ads()->ShowRewardedAd(0);
    } else {
        doAll();
        ads()->ShowRewardedAd(0);
    }
}

void RewardedTrucks::upRemainingText() {
    if (RemaingAdsText) RemaingAdsText->text = fmt::format("Watch {} Video Ads To Unlock Truck", adCountRequired);
}

void RewardedTrucks::setButtonsInteractable(bool on) {
    for (Handle<Button>* b : {&buttonThaHasToBeDis, &buttonThaHasToBeDis2, &buttonThaHasToBeDis3})
        if (*b) (*b)->interactable = on;
}

// Reached from a press at zero and from the kFinishUnlockByAds reward. The buttons stay off until
// waitFor2Sec ends, so they cannot start a second unlock meanwhile.
void RewardedTrucks::doAll() {
    setButtonsInteractable(false);
    startSequence(waitFor2Sec());
}

Sequence RewardedTrucks::waitFor2Sec() {
    co_await waitSeconds(2);
    Stored s = stored(runtime());
    // The key takes the truck number, so truckIndex goes in unshifted. It keeps its value until
    // getNextInLineTruck starts another truck, and replaceTruck below still relies on it.
    s.store().setInt(truckUnlockKey(s.get(key::truckIndex, 0)), 1);
    s.set(key::adCountReq, -1);  // no truck in progress
    upRemainingText();
    openCongratsPanel();
    replaceTruck();
    setButtonsInteractable(true);
}

void RewardedTrucks::openCongratsPanel() { setActive(CongratulationsPanel, true); }

// Starts at entry 1, so the picture of truck 1 is left as it is.
void RewardedTrucks::disableTruckImages() {
    for (std::size_t i = 1; i < TruckImages.size(); ++i) setActive(TruckImages[i], false);
}

void RewardedTrucks::replaceTruck() {
    Stored s = stored(runtime());
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    Vec3 position{0};
    Quat rotation = kIdentityRotation;
    // The pose is read before the old vehicle is removed, so the new truck takes its place. With
    // no player vehicle the spawn uses position zero and no rotation.
    if (Object* truck = vehicles ? vehicles->playerVehicleObject() : nullptr) {
        position = truck->transform().position();
        rotation = truck->transform().rotation();
        if (Confetti) Confetti->transform().setPosition(position);
        vehicles->removePlayerVehicle();
    }
    const std::int32_t entry = s.get(key::truckIndex, 0) - 1;
    if (!vehicles || !vehicles->spawn(entry, position, rotation))
        log().errorf("Truck index is out of range: no catalogue entry {}", entry);
    setActive(CameraAngComp, true);
    // The stored index grows by one, whatever truck was unlocked, but never past the last truck.
    s.set(key::truck, std::min(storedTruck(s, log()) + 1, kLastTruckIndex));
    for (const Handle<ParticleSystem>& p : confetti)
        if (p) p->play();
}

// ---- newRewardedTruck -------------------------------------------------------------------------

void newRewardedTruck::onCreated() {
    Instance = this;
    RewardReceivers::enrol(reward_type::kFreeTruck, *this, [](newRewardedTruck& panel) { panel.unlockLogic(); });
}

void newRewardedTruck::onDestroyed() { RewardReceivers::leave(*this); }

void newRewardedTruck::onEnabled() {
    if (AdmobAdsManager* m = ads()) {
        m->HideAllAds();
        m->hideMediumBanner();
        m->HideMediumBannerEvent();
    }
    // refreshUI loads fillAmount from the store, and refreshTruckUnlocking picks its next target
    // from that value, so the order matters.
    refreshUI();
    refreshTruckUnlocking();
}

void newRewardedTruck::refreshUI() {
    for (const Handle<Object>& b : blackImages) setActive(b, false);
    setActive(postUnlock, false);
    Stored s = stored(runtime());
    fillAmount = s.get(key::fillAmount);
    imageIndex = s.get(key::iIndex);
    // Exact comparison works because the values written here are 0, 0.5 and 1, which a float holds
    // without rounding.
    if (fillAmount == 1.0f) {
        if (percentageText) percentageText->object().setActive(false);
        log().infof("fill amoumnt is {}", fillAmount);
        if (static_cast<std::size_t>(imageIndex) < ogImages.size() && ogImages[static_cast<std::size_t>(imageIndex)])
            ogImages[static_cast<std::size_t>(imageIndex)]->setFillAmount(1);
        setActive(Rotter, true);
        setActive(unlockButton, true);
        setActive(buttonNOThanks, true);
    } else {
        setActive(unlockButton, false);
        setActive(buttonNOThanks, false);
    }
}

void newRewardedTruck::refreshTruckUnlocking() {
    Stored s = stored(runtime());
    const int last = static_cast<int>(blackImages.size()) + 1;
    int n = 2;
    while (n <= last && unlocked(s, n)) {
        log().infof("truck {} is unlocked already", n);
        ++n;
    }
    if (n > last) return;
    log().infof("first locked truck is {}", n);
    truckIndex = n;
    s.set(key::tIndex, n);
    imageIndex = n - 2;
    s.set(key::iIndex, imageIndex);
    setActive(blackImages[static_cast<std::size_t>(n - 2)], true);
    // One step for each opening: 0 goes to 0.5 and 0.5 to 1. A full picture returns early, its
    // buttons having been shown by refreshUI.
    float target;
    if (fillAmount == 0.0f) target = 0.5f;
    else if (fillAmount == 0.5f) target = 1.0f;
    else return;
    // Must precede the store below: were the target written first, fill would read it as its start
    // and the picture would jump straight to it.
    StartFilling(n - 2, target);
    s.set(key::fillAmount, target);
}

void newRewardedTruck::StartFilling(std::int32_t index, float targetFillAmount) {
    log().infof("index is {}", index);
    startSequence(fill(index, targetFillAmount));
}

Sequence newRewardedTruck::fill(std::int32_t index, float target) {
    // Starts before the new target is stored: this is the value before this opening.
    const float start = stored(runtime()).get(key::fillAmount);
    Image* image = static_cast<std::size_t>(index) < ogImages.size() ? ogImages[static_cast<std::size_t>(index)].get() : nullptr;
    auto percent = [](double v) { return fmt::format("{}%", static_cast<long>(std::nearbyint(v))); };  // halves to even
    double elapsed = 0;
    // With a fillDuration of 0 the loop is skipped, which also avoids the division, and the
    // picture goes straight to the target.
    while (elapsed < fillDuration) {
        const double t = std::clamp(elapsed / fillDuration, 0.0, 1.0);
        if (image) image->setFillAmount(static_cast<float>(start + t * (target - start)));
        // From 0 to 0.5, a quarter of the way gives a fill of 0.125 and 12.5 percent, printed as
        // 12%.
        if (percentageText) percentageText->text = percent(start * 100.0 + t * (target * 100.0 - start * 100.0));
        co_await nextFrame();
        elapsed += time().realFrameTime();
    }
    if (image) image->setFillAmount(target);
    if (percentageText) percentageText->text = percent(target * 100.0);
    if (target == 0.5f) {
        co_await waitSeconds(3);
        setActive(OgCanvasesParent, true);
        setActive(DrvCanvas, false);
        setActive(inGameCanvas, true);
    } else if (target == 1.0f) {
        if (static_cast<std::size_t>(imageIndex) < OGImagesOnUnlock.size())
            setActive(OGImagesOnUnlock[static_cast<std::size_t>(imageIndex)], true);
        if (percentageText) percentageText->object().setActive(false);
        setActive(unlockButton, true);
        setActive(Rotter, true);
        co_await waitSeconds(3);
        // Unlocked meanwhile: the panel shows only its "Done" now.
        if (!postUnlock || !postUnlock->activeSelf()) setActive(buttonNOThanks, true);
    }
}

void newRewardedTruck::unlockWeapon() {
    if (rewardedReady()) ads()->ShowRewardedAd(reward_type::kFreeTruck);
}

void newRewardedTruck::unlockLogic() {
    setActive(postUnlockParticles, true);
    unlockStatus = true;
    Stored s = stored(runtime());
    s.set(key::fillAmount, 0.0f);
    // Entry 3 is truck 5: its key is built from the number 5, while the selection below stores the
    // index 4.
    s.store().setInt(truckUnlockKey(imageIndex + 2), 1);
    s.set(key::truck, imageIndex + 1);  // the unlocked truck becomes the selection
}

bool newRewardedTruck::AreAllTrucksUnlocked() {
    const Stored s = stored(runtime());
    for (int n = 2; n <= 10; ++n)
        if (!unlocked(s, n)) return false;
    return true;
}

void newRewardedTruck::everyFrame() {
    if (AreAllTrucksUnlocked()) {
        log().info("xxx i am exec");
        setActive(OgCanvasesParent, true);
        setActive(inGameCanvas, true);
        setActive(UICam, false);
        // An unassigned object counts as done, so a missing handle does not keep the panel open.
        // If one has not taken its state, the next frame tries again.
        const bool handedBack = (!OgCanvasesParent || OgCanvasesParent->activeSelf()) &&
                                (!inGameCanvas || inGameCanvas->activeSelf()) && (!UICam || !UICam->activeSelf());
        if (handedBack) {
            log().info("All objects activated successfully. Disabling self.");
            object().setActive(false);
            return;
        }
        log().warning("One or more objects failed to activate.");
    }
    // unlockLogic only raises the flag; the switch is made here once and the flag lowered.
    if (unlockStatus) {
        // The offer's buttons give way to "Done".
        setActive(unlockButton, false);
        setActive(buttonNOThanks, false);
        setActive(postUnlock, true);
        for (const Handle<Object>& o : OGImagesOnUnlock) setActive(o, false);
        if (static_cast<std::size_t>(imageIndex) < OGImagesOnUnlock.size())
            setActive(OGImagesOnUnlock[static_cast<std::size_t>(imageIndex)], true);
        unlockStatus = false;
    }
}

HAULAGE_REGISTER(RewardedTrucks);
HAULAGE_REGISTER(newRewardedTruck);

}  // namespace haulage::game
