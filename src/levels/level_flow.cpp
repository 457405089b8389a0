/*
 * Carries a level from its stored number through its result to the next scene load. The free
 * functions read and write progress and switch level objects, while ModeFlow adds the timed steps.
 * Each way out starts game time, shows the loading panel and starts a sequence that ends in a
 * scene load. Those sequences wait in game time, so the time scale must not be 0 while they run.
 * The pause flag, shared through a pointer to the manager's field, lets a pending pause notice
 * that play has resumed.
 */
#include "levels/level_flow.h"

#include <string>

#include "ads/ad_loading_canvas.h"
#include "ads/admob_ads_manager.h"
#include "platform/core/log.h"
#include "platform/runtime/runtime.h"
#include "platform/core/time.h"
#include "platform/scene/scenes.h"
#include "platform/ui/event_system.h"

namespace haulage::game::level_flow {

// With 10 levels, a stored 12 becomes 10 and a stored 7 stays 7. There is no lower limit: a stored
// 0 is returned as 0, and inRange later rejects it.
std::int32_t storedLevel(Stored stored, const IntKey& levelKey, std::size_t levelCount) {
    const std::int32_t level = stored.get(levelKey);
    const auto count = static_cast<std::int32_t>(levelCount);
    return level >= count ? count : level;
}

bool decideResult(bool& resultDecided, const Handle<Object>& pausePanel) {
    if (resultDecided) return false;
    // Set at once, so when a win and a failure both arrive, the first one stands and the second
    // caller gets false.
    resultDecided = true;
    setActive(pausePanel, false);
    return true;
}

void setLevelActive(const std::vector<Handle<Object>>& levels, std::int32_t levelNo, bool active) {
    // For levelNo 0 this wraps to a huge number, which is harmless because the range test comes
    // before any use of the index.
    const auto index = static_cast<std::size_t>(levelNo - 1);
    if (levelNo >= 1 && index < levels.size()) setActive(levels[index], active);
}

void deactivateActiveLevels(const std::vector<Handle<Object>>& levels) {
    for (const Handle<Object>& level : levels)
        if (level && level->activeInHierarchy()) level->setActive(false);
}

// Reads the stored level, so it must run before writeNextLevel. With 3 counted and level 3
// replayed, 3 < 3 fails and the count stays; had the level already advanced to 4, the replay would
// be counted again.
void countWin(Stored stored, const IntKey& highestKey, const IntKey& levelKey) {
    const std::int32_t highest = stored.get(highestKey);
    if (highest < stored.get(levelKey)) stored.set(highestKey, highest + 1);
}

void writeNextLevel(Stored stored, const IntKey& levelKey, std::int32_t levelNo, std::size_t levelCount) {
    // With 10 levels, winning 9 stores 10, and winning 10 stores 10 again.
    const bool last = levelNo == static_cast<std::int32_t>(levelCount);
    stored.set(levelKey, last ? levelNo : levelNo + 1);
}

void showResultScreen(const Handle<Object>& oldCanvasses, const Handle<Object>& uiCamera) {
    setActive(oldCanvasses, false);
    setActive(uiCamera, true);
}

void grantFirstLockedTruck(Stored stored) {
    for (int truckNumber = 2; truckNumber <= 10; ++truckNumber) {
        const std::string unlockKey = truckUnlockKey(truckNumber);
        if (stored.store().getInt(unlockKey) == 0) {
            stored.store().setInt(unlockKey, 1);
            // The selected truck is stored one lower than its number: if truck 4 is the first
            // locked one, its unlock key becomes 1 and the selection becomes 3.
            stored.set(key::truck, truckNumber - 1);
            return;
        }
    }
}

// ---- ModeFlow: start, failure, pause ---------------------------------------------------------------

void ModeFlow::playFromHere() const {
    *isGamePaused_ = false;
    // Undoes the 0 set by PauseTimeSet. Clearing the flag alone would leave game time standing.
    manager_->time().setTimeScale(1);
}

void ModeFlow::startLevel(Text* levelText, const std::vector<Handle<Object>>& levels, std::int32_t levelNo) const {
    playFromHere();
    if (levelText) levelText->text = "Level " + std::to_string(levelNo);
    // The label shows whatever number was stored, but outside 1 to 10 no level object is
    // activated.
    if (inRange(levelNo)) setLevelActive(levels, levelNo, true);
}

void ModeFlow::clearSelection() const {
    if (EventSystem* events = EventSystem::current(manager_->world())) events->setSelected(nullptr);
}

void ModeFlow::LevelFailed(bool& resultDecided, const Handle<Object>& pausePanel, const Handle<Object>& failedPanel,
                           const std::vector<Handle<Object>>& levels) const {
    // Nothing below runs once a result stands, so a late failure cannot put its panel over a win.
    if (!decideResult(resultDecided, pausePanel)) return;
    playFromHere();
    if (AdmobAdsManager* m = ads()) m->HideSmallBannerEvent();
    setActive(failedPanel, true);
    deactivateActiveLevels(levels);
}

void ModeFlow::pauseGame(bool resultDecided, const Handle<Object>& pausePanel) const {
    if (resultDecided) return;  // the result panel is on its way or shown: nothing to pause
    AdLoadingCanvas::showIfPresent();
    // The sequence tests the pause flag only after its wait, so setting the flag on the next line
    // is early enough.
    manager_->startSequence(PauseTimeSet(*this));
    *isGamePaused_ = true;  // level countdowns stop at once; game time runs 0.2 s more
    setActive(pausePanel, true);
}

// The flow is taken by value here and in the other sequences: the caller's ModeFlow can be a
// temporary that is gone when the sequence resumes. The copy still points at the manager and its
// pause flag.
Sequence ModeFlow::PauseTimeSet(ModeFlow flow) {
    co_await waitSeconds(kPauseDelay);
    // Resumed, or left the level, within that time: stopping game time now would freeze
    // the running game or the loading bar of the next scene.
    if (!*flow.isGamePaused_) co_return;
    if (flow.mode_.pauseShowsMediumBanner)
        if (AdmobAdsManager* m = ads()) m->ShowMediumBanner();
    flow.manager_->time().setTimeScale(0);
    flow.manager_->log().info(" --   game time   0  call  ");
}

// ---- ModeFlow: the ways out -------------------------------------------------------------------------

void ModeFlow::NextLvl() const {
    if (AdmobAdsManager* m = ads()) m->ShowMediumBanner();
    setActive(loadingScreen_, true);
    manager_->startSequence(NextLvls(*this));
}

Sequence ModeFlow::NextLvls(ModeFlow flow) {
    // Game time may stand still if the press came from the pause panel, and the waits below would
    // then never end.
    flow.playFromHere();
    co_await waitSeconds(kBeforeInterstitial);
    if (AdmobAdsManager* m = ads()) m->ShowInterstitial();
    co_await waitSeconds(kAfterInterstitial);
    if (AdmobAdsManager* m = ads()) m->hideMediumBanner();
    // In all, 3 + 4 = 7 seconds of game time pass between the press and the reload.
    flow.manager_->runtime().scenes().reload();  // the new manager reads the level the win already advanced
}

void ModeFlow::RestartLvlW(std::int32_t levelNo) const {
    playFromHere();
    // The mode decides whether the loading panel comes before or after the banner; exactly one of
    // the two tests passes, so the panel is shown once.
    if (mode_.restartShowsLoadingFirst) setActive(loadingScreen_, true);
    if (AdmobAdsManager* m = ads()) m->ShowMediumBanner();
    if (!mode_.restartShowsLoadingFirst) setActive(loadingScreen_, true);
    manager_->startSequence(RestartLevelW(*this, levelNo));
}

Sequence ModeFlow::RestartLevelW(ModeFlow flow, std::int32_t levelNo) {
    flow.playFromHere();
    // Undoes a win's advance: a restart from the won panel replays the same level.
    stored(flow.manager_->runtime()).set(flow.mode_.levelKey, levelNo);
    // The wait before the interstitial is the mode's own, while the 4 seconds after it are common
    // to the ways out.
    co_await waitSeconds(flow.mode_.restartWait);
    if (AdmobAdsManager* m = ads()) m->ShowInterstitial();
    co_await waitSeconds(kAfterInterstitial);
    if (flow.mode_.restartHidesMediumBanner)
        if (AdmobAdsManager* m = ads()) m->hideMediumBanner();
    flow.manager_->runtime().scenes().reload();
}

void ModeFlow::HomeScreen() const {
    playFromHere();
    Stored s = stored(manager_->runtime());
    // The same value is written either way; homeStoresFirst only decides whether that happens
    // before or after the banner and loading panel.
    if (mode_.homeStoresFirst) s.set(key::comingAfterNextButton, "no");
    if (AdmobAdsManager* m = ads()) m->ShowMediumBanner();
    setActive(loadingScreen_, true);
    if (!mode_.homeStoresFirst) s.set(key::comingAfterNextButton, "no");
    manager_->startSequence(LoadHome(*this));
}

// Shared by HomeScreen, GotoHomeGarage and newModeUnlocked, which do their own storing before they
// start it.
Sequence ModeFlow::LoadHome(ModeFlow flow) {
    if (flow.mode_.homeStartsGameTime) flow.playFromHere();
    co_await waitSeconds(kBeforeInterstitial);
    if (AdmobAdsManager* m = ads()) m->ShowInterstitial();
    co_await waitSeconds(kAfterInterstitial);
    if (AdmobAdsManager* m = ads()) m->hideMediumBanner();
    flow.manager_->runtime().scenes().load(scene::kMainMenu);
}

void ModeFlow::GotoHomeGarage() const {
    playFromHere();
    // The truck is granted on the press, before the waits, so it is already stored when the main
    // menu loads.
    grantFirstLockedTruck(stored(manager_->runtime()));
    setActive(loadingScreen_, true);
    manager_->startSequence(LoadHome(*this));
}

void ModeFlow::newModeUnlocked(std::int32_t nextMode, bool& unlockedFlag) const {
    // The way to the menu waits in game time: where the home sequence does not start it, start
    // it here.
    if (!mode_.homeStartsGameTime) playFromHere();
    Stored s = stored(manager_->runtime());
    s.set(key::gameMode, nextMode);
    // Written through the reference into the caller's variable at once, ahead of the delayed scene
    // load.
    unlockedFlag = true;
    setActive(loadingScreen_, true);
    s.set(key::comingAfterNextButton, "no");
    manager_->startSequence(LoadHome(*this));
}

}  // namespace haulage::game::level_flow
