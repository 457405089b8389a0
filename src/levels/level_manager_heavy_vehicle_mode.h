#pragma once
// The Heavy Vehicle world's controller: like the Cargo world's, but the won sequence freezes
// the truck and waits 2 + 2 + 2 s, the rate-us panel comes with the won panel after level 1,
// and the first win of level 4 offers the Cargo mode once.

#include <string>
#include <vector>

#include "levels/level_flow.h"
#include "platform/core/class_info.h"
#include "platform/media/audio_source.h"
#include "platform/ui/text.h"

namespace haulage::game {

class LevelManagerHeavyVehicleMode : public Behaviour {
    HAULAGE_CLASS(LevelManagerHeavyVehicleMode)
public:
    static inline Handle<LevelManagerHeavyVehicleMode> Instance;  ///< read by the Heavy level script
    /// Set by newModeUnlocked; the main menu reads and clears it and opens the mode selection.
    static inline bool nextModeUnlocked = false;

    Handle<Text> levelNumText;
    std::vector<Handle<Object>> Levels;
    std::int32_t levelNo = 0;
    Handle<Object> wonPanel;
    bool won = false;
    Handle<Object> failedPanel;
    Handle<Object> loadingScreen;
    Handle<Object> modeComplete;
    Handle<Object> newModePanel;
    Handle<Object> rateUSPanel;
    bool isGamePaused = false;
    bool forcePanel = false;  ///< once set, the won panel is hidden every frame
    Handle<Object> oldCanvasses;
    Handle<Object> UICAmera;
    /// Set once the level is won (LevelWon) or failed: its countdown stops, the pause
    /// button pauses no more, and the other result can no longer follow.
    bool resultDecided = false;
    Handle<Object> pausePanel;  ///< opened by pauseGame; closed when the result is decided
    Handle<AudioSource> confettiAudioSource;
    std::string confettiPopperSound;

    /// How this mode's ways out differ from the other modes': a restart shows the loading panel
    /// before the medium banner, the way home stores "comingAfterNextButton" before its banner,
    /// and the pause shows the medium banner as game time stops.
    static constexpr level_flow::ModeExits kExits{.levelKey = key::heavyMode,
                                                  .restartShowsLoadingFirst = true,
                                                  .homeStoresFirst = true,
                                                  .pauseShowsMediumBanner = true};

    static void describe(Describe<LevelManagerHeavyVehicleMode>& d) {
        d.HL_FIELD(Instance).HL_FIELD(nextModeUnlocked).HL_FIELD(levelNumText).HL_FIELD(Levels).HL_FIELD(levelNo)
            .HL_FIELD(wonPanel).HL_FIELD(won).HL_FIELD(failedPanel).HL_FIELD(loadingScreen).HL_FIELD(modeComplete)
            .HL_FIELD(newModePanel).HL_FIELD(rateUSPanel).HL_FIELD(isGamePaused).HL_FIELD(forcePanel)
            .HL_FIELD(oldCanvasses).HL_FIELD(UICAmera).HL_FIELD(resultDecided).HL_FIELD(pausePanel).HL_FIELD(confettiAudioSource)
            .HL_FIELD(confettiPopperSound).audioClip()
            .HL_OP(LevelWon).HL_OP(LevelFailed).HL_OP(NextLvl).HL_OP(RestartLvlW).HL_OP(HomeScreen)
            .HL_OP(GotoHomeGarage).HL_OP(newModeUnlocked).HL_OP(pauseGame).HL_OP(resumeGame).HL_OP(PlayConfettiSound);
    }

    void onCreated() override;
    void onFirstFrame() override;
    void everyFrame() override;
    void onDisabled() override;

    void LevelWon();
    void LevelFailed();
    void NextLvl();
    void RestartLvlW();
    void HomeScreen();
    void GotoHomeGarage();
    void newModeUnlocked();
    void pauseGame();
    void resumeGame();
    void PlayConfettiSound();

private:
    static inline Handle<LevelManagerHeavyVehicleMode> instance;

    Sequence LevelWonRoutine();

    level_flow::ModeFlow flow();
    void playFromHere();  ///< clears the pause and sets the time scale to 1
};

}  // namespace haulage::game
