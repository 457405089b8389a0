#pragma once
// The automation console's `screenshot FILE.png`: saves what the window shows of the session's
// world. The console knows no window; the program that has one (or can make an offscreen
// OpenGL context) gives the console its camera with setScreenshotCamera.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/automation/script.h"

namespace haulage {

class Runtime;
class Session;

/// Draws `runtime`'s world and saves it to `file`; returns what went wrong, or "".
using ScreenshotCamera = std::function<std::string(Runtime& runtime, const std::filesystem::path& file)>;

/// The camera `screenshot` uses from now on (an empty one: none).
void setScreenshotCamera(ScreenshotCamera camera);

/// Checks a `screenshot FILE.png` line before the script runs; ScriptError when the file is not
/// a .png.
void checkScreenshotCommand(const ScriptLine& line);
/// Runs `screenshot FILE.png`. Throws ScriptError when there is nothing to draw with, no running
/// game, or the file cannot be written.
void runScreenshotCommand(Session& session, const ScriptLine& line);

}  // namespace haulage
