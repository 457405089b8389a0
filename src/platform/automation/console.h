#pragma once
// The automation console: runs a script's commands against a session, between frames.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/automation/script.h"
#include "platform/automation/session.h"

namespace haulage {

class Console {
public:
    /// 0: every expectation held; 1: an expectation failed; 2: the script cannot run.
    struct Result {
        int status = 0;
        std::string message;  ///< "FILE:LINE: ..." when status is not 0
    };

    Console(Session& session, std::string fileName, std::ostream& out);

    Result run(const std::vector<ScriptLine>& lines);

private:
    struct Failure {
        int line;
        std::string message;  // "expected ..., got ..."
    };

    void execute(const ScriptLine& line);
    /// Whether the condition (the tokens after "expect") holds now; `expected` and `got`
    /// describe it for a failure message.
    bool holds(const std::vector<ScriptToken>& cond, int line, std::string& expected, std::string& got);
    void waitUntil(const ScriptLine& line);
    Runtime& runtime(int line);

    Session& session_;
    std::string file_;
    std::ostream& out_;
    std::size_t logMark_ = 0;
    std::size_t loadsBeforePrevious_ = 0;  // the load history's size when the previous command began
    std::size_t loadsBeforeThis_ = 0;
    std::size_t conditionLoadsFrom_ = 0;   // where "expect loaded" looks from
    double elapsedReal_ = 0;
    double elapsedGame_ = 0;
};

}  // namespace haulage
