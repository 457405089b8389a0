// Audio clips in content: every clip the media files list has its sound file, and every clip
// a scene or prefab names is one the media files list; each refusal gives the reference's place.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/scene/content.h"
#include "test_paths.h"

namespace haulage::testing {
namespace {

namespace fs = std::filesystem;

struct AudioContent : ::testing::Test {
    // The process id and the test name go into the path, so test processes running at the same
    // time do not write into each other's tree.
    fs::path root = fs::path(::testing::TempDir()) / ("haulage-audio-content-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leaves scenes/s.json unwritten although scenes.json lists it; each test writes it before
    // calling validate().
    AudioContent() {
        write("scenes.json", R"({ "scenes": [ { "index": 0, "file": "scenes/s.json" } ] })");
        write("media/sounds.json", R"({ "audio": [
  { "name": "chime", "length": 0.5 } ] })");
        write("audio/chime.wav", "");
    }
    ~AudioContent() override { fs::remove_all(root); }
    // Replaces a file of the same name. The stream is a temporary that closes at the end of the
    // statement, so the text is on disk before validate() reads it.
    void write(const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    }
    // Builds a new Content each time, so a test can rewrite a file and check again. An empty
    // result means nothing was refused.
    std::string validate() { return Content(root).validateAll(); }
};

TEST_F(AudioContent, ASceneNamingAClipTheMediaDoNotListIsRefusedAtTheName) {
    write("scenes/s.json", R"({ "scene": "S", "objects": [
  { "name": "Bell", "components": [ { "class": "AudioSource", "clip": "chime" } ] } ] })");
    EXPECT_EQ(validate(), "");
    // The clip sits on the third line of the text and its object starts on the second, so s.json:3
    // in the message must be the place of the reference itself.
    write("scenes/s.json", R"({ "scene": "S", "objects": [
  { "name": "Bell", "components": [ { "class": "AudioSource",
      "clip": "gong" } ] } ] })");
    EXPECT_NE(validate().find("s.json:3: /Bell: AudioSource.clip: no audio clip named \"gong\""), std::string::npos) << validate();
    // An empty clip names nothing.
    write("scenes/s.json", R"({ "scene": "S", "objects": [ { "name": "Bell", "components": [ { "class": "AudioSource", "clip": "" } ] } ] })");
    EXPECT_EQ(validate(), "");
}

TEST_F(AudioContent, AListedClipWithoutASoundFileIsRefusedAtItsEntry) {
    write("scenes/s.json", R"({ "scene": "S", "objects": [ { "name": "A" } ] })");
    write("media/sounds.json", R"({ "audio": [
  { "name": "chime", "length": 0.5 },
  { "name": "gong", "length": 2 } ] })");
    EXPECT_NE(validate().find("sounds.json:3: audio clip \"gong\" has no sound file audio/gong.ogg or audio/gong.wav"),
              std::string::npos)
        << validate();
    // An empty file satisfies the check, and .ogg serves as well as the .wav used for chime.
    write("audio/gong.ogg", "");
    EXPECT_EQ(validate(), "");
}

TEST(GameAudioContent, EveryClipTheGamesScenesNameResolves) { EXPECT_EQ(Content(gameAssets()).validateAll(), ""); }

}  // namespace
}  // namespace haulage::testing
