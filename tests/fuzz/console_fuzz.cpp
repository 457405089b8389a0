// Fuzzes the script console against a real session (a small world of widgets and a store in
// a folder of its own): any script runs to its end, fails or is refused, but never crashes.
// The harness keeps each run short: it skips scripts that ask for many frames or long waits,
// and ones that write files (screenshot).

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/automation/console.h"
#include "platform/automation/session.h"

namespace {

/// Whether a line could keep the run going for long: a count or duration above 100.
bool long_running(const haulage::ScriptLine& line) {
    for (const auto& t : line.tokens) {
        if (t.text == "screenshot") return true;
        if (t.quoted) continue;
        char* end = nullptr;
        const double v = std::strtod(t.text.c_str(), &end);
        if (end != t.text.c_str() && (!std::isfinite(v) || std::abs(v) > 100)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace haulage;
    std::vector<ScriptLine> lines;
    try {
        lines = parseScript(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const ScriptError&) {
        return 0;
    }
    if (lines.size() > 64) return 0;
    for (const ScriptLine& l : lines)
        if (long_running(l)) return 0;
    static const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("haulage-fuzz-console-" + std::to_string(getpid()));
    Session::Options so;
    so.dataDir = dataDir;
    so.assetsDir = HAULAGE_FUZZ_ASSETS;
    so.scripted = true;
    so.logToStderr = false;
    so.backgroundLoadTime = 0.1;
    try {
        Session session(so);
        std::ostringstream out;
        Console(session, "fuzz.hscript", out).run(lines);
    } catch (const std::exception&) {
        // a script the console refuses outside its run (a store or content problem)
    }
    return 0;
}
