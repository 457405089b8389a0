#include "levels/level_flow.h"

namespace haulage::game::level_flow {

std::int32_t storedLevel(Stored stored, const IntKey& levelKey, std::size_t levelCount) {
    const std::int32_t level = stored.get(levelKey);
    const auto count = static_cast<std::int32_t>(levelCount);
    return level >= count ? count : level;
}

bool decideResult(bool& resultDecided, const Handle<Object>& pausePanel) {
    if (resultDecided) return false;
    resultDecided = true;
    setActive(pausePanel, false);
    return true;
}

void setLevelActive(const std::vector<Handle<Object>>& levels, std::int32_t levelNo, bool active) {
    const auto index = static_cast<std::size_t>(levelNo - 1);
    if (levelNo >= 1 && index < levels.size()) setActive(levels[index], active);
}

void deactivateActiveLevels(const std::vector<Handle<Object>>& levels) {
    for (const Handle<Object>& level : levels)
        if (level && level->activeInHierarchy()) level->setActive(false);
}

void countWin(Stored stored, const IntKey& highestKey, const IntKey& levelKey) {
    const std::int32_t highest = stored.get(highestKey);
    if (highest < stored.get(levelKey)) stored.set(highestKey, highest + 1);
}

void writeNextLevel(Stored stored, const IntKey& levelKey, std::int32_t levelNo, std::size_t levelCount) {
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
            stored.set(key::truck, truckNumber - 1);
            return;
        }
    }
}

}  // namespace haulage::game::level_flow
