/*
 * Moves a marker back and forth, highlights the zone it is in and pays that zone's coins.
 * ClaimCall freezes the marker and asks for a video; everyFrame watches the stored reward flag
 * and, once it reads "yes", calls StopMovementAndCheckPosition. Labels, ticks and payment all rely
 * on zoneAt, whose result also indexes kZones.
 */
#include "levels/multiplier_slider.h"

#include <algorithm>

#include <fmt/format.h>

#include "ads/admob_ads_manager.h"
#include "platform/runtime/runtime.h"
#include "state/coins.h"
#include "state/stored_keys.h"

namespace haulage::game {

namespace {
// The texts are written out, not computed, so they must change along with extraCoins. Each total
// is 5,000 above it: 15000 goes with "20,000 Coins".
struct Zone {
    const char* buttonText;
    int extraCoins;
    const char* resultLine;
    const char* outsideTotal;
    const char* log;
};
constexpr std::array<Zone, 4> kZones = {{
    {"+5,000 COINS", 5000, "You Received 10,000 Coins", "10,000 Coins", "coins 2x earned"},
    {"+10,000 COINS", 10000, "You Received 15,000 Coins", "15,000 Coins", "coins 3x earned"},
    {"+15,000 COINS", 15000, "You Received 20,000 Coins", "20,000 Coins", "coins 4x earned"},
    {"+20,000 COINS", 20000, "You Received 25,000 Coins", "25,000 Coins", "coins 5x earned"},
}};
}  // namespace

// The marker moves by game time and would stand still at a time scale of 0.
void MultiplierSlider::onEnabled() { time().setTimeScale(1); }

void MultiplierSlider::onFirstFrame() {
    if (!rectTransform) {
        log().error("RectTransform not assigned!");
        return;
    }
    originalPosition = rectTransform->anchoredPosition;
}

int MultiplierSlider::zoneAt(float x) const {
    // Strict comparisons: a marker on a boundary is in no zone.
    const float bounds[] = {0, limit1, limit2, limit3, limit4};
    // The limits must ascend from 0. With limits 100, 200, 300 and 400, x = 150 gives zone 1 and x
    // = 200 gives -1; with all limits at 0 no zone ever matches.
    for (int z = 0; z < 4; ++z)
        if (bounds[z] < x && x < bounds[z + 1]) return z;
    return -1;
}

void MultiplierSlider::everyFrame() {
    Stored stored(*runtime().store());
    // Checked before the isMoving test, because ClaimCall has already stopped the marker by the
    // time the reward arrives. The flag is reset before paying, so one grant pays once.
    if (stored.get(key::extraReward) == "yes") {
        log().info("update exed");
        stored.set(key::extraReward, "no");
        StopMovementAndCheckPosition();
    }
    if (!rectTransform || !isMoving) return;

    const Vec2 p = rectTransform->anchoredPosition;
    const Vec2 target = movingToTarget ? Vec2(originalPosition.x + targetDistance, originalPosition.y) : originalPosition;
    const float step = speed * static_cast<float>(time().frameTime());
    const Vec2 toTarget = target - p;
    const float distance = glm::length(toTarget);
    // Lands exactly on the target instead of passing it, and never divides by zero. At speed 100
    // and a 0.02 s frame the step is 2: a distance of 5 shrinks to 3, to 1, then to 0.
    rectTransform->anchoredPosition = distance <= step || distance == 0 ? target : p + toTarget / distance * step;
    // Measured from where the marker started this frame: it rests a frame at each end.
    if (distance < 0.01f) movingToTarget = !movingToTarget;
    updateLabels(rectTransform->anchoredPosition.x);
}

void MultiplierSlider::updateLabels(float x) {
    const Handle<Text>* labels[] = {&x2Text, &x3Text, &x4Text, &x5Text};
    const int zone = zoneAt(x);
    for (int z = 0; z < 4; ++z)
        if (*labels[z]) updateLabel(**labels[z], zone == z, x);
}

void MultiplierSlider::updateLabel(Text& label, bool highlighted, float x) {
    const float s = highlighted ? textMaxScale : textMinScale;
    // A 0.02 s frame at scaleSpeed 5 gives t = 0.1, so a label at scale 1 heading for 1.5 reaches
    // 1.05. The clamp keeps long frames from overshooting.
    const float t = std::clamp(static_cast<float>(time().frameTime()) * scaleSpeed, 0.0f, 1.0f);
    Transform& tr = label.transform();
    tr.setLocalScale(glm::mix(tr.localScale(), Vec3(s), t));
    label.color = highlighted ? activeColor : inactiveColor;

    // The zone is worked out once per label, so the tick plays once per entry into a zone.
    const int zone = zoneAt(x);
    if (zone >= 0) {
        if (buttonText) buttonText->text = kZones[static_cast<std::size_t>(zone)].buttonText;
        if (!lastInZone[static_cast<std::size_t>(zone)] && sliderAudioSource) sliderAudioSource->playOneShot(sliderAudio);
    }
    // Outside the zones all four flags clear, so coming back into the same zone ticks again.
    for (int z = 0; z < 4; ++z) lastInZone[static_cast<std::size_t>(z)] = zone == z;
}

void MultiplierSlider::ClaimCall() {
    // Keeps the marker where the player stopped it, since its position is read only when the
    // reward is paid.
    isMoving = false;
    if (AdmobAdsManager* m = AdmobAdsManager::Instance.get()) m->ShowRewardedAd(13);
}

void MultiplierSlider::StopMovementAndCheckPosition() {
    const float x = rectTransform ? rectTransform->anchoredPosition.x : 0.0f;
    updateLabels(x);
    const int zone = zoneAt(x);
    if (zone >= 0) {
        const Zone& z = kZones[static_cast<std::size_t>(zone)];
        addCoins(Stored(*runtime().store()), z.extraCoins);
        if (coins) coins->text = z.resultLine;
        if (outsideTotalCoinsText) outsideTotalCoinsText->text = z.outsideTotal;
        log().info(z.log);
    } else {
        log().infof("Position is outside the expected range. Current X: {}", x);
    }
    // The views switch even when no zone matched and no coins were paid.
    if (pre) pre->setActive(false);
    if (post) post->setActive(true);
}

HAULAGE_REGISTER(MultiplierSlider);

}  // namespace haulage::game
