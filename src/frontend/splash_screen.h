#pragma once
// The splash and the loading screens: the privacy notice on first start and the timed bar
// that leads to the main menu (SplashScreenManager); a loading panel's self-running bar
// (LoadingScreen); an information panel that stops game time while it is up
// (InfoPanelActive); and a button that opens a web page (openLink).

#include <string>

#include "platform/core/class_info.h"
#include "platform/media/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace haulage::game {

class SplashScreenManager : public Behaviour {
    HAULAGE_CLASS(SplashScreenManager)
public:
    std::string openPanel;  ///< the clip played when the notice opens
    Handle<Object> loadingScreen;
    Handle<Slider> loadingSlider;  ///< driven 0 to 100
    Handle<Text> loadingPercentage;
    Handle<Object> privacyPolicy;     ///< the privacy notice panel
    std::string privacyPolicyAddress; ///< the privacy-policy page, from the game's configuration

    static void describe(Describe<SplashScreenManager>& d) {
        d.HL_FIELD(audioSource).HL_FIELD(openPanel).audioClip().HL_FIELD(loadingScreen).HL_FIELD(loadingSlider)
            .HL_FIELD(loadingPercentage).HL_FIELD(privacyPolicy).HL_FIELD(privacyPolicyAddress)
            .HL_OP(LoadingFun).HL_OP(ReadPrivacyPolicy).HL_OP(PrivacyPolicy);
    }

    void onEnabled() override;

    /// The notice's continue button.
    void LoadingFun();
    void ReadPrivacyPolicy();
    /// Shows the notice, which counts as seen from this moment, and sets the starting balance.
    void PrivacyPolicy();

private:
    Handle<AudioSource> audioSource;
    Sequence splashLoading();
};

/// A loading panel's bar, run from 0 each time the panel is shown. It loads nothing.
class LoadingScreen : public Behaviour {
    HAULAGE_CLASS(LoadingScreen)
public:
    Handle<Slider> loadingSlider;
    Handle<Text> loadingPercentage;

    static void describe(Describe<LoadingScreen>& d) { d.HL_FIELD(loadingSlider).HL_FIELD(loadingPercentage); }

    void onEnabled() override;
    void onDisabled() override;

private:
    SequenceHandle bar_;
    Sequence run();
};

/// Stops game time while its panel is up at the start of the scene; the dismiss button
/// (SetTimeScale) restores it.
class InfoPanelActive : public Behaviour {
    HAULAGE_CLASS(InfoPanelActive)
public:
    static void describe(Describe<InfoPanelActive>& d) { d.HL_OP(SetTimeScale); }
    void onFirstFrame() override;
    void SetTimeScale();
};

/// A button that opens `url` in the browser; it binds its own click.
class openLink : public Behaviour {
    HAULAGE_CLASS(openLink)
public:
    static void describe(Describe<openLink>& d) { d.HL_FIELD(url).HL_FIELD(button).HL_OP(OpenLink); }
    void onFirstFrame() override;
    void OpenLink();

private:
    std::string url;  ///< the scene gives the store page from the game's configuration
    Handle<Button> button;
};

}  // namespace haulage::game
