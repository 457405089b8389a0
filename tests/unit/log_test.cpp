// The log: a line written frame after frame is folded into a count where a player reads it,
// while the searchable buffer keeps every line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/runtime/runtime.h"

namespace haulage {
namespace {

// Builds a line as if the game ran at 60 frames a second, so frame 601 is stamped 10.017 s. The
// cast keeps the division from dropping the fraction.
LogLine at(std::uint64_t frame, const char* text, LogLevel level = LogLevel::Info) {
    return LogLine{level, frame, static_cast<double>(frame) / 60, text};
}

TEST(RepeatFolder, ALineRepeatedEveryFrameBecomesOneLineWithACount) {
    std::vector<std::string> out;
    {
        RepeatFolder fold([&](const std::string& line) { out.push_back(line); });
        // Two per-frame lines for 1300 frames, a one-off between them, then they stop.
        for (std::uint64_t frame = 1; frame <= 1300; ++frame) {
            fold.write(at(frame, "Found 2 truck lights."));
            fold.write(at(frame, "No object is tagged truckLights", LogLevel::Warning));
            // This one-off must not end the other two runs. Repeats are matched by text and level,
            // not by being next to each other; the two alternating lines would never fold
            // otherwise.
            if (frame == 700) fold.write(at(frame, "Level started"));
        }
        // The other lines have stopped by now, so their open counts come out ahead of this one,
        // stamped with frame 1300, when they were last written, and not with 1400.
        fold.write(at(1400, "Level won"));
        fold.write(at(1401, "Found 2 truck lights."));  // after a gap: a fresh first showing
    }
    // Each text is shown once, then counted in blocks of 600: frames 2 to 601, then 602 to 1201.
    // Frames 1202 to 1300 leave the last 99.
    const std::vector<std::string> want = {
        "[frame 1 | 0.017s] info: Found 2 truck lights.",
        "[frame 1 | 0.017s] warning: No object is tagged truckLights",
        "[frame 601 | 10.017s] info: Found 2 truck lights. (repeated 600 times)",
        "[frame 601 | 10.017s] warning: No object is tagged truckLights (repeated 600 times)",
        "[frame 700 | 11.667s] info: Level started",
        "[frame 1201 | 20.017s] info: Found 2 truck lights. (repeated 600 times)",
        "[frame 1201 | 20.017s] warning: No object is tagged truckLights (repeated 600 times)",
        "[frame 1300 | 21.667s] info: Found 2 truck lights. (repeated 99 times)",
        "[frame 1300 | 21.667s] warning: No object is tagged truckLights (repeated 99 times)",
        "[frame 1400 | 23.333s] info: Level won",
        "[frame 1401 | 23.350s] info: Found 2 truck lights.",
    };
    EXPECT_EQ(out, want);
}

TEST(RepeatFolder, ALineOnceMoreIsRepeatedOnceAndTheSameTextAtAnotherLevelIsAnotherLine) {
    std::vector<std::string> out;
    RepeatFolder fold([&](const std::string& line) { out.push_back(line); });
    fold.write(at(5, "Pos Check"));
    fold.write(at(6, "Pos Check"));
    // Another level makes it a new line, shown at once. The info repeat from the same frame is
    // still held back as a count, so it comes out after this warning although it was written
    // first.
    fold.write(at(6, "Pos Check", LogLevel::Warning));
    // Nothing follows that would close the open count, so it has to be flushed before the output
    // is compared.
    fold.flush();
    const std::vector<std::string> want = {
        "[frame 5 | 0.083s] info: Pos Check",
        "[frame 6 | 0.100s] warning: Pos Check",
        "[frame 6 | 0.100s] info: Pos Check (repeated 1 time)",
    };
    EXPECT_EQ(out, want);
}

TEST(RepeatFolder, TheConsolesBufferStillSeesEveryLine) {
    Runtime::Options o;
    o.logToStderr = false;
    Runtime rt(o);
    rt.log().setFoldRepeats(true);
    for (int i = 0; i < 50; ++i) {
        rt.log().info("Found 2 truck lights.");
        // A frame between the writes gives each line its own frame number, which is the pattern
        // folding collapses. The count of 50 is taken from the buffer, which folding must leave
        // alone.
        rt.frame();
    }
    EXPECT_EQ(rt.log().count("Found 2 truck lights."), 50u);
}

}  // namespace
}  // namespace haulage
