/*
 * Turns script text into command lines in one pass, character by character, with no lookup of
 * command names. Lines holding only blanks or a comment yield nothing but still count, so the
 * numbers in errors match the text. Since a returned line has at least one token, callers may read
 * tokens[0] unchecked.
 */
#include "platform/automation/script.h"

#include <sstream>

namespace haulage {

std::vector<ScriptLine> parseScript(const std::string& text) {
    std::vector<ScriptLine> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        ScriptLine line;
        line.number = number;
        line.source = raw;
        std::size_t i = 0;
        while (i < raw.size()) {
            const char c = raw[i];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '#') {
                // A # opens a comment only where a token would start; inside a bare word it is
                // kept, so a#b is one token.
                break;
            } else if (c == '"') {
                ScriptToken t;
                t.quoted = true;
                ++i;
                bool closed = false;
                while (i < raw.size()) {
                    // Other backslashes stay as written: "C:\new" keeps its backslash, and an
                    // escaped quote does not close the string.
                    if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\')) {
                        t.text += raw[i + 1];
                        i += 2;
                    } else if (raw[i] == '"') {
                        closed = true;
                        ++i;
                        break;
                    } else {
                        t.text += raw[i++];
                    }
                }
                if (!closed) throw ScriptError(number, "a string is not closed with \"");
                line.tokens.push_back(std::move(t));
            } else {
                ScriptToken t;
                while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '\r') t.text += raw[i++];
                line.tokens.push_back(std::move(t));
            }
        }
        if (!line.tokens.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace haulage
