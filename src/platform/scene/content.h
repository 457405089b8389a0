#pragma once
// The game's content on disk: the build-index table, scene files and prefab files under one
// assets directory. Scene and prefab files are JSON (comments allowed):
//
//   scene file    { "scene": "Name", "objects": [ OBJECT... ] }
//   prefab file   { "prefab": "Name", "object": OBJECT }
//   OBJECT        { "name": "Door", "active": true, "tag": "Untagged", "layer": 0,
//                   "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//                   "components": [ COMPONENT... ], "children": [ OBJECT... ] }
//               | { "prefab": "prefabs/truck.json", ...any of the keys above, applied to the
//                   copy's root..., "overrides": [ { "path": "Cab/Lamp", ...object keys... } ] }
//   COMPONENT     { "class": "Light", "enabled": true, FIELD: VALUE... }
//                 in an override, a COMPONENT changes the first component of that class on the
//                 target object ("index": N picks the N-th), or adds one when "add": true.
//   VALUE         by the field's type: true, 3, 1.5, "text", [x, y(, z)], colours [r, g, b(, a)]
//                 or "#rrggbb(aa)", enumerations by name, lists as arrays, references as paths
//                 ("/Root/Child" for an object, "/Root/Child:Class" for a component; a path to
//                 an object stands for its first component of the field's class) or null,
//                 and scene events as [ { "target": PATH, "call": "Operation", "args": [...] } ].
//                 Any value may instead be { "config": "dotted.key" }: the value at that key of
//                 the game's configuration file, config.json (addresses, ad units, keys).
//
// Paths in a file start at that file's own roots ("/Root/Child"); they are resolved after the
// whole file is built, so they may point forwards. Bad content is refused with
// "file:line: object path: field: what is wrong". Files are named relative to the assets folder
// and stay inside it; a scene table may list other content folders whose files its scenes use
// ("uses": ["../../assets"]).

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/json_doc.h"
#include "platform/scene/scenes.h"

namespace haulage {

class Object;
class World;

class Content : public std::enable_shared_from_this<Content> {
public:
    static constexpr const char* kSceneTable = "scenes.json";
    static constexpr const char* kConfig = "config.json";

    explicit Content(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }

    /// Reads the build-index table and adds a scene source for each entry. Throws ContentError.
    void addScenesTo(Scenes& scenes);

    /// Builds a scene file's objects as staged roots of `world` (activated by the caller).
    /// Throws ContentError; then nothing of the file is left staged.
    void buildScene(const std::string& file, World& world);

    /// The template object of a prefab file, built once per world. Throws ContentError.
    Object& prefab(const std::string& file, World& world);

    /// As buildScene and prefab, from a document held in memory (`name` stands for its file in
    /// messages); the prefab is built as a new template each time. Throws ContentError.
    void buildSceneText(const std::string& text, const std::string& name, World& world);
    Object& prefabFromText(const std::string& text, const std::string& name, World& world);

    /// Checks the scene table, every scene it names, and every prefab file under prefabs/, in
    /// a world of its own, with the media library loaded: every audio clip the library lists
    /// has its sound file, and every clip a scene or prefab names is in the library. Returns
    /// the first problem, or an empty string.
    std::string validateAll() const;

    /// Every string of every JSON file of the content (texts, names, options), one after the
    /// other: what a font must be able to draw. Files that cannot be read are left out.
    std::string allTexts() const;

    /// The scene table's entries: build index to scene file.
    std::map<int, std::string> sceneTable() const;

    /// The value at a dotted key of config.json, or null when the file or the key is missing.
    /// Throws ContentError when the file cannot be parsed.
    const JsonNode* config(const std::string& dottedKey);

    /// Whether building checks that the audio clips named are in the world's media library.
    bool checksAudioClips() const { return checkAudioClips_; }

private:
    void buildSceneDocument(const JsonNode& doc, const std::string& path, World& world);
    Object& buildPrefabDocument(const JsonNode& doc, const std::string& path, World& world);
    /// `file`, a path relative to the assets folder, checked to stay inside it or inside a folder
    /// the scene table lists under "uses"; throws ContentError naming `namedIn` and `line` otherwise.
    std::filesystem::path contentFile(const std::string& file, const std::string& namedIn, int line) const;

    std::filesystem::path root_;
    mutable std::optional<std::vector<std::filesystem::path>> usedFolders_;
    bool checkAudioClips_ = false;
    struct Cached {
        World* world;
        Handle<Object> object;
    };
    std::map<std::string, Cached> prefabs_;
    std::vector<std::string> prefabsBuilding_;  // prefab files being built, outermost first
    std::optional<JsonNode> config_;
};

/// A build index whose objects come from a scene file.
class FileScene final : public SceneSource {
public:
    FileScene(std::shared_ptr<Content> content, std::string name, std::string file)
        : content_(std::move(content)), name_(std::move(name)), file_(std::move(file)) {}
    const std::string& name() const override { return name_; }
    void build(SceneBuilder& builder) override;

private:
    std::shared_ptr<Content> content_;
    std::string name_;
    std::string file_;
};

}  // namespace haulage
