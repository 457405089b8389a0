#pragma once
// Script files for the automation console: one command a line, '#' starts a comment, strings
// in double quotes with \" and \\ escapes.

#include <stdexcept>
#include <string>
#include <vector>

namespace haulage {

struct ScriptToken {
    std::string text;
    bool quoted = false;  ///< a "string" token (its text is unescaped)
};

struct ScriptLine {
    int number = 0;
    std::vector<ScriptToken> tokens;  ///< tokens[0] is the command (or "expect")
    std::string source;               ///< the line as written, for messages
};

/// A script that cannot run (unknown command, unknown reference, bad value): "FILE:LINE: message".
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
    int line;
};

/// Splits a script's text into its command lines; throws ScriptError on an unterminated string.
std::vector<ScriptLine> parseScript(const std::string& text);

}  // namespace haulage
