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
// whole file is built, so they may point forwards. A path without the leading "/" is relative to
// the prefab it is written in: in a prefab file its root object, in a scene file the outermost
// prefab copy whose keys, "children" or "overrides" hold it ("Finale/Camera", "Trailer:RigidBody";
// "." is that root itself, ".:LevelTimer" its component). It may not climb out with "..". In a
// prefab file, "scene:/Root/Child" names an object of the scene a copy is placed in: the field is
// set on each copy once that scene is built (unless the scene sets the field on the copy itself). Bad content is refused with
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
struct FieldInfo;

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

    /// A field of a prefab's object whose references name objects of the scene a copy is placed
    /// in ("scene:/Root/Child"): the prefab leaves it unset, and each copy a scene file places gets
    /// it once that file is built. (A copy game code makes at run time leaves it unset.)
    struct SceneField {
        std::vector<std::size_t> objectAt;  // child numbers from the prefab's root down to the object
        std::size_t component = 0;          // its place among the object's components
        const FieldInfo* field = nullptr;
        std::shared_ptr<const JsonNode> value;
        std::string label;                  // "Class.field"
        std::string file;                   // the file it is written in
        std::vector<std::size_t> anchorAt;  // where its relative references start
    };
    /// The scene fields of a prefab file built by prefab(); empty for one not built.
    const std::vector<SceneField>& sceneFields(const std::string& prefabFile) const;

private:
    void buildSceneDocument(const JsonNode& doc, const std::string& path, World& world);
    Object& buildPrefabDocument(const JsonNode& doc, const std::string& path, World& world, std::vector<SceneField>& sceneFields);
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
    std::map<std::string, std::vector<SceneField>> sceneFields_;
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
