#pragma once
// Error lines a test provokes on purpose. Any other error line in a fixture's log fails the
// test, as an unexpected error line fails a script.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"

namespace haulage::testing {

struct ExpectedErrors {
    std::vector<std::string> texts;

    /// Allows the error lines containing `text`.
    void allow(std::string text) { texts.push_back(std::move(text)); }
    /// Fails the running test once for each error line of `log` that no allowed text is in.
    void check(const Log& log) const {
        for (const LogLine& line : log.lines()) {
            if (line.level != LogLevel::Error) continue;
            bool allowed = false;
            for (const std::string& text : texts) allowed = allowed || line.text.find(text) != std::string::npos;
            if (!allowed) ADD_FAILURE() << "an error line the test did not expect: " << line.text;
        }
    }
};

}  // namespace haulage::testing
