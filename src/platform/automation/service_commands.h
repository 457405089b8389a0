#pragma once
// The automation console's commands for the outside services: net, ads ..., fail, heal,
// memory, platform, clock; the conditions ad-showing, no-ad-showing, analytics, notifications;
// and print ads / print analytics / print notifications.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/automation/script.h"

namespace haulage {

class Session;

class Simulation;

/// The usage lines of the service commands and of the service conditions (without "expect").
const std::vector<std::string>& serviceCommandUsages();
const std::vector<std::string>& serviceConditionUsages();

/// Runs a service command on `simulation`; false when `line` is not one. Throws ScriptError
/// on bad use. (A scratch simulation checks a line without changing the session's world.)
bool runServiceCommand(Simulation& simulation, const ScriptLine& line);
/// Evaluates a service condition (the tokens after "expect"); nullopt when it is not one.
std::optional<bool> serviceCondition(Session& session, const std::vector<ScriptToken>& condition, int line,
                                     std::string& expected, std::string& got);
/// Prints `what` ("ads", "analytics", "notifications"); false when it is not a service's.
bool printService(Session& session, const std::string& what, std::ostream& out);

}  // namespace haulage
