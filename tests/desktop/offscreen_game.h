#pragma once
// The game from its own assets in a scripted session of its own (a fresh data folder), drawn
// into an offscreen window: for tests that look at what the player sees.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/automation/session.h"
#include "platform/runtime/runtime.h"
#include "platform/desktop/window.h"
#include "offscreen_window.h"

namespace haulage::testing {

struct OffscreenGame {
    std::unique_ptr<DesktopWindow> window;  ///< null where no OpenGL context can be made
    std::string why;                        ///< and then why
    std::string dir = (std::filesystem::temp_directory_path() / "haulage-offscreen-XXXXXX").string();
    std::unique_ptr<Session> session;

    OffscreenGame(int width, int height) {
        window = offscreenWindow(width, height, why);
        if (!window || !mkdtemp(dir.data())) return;
        Session::Options so;
        so.dataDir = dir;
        so.assetsDir = HAULAGE_GAME_ASSETS;
        so.scripted = true;
        so.logToStderr = false;
        session = std::make_unique<Session>(so);
        session->onRuntimeCreated([this](Runtime& rt) { window->attach(rt); });
    }
    ~OffscreenGame() {
        if (session) session->quit();
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    OffscreenGame(const OffscreenGame&) = delete;
    OffscreenGame& operator=(const OffscreenGame&) = delete;
};

}  // namespace haulage::testing
