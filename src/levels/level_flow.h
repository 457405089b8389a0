#pragma once
// Steps the three mode worlds' level managers share: reading the stored level, starting and
// stopping level objects, advancing the stored level after a win, showing the result screen,
// and granting the free truck.

#include <cstdint>
#include <vector>

#include "platform/core/object.h"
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

}  // namespace haulage::game::level_flow
