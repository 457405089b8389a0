#pragma once
// The shapes of the console's commands, written as their usage lines ("advance SECONDS",
// "pref int KEY N", "move REF to REF2"), and the checks of the values a script writes in them.
// A whole script is checked against these forms before its first line runs.
//
// In a form, a word in lower case is written as it stands ("a|b" offers a choice); a word with
// capitals stands for a value: N and ID a whole number; X, Y, H, V, A, B and TOL a number;
// SECONDS a duration; a "quoted" word a string in double quotes; VALUE any token; anything
// else an unquoted word. "[W]" may be left out at the end, and "W..." or "..." takes the rest.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/script.h"

namespace haulage {

/// The longest duration a script may ask for (advance, within, ads latency and dwell): an hour.
/// It keeps a mistyped number from running a script for ever.
inline constexpr double kLongestScriptDuration = 3600;
/// The simulated frame rates a script may set with fps.
inline constexpr double kLowestScriptFps = 1, kHighestScriptFps = 1000;
/// The most frames one frames command runs (an hour at 60 frames a second).
inline constexpr std::int32_t kMostScriptFrames = 216000;

/// A finite number; ScriptError otherwise.
double scriptNumber(const ScriptToken& t, int line);
/// A whole number that fits 32 bits; ScriptError otherwise.
std::int32_t scriptWhole(const ScriptToken& t, int line);
/// A duration from 0 to kLongestScriptDuration seconds; ScriptError otherwise.
double scriptSeconds(const ScriptToken& t, int line);

/// One usage line split into its words.
struct CommandForm {
    std::string usage;
    std::string name;                ///< the usage's first word
    std::vector<ScriptToken> words;  ///< the words after it, without an optional tail's brackets
    std::size_t required = 0;        ///< words before the optional tail
    bool rest = false;               ///< the last word takes every remaining token
    explicit CommandForm(std::string usage);
};

/// Whether `tokens` from `from` on have the shape of `form` (count and fixed words).
bool fitsShape(const CommandForm& form, const std::vector<ScriptToken>& tokens, std::size_t from);
/// Checks the values in `tokens` against `form`'s placeholders; throws ScriptError at `line`.
void checkValues(const CommandForm& form, const std::vector<ScriptToken>& tokens, std::size_t from, int line);
/// Checks `tokens` from `from` on against the first form whose shape they have; throws
/// ScriptError "usage: ..." (with `prefix` before each form) when none has it.
void checkForms(const std::vector<CommandForm>& forms, const std::vector<ScriptToken>& tokens, std::size_t from, int line,
                const std::string& prefix = {});

}  // namespace haulage
