/*
 * Runs the timed start-up screens and two small panel helpers. SplashScreenManager looks for a
 * stored privacy flag: when it is set the loading bar starts at once, otherwise PrivacyPolicy
 * shows the notice and LoadingFun starts the same bar later. That bar ends by loading the main
 * menu, while LoadingScreen only animates a bar for as long as its panel is enabled.
 * InfoPanelActive and openLink stand apart from this path; the first shares only the game's time
 * scale with it.
 */
#include "frontend/splash_screen.h"

#include "frontend/loading_bar.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/scenes.h"
#include "platform/services/services.h"
#include "state/stored_keys.h"

namespace haulage::game {

// ---- SplashScreenManager ----------------------------------------------------------------------

void SplashScreenManager::onEnabled() {
    Stored s = stored(runtime());
    s.set(key::comingAfterNextButton, "no");
    audioSource = object().getComponent<AudioSource>();
    // A missing key and a stored 0 both lead to the notice; only a stored non-zero value skips it.
    if (s.has(key::privacyPolicy.name) && s.get(key::privacyPolicy) != 0) {
        startSequence(splashLoading());
        return;
    }
    PrivacyPolicy();
}

void SplashScreenManager::PrivacyPolicy() {
    if (audioSource) audioSource->playOneShot(openPanel);
    setActive(privacyPolicy, true);
    // Seen from the moment it is shown: a player who quits here does not see it again.
    Stored s = stored(runtime());
    s.set(key::privacyPolicy, 1);
    // Overwrites the balance instead of adding to it, so each call puts the coins back to 1000.
    s.set(key::coins, 1000);
}

void SplashScreenManager::LoadingFun() { startSequence(splashLoading()); }

void SplashScreenManager::ReadPrivacyPolicy() { runtime().services().browser().open(privacyPolicyAddress); }

Sequence SplashScreenManager::splashLoading() {
    // 0.5 + 101 x 0.045 + 1 = 6.045 s of game time to the main menu.
    setActive(privacyPolicy, false);
    setActive(loadingScreen, true);
    co_await waitSeconds(0.5);
    for (std::int32_t v = 0; v <= kLoadingBarLast; ++v) {
        showLoadingStep(loadingSlider, loadingPercentage, v);
        // Step v appears 0.5 + v x 0.045 s after the start, so 50 shows at 2.75 s.
        co_await waitSeconds(0.045);
    }
    co_await waitSeconds(1);
    runtime().scenes().load(scene::kMainMenu);
    runtime().time().setTimeScale(1);
}

// ---- LoadingScreen ----------------------------------------------------------------------------

void LoadingScreen::onEnabled() { bar_ = startSequence(run()); }

// Ends a bar that is still running, so showing the panel again does not leave two sequences
// driving one slider.
void LoadingScreen::onDisabled() { stopSequence(bar_); }

Sequence LoadingScreen::run() {
    // 101 steps of 0.05 s: 100 appears after 5 s and the sequence ends at 5.05 s.
    for (std::int32_t v = 0; v <= kLoadingBarLast; ++v) {
        showLoadingStep(loadingSlider, loadingPercentage, v);
        co_await waitSeconds(0.05);
    }
}

// ---- InfoPanelActive --------------------------------------------------------------------------

void InfoPanelActive::onFirstFrame() {
    // A panel hidden at this point leaves the time scale as it is.
    if (object().activeInHierarchy()) runtime().time().setTimeScale(0);
}

void InfoPanelActive::SetTimeScale() { runtime().time().setTimeScale(1); }

// ---- openLink ---------------------------------------------------------------------------------

void openLink::onFirstFrame() {
    button = object().getComponent<Button>();
    if (button) button->addListener([this] { OpenLink(); });
}

void openLink::OpenLink() { runtime().services().browser().open(url); }

HAULAGE_REGISTER(SplashScreenManager);
HAULAGE_REGISTER(LoadingScreen);
HAULAGE_REGISTER(InfoPanelActive);
HAULAGE_REGISTER(openLink);

}  // namespace haulage::game
