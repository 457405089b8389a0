#pragma once
// Trucks earned with rewarded videos. RewardedTrucks offers the next truck in line for a
// number of videos (truck n costs n - 1); newRewardedTruck fills the first locked truck's
// picture by half at each opening and, once full, unlocks it for one video.

#include <string>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/media/particle_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace haulage::game {

class RewardedTrucks : public Behaviour {
    HAULAGE_CLASS(RewardedTrucks)
public:
    Handle<Button> buttonThaHasToBeDis, buttonThaHasToBeDis2, buttonThaHasToBeDis3;
    Handle<Object> CameraAngComp;
    Handle<Object> tutorialFinger2;
    Handle<Object> CongratulationsPanel;
    Handle<Object> Confetti;
    static inline Handle<RewardedTrucks> Instance;  ///< the last one created
    static inline std::int32_t adCountRequired = 0;  ///< "adCountReq" as the last press read it
    Handle<Text> RemaingAdsText;
    std::vector<Handle<Object>> TruckImages;  ///< entry = truck number - 1
    std::vector<Handle<ParticleSystem>> confetti;
    Handle<Canvas> canvas;
    std::int32_t sortOrderOnEnable = 5;
    std::int32_t sortOrderOnDisable = 0;

    static void describe(Describe<RewardedTrucks>& d) {
        d.HL_FIELD(buttonThaHasToBeDis).HL_FIELD(buttonThaHasToBeDis2).HL_FIELD(buttonThaHasToBeDis3)
            .HL_FIELD(CameraAngComp).HL_FIELD(tutorialFinger2).HL_FIELD(CongratulationsPanel).HL_FIELD(Confetti)
            .HL_FIELD(Instance).HL_FIELD(adCountRequired).HL_FIELD(RemaingAdsText).HL_FIELD(TruckImages)
            .HL_FIELD(confetti).HL_FIELD(canvas).HL_FIELD(sortOrderOnEnable).HL_FIELD(sortOrderOnDisable)
            .HL_OP(unlockTruckThroughRewAds).HL_OP(getNextInLineTruck).HL_OP(upRemainingText).HL_OP(doAll)
            .HL_OP(openCongratsPanel).HL_OP(disableTruckImages).HL_OP(replaceTruck).HL_OP(updateLevelText);
    }

    void onCreated() override;
    void onDestroyed() override;
    void onEnabled() override;
    void onDisabled() override;

    void unlockTruckThroughRewAds();
    /// The truck index of the truck on offer (starting the next one in line if none is in
    /// progress), or 0 when trucks 2 to 9 are all unlocked.
    std::int32_t getNextInLineTruck();
    void upRemainingText();
    void doAll();
    void openCongratsPanel();
    void disableTruckImages();
    void replaceTruck();
    void updateLevelText() {}

private:
    Sequence waitFor2Sec();
    void setButtonsInteractable(bool on);
};

class newRewardedTruck : public Behaviour {
    HAULAGE_CLASS(newRewardedTruck)
public:
    static inline Handle<newRewardedTruck> Instance;  ///< the last one created
    float fillDuration = 1;  ///< real seconds of one fill animation
    Handle<Text> percentageText;
    std::vector<Handle<Object>> blackImages;       ///< entry = truck number - 2
    std::vector<Handle<Image>> ogImages;           ///< same entries; the fill shows the progress
    std::vector<Handle<Object>> OGImagesOnUnlock;  ///< same entries
    Handle<Object> postUnlock;
    Handle<Object> postUnlockParticles;
    float fillAmount = 0;
    std::int32_t imageIndex = 0;
    std::int32_t truckIndex = 0;
    Handle<Object> unlockButton;
    Handle<Object> buttonNOThanks;
    Handle<Object> UICam;
    Handle<Object> OgCanvasesParent;
    Handle<Object> DrvCanvas;
    Handle<Object> inGameCanvas;
    Handle<Object> Rotter;
    bool unlockStatus = false;

    static void describe(Describe<newRewardedTruck>& d) {
        d.HL_FIELD(Instance).HL_FIELD(fillDuration).HL_FIELD(percentageText).HL_FIELD(blackImages).HL_FIELD(ogImages)
            .HL_FIELD(OGImagesOnUnlock).HL_FIELD(postUnlock).HL_FIELD(postUnlockParticles).HL_FIELD(fillAmount)
            .HL_FIELD(imageIndex).HL_FIELD(truckIndex).HL_FIELD(unlockButton).HL_FIELD(buttonNOThanks).HL_FIELD(UICam)
            .HL_FIELD(OgCanvasesParent).HL_FIELD(DrvCanvas).HL_FIELD(inGameCanvas).HL_FIELD(Rotter).HL_FIELD(unlockStatus)
            .HL_OP(unlockWeapon).HL_OP(unlockLogic).HL_OP(refreshUI).HL_OP(refreshTruckUnlocking)
            .HL_OP(AreAllTrucksUnlocked).HL_OP(StartFilling);
    }

    void onCreated() override;
    void onDestroyed() override;
    void onEnabled() override;
    void everyFrame() override;

    void unlockWeapon();
    void unlockLogic();
    void refreshUI();
    void refreshTruckUnlocking();
    bool AreAllTrucksUnlocked();
    void StartFilling(std::int32_t index, float targetFillAmount);

private:
    Sequence fill(std::int32_t index, float target);
};

}  // namespace haulage::game
