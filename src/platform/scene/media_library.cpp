/*
 * Turns the JSON files under the assets folder's media directory into audio clips, animation clips
 * and animator controllers, all added to one MediaSystem. loadMediaLibrary hands the files to
 * readFile in sorted order, and readFile wraps each JSON object in a Reader that checks its keys
 * before its members are read. The first problem throws a ContentError with file and line; entries
 * added before it stay in the MediaSystem. missingAudioFile is a separate pass over the clips
 * already loaded, so it has to run after loadMediaLibrary.
 */
#include "platform/scene/media_library.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/json_doc.h"
#include "platform/media/animation_clip.h"
#include "platform/media/animator_controller.h"
#include "platform/media/media_system.h"

namespace haulage {

namespace {

/// Reads typed members of one JSON object, refusing unknown keys and wrong types with the
/// file and line.
class Reader {
public:
    // Keeps references to the file name and the node, so both must outlive the Reader; in readFile
    // the local document does. Keys are checked here, so a misspelt optional key such as "lop" is
    // refused instead of quietly giving the default for "loop".
    Reader(const std::string& file, const JsonNode& node, const char* what, std::vector<std::string> keys)
        : file_(file), node_(node) {
        if (node.type != JsonNode::Type::Object) fail(node, fmt::format("{} must be a JSON object, got {}", what, node.brief()));
        for (const auto& [key, value] : node.members)
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                fail(value, fmt::format("unknown key \"{}\" in {}", key, what));
    }

    // Marked noreturn because enumeration and plainValue end in a call to it, with no return
    // statement after it.
    [[noreturn]] void fail(const JsonNode& at, const std::string& what) const {
        throw ContentError(fmt::format("{}:{}: {}", file_, at.line, what));
    }
    const JsonNode* optional(const char* key) const { return node_.find(key); }
    const JsonNode& required(const char* key) const {
        const JsonNode* v = node_.find(key);
        // A missing key has no line of its own, so the message points at the object that lacks it.
        if (!v) fail(node_, fmt::format("\"{}\" is missing", key));
        return *v;
    }
    std::string string(const char* key) const {
        const JsonNode& v = required(key);
        if (v.type != JsonNode::Type::String) fail(v, fmt::format("\"{}\" must be a string, got {}", key, v.brief()));
        return v.string;
    }
    float number(const JsonNode& v, const char* key) const {
        if (!v.isNumber()) fail(v, fmt::format("\"{}\" must be a number, got {}", key, v.brief()));
        return static_cast<float>(v.number);
    }
    // The fallback covers only a missing key; a value of the wrong type still throws.
    float number(const char* key, float fallback) const {
        const JsonNode* v = optional(key);
        return v ? number(*v, key) : fallback;
    }
    bool boolean(const char* key, bool fallback) const {
        const JsonNode* v = optional(key);
        if (!v) return fallback;
        if (v->type != JsonNode::Type::Bool) fail(*v, fmt::format("\"{}\" must be true or false, got {}", key, v->brief()));
        return v->boolean;
    }
    const std::vector<JsonNode>& array(const char* key) const {
        // The result is a reference, so a missing key needs an empty list that outlives the call.
        // Lists read through here are therefore optional: a file holding just {} adds nothing.
        static const std::vector<JsonNode> none;
        const JsonNode* v = optional(key);
        if (!v) return none;
        if (v->type != JsonNode::Type::Array) fail(*v, fmt::format("\"{}\" must be an array", key));
        return v->items;
    }
    template <class E>
    E enumeration(const char* key, E fallback) const {
        const JsonNode* v = optional(key);
        if (!v) return fallback;
        // Collects the names passed over, so it holds the full list for the message once no entry
        // has matched. A value that is not a string matches nothing and gets the same message; the
        // comparison is case-sensitive.
        std::string names;
        for (auto& [value, name] : EnumDescription<E>::entries) {
            if (v->type == JsonNode::Type::String && v->string == name) return value;
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
        fail(*v, fmt::format("\"{}\" must be one of {}, got {}", key, names, v->brief()));
    }

private:
    const std::string& file_;
    const JsonNode& node_;
};

// Converts by the JSON type alone, without regard to what the called operation expects: 3 becomes
// a 32-bit integer and 1.5 a float. Null, arrays and objects are refused.
Value plainValue(const Reader& r, const JsonNode& v) {
    switch (v.type) {
        case JsonNode::Type::Bool: return Value(v.boolean);
        case JsonNode::Type::Int: return Value(static_cast<std::int32_t>(v.integer));
        case JsonNode::Type::Float: return Value(static_cast<float>(v.number));
        case JsonNode::Type::String: return Value(v.string);
        default: r.fail(v, "event arguments must be numbers, strings or true/false, got " + v.brief());
    }
}

AnimatorTransition readTransition(const std::string& file, const JsonNode& n) {
    Reader r(file, n, "a transition", {"to", "exitTime", "canTransitionToSelf", "conditions"});
    AnimatorTransition t;
    t.to = r.string("to");
    if (const JsonNode* e = r.optional("exitTime")) {
        // The presence of the key is what counts: "exitTime": 0 still sets an exit time, while
        // leaving the key out sets none.
        t.hasExitTime = true;
        t.exitTime = r.number(*e, "exitTime");
    }
    t.canTransitionToSelf = r.boolean("canTransitionToSelf", false);
    for (const JsonNode& c : r.array("conditions")) {
        Reader cr(file, c, "a condition", {"parameter", "kind", "value", "threshold"});
        AnimatorCondition cond;
        cond.parameter = cr.string("parameter");
        // The value and the threshold are both read whatever the kind is. A condition that gives
        // just a parameter reads as BoolEquals with value true and threshold 0.
        cond.kind = cr.enumeration("kind", ConditionKind::BoolEquals);
        cond.boolValue = cr.boolean("value", true);
        cond.threshold = cr.number("threshold", 0);
        t.conditions.push_back(std::move(cond));
    }
    return t;
}

void readFile(const std::string& file, MediaSystem& media) {
    const JsonNode doc = readJsonFile(file);
    Reader top(file, doc, "a media file", {"audio", "clips", "controllers"});
    for (const JsonNode& a : top.array("audio")) {
        Reader r(file, a, "an audio clip", {"name", "length"});
        // The last argument is the clip's place as file:line, which missingAudioFile needs for its
        // message after the JSON document is gone.
        media.addClip(r.string("name"), r.number(r.required("length"), "length"), fmt::format("{}:{}", file, a.line));
    }
    for (const JsonNode& c : top.array("clips")) {
        Reader r(file, c, "an animation clip", {"name", "length", "wrap", "tracks", "events"});
        AnimationClip clip;
        clip.name = r.string("name");
        clip.length = r.number(r.required("length"), "length");
        clip.wrap = r.enumeration("wrap", WrapMode::Once);
        for (const JsonNode& t : r.array("tracks")) {
            Reader tr(file, t, "a track", {"path", "property", "keys"});
            AnimationTrack track;
            track.path = tr.optional("path") ? tr.string("path") : "";
            track.property = tr.enumeration("property", AnimatedProperty::LocalPosition);
            for (const JsonNode& k : tr.array("keys")) {
                // The order of the tests matters, as items are indexed only once type and size are
                // known to fit. [1.5, [0, 2, 0]] passes as time 1.5 and Vec3(0, 2, 0), while [1.5,
                // 2] stops at the second item's type.
                if (k.type != JsonNode::Type::Array || k.items.size() != 2 || !k.items[0].isNumber() ||
                    k.items[1].type != JsonNode::Type::Array || k.items[1].items.size() != 3 ||
                    !std::all_of(k.items[1].items.begin(), k.items[1].items.end(), [](const JsonNode& x) { return x.isNumber(); }))
                    tr.fail(k, "a key must be [time, [x, y, z]]");
                const auto& v = k.items[1].items;
                track.keys.push_back({static_cast<float>(k.items[0].number),
                                      Vec3(static_cast<float>(v[0].number), static_cast<float>(v[1].number),
                                           static_cast<float>(v[2].number))});
            }
            clip.tracks.push_back(std::move(track));
        }
        for (const JsonNode& e : r.array("events")) {
            Reader er(file, e, "an event", {"time", "call", "args"});
            AnimationEvent event;
            event.time = er.number(er.required("time"), "time");
            event.operation = er.string("call");
            for (const JsonNode& a : er.array("args")) event.args.push_back(plainValue(er, a));
            clip.events.push_back(std::move(event));
        }
        // A refusal comes back as text and becomes a ContentError at the clip's line. The clip has
        // been moved from by then, so the message uses only the JSON node and that text.
        if (auto err = media.addAnimationClip(std::move(clip)); !err.empty()) r.fail(c, "animation clip refused: " + err);
    }
    for (const JsonNode& c : top.array("controllers")) {
        Reader r(file, c, "a controller", {"name", "parameters", "layers"});
        AnimatorController controller;
        controller.name = r.string("name");
        for (const JsonNode& p : r.array("parameters")) {
            Reader pr(file, p, "a parameter", {"name", "type", "default"});
            AnimatorParameter param;
            param.name = pr.string("name");
            param.type = pr.enumeration("type", AnimatorParameterType::Bool);
            if (const JsonNode* d = pr.optional("default")) {
                // The type read above decides how the default is read: Float takes a number, any
                // other type needs true or false, so "default": 0 on a Bool parameter is refused.
                if (param.type == AnimatorParameterType::Float) param.defaultFloat = pr.number(*d, "default");
                else param.defaultBool = pr.boolean("default", false);
            }
            controller.parameters.push_back(std::move(param));
        }
        for (const JsonNode& l : r.array("layers")) {
            Reader lr(file, l, "a layer", {"name", "defaultState", "weight", "states", "anyState"});
            AnimatorLayer layer;
            layer.name = lr.string("name");
            layer.defaultState = lr.optional("defaultState") ? lr.string("defaultState") : "";
            layer.defaultWeight = lr.number("weight", 1);
            for (const JsonNode& s : lr.array("states")) {
                Reader sr(file, s, "a state", {"name", "length", "loop", "transitions"});
                AnimatorState state;
                state.name = sr.string("name");
                state.length = sr.number("length", 0);
                state.loop = sr.boolean("loop", false);
                for (const JsonNode& t : sr.array("transitions")) state.transitions.push_back(readTransition(file, t));
                layer.states.push_back(std::move(state));
            }
            for (const JsonNode& t : lr.array("anyState")) layer.anyStateTransitions.push_back(readTransition(file, t));
            controller.layers.push_back(std::move(layer));
        }
        if (auto err = media.addController(std::move(controller)); !err.empty()) r.fail(c, "controller refused: " + err);
    }
}

}  // namespace

std::filesystem::path audioFileOf(const std::filesystem::path& audioFolder, std::string_view clip) {
    // Tries .ogg first, so it wins when both files exist. The extension is appended, not replaced,
    // so a clip named "horn.low" is looked up as horn.low.ogg.
    for (const char* extension : {".ogg", ".wav"}) {
        auto path = audioFolder / (std::string(clip) + extension);
        if (std::filesystem::is_regular_file(path)) return path;
    }
    return {};
}

std::string missingAudioFile(const std::filesystem::path& assetsRoot, const MediaSystem& media) {
    for (const auto& [name, clip] : media.clips())
        if (audioFileOf(assetsRoot / "audio", name).empty())
            return fmt::format("{}: audio clip \"{}\" has no sound file audio/{}.ogg or audio/{}.wav", clip.definedAt, name, name, name);
    return {};
}

void loadMediaLibrary(const std::filesystem::path& assetsRoot, MediaSystem& media) {
    // Both folders are set before the early return, so the media system gets them even when there
    // is no media directory, which is no error and adds nothing.
    media.setAudioFolder(assetsRoot / "audio");
    media.setAssetsRoot(assetsRoot);
    const auto dir = assetsRoot / "media";
    if (!std::filesystem::exists(dir)) return;
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Directory iteration has no specified order; sorting fixes the order in which entries are
    // added, and with it which of several problems is reported first.
    std::sort(files.begin(), files.end());
    for (auto& f : files) readFile(f.string(), media);
}

}  // namespace haulage
