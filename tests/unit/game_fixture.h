#pragma once
// A fixture for game behaviours: a runtime with its own stored settings in a fresh directory,
// and helpers to find objects and to run until something happens.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "expected_errors.h"
#include "recorder.h"
#include "state/stored_keys.h"

namespace haulage::game::testing {

struct GameWorld : ::testing::Test {
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                ("haulage-game-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SettingsStore store{SettingsStore::Options{dir / "settings.db", nullptr}};
    Stored stored{store};
    Runtime rt{haulage::testing::quietRuntime()};

    /// Error lines this test provokes on purpose (it says so before or after, as a script does
    /// with allow-error and expect log); any other error line fails the test.
    haulage::testing::ExpectedErrors expectedErrors;

    GameWorld() { rt.setStore(&store); }
    void allowError(std::string text) { expectedErrors.allow(std::move(text)); }
    /// Whether a line containing `text` was written; error lines among them are expected.
    bool logged(const std::string& text) {
        allowError(text);
        return rt.log().contains(text);
    }
    void TearDown() override { expectedErrors.check(rt.log()); }
    ~GameWorld() override {
        rt.world().unloadScene();
        rt.setStore(nullptr);
        std::filesystem::remove_all(dir);
    }

    /// A loaded object by name, active or not.
    Object& named(const std::string& name) {
        Object* found = nullptr;
        rt.world().visitLoaded([&](Object& o) {
            if (!found && o.name() == name) found = &o;
        });
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    /// Runs frames until `done` holds; returns the game seconds it took (-1 after 30 s, or after
    /// 300 s of real time when game time has stopped).
    double gameSecondsUntil(const std::function<bool()>& done) {
        const double start = rt.time().gameClock();
        const double realStart = rt.time().realClock();
        while (!done()) {
            if (rt.time().gameClock() - start > 30 || rt.time().realClock() - realStart > 300) return -1;
            rt.frame();
        }
        return rt.time().gameClock() - start;
    }
};

}  // namespace haulage::game::testing
