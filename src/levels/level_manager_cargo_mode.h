#pragma once
// The Cargo world's controller: it starts the stored Cargo level, and owns every way out of a
// level (won, custom end, failed, next, restart, home, free truck, next mode) and pause.

#include <vector>

#include "levels/level_flow.h"
#include "platform/core/class_info.h"
#include "platform/ui/text.h"

namespace haulage::game {

class LevelManagerCargoMode : public Behaviour {
    HAULAGE_CLASS(LevelManagerCargoMode)
public:
    static inline Handle<LevelManagerCargoMode> Instance;  ///< read by level scripts and triggers
    /// Set by newModeUnlocked; the main menu reads and clears it and opens the mode selection.
    static inline bool newMode = false;

    Handle<Text> LevelNumText;
    std::vector<Handle<Object>> Levels;                  ///< level n at entry n - 1; all inactive in the scene
    std::vector<Handle<Object>> LevelCompleteAnimation;  ///< one per level; activating one plays its clip
    Handle<Object> wonPanel;
    bool won = false;  ///< set as the level-complete animation starts (the countdown stopped at LevelWon)
    Handle<Object> failedPanel;
    Handle<Object> loadingScreen;
    Handle<Object> rateUsPanel;
    Handle<Object> modeCompletePanel;
    Handle<Object> newModePanel;
    bool isGamePaused = false;  ///< set while the player has paused; level countdowns stop
    Handle<Object> oldCanvasses;
    Handle<Object> UICAmera;
    /// Set once the level is won (LevelWon, customLevelEnd) or failed: its countdown stops, the pause
    /// button pauses no more, and the other result can no longer follow.
    bool resultDecided = false;
    Handle<Object> pausePanel;  ///< opened by pauseGame; closed when the result is decided

    static void describe(Describe<LevelManagerCargoMode>& d) {
        d.HL_FIELD(Instance).HL_FIELD(newMode).HL_FIELD(LevelNumText).HL_FIELD(Levels).HL_FIELD(LevelCompleteAnimation)
            .HL_FIELD(levelNo).HL_FIELD(wonPanel).HL_FIELD(won).HL_FIELD(failedPanel).HL_FIELD(loadingScreen)
            .HL_FIELD(rateUsPanel).HL_FIELD(modeCompletePanel).HL_FIELD(newModePanel).HL_FIELD(isGamePaused)
            .HL_FIELD(oldCanvasses).HL_FIELD(UICAmera).HL_FIELD(resultDecided).HL_FIELD(pausePanel)
            .HL_OP(LevelWon).HL_OP(customLevelEnd).HL_OP(LevelFailed).HL_OP(NextLvl).HL_OP(RestartLvlW)
            .HL_OP(HomeScreen).HL_OP(GotoHomeGarage).HL_OP(newModeUnlocked).HL_OP(pauseGame).HL_OP(resumeGame)
            .HL_OP(hideAds).HL_OP(OpenURL);
    }

    void onCreated() override;
    void onFirstFrame() override;
    void onDisabled() override;

    // Outcomes, called by level scripts and triggers.
    void LevelWon();
    void customLevelEnd();
    void LevelFailed();

    // Buttons of the result, pause and new-mode panels.
    void NextLvl();
    void RestartLvlW();
    void HomeScreen();
    void GotoHomeGarage();
    void newModeUnlocked();
    void pauseGame();
    void resumeGame();
    void hideAds();
    void OpenURL(std::string ID);

    std::int32_t levelNo = 0;  ///< the current level, 1-based (described so scripts can read it)

    /// How this mode's ways out differ from the other modes': a restart waits 2 s for its
    /// interstitial and leaves the medium banner up, and the way home does not start game time.
    static constexpr level_flow::ModeExits kExits{.levelKey = key::cargoMode,
                                                  .restartWait = 2,
                                                  .restartHidesMediumBanner = false,
                                                  .homeStartsGameTime = false};

private:
    static inline Handle<LevelManagerCargoMode> instance;

    Sequence LevelWonRoutine();
    Sequence CustomLevelComp_Ad();

    level_flow::ModeFlow flow();
    void playFromHere();  ///< clears the pause and sets the time scale to 1
};

}  // namespace haulage::game
