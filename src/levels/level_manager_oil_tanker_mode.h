#pragma once
// The Oil Tanker world's controller: the Cargo world's pattern with fewer ways out (won,
// failed, next, restart, home, pause); a win shows its result 0.1 s later, with no ad.

#include <vector>

#include "levels/level_flow.h"
#include "platform/core/class_info.h"
#include "platform/ui/text.h"

namespace haulage::game {

class LevelManagerOilTankerMode : public Behaviour {
    HAULAGE_CLASS(LevelManagerOilTankerMode)
public:
    static inline Handle<LevelManagerOilTankerMode> Instance;  ///< read by the Oil Tanker level script

    Handle<Text> levelnumText;
    std::vector<Handle<Object>> Levels;
    std::int32_t levelNo = 0;
    Handle<Object> wonPanel;
    bool won = false;
    Handle<Object> failedPanel;
    Handle<Object> loadingScreen;
    Handle<Object> modeComplete;
    bool isGamePaused = false;
    Handle<Object> oldCanvasses;
    Handle<Object> UICAmera;
    /// Set once the level is won (LevelWon) or failed: its countdown stops, the pause
    /// button pauses no more, and the other result can no longer follow.
    bool resultDecided = false;
    Handle<Object> pausePanel;  ///< opened by pauseGame; closed when the result is decided

    /// This mode's ways out are the common ones.
    static constexpr level_flow::ModeExits kExits{.levelKey = key::oilTankerMode};

    static void describe(Describe<LevelManagerOilTankerMode>& d) {
        d.HL_FIELD(Instance).HL_FIELD(levelnumText).HL_FIELD(Levels).HL_FIELD(levelNo).HL_FIELD(wonPanel).HL_FIELD(won)
            .HL_FIELD(failedPanel).HL_FIELD(loadingScreen).HL_FIELD(modeComplete).HL_FIELD(isGamePaused)
            .HL_FIELD(oldCanvasses).HL_FIELD(UICAmera).HL_FIELD(resultDecided).HL_FIELD(pausePanel)
            .HL_OP(LevelWon).HL_OP(LevelFailed).HL_OP(NextLvl).HL_OP(RestartLvlW).HL_OP(HomeScreen).HL_OP(pauseGame)
            .HL_OP(resumeGame);
    }

    void onCreated() override;
    void onFirstFrame() override;

    void LevelWon();
    void LevelFailed();
    void NextLvl();
    void RestartLvlW();
    void HomeScreen();
    void pauseGame();
    void resumeGame();

private:
    static inline Handle<LevelManagerOilTankerMode> instance;

    Sequence LevelWonRoutine();

    level_flow::ModeFlow flow();
    void playFromHere();  ///< clears the pause and sets the time scale to 1
};

}  // namespace haulage::game
