#pragma once
// The interface's sprites as the window draws them, from `sprites.json` in the assets folder:
// per sprite name the colour of the plate an image draws, an icon on that plate, or a picture
// that fills the image. A sprite the book does not know keeps the plain plate the widget layer
// gives it.
//
//   "camera_button": {"plate": "#1c2a3ae0", "icon": "textures/icons/camera.png"},
//   "coin_counter":  {"plate": "#10182480", "icon": "textures/icons/coin.png", "iconAt": "left"},
//   "mode_cargo":    {"picture": "textures/pictures/mode_cargo.png"}
//
// Icons sit above a button's label ("top", the default), left of it ("left") or alone in the
// middle ("centre"); pictures and icons are PNG files under the assets folder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace haulage {

struct SpriteLook {
    enum class IconAt { Top, Left, Centre };
    Vec4 plate{0};              ///< the plate's colour; alpha 0: no plate
    bool hasPlate = false;
    std::string iconFile, pictureFile;  ///< under the assets folder; empty: none
    IconAt iconAt = IconAt::Top;
    std::uint32_t icon = 0;     ///< textures, once loaded
    std::uint32_t picture = 0;
};

class SpriteBook {
public:
    /// Reads `assets/sprites.json` once per folder and loads each file with `load` (a PNG under
    /// the folder to a texture, 0 when it cannot be read). What is wrong with the file (its
    /// place in it) or a picture that cannot be read goes to `problems`; a folder without the
    /// file leaves the book empty.
    void use(const std::filesystem::path& assets, const std::function<std::uint32_t(const std::string&)>& load,
             std::vector<std::string>& problems);

    /// Reads the book from `text` (the file's contents) without loading any picture.
    /// Throws ContentError naming `file` and the line of what is wrong.
    void parse(const std::string& text, const std::string& file);

    const SpriteLook* find(std::string_view name) const;
    std::size_t size() const { return looks_.size(); }

private:
    std::filesystem::path root_;
    bool used_ = false;
    std::map<std::string, SpriteLook, std::less<>> looks_;
};

/// "#rrggbb" or "#rrggbbaa" as a colour; false for anything else.
bool parseHexColor(std::string_view text, Vec4& out);

}  // namespace haulage
