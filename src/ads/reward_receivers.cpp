#include "ads/reward_receivers.h"

#include <map>
#include <utility>

#include "platform/core/log.h"

namespace haulage::game {

namespace {

struct Enrolment {
    Handle<Behaviour> receiver;  ///< reads empty once the receiver has been destroyed
    std::function<void(Behaviour&)> grant;
};

// Built on first use, so receiving classes may describe an absence from their own static
// initialisers.
std::map<int, Enrolment>& enrolments() {
    static std::map<int, Enrolment> byType;
    return byType;
}

std::map<int, std::string>& absenceLines() {
    static std::map<int, std::string> byType;
    return byType;
}

}  // namespace

void RewardReceivers::enrolBehaviour(int type, Behaviour& receiver, std::function<void(Behaviour&)> grant) {
    enrolments()[type] = Enrolment{Handle<Behaviour>(receiver), std::move(grant)};
}

void RewardReceivers::leave(const Behaviour& receiver) {
    auto& all = enrolments();
    for (auto it = all.begin(); it != all.end();) {
        if (it->second.receiver.id() == receiver.trackId())
            it = all.erase(it);
        else
            ++it;
    }
}

bool RewardReceivers::grant(int type, Log& log) {
    auto& all = enrolments();
    if (auto it = all.find(type); it != all.end()) {
        if (Behaviour* receiver = it->second.receiver.get()) {
            // Copied: the grant may enrol or leave, which changes the table under it.
            const std::function<void(Behaviour&)> grantOn = it->second.grant;
            grantOn(*receiver);
            return true;
        }
    }
    if (auto line = absenceLines().find(type); line != absenceLines().end()) log.info(line->second);
    return false;
}

bool RewardReceivers::describeAbsence(int type, std::string line) {
    absenceLines()[type] = std::move(line);
    return true;
}

void applyChosenSky(Log& log) { RewardReceivers::grant(reward_type::kChosenSky, log); }

}  // namespace haulage::game
