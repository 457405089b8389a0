// The interface's sprite book: the game's own file reads and names files that are there, and a
// wrong entry is refused with its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/desktop/sprite_book.h"
#include "platform/core/json_doc.h"

namespace haulage {
namespace {

// Runs use() on the game's asset folder with a loader that only looks on disk: it hands back 1 for
// a file that exists and 0 for one that doesn't. A non-zero picture or icon further down therefore
// means the file was found, with no image decoded.
TEST(SpriteBook, TheGamesSpritesReadAndEveryFileIsThere) {
    const std::filesystem::path assets = HAULAGE_GAME_ASSETS;
    std::vector<std::string> loaded, problems;
    SpriteBook book;
    book.use(assets, [&](const std::string& file) {
        loaded.push_back(file);
        return std::filesystem::exists(assets / file) ? 1u : 0u;
    }, problems);
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_GT(book.size(), 0u);
    for (const char* name : {"button", "pause_button", "coin_counter", "level_lock", "mode_cargo"}) ASSERT_TRUE(book.find(name)) << name;
    for (const std::string& file : loaded) EXPECT_TRUE(std::filesystem::exists(assets / file)) << file;
    EXPECT_NE(book.find("mode_heavy")->picture, 0u);
    EXPECT_NE(book.find("camera_button")->icon, 0u);
    EXPECT_TRUE(book.find("button")->hasPlate);
    EXPECT_FALSE(book.find("no such sprite"));
}

TEST(SpriteBook, ReadsPlatesIconsAndWhereTheIconSits) {
    SpriteBook book;
    // The plate's pairs are red, green, blue and alpha, each divided by 255: ff gives 1, 80 gives
    // 128/255 and the last pair, 40, gives 64/255 in w.
    book.parse(R"({"a": {"plate": "#ff800040", "icon": "i.png", "iconAt": "left"}, "b": {"picture": "p.png"}})", "s.json");
    const SpriteLook* a = book.find("a");
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->plate.x, 1.0f, 1e-6f);
    EXPECT_NEAR(a->plate.y, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(a->plate.w, 64 / 255.0f, 1e-6f);
    EXPECT_EQ(a->iconAt, SpriteLook::IconAt::Left);
    EXPECT_EQ(book.find("b")->pictureFile, "p.png");
    EXPECT_FALSE(book.find("b")->hasPlate);
}

TEST(SpriteBook, RefusesAWrongEntryWithItsLine) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"{\n\"a\": {\"plate\": \"orange\"}}", "s.json:2: a: plate: \"orange\" is not #rrggbb"},
        {"{\n\"a\": {\"plate\": \"#12345g\"}}", "s.json:2: a: plate"},
        {"{\"a\":\n {\"colour\": \"#123456\"}}", "s.json:2: a: colour: no such field"},
        {"{\"a\": {\n\"iconAt\": \"below\"}}", "s.json:2: a: iconAt: \"below\" is not top, left or centre"},
        {"{\"a\": {}}", "a: neither plate, icon nor picture"},
        {"{\"a\": {\"icon\": 3}}", "a: icon: a string is wanted"},
        {"[1]", "the sprites are an object"},
    };
    for (const Case& c : cases) {
        SpriteBook book;
        // A good entry goes in first, so that the check after the catch can tell a refused parse
        // from one that cleared the book.
        book.parse(R"({"kept": {"plate": "#000000"}})", "s.json");
        try {
            book.parse(c.text, "s.json");
            ADD_FAILURE() << c.text << " was read";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        EXPECT_TRUE(book.find("kept")) << "a refused file keeps what was read before: " << c.text;
    }
}

TEST(SpriteBook, ABrokenFileIsAProblemAndAMissingOneLeavesTheBookEmpty) {
    const auto dir = std::filesystem::temp_directory_path() / "haulage-sprite-book-test";
    std::filesystem::create_directories(dir);
    // A run that stops at the ASSERT below never reaches remove_all, and its leftover file would
    // spoil the missing-file half.
    std::filesystem::remove(dir / "sprites.json");
    std::vector<std::string> problems;
    SpriteBook book;
    book.use(dir, [](const std::string&) { return 0u; }, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(book.size(), 0u);
    // The unnamed stream closes at the end of this statement, so the text is on disk before use()
    // reads it.
    std::ofstream(dir / "sprites.json") << "{\"a\": {\"plate\": 1}}";
    SpriteBook broken;
    broken.use(dir, [](const std::string&) { return 0u; }, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("sprites.json:1: a: plate"), std::string::npos) << problems[0];
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace haulage
