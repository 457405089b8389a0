#include "platform/automation/screenshot_command.h"

#include "platform/automation/session.h"
#include "platform/core/runtime.h"

namespace haulage {

namespace {
ScreenshotCamera& camera() {
    static ScreenshotCamera c;
    return c;
}
}  // namespace

void setScreenshotCamera(ScreenshotCamera c) { camera() = std::move(c); }

bool runScreenshotCommand(Session& session, const ScriptLine& line) {
    if (line.tokens.empty() || line.tokens[0].text != "screenshot") return false;
    if (line.tokens.size() != 2) throw ScriptError(line.number, "usage: screenshot FILE.png");
    const std::filesystem::path file = line.tokens[1].text;
    if (file.extension() != ".png") throw ScriptError(line.number, "a screenshot is a .png file, got " + file.string());
    if (!camera()) throw ScriptError(line.number, "screenshot needs the desktop build's renderer, which this build lacks");
    if (!session.running()) throw ScriptError(line.number, "screenshot needs a running game: boot first");
    const std::string problem = camera()(session.runtime(), file);
    if (!problem.empty()) throw ScriptError(line.number, "screenshot: " + problem);
    session.runtime().log().info("screenshot saved to " + file.string());
    return true;
}

}  // namespace haulage
