/*
 * Handles the screenshot command through one process-wide camera, a callable that
 * setScreenshotCamera installs and runScreenshotCommand calls with the session's runtime and the
 * file's path.
 */
#include "platform/automation/screenshot_command.h"

#include "platform/automation/session.h"
#include "platform/runtime/runtime.h"

namespace haulage {

namespace {
ScreenshotCamera& camera() {
    static ScreenshotCamera c;
    return c;
}
}  // namespace

void setScreenshotCamera(ScreenshotCamera c) { camera() = std::move(c); }

void checkScreenshotCommand(const ScriptLine& line) {
    if (line.tokens.size() != 2) throw ScriptError(line.number, "usage: screenshot FILE.png");
    const std::filesystem::path file = line.tokens[1].text;
    // The comparison is case-sensitive, so "a.PNG" is refused.
    if (file.extension() != ".png") throw ScriptError(line.number, "a screenshot is a .png file, got " + file.string());
}

void runScreenshotCommand(Session& session, const ScriptLine& line) {
    // Repeats the check so that tokens[1] exists even if the caller didn't check the line.
    checkScreenshotCommand(line);
    const std::filesystem::path file = line.tokens[1].text;
    if (!camera()) throw ScriptError(line.number, "screenshot needs the desktop build's renderer, which this build lacks");
    if (!session.running()) throw ScriptError(line.number, "screenshot needs a running game: boot first");
    // The camera reports failure through its return value; an empty string counts as success.
    const std::string problem = camera()(session.runtime(), file);
    if (!problem.empty()) throw ScriptError(line.number, "screenshot: " + problem);
    session.runtime().log().info("screenshot saved to " + file.string());
}

}  // namespace haulage
