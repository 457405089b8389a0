#pragma once
// Steps the three mode worlds' level managers share: reading the stored level, starting and
// stopping level objects, advancing the stored level after a win, showing the result screen,
// granting the free truck, and (ModeFlow) the start of a level, its failure, pause and every
// way out of it.
//
// The ways out are written once here; what differs between the modes is data (ModeExits):
// the stored level key, the wait before a restart's interstitial, which banner calls a
// restart and a pause make, whether the way home starts game time itself, and the order of
// two steps where a mode's manager takes them in another order.

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"
#include "state/stored_keys.h"

namespace haulage::game::level_flow {

/// The stored level, lowered to the number of levels when it is at least that number.
std::int32_t storedLevel(Stored stored, const IntKey& levelKey, std::size_t levelCount);
/// Whether `levelNo` names a level object (1 to 10).
inline bool inRange(std::int32_t levelNo) { return levelNo >= 1 && levelNo <= 10; }
/// Activates or deactivates level `levelNo` (1-based) of `levels`, when there is one.
void setLevelActive(const std::vector<Handle<Object>>& levels, std::int32_t levelNo, bool active);
/// Deactivates every level object that is active in the hierarchy.
void deactivateActiveLevels(const std::vector<Handle<Object>>& levels);
/// Counts a won level: the mode's count of won levels rises by one while it is below the
/// stored level being played (a replayed level counts once).
void countWin(Stored stored, const IntKey& highestKey, const IntKey& levelKey);
/// Writes the level after a win: levelNo + 1, or levelNo itself on the last level.
void writeNextLevel(Stored stored, const IntKey& levelKey, std::int32_t levelNo, std::size_t levelCount);
/// The result screen: the in-level canvases go, the UI camera comes.
void showResultScreen(const Handle<Object>& oldCanvasses, const Handle<Object>& uiCamera);
/// Grants and selects the first locked truck of numbers 2 to 10; nothing when all are unlocked.
void grantFirstLockedTruck(Stored stored);
/// Decides the level's result, once: the pause panel closes. False when a result (won or
/// failed) was decided already, so the caller leaves the level as it is.
bool decideResult(bool& resultDecided, const Handle<Object>& pausePanel);

/// Seconds of game time from a press to the interstitial of next level and home, and from the
/// interstitial of every way out to its scene load.
inline constexpr double kBeforeInterstitial = 3;
inline constexpr double kAfterInterstitial = 4;
/// Seconds of game time from a pause to game time stopping.
inline constexpr double kPauseDelay = 0.2;

/// What the ways out of a level differ in between the modes.
struct ModeExits {
    IntKey levelKey;                           ///< the mode's stored level, written back by a restart
    double restartWait = kBeforeInterstitial;  ///< seconds from a restart to its interstitial
    bool restartHidesMediumBanner = true;      ///< a restart hides the medium banner before its reload
    bool restartShowsLoadingFirst = false;     ///< a restart shows the loading panel, then the medium banner
    bool homeStoresFirst = false;              ///< the way home writes "comingAfterNextButton" before its banner
    bool homeStartsGameTime = true;            ///< the home sequence clears the pause and sets the time scale to 1
    bool pauseShowsMediumBanner = false;       ///< the medium banner shows as game time stops
};

/// A mode manager's level flow: the start of its level, failure, pause and the ways out. Made
/// for each call from the manager's own fields; the sequences it starts run on the manager
/// and end with it, and read its pause flag through it.
class ModeFlow {
public:
    ModeFlow(Behaviour& manager, bool& isGamePaused, const Handle<Object>& loadingScreen, const ModeExits& mode)
        : manager_(&manager), isGamePaused_(&isGamePaused), loadingScreen_(loadingScreen), mode_(mode) {}

    /// Clears the pause and sets the time scale to 1.
    void playFromHere() const;
    /// The first frame: plays from here, shows "Level n" and activates level n (1 to 10 only).
    void startLevel(Text* levelText, const std::vector<Handle<Object>>& levels, std::int32_t levelNo) const;
    /// Clears the selected widget when the manager is disabled.
    void clearSelection() const;

    /// The level is failed, once: the failed panel, and every active level object goes.
    void LevelFailed(bool& resultDecided, const Handle<Object>& pausePanel, const Handle<Object>& failedPanel,
                     const std::vector<Handle<Object>>& levels) const;
    /// The pause panel and the loading overlay at once, game time stopping 0.2 s later; nothing
    /// once the result is decided.
    void pauseGame(bool resultDecided, const Handle<Object>& pausePanel) const;

    /// Next level: the world again, on the level the win has stored.
    void NextLvl() const;
    /// The world again on level `levelNo`, the one being played.
    void RestartLvlW(std::int32_t levelNo) const;
    /// The main menu.
    void HomeScreen() const;
    /// The main menu, with the first locked truck granted and selected.
    void GotoHomeGarage() const;
    /// The main menu with mode `nextMode` selected; `unlockedFlag` tells the menu to open on
    /// the mode selection.
    void newModeUnlocked(std::int32_t nextMode, bool& unlockedFlag) const;

private:
    static Sequence NextLvls(ModeFlow flow);
    static Sequence RestartLevelW(ModeFlow flow, std::int32_t levelNo);
    static Sequence LoadHome(ModeFlow flow);
    static Sequence PauseTimeSet(ModeFlow flow);

    Behaviour* manager_;
    bool* isGamePaused_;
    Handle<Object> loadingScreen_;
    ModeExits mode_;
};

}  // namespace haulage::game::level_flow
