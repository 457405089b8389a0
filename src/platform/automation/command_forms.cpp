/*
 * Turns usage lines into forms and matches a script line's tokens against them in two steps.
 * checkForms() takes the first form whose word count and fixed words fit, and only that form's
 * values are then tested, so a bad value does not make it try later forms. The number readers
 * serve both this check and the commands that later use the values.
 */
#include "platform/automation/command_forms.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

namespace haulage {

namespace {

// One capital anywhere makes the whole word a value, so `REF.operation` is a value while `on|off`
// is fixed. The cast is needed because std::isupper is undefined for negative char values.
bool isPlaceholder(const ScriptToken& w) {
    if (w.quoted) return true;
    for (char c : w.text)
        if (std::isupper(static_cast<unsigned char>(c))) return true;
    return false;
}

/// Whether `t` is one of the choices of the fixed word `w` ("on|off").
bool isChoice(const ScriptToken& w, const ScriptToken& t) {
    // For `down|up` and the token `up`, the piece `down` fails, start becomes 5 and the last piece
    // runs to the word's end. A quoted token never matches a fixed word.
    if (t.quoted) return false;
    std::size_t start = 0;
    while (true) {
        const auto bar = w.text.find('|', start);
        if (w.text.compare(start, bar == std::string::npos ? std::string::npos : bar - start, t.text) == 0 &&
            t.text.size() == (bar == std::string::npos ? w.text.size() : bar) - start)
            return true;
        if (bar == std::string::npos) return false;
        start = bar + 1;
    }
}

}  // namespace

double scriptNumber(const ScriptToken& t, int line) {
    double v = 0;
    std::size_t used = 0;
    try {
        // `used` counts the characters std::stod read: 2 of 5 for `12abc`, which is refused. stod
        // also takes `inf` and `nan`, hence the finite test below.
        if (!t.quoted) v = std::stod(t.text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (t.quoted || used == 0 || used != t.text.size()) throw ScriptError(line, "expected a number, got " + t.text);
    if (!std::isfinite(v)) throw ScriptError(line, "expected a finite number, got " + t.text);
    return v;
}

std::int32_t scriptWhole(const ScriptToken& t, int line) {
    const double v = scriptNumber(t, line);
    // The range is tested before the cast, since converting a double that does not fit is
    // undefined. `5.0` and `1e3` pass; -2147483648 does not.
    if (v != std::floor(v) || std::abs(v) > 2147483647.0) throw ScriptError(line, "expected a whole number, got " + t.text);
    return static_cast<std::int32_t>(v);
}

double scriptSeconds(const ScriptToken& t, int line) {
    const double v = scriptNumber(t, line);
    if (v < 0 || v > kLongestScriptDuration)
        throw ScriptError(line, fmt::format("expected seconds from 0 to {}, got {}", kLongestScriptDuration, t.text));
    return v;
}

CommandForm::CommandForm(std::string text) : usage(std::move(text)) {
    // The usage must hold at least one word. `value REF X [TOL]` gives three words with required =
    // 2; `call REF.operation [ARG...]` gives required = 1 and sets rest.
    std::vector<ScriptToken> all = parseScript(usage).front().tokens;
    name = all.front().text;
    bool lastOptional = false;
    for (std::size_t i = 1; i < all.size(); ++i) {
        ScriptToken w = all[i];
        if (!w.quoted && w.text == "...") {
            rest = true;  // the word before it repeats
            continue;
        }
        lastOptional = !w.quoted && w.text.size() > 2 && w.text.front() == '[' && w.text.back() == ']';
        if (lastOptional) w.text = w.text.substr(1, w.text.size() - 2);
        else ++required;
        if (!w.quoted && w.text.ends_with("...")) rest = true;
        words.push_back(std::move(w));
    }
    if (rest && !lastOptional) --required;  // what repeats may also be left out
}

bool fitsShape(const CommandForm& form, const std::vector<ScriptToken>& tokens, std::size_t from) {
    const std::size_t given = tokens.size() - from;
    if (given < form.required || (!form.rest && given > form.words.size())) return false;
    for (std::size_t i = 0; i < form.words.size() && from + i < tokens.size(); ++i) {
        const ScriptToken& w = form.words[i];
        if (form.rest && i + 1 == form.words.size()) break;
        if (!isPlaceholder(w) && !isChoice(w, tokens[from + i])) return false;
    }
    return true;
}

void checkValues(const CommandForm& form, const std::vector<ScriptToken>& tokens, std::size_t from, int line) {
    for (std::size_t i = 0; i < form.words.size() && from + i < tokens.size(); ++i) {
        // A repeating last word is accepted unchecked, so its command has to test those tokens
        // itself.
        if (form.rest && i + 1 == form.words.size()) return;
        const ScriptToken& w = form.words[i];
        const ScriptToken& t = tokens[from + i];
        if (!isPlaceholder(w)) continue;
        if (w.quoted) {
            if (!t.quoted) throw ScriptError(line, "expected a string in double quotes, got " + t.text);
        } else if (w.text == "N" || w.text == "ID") {
            scriptWhole(t, line);
        } else if (w.text == "X" || w.text == "Y" || w.text == "H" || w.text == "V" || w.text == "A" || w.text == "B" ||
                   w.text == "TOL") {
            scriptNumber(t, line);
        } else if (w.text == "SECONDS") {
            scriptSeconds(t, line);
        } else if (w.text != "VALUE" && t.quoted) {
            throw ScriptError(line, fmt::format("{} is written without quotes, got \"{}\"", w.text, t.text));
        }
    }
}

void checkForms(const std::vector<CommandForm>& forms, const std::vector<ScriptToken>& tokens, std::size_t from, int line,
                const std::string& prefix) {
    for (const CommandForm& f : forms)
        if (fitsShape(f, tokens, from + 1)) return checkValues(f, tokens, from + 1, line);
    // The usage shown: the forms whose leading fixed words the line has ("ads fill ...").
    auto leading = [&](const CommandForm& f) {
        std::size_t n = 0;
        while (n < f.words.size() && from + 1 + n < tokens.size() && !isPlaceholder(f.words[n]) &&
               isChoice(f.words[n], tokens[from + 1 + n]))
            ++n;
        return n;
    };
    // For `pref float volume` the three pref forms score 0, 1 and 0, so only the float usage is
    // shown; if all score 0, all are.
    std::size_t best = 0;
    for (const CommandForm& f : forms) best = std::max(best, leading(f));
    std::string shown;
    for (const CommandForm& f : forms)
        if (leading(f) == best) shown += (shown.empty() ? "" : " | ") + prefix + f.usage;
    throw ScriptError(line, "usage: " + shown);
}

}  // namespace haulage
