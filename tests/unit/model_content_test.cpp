// Model references in content: a mesh renderer's model file and node are checked when a scene
// is built, and the shipped content's references and looks file all hold.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <tiny_gltf.h>

#include "platform/media/looks.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/model_file.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/content.h"
#include "recorder.h"
#include "test_paths.h"

namespace haulage::testing {
namespace {

namespace fs = std::filesystem;

/// Writes a one-triangle binary glTF with a root node "Crate" holding a child node "Lid".
void writeTinyModel(const fs::path& file) {
    // Each glTF part refers to the one before by index: node to mesh, primitive to accessor,
    // accessor to view, view to buffer. Every list but the nodes has one entry, so those indices
    // are 0.
    tinygltf::Model m;
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    tinygltf::Buffer buffer;
    buffer.data.resize(sizeof positions);
    std::memcpy(buffer.data.data(), positions, sizeof positions);
    m.buffers.push_back(buffer);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteLength = sizeof positions;
    view.target = TINYGLTF_TARGET_ARRAY_BUFFER;
    m.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = 0;
    a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    // Counts vertices, not floats: nine floats make three VEC3 positions.
    a.count = 3;
    a.type = TINYGLTF_TYPE_VEC3;
    // glTF requires bounds on a POSITION accessor. They are taken per axis over the three points,
    // giving (0, 0, 0) and (1, 1, 0); change them together with the positions.
    a.minValues = {0, 0, 0};
    a.maxValues = {1, 1, 0};
    m.accessors.push_back(a);
    tinygltf::Primitive p;
    p.attributes["POSITION"] = 0;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh mesh;
    mesh.primitives.push_back(p);
    m.meshes.push_back(mesh);
    tinygltf::Node root, lid;
    root.name = "Crate";
    root.mesh = 0;
    // Index 1 is the lid's place in m.nodes, so the order of that list matters.
    root.children = {1};
    lid.name = "Lid";
    lid.mesh = 0;
    m.nodes = {root, lid};
    tinygltf::Scene scene;
    // Lists the root only; the lid is reached as its child.
    scene.nodes = {0};
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    m.asset.version = "2.0";
    fs::create_directories(file.parent_path());
    // The flags embed images and buffers, turn pretty printing off and write binary, so the .glb
    // needs no file beside it. ASSERT_TRUE returns from the function it is in, which is why this
    // helper returns void.
    ASSERT_TRUE(tinygltf::TinyGLTF().WriteGltfSceneToFile(&m, file.string(), true, true, false, true));
}

struct ModelRefs : ::testing::Test {
    // The process id and test name keep parallel runs and other tests out of each other's
    // directories.
    fs::path root = fs::path(::testing::TempDir()) / ("haulage-models-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Runtime rt{quietRuntime()};

    ModelRefs() {
        // Clears what an earlier run may have left under the same name.
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        writeTinyModel(root / "models/crate.glb");
        fs::create_directories(root / "models");
        // Has the right extension and begins with the four letters that open a binary glTF, but
        // the rest is plain text, so only real parsing can reject it.
        std::ofstream(root / "models/broken.glb") << "glTF this is not";
    }
    ~ModelRefs() override { fs::remove_all(root); }

    /// Builds a scene with one object whose renderer has `fields`; the error text, or "".
    std::string build(const std::string& fields) {
        // The line breaks matter: `fields` lands on the fourth line of the JSON, the position the
        // error checks expect. The temporary stream closes at the end of the statement, so the
        // file is complete before Content reads it.
        std::ofstream(root / "scenes/s.json") << "{ \"scene\": \"S\", \"objects\": [\n"
                                                 "  { \"name\": \"Crate\",\n"
                                                 "    \"components\": [ { \"class\": \"MeshRenderer\",\n"
                                              << "      " << fields << " } ] } ] }\n";
        // Only ContentError becomes text; any other exception escapes and fails the test.
        try {
            Content(root).buildScene("scenes/s.json", rt.world());
            rt.world().activateStaged();
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(ModelRefs, AModelAndItsNodeMustBeThereAndReadable) {
    // An ASSERT, because the lines below dereference the object and its renderer, which exist only
    // if the build succeeded.
    ASSERT_EQ(build(R"("model": "models/crate.glb", "node": "Lid")"), "");
    const auto* r = rt.world().findByName("Crate")->getComponent<MeshRenderer>();
    EXPECT_EQ(r->model, "models/crate.glb");
    EXPECT_EQ(r->node, "Lid");

    struct Case {
        const char* fields;
        const char* error;  // after the position
    };
    const Case cases[] = {
        {R"("model": "models/lorry.glb")", "model models/lorry.glb does not exist"},
        {R"("model": "models/crate.obj")", "model models/crate.obj must be a glTF file (.glb or .gltf)"},
        {R"("model": "models/broken.glb")", "model models/broken.glb is not a readable glTF 2.0 file"},
        {R"("model": "models/crate.glb", "node": "Hinge")", "model models/crate.glb has no node named Hinge"},
        {R"("node": "Lid")", "node Lid is given without a model"},
    };
    for (const Case& c : cases) {
        const std::string error = build(c.fields);
        // Errors about the node are also reported under MeshRenderer.model, so one prefix serves
        // all the cases.
        const std::string where = (root / "scenes/s.json").string() + ":4: /Crate: MeshRenderer.model: ";
        // rfind with position 0 can match only at the start, so this is a prefix test, and the
        // message may go on after the expected text.
        EXPECT_EQ(error.rfind(where + c.error, 0), 0u) << c.fields << "\n  gave: " << error;
    }
}

TEST(ShippedModels, EveryModelReferenceInTheAssetsResolves) {
    // Group 1 is the model path. Group 2 is the node, caught only when it directly follows the
    // model; otherwise the group is unmatched and converts to an empty string.
    const std::regex model(R"re("model"\s*:\s*"([^"]+)"(?:\s*,\s*"node"\s*:\s*"([^"]+)")?)re");
    int references = 0;
    for (const auto& entry : fs::recursive_directory_iterator(gameAssets())) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The regex iterators point into this string, so it must be a named variable that outlives
        // the loop.
        const std::string s = text.str();
        for (auto it = std::sregex_iterator(s.begin(), s.end(), model); it != std::sregex_iterator(); ++it) {
            ++references;
            EXPECT_EQ(modelProblem(gameAssets(), (*it)[1], (*it)[2]), "") << entry.path();
        }
    }
    // Keeps the test from passing because the scan or the pattern found next to nothing.
    EXPECT_GT(references, 30) << "the trucks, their wheels, trailers, the driver and the props";
}

TEST(ShippedLooks, TheLooksFileReadsWithFourSkiesAndRefusesBadEntriesWithTheirLine) {
    const Looks looks = readLooks((gameAssets() / "materials.json").string());
    for (const char* sky : {"sky_sunny", "sky_snow", "sky_rain", "sky_night"}) EXPECT_TRUE(looks.skies.count(sky)) << sky;
    EXPECT_TRUE(looks.sky("sky_night").stars);
    EXPECT_GT(looks.surface("grass_snow").color.y, looks.surface("grass").color.y) << "snow is lighter than grass";
    EXPECT_EQ(looks.particle("Rain").kind, ParticleKind::Rain);
    // An unknown material is not an error: it gets a colour worked out from its name.
    EXPECT_EQ(looks.surface("no-such-material").color, colorForName("no-such-material"));

    const fs::path bad = fs::path(::testing::TempDir()) / ("haulage-looks-" + std::to_string(::getpid()) + ".json");
    // Each error names the line where the faulty entry stands. In the first case fogEnd is on the
    // third line, but the sky begins on the second, so the message says 2.
    const std::pair<const char*, const char*> cases[] = {
        {"{ \"skies\": {\n  \"sky_dusk\": { \"fogStart\": 100,\n    \"fogEnd\": 50 } } }", ":2: a sky's fogEnd must lie beyond its fogStart"},
        {"{ \"materials\": {\n  \"grass\": { \"colour\": \"#00ff00\" } } }", ":2: unknown key \"colour\" in a material"},
        {"{ \"particles\": {\n  \"Rain\": { \"kind\": \"hail\" } } }", ":2: \"kind\" must be burst, rain, snow or smoke, got \"hail\""},
    };
    for (const auto& [text, error] : cases) {
        // Opening the stream truncates the file, so one path serves every case in turn.
        std::ofstream(bad) << text;
        try {
            readLooks(bad.string());
            // Reached only if readLooks did not throw; without it, a bad file that was accepted
            // would pass unnoticed.
            ADD_FAILURE() << "a bad looks file was taken: " << text;
        } catch (const ContentError& e) {
            // Compares the whole message, path included, so any change to the wording has to be
            // made here too.
            EXPECT_EQ(std::string(e.what()), bad.string() + error);
        }
    }
    fs::remove(bad);
}

}  // namespace
}  // namespace haulage::testing
