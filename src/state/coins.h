#pragma once
// The coin balance ("coins") and its display.
//
// Rules: a missing key reads 0; the balance is a 32-bit signed integer. Earning adds to the
// stored value in one read-and-write step and stops at the largest 32-bit value; spending is
// refused when the balance is below the price, so spending never takes it below 0. Displays
// never cache the balance.

#include <cstdint>

#include "platform/core/class_info.h"
#include "platform/ui/text.h"
#include "state/stored_keys.h"

namespace haulage::game {

namespace reward {
inline constexpr std::int32_t kWonPanel = 5000;      ///< the won panel, when created
inline constexpr std::int32_t kDoubleCoins = 5000;   ///< double coins on the won panel, for a rewarded ad
inline constexpr std::int32_t kCargoLevel5 = 5000;   ///< Cargo level 5 won (new-mode panel)
inline constexpr std::int32_t kCargoLevel10 = 5000;  ///< Cargo level 10 won (mode-complete panel)
/// The reward multiplier stopped at 2x, 3x, 4x, 5x.
inline constexpr std::int32_t multiplier(int times) { return 5000 * (times - 1); }
}  // namespace reward

/// Adds `amount` to the stored balance (read and written in one step), stopping at the 32-bit
/// limit; returns the new balance.
std::int32_t addCoins(Stored stored, std::int32_t amount);
/// Takes `price` from the balance unless it is below the price; returns whether it was paid.
bool spendCoins(Stored stored, std::int32_t price);
/// The first-run grant, made by the main menu when it first runs: while "fustrun" reads 0,
/// write 2000 to "coins" and 1 to "fustrun". Returns whether the grant was made.
bool grantFirstRun(Stored stored);

/// Shows the balance on every counter of its scene, read anew each frame.
class Coins : public Behaviour {
    HAULAGE_CLASS(Coins)
public:
    static inline Handle<Coins> Instance;  ///< the first Coins created; nothing else reads it

    Handle<Text> coinsMain;
    Handle<Text> coinsModeSelection;
    Handle<Text> coinsCargoMode;
    Handle<Text> coinsOilTankerMode;
    Handle<Text> coinsHeavyVehicleMode;
    Handle<Text> coinsGarageMenu;

    static void describe(Describe<Coins>& d) {
        d.HL_FIELD(Instance).HL_FIELD(coinsMain).HL_FIELD(coinsModeSelection).HL_FIELD(coinsCargoMode)
            .HL_FIELD(coinsOilTankerMode).HL_FIELD(coinsHeavyVehicleMode).HL_FIELD(coinsGarageMenu);
    }

    void onCreated() override;
    void everyFrame() override;

private:
    static inline Handle<Coins> instance;  // the same as Instance
    std::int32_t balance() const;
};

}  // namespace haulage::game
