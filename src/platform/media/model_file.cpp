/*
 * Checks a model reference from the cheapest test to the dearest: the path's form, the file's
 * presence, then its parsed contents. Parse results are kept for the whole process, keyed by path,
 * so renderers sharing a file can share one parse.
 */
#include "platform/media/model_file.h"

#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include <tiny_gltf.h>

namespace haulage {

namespace {

struct Checked {
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    std::string problem;          ///< why the file is refused, or ""
    std::set<std::string> nodes;  ///< its node names
};

/// The file as read last time, read again when it changed.
const Checked& checked(const std::filesystem::path& file) {
    static std::mutex guard;
    static std::map<std::string, Checked> seen;
    std::lock_guard lock(guard);
    // With an error_code these calls do not throw; for a file that has just vanished they return
    // error values, and the load below fails and says so.
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(file, ec);
    const auto size = std::filesystem::file_size(file, ec);
    Checked& c = seen[file.string()];
    // An entry just made by the lookup above has neither names nor a problem, so it is not
    // mistaken for a result.
    if (!c.nodes.empty() || !c.problem.empty())
        if (c.written == written && c.size == size) return c;
    // Drops the old problem and names, so a repaired file is not refused for its former fault.
    c = Checked{written, size, {}, {}};
    tinygltf::TinyGLTF reader;
    tinygltf::Model model;
    std::string error, warning;
    const bool binary = file.extension() == ".glb";
    const bool ok = binary ? reader.LoadBinaryFromFile(&model, &error, &warning, file.string())
                           : reader.LoadASCIIFromFile(&model, &error, &warning, file.string());
    if (!ok) {
        c.problem = "is not a readable glTF 2.0 file" + (error.empty() ? std::string() : ": " + error);
        while (!c.problem.empty() && (c.problem.back() == '\n' || c.problem.back() == ' ')) c.problem.pop_back();
        return c;
    }
    if (model.meshes.empty()) c.problem = "has no meshes";
    // Unnamed nodes add an empty name, which does no harm: an empty `node` is never looked up.
    for (const tinygltf::Node& n : model.nodes) c.nodes.insert(n.name);
    return c;
}

}  // namespace

std::string modelProblem(const std::filesystem::path& assetsRoot, const std::string& model, const std::string& node) {
    if (model.empty()) return node.empty() ? "" : "node " + node + " is given without a model";
    const std::filesystem::path file = assetsRoot / model;
    // The comparison is case-sensitive, so "truck.GLB" is refused.
    if (file.extension() != ".glb" && file.extension() != ".gltf")
        return "model " + model + " must be a glTF file (.glb or .gltf)";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return "model " + model + " does not exist";
    const Checked& c = checked(file);
    if (!c.problem.empty()) return "model " + model + " " + c.problem;
    if (!node.empty() && !c.nodes.count(node)) return "model " + model + " has no node named " + node;
    return "";
}

}  // namespace haulage
