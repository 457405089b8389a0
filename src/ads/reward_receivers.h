#pragma once
// Where a watched rewarded video's reward goes, for the reward types that another screen's
// behaviour receives. The ad manager knows the types, not the receivers: a behaviour that
// receives a type enrols for it when created and leaves when destroyed, and the reward goes to
// the one enrolled last while it exists. A receiver that has gone leaves no one behind it: an
// earlier receiver of the same type does not get the reward back, so a reward reaches exactly
// the behaviour that a shared "last one created" reference would name.
//
// Enrolment follows "when created", not "when enabled": a panel that has been opened once and
// closed again still receives its reward, and an object never activated has not enrolled.

#include <functional>
#include <string>

#include "platform/core/behaviour.h"

namespace haulage {
class Log;
}

namespace haulage::game {

/// The reward types of a rewarded-video request.
namespace reward_type {
inline constexpr int kNone = 0;               ///< the caller granted its own reward when it asked
inline constexpr int kRemainingAdsText = 7;   ///< the unlock-by-ads screen refreshes its remaining-ads text
inline constexpr int kFinishUnlockByAds = 8;  ///< the unlock-by-ads screen runs its finishing step
inline constexpr int kChosenSky = 9;          ///< the sky chosen before the ad is applied
inline constexpr int kFreeTruck = 10;         ///< the free-truck panel unlocks the truck it offers
inline constexpr int kMultiplier = 13;        ///< the reward multiplier's payout flag
}  // namespace reward_type

class RewardReceivers {
public:
    /// Makes `receiver` the one that rewards of `type` reach, in place of any earlier one;
    /// `grant` runs on it when such a reward arrives.
    template <class T, class Grant>
    static void enrol(int type, T& receiver, Grant grant) {
        enrolBehaviour(type, receiver, [grant](Behaviour& b) { grant(static_cast<T&>(b)); });
    }
    /// Ends every enrolment of `receiver`; a later receiver's stay.
    static void leave(const Behaviour& receiver);
    /// Grants a reward of `type` to its receiver. False when there is none (none enrolled, or
    /// the last one enrolled has gone); then the log says so where the type's receiver asked
    /// for it with describeAbsence.
    static bool grant(int type, Log& log);

    /// The log line written when a reward of `type` finds no receiver (told once, at start-up,
    /// by the receiving class; without it nothing is written).
    static bool describeAbsence(int type, std::string line);

private:
    static void enrolBehaviour(int type, Behaviour& receiver, std::function<void(Behaviour&)> grant);
};

/// Type 9, and every type the game does not name: the sky chosen before the ad is applied.
void applyChosenSky(Log& log);

}  // namespace haulage::game
