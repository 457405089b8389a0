#pragma once
// The reward multiplier: a marker swings along a bar of four zones (x2 to x5); claiming stops
// it and asks for a rewarded video; once the video's reward is granted (the ad manager writes
// "yes" to "ExR"), the zone under the marker pays its extra coins.

#include <array>
#include <string>

#include "platform/core/class_info.h"
#include "platform/media/audio_source.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace haulage::game {

class MultiplierSlider : public Behaviour {
    HAULAGE_CLASS(MultiplierSlider)
public:
    Handle<RectTransform> rectTransform;  ///< the marker
    float targetDistance = 400;           ///< how far right of its start the marker travels
    float speed = 100;                    ///< UI units per second of game time
    Handle<Text> outsideTotalCoinsText;
    Handle<Text> coins;  ///< the result line of the "after" view
    Handle<Object> pre;  ///< the "before" view
    Handle<Object> post; ///< the "after" view
    float limit1 = 0, limit2 = 0, limit3 = 0, limit4 = 0;
    Handle<Text> x2Text, x3Text, x4Text, x5Text;
    Handle<Text> buttonText;
    Vec4 activeColor{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    Vec4 inactiveColor{1, 1, 1, 1};
    float textMinScale = 1;
    float textMaxScale = 1.5f;
    float scaleSpeed = 5;
    std::string sliderAudio;  ///< the tick's clip
    Handle<AudioSource> sliderAudioSource;

    static void describe(Describe<MultiplierSlider>& d) {
        d.HL_FIELD(rectTransform).HL_FIELD(targetDistance).HL_FIELD(speed).HL_FIELD(movingToTarget).HL_FIELD(isMoving)
            .HL_FIELD(outsideTotalCoinsText).HL_FIELD(coins).HL_FIELD(pre).HL_FIELD(post).HL_FIELD(limit1)
            .HL_FIELD(limit2).HL_FIELD(limit3).HL_FIELD(limit4).HL_FIELD(x2Text).HL_FIELD(x3Text).HL_FIELD(x4Text)
            .HL_FIELD(x5Text).HL_FIELD(buttonText).HL_FIELD(activeColor).HL_FIELD(inactiveColor).HL_FIELD(textMinScale)
            .HL_FIELD(textMaxScale).HL_FIELD(scaleSpeed).HL_FIELD(sliderAudio).audioClip().HL_FIELD(sliderAudioSource)
            .HL_OP(ClaimCall).HL_OP(StopMovementAndCheckPosition);
    }

    void onEnabled() override;
    void onFirstFrame() override;
    void everyFrame() override;

    /// The claim button: stops the marker and asks for a rewarded video of reward type 13.
    void ClaimCall();
    /// Pays the zone under the marker and shows the "after" view.
    void StopMovementAndCheckPosition();

    bool movingToTarget = true;
    bool isMoving = true;

private:
    /// The zone (0 for x2 ... 3 for x5) the marker's x is in, or -1.
    int zoneAt(float x) const;
    void updateLabels(float x);
    void updateLabel(Text& label, bool highlighted, float x);

    Vec2 originalPosition{0};
    std::array<bool, 4> lastInZone{};  // lastX2 ... lastX5
};

}  // namespace haulage::game
