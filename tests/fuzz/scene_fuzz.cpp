// Fuzzes the scene and prefab loader from bytes: a document is built as a scene, or as a
// prefab when it has a "prefab" key, against a small assets folder (tests/fuzz/assets, with a
// prefab and a config file), in a world of its own. The platform's classes are there (the
// game's are not linked). Bad content must be refused with a ContentError, never crash or hang.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/runtime/runtime.h"
#include "platform/scene/content.h"
#include "platform/scene/media_library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace haulage;
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool isPrefab = false;
    try {
        const JsonNode doc = parseJson(text, "fuzz.json");
        isPrefab = doc.type == JsonNode::Type::Object && doc.find("prefab") != nullptr;
    } catch (const ContentError&) {
        return 0;
    }
    Runtime::Options quiet;
    quiet.logToStderr = false;
    Runtime runtime(quiet);
    loadMediaLibrary(HAULAGE_FUZZ_ASSETS, runtime.media());
    auto content = std::make_shared<Content>(HAULAGE_FUZZ_ASSETS);
    try {
        if (isPrefab) content->prefabFromText(text, "fuzz.json", runtime.world());
        else content->buildSceneText(text, "fuzz.json", runtime.world());
        runtime.world().discardStaged();
    } catch (const ContentError&) {
    }
    return 0;
}
