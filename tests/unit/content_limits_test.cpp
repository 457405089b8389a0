// Damaged content that once crashed or hung the loader: prefabs and config values that use
// themselves, nesting without end, endless files, paths out of the assets folder, bad
// component numbers and very many keys. Each is refused with its position.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/runtime.h"
#include "platform/scene/content.h"
#include "recorder.h"

namespace haulage::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Each test gets its own assets folder on disk, damages one part of it and runs the whole check
// over it. The expected texts hold a file and line, so the layout of the written text, line breaks
// included, is part of each test.
class ContentLimits : public ::testing::Test {
protected:
    // The process id and the test name keep test processes running side by side out of each
    // other's folders. The name can be read here because gtest builds the fixture while its test
    // is already current.
    fs::path root = fs::path(::testing::TempDir()) / ("haulage-limits-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());

    // The scene table names scenes/s.json, but that file is not written here. A test has to supply
    // it before validating, with scene() or in its own way.
    ContentLimits() {
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "prefabs");
        write("scenes.json", R"({ "scenes": [ { "index": 0, "file": "scenes/s.json" } ] })");
    }
    ~ContentLimits() override { fs::remove_all(root); }

    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next call reads it. The folder has to exist already, since a failed open goes
    // unreported.
    void write(const std::string& file, const std::string& text) { std::ofstream(root / file) << text; }
    void scene(const std::string& objects) { write("scenes/s.json", "{ \"scene\": \"S\",\n\"objects\": " + objects + " }"); }
    // A new Content for each call means that a file rewritten between two calls is read afresh.
    std::string validate() const { return Content(root).validateAll(); }
    std::string at(const std::string& file, int line) const { return (root / file).string() + ":" + std::to_string(line) + ": "; }
};

TEST_F(ContentLimits, PrefabsThatUseThemselvesAreRefusedWithTheCircle) {
    write("prefabs/self.json", "{ \"prefab\": \"Self\",\n \"object\": { \"name\": \"A\", \"children\": [\n { \"prefab\": \"prefabs/self.json\" } ] } }");
    scene(R"([ { "prefab": "prefabs/self.json" } ])");
    EXPECT_THAT(validate(), HasSubstr("the prefab uses itself: prefabs/self.json -> prefabs/self.json"));
    EXPECT_THAT(validate(), HasSubstr(at("prefabs/self.json", 3)));

    // The scene still uses self.json, so it is made harmless first; otherwise its circle would be
    // reported again in place of the longer one.
    write("prefabs/self.json", R"({ "prefab": "Self", "object": { "name": "A" } })");
    write("prefabs/a.json", R"({ "prefab": "A", "object": { "prefab": "prefabs/b.json" } })");
    // No scene names a.json or b.json, so the check has to go through the prefab files themselves.
    // The expected chain starts at a.json, which means a.json is the one reached first.
    write("prefabs/b.json", R"({ "prefab": "B", "object": { "name": "B", "children": [ { "prefab": "prefabs/a.json" } ] } })");
    EXPECT_THAT(validate(), HasSubstr("the prefab uses itself: prefabs/a.json -> prefabs/b.json -> prefabs/a.json"));
}

TEST_F(ContentLimits, ConfigValuesThatReferToThemselvesAreRefused) {
    scene("[ { \"name\": \"A\", \"components\": [ { \"class\": \"Text\",\n \"text\": { \"config\": \"a\" } } ] } ]");
    write("config.json", R"({ "a": { "config": "a" } })");
    EXPECT_THAT(validate(), HasSubstr(at("scenes/s.json", 3) + "/A: Text.text: config.json keys refer to each other in a circle: a -> a"));
    write("config.json", R"({ "a": { "config": "b" }, "b": { "config": "a" } })");
    EXPECT_THAT(validate(), HasSubstr("in a circle: a -> b -> a"));
    write("config.json", R"({ "a": { "config": "b" }, "b": "plain" })");
    EXPECT_EQ(validate(), "");  // a chain that ends is followed
}

TEST_F(ContentLimits, NestingPastTheLimitIsRefusedWithItsLine) {
    std::string objects, arrays;
    // Every brace opened here is closed again around the value 1, so the text is well formed and
    // its depth of 20000 is the one thing wrong with it.
    for (int i = 0; i < 20000; ++i) objects += "{\"a\":";
    objects += "1" + std::string(20000, '}');
    scene("[ { \"name\": \"A\", \"deep\":\n" + objects + " } ]");
    EXPECT_THAT(validate(), HasSubstr(at("scenes/s.json", 3) + "arrays and objects nest deeper than 200 levels"));
    // Arrays are the other way to nest. At this depth a parser that calls itself for each level
    // without a limit would run out of stack.
    arrays = std::string(500000, '[') + std::string(500000, ']');
    scene(arrays);
    EXPECT_THAT(validate(), HasSubstr("nest deeper than 200 levels"));
}

TEST_F(ContentLimits, AFileWithoutEndIsRefusedAtTheSizeLimit) {
    // The device yields zero bytes without end and has no useful size to ask for beforehand, so
    // the limit has to hold while reading. The link can be made because the fixture leaves s.json
    // unwritten.
    fs::create_symlink("/dev/zero", root / "scenes" / "s.json");
    EXPECT_THAT(validate(), HasSubstr((root / "scenes/s.json").string() + ": larger than 32 MiB, too large for a content file"));
}

TEST_F(ContentLimits, PathsOutOfTheAssetsFolderAreRefused) {
    // An absolute path, one that climbs at once, and one that first goes down:
    // scenes/../../outside.json steps into scenes, back to the root and then out of it.
    for (const char* path : {"/etc/passwd", "../outside.json", "scenes/../../outside.json"}) {
        SCOPED_TRACE(path);
        write("scenes.json", std::string(R"({ "scenes": [ { "index": 0, "file": ")") + path + "\" } ] }");
        EXPECT_THAT(validate(), HasSubstr(at("scenes.json", 1) + "\"" + path + "\" is not a file inside the assets folder"));
    }
    // A scene table may name the other content folders its scenes use.
    fs::create_directories(root / "shared");
    std::ofstream(root / "shared" / "p.json") << R"({ "prefab": "P", "object": { "name": "P" } })";
    fs::create_directories(root / "game");
    // The assets folder is now root/game, with shared and prefabs beside it rather than inside.
    // The table moved here still holds the last refused path and is overwritten below.
    fs::rename(root / "scenes.json", root / "game" / "scenes.json");
    fs::rename(root / "scenes", root / "game" / "scenes");
    std::ofstream(root / "game" / "scenes.json") << R"({ "uses": ["../shared"], "scenes": [ { "index": 0, "file": "scenes/s.json" } ] })";
    std::ofstream(root / "game" / "scenes" / "s.json") << R"({ "scene": "S", "objects": [ { "prefab": "../shared/p.json" } ] })";
    EXPECT_EQ(Content(root / "game").validateAll(), "");
    // The prefabs folder also lies beside game, but "uses" does not list it, so naming one outside
    // folder does not open the others.
    std::ofstream(root / "game" / "scenes" / "s.json") << R"({ "scene": "S", "objects": [ { "prefab": "../prefabs/x.json" } ] })";
    EXPECT_THAT(Content(root / "game").validateAll(), HasSubstr("is not a file inside the assets folder"));
    // With scenes moved back and the table written again, root is the assets folder once more and
    // the fixture's helpers apply.
    fs::rename(root / "game" / "scenes", root / "scenes");
    write("scenes.json", R"({ "scenes": [ { "index": 0, "file": "scenes/s.json" } ] })");
    scene("[\n{ \"prefab\": \"/etc/passwd\" } ]");
    EXPECT_THAT(validate(), HasSubstr(at("scenes/s.json", 3) + "prefab /etc/passwd is refused:"));
    EXPECT_THAT(validate(), HasSubstr("\"/etc/passwd\" is not a file inside the assets folder"));
}

TEST_F(ContentLimits, ABadComponentNumberInAReferenceNamesItsLine) {
    // The last value is above 10^19 and does not fit in 64 bits, so a number that overflows has to
    // be refused like one that is not a number.
    for (const char* index : {"x", "", "-1", "99999999999999999999"}) {
        SCOPED_TRACE(index);
        scene(std::string("[ { \"name\": \"A\", \"components\": [ { \"class\": \"Text\" }, { \"class\": \"Button\",\n"
                          " \"onClick\": [ { \"target\": \"/A:Text#") +
              index + "\", \"call\": \"SetActive\", \"args\": [true] } ] } ] } ]");
        EXPECT_THAT(validate(), HasSubstr(at("scenes/s.json", 3) + "/A: Button.onClick[0]: reference /A:Text#" + index +
                                          ": \"#" + index + "\" must be a component number"));
    }
}

TEST_F(ContentLimits, AnObjectOfVeryManyKeysIsCheckedForDuplicatesInOnePass) {
    std::string keys;
    for (int i = 0; i < 200000; ++i) keys += "\"k" + std::to_string(i) + "\": 1,\n";
    scene("[ { \"name\": \"A\", \"many\": {\n" + keys + "\"k7\": 2 } } ]");
    EXPECT_THAT(validate(), HasSubstr(at("scenes/s.json", 200003) + "key \"k7\" appears twice in one object"));
}

TEST_F(ContentLimits, ScenesAndPrefabsBuildFromTextAsFromTheirFiles) {
    Runtime rt{quietRuntime()};
    Content content(root);
    content.buildSceneText(R"({ "scene": "S", "objects": [ { "name": "A", "children": [ { "name": "B" } ] } ] })", "mem.json",
                           rt.world());
    // Built objects wait in the Staging realm until they are activated. B is a child of A, so
    // there is one root.
    ASSERT_EQ(rt.world().roots(Realm::Staging).size(), 1u);
    EXPECT_EQ(rt.world().roots(Realm::Staging)[0]->transform().childCount(), 1u);
    rt.world().discardStaged();
    EXPECT_EQ(content.prefabFromText(R"({ "prefab": "P", "object": { "name": "P" } })", "p.json", rt.world()).name(), "P");
    try {
        // The given name stands in for a path in the message, though no such file exists, and
        // lines are counted within the text.
        content.buildSceneText("{ \"scene\": \"S\",\n \"objects\": 3 }", "mem.json", rt.world());
        ADD_FAILURE() << "built";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "mem.json:2: \"objects\" must be an array");
    }
}

}  // namespace
}  // namespace haulage::testing
