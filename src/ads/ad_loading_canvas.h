#pragma once
// The ad loading overlay: a full-screen panel that tells the player an ad is coming, shown for
// two seconds before an interstitial is requested. Each scene that uses it carries its own.
// Its waits are in real time, so it also runs while the game is paused.

#include "platform/core/class_info.h"

namespace haulage::game {

class AdLoadingCanvas : public Behaviour {
    HAULAGE_CLASS(AdLoadingCanvas)
public:
    static inline Handle<AdLoadingCanvas> _instance;  ///< the overlay of the current scene
    Handle<Object> adLoadingPannel;  ///< inactive except during the overlay sequence

    static void describe(Describe<AdLoadingCanvas>& d) {
        d.HL_FIELD(_instance).HL_FIELD(adLoadingPannel).HL_OP(Show_Ad_WithLoadingPannel);
    }

    /// The overlay of the current scene; empty when the scene has none, and then a caller's
    /// request does nothing (no ad pops up without its warning).
    static Handle<AdLoadingCanvas> Instance() { return _instance; }

    void onCreated() override;

    /// Panel on; 2 s of real time later an interstitial request; 0.5 s after that, panel off.
    /// Requests overlap: each runs its own sequence, and the first to end hides the panel.
    void Show_Ad_WithLoadingPannel();
    /// Runs the overlay of the current scene, when it has one.
    static void showIfPresent() {
        if (auto overlay = Instance()) overlay->Show_Ad_WithLoadingPannel();
    }

private:
    Sequence ShowAdWithPannel();
};

}  // namespace haulage::game
