/*
 * Turns the sprites' JSON into a table of looks by sprite name. use() remembers the folder, reads
 * the file, hands its text to parse() and, when that succeeds, passes each named icon and picture
 * file to the caller's loader. parse() stops at the first fault by throwing, which use() turns
 * into an entry in the list of problems. find() then answers from the finished table.
 */
#include "platform/desktop/sprite_book.h"

#include <fstream>
#include <sstream>

#include "platform/core/json_doc.h"

namespace haulage {

// Each pair of hex digits becomes one channel from 0 to 1: in "#1c2a3ae0" the pair 1c is 28,
// giving 28/255 = 0.11, and e0 is 224, giving 0.88. Alpha stays 1 when there is no fourth pair.
// The result is written after the last digit has passed, so a failed call leaves `out` untouched.
bool parseHexColor(std::string_view text, Vec4& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        int v = 0;
        for (std::size_t k = 1; k <= 2; ++k) {
            const char h = text[i + k];
            const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        c[i / 2] = static_cast<float>(v) / 255.0f;
    }
    out = Vec4(c[0], c[1], c[2], c[3]);
    return true;
}

void SpriteBook::parse(const std::string& text, const std::string& file) {
    const JsonNode doc = parseJson(text, file);
    auto fail = [&](const JsonNode& at, const std::string& what) {
        throw ContentError(file + ":" + std::to_string(at.line) + ": " + what);
    };
    if (doc.type != JsonNode::Type::Object) fail(doc, "the sprites are an object of names");
    // Filled aside and moved into looks_ at the end, so a throw part-way leaves the book as it
    // was.
    std::map<std::string, SpriteLook, std::less<>> looks;
    for (const JsonMember& m : doc.members) {
        if (m.value.type != JsonNode::Type::Object) fail(m.value, m.key + ": a sprite is an object");
        SpriteLook look;
        for (const JsonMember& f : m.value.members) {
            const std::string where = m.key + ": " + f.key;
            if (f.value.type != JsonNode::Type::String) fail(f.value, where + ": a string is wanted, not " + f.value.brief());
            const std::string& v = f.value.string;
            if (f.key == "plate") {
                if (!parseHexColor(v, look.plate)) fail(f.value, where + ": \"" + v + "\" is not #rrggbb or #rrggbbaa");
                look.hasPlate = true;
            } else if (f.key == "icon") {
                look.iconFile = v;
            } else if (f.key == "picture") {
                look.pictureFile = v;
            } else if (f.key == "iconAt") {
                if (v == "top") look.iconAt = SpriteLook::IconAt::Top;
                else if (v == "left") look.iconAt = SpriteLook::IconAt::Left;
                else if (v == "centre") look.iconAt = SpriteLook::IconAt::Centre;
                else fail(f.value, where + ": \"" + v + "\" is not top, left or centre");
            } else {
                fail(f.value, where + ": no such field (plate, icon, iconAt, picture)");
            }
        }
        if (!look.hasPlate && look.iconFile.empty() && look.pictureFile.empty()) fail(m.value, m.key + ": neither plate, icon nor picture");
        looks[m.key] = std::move(look);
    }
    looks_ = std::move(looks);
}

void SpriteBook::use(const std::filesystem::path& assets, const std::function<std::uint32_t(const std::string&)>& load,
                     std::vector<std::string>& problems) {
    if (used_ && assets == root_) return;
    // Marked before the file is opened, so a missing or faulty file is not read again by later
    // calls for the same folder.
    used_ = true;
    root_ = assets;
    looks_.clear();
    const std::filesystem::path file = assets / "sprites.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    try {
        parse(text.str(), file.string());
    } catch (const ContentError& e) {
        problems.push_back(e.what());
        return;
    }
    for (auto& [name, look] : looks_) {
        if (!look.iconFile.empty()) look.icon = load(look.iconFile);
        if (!look.pictureFile.empty()) look.picture = load(look.pictureFile);
    }
}

// The pointer leads into looks_, so it holds until use() takes another folder or parse() succeeds.
const SpriteLook* SpriteBook::find(std::string_view name) const {
    auto it = looks_.find(name);
    return it == looks_.end() ? nullptr : &it->second;
}

}  // namespace haulage
