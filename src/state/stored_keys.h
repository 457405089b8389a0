#pragma once
// Every key the game keeps in the stored settings, with its type and what a missing key reads
// as. The strings are what existing installs hold: exact, case-sensitive, question marks
// included. Readers that the game's rules give another default pass it explicitly.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/media/graphics_quality.h"
#include "platform/store/settings_store.h"

namespace haulage {
class Log;
class Runtime;
}

namespace haulage::game {

struct IntKey {
    std::string_view name;
    std::int32_t fallback = 0;
};
struct FloatKey {
    std::string_view name;
    float fallback = 0.0f;
};
struct StringKey {
    std::string_view name;
    std::string_view fallback;
};

namespace key {
// Mode and level progress.
inline constexpr IntKey gameMode{"gameMode"};            ///< 1 Heavy Vehicle, 2 Cargo, 3 Oil Tanker
inline constexpr IntKey cargoMode{"cargoMode"};          ///< the Cargo level to play, 1-based
inline constexpr IntKey heavyMode{"HeavyMode"};          ///< the Heavy Vehicle level to play, 1-based
inline constexpr IntKey oilTankerMode{"oilTankerMode"};  ///< the Oil Tanker level to play, 1-based
inline constexpr IntKey highestCargo{"highestCargo"};    ///< Cargo levels completed, 0-10
inline constexpr IntKey highestHeavy{"highestHeavy"};
inline constexpr IntKey highestOil{"highestOil"};
inline constexpr IntKey cargoModeUnlocked{"cargoModeUnlocked"};
inline constexpr IntKey oilTankerModeUnlocked{"oilTankerModeUnlocked"};
inline constexpr StringKey firstTimeModeUnlocked{"FirstTimeModeUnlocked?", "yes"};  ///< "yes", then "No"
inline constexpr StringKey comingAfterNextButton{"comingAfterNextButton", "no"};

// Trucks.
inline constexpr IntKey truck{"Truck"};        ///< the selected truck index, 0-9
inline constexpr IntKey oldIndex{"OLDINDEX"};  ///< the truck index saved during the Cargo level 10 swap
inline constexpr StringKey pbf{"PBF", ""};     ///< "true" while that swap waits to be undone, then "false"

// Rewarded truck unlocks.
inline constexpr IntKey adCountReq{"adCountReq"};  ///< readers pass -1, 2 or 0 as their rules say
inline constexpr IntKey truckIndex{"truckIndex", 1};  ///< a truck number (2-9), not an index
inline constexpr StringKey firstTimeFinger{"firstTimeFinger?", "yes"};
inline constexpr FloatKey fillAmount{"FillAmount"};  ///< 0.0, 0.5 or 1.0
inline constexpr IntKey iIndex{"iIndex"};            ///< picture position: truck number - 2
inline constexpr IntKey tIndex{"tIndex"};            ///< a truck number

// Coins and one-time events.
inline constexpr IntKey coins{"coins"};
inline constexpr IntKey firstRun{"fustrun"};  ///< 1 once the first-run grant has been made
inline constexpr IntKey privacyPolicy{"PrivacyPolicy"};
inline constexpr IntKey playerProfileSet{"PlayerProfileSet"};
inline constexpr StringKey extraReward{"ExR", "no"};  ///< "yes" while the multiplier's ad has paid out
inline constexpr IntKey handTutorial{"handtut"};
inline constexpr IntKey raceClicked{"RaceClicked"};

// Settings.
inline constexpr IntKey sound{"sound"};     ///< the main menu's sound toggle
inline constexpr IntKey volume{"volume"};   ///< the pause menu's sound toggle
inline constexpr IntKey music{"music"};
inline constexpr IntKey controller{"Controller"};  ///< 0 touch buttons, 1 steering wheel
inline constexpr IntKey graphics{graphics_quality::kKey, graphics_quality::kFull};  ///< 1 full look, 0 low
}  // namespace key

/// "truck" + truck number + "unlock": truckUnlockKey(2) is "truck2unlock" (truck index 1).
std::string truckUnlockKey(int truckNumber);

/// Typed reads and writes of the keys above, straight through to the store.
class Stored {
public:
    explicit Stored(SettingsStore& store) : store_(store) {}

    std::int32_t get(const IntKey& k) const { return store_.getInt(k.name, k.fallback); }
    std::int32_t get(const IntKey& k, std::int32_t fallback) const { return store_.getInt(k.name, fallback); }
    float get(const FloatKey& k) const { return store_.getFloat(k.name, k.fallback); }
    float get(const FloatKey& k, float fallback) const { return store_.getFloat(k.name, fallback); }
    std::string get(const StringKey& k) const { return store_.getString(k.name, k.fallback); }
    std::string get(const StringKey& k, std::string_view fallback) const { return store_.getString(k.name, fallback); }
    void set(const IntKey& k, std::int32_t v) { store_.setInt(k.name, v); }
    void set(const FloatKey& k, float v) { store_.setFloat(k.name, v); }
    void set(const StringKey& k, std::string_view v) { store_.setString(k.name, v); }
    bool has(std::string_view name) const { return store_.hasKey(name); }

    SettingsStore& store() const { return store_; }

private:
    SettingsStore& store_;
};

/// Truck indices run from 0 to 9.
inline constexpr std::int32_t kLastTruckIndex = 9;

/// The selected truck ("Truck"). A stored value outside 0-9 (an older or damaged store) is put
/// back to truck 0, with one warning, so every later reader finds a truck to spawn.
std::int32_t storedTruck(Stored stored, Log& log);

/// The running game's stored settings, typed.
Stored stored(Runtime& runtime);

/// Build indices of the game's scenes.
namespace scene {
inline constexpr int kSplash = 0;
inline constexpr int kMainMenu = 1;
inline constexpr int kCargoWorld = 2;
inline constexpr int kOilTankerWorld = 3;
inline constexpr int kHeavyVehicleWorld = 4;
}  // namespace scene

/// Mode numbers as stored in "gameMode".
namespace mode {
inline constexpr int kHeavyVehicle = 1;
inline constexpr int kCargo = 2;
inline constexpr int kOilTanker = 3;
}  // namespace mode

/// The world scene a stored mode selects: 1 gives 4, 2 gives 2, 3 gives 3; -1 for another value.
int worldSceneForMode(int gameMode);

}  // namespace haulage::game
