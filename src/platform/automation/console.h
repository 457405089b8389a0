#pragma once
// The automation console: runs a script's commands against a session, between frames.

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/automation/command_forms.h"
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

    /// A command: its usage lines (also its shapes), a check of a line against them that
    /// needs no running game, and what it does.
    struct Command {
        std::vector<CommandForm> forms;
        std::function<void(Console&, const ScriptLine&)> run;
        /// Replaces the check against the forms where a command needs more (empty: the forms).
        std::function<void(const ScriptLine&)> check;
    };
    /// A condition of `expect` and `wait-until`: its usage lines (without "expect") and whether
    /// it holds now; `expected` and `got` describe it for a failure message.
    struct Condition {
        std::vector<CommandForm> forms;
        std::function<bool(Console&, const std::vector<ScriptToken>&, int line, std::string& expected, std::string& got)>
            holds;
    };

    Console(Session& session, std::string fileName, std::ostream& out);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    /// Checks every line first (nothing runs when one is malformed), then runs them.
    Result run(const std::vector<ScriptLine>& lines);

    /// Throws ScriptError at the first line that is not a well-formed command.
    static void check(const std::vector<ScriptLine>& lines);
    /// Every command's and condition's usage lines, one a line.
    static std::string help();

private:
    struct Failure {
        int line;
        std::string message;  // "expected ..., got ..."
    };
    /// An error-level log line of the game, and whether the script expected or allowed it.
    struct ErrorLine {
        int runtime;        // which of the session's runtimes wrote it
        std::size_t index;  // in that runtime's log
        int scriptLine;     // the line running when it was written
        std::string text;
        bool expected = false;
    };

    static const std::vector<std::pair<std::string, Command>>& commands();
    static const std::vector<std::pair<std::string, Condition>>& conditions();
    static void checkCondition(const std::vector<ScriptToken>& cond, int line);

    void execute(const ScriptLine& line);
    bool holds(const std::vector<ScriptToken>& cond, int line, std::string& expected, std::string& got);
    void waitUntil(const ScriptLine& line);
    Runtime& runtime(int line);
    /// Marks the error lines since the mark that contain `text` as expected.
    void expectErrors(const std::string& text);
    /// Throws a Failure for the first error line nothing expected or allowed.
    void failOnUnexpectedErrors();

    Session& session_;
    std::string file_;
    std::ostream& out_;
    std::size_t logMark_ = 0;
    std::size_t loadsBeforePrevious_ = 0;  // the load history's size when the previous command began
    std::size_t loadsBeforeThis_ = 0;
    std::size_t conditionLoadsFrom_ = 0;   // where "expect loaded" looks from
    double elapsedReal_ = 0;
    double elapsedGame_ = 0;
    int currentLine_ = 0;
    std::vector<std::string> allowedErrors_;  // allow-error texts given so far
    std::vector<ErrorLine> errors_;           // the game's error lines so far
    int runtimes_ = 0;                        // runtimes the session has created
    std::shared_ptr<Console*> self_;          // what the log sinks hold on to, gone with the console
};

}  // namespace haulage
