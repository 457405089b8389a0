#pragma once
// Scenes by build index: loading at once or in the background with activation held back,
// reloading, and the table of sources that build each scene's objects.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace haulage {

class RuntimeCore;
class World;
class Object;

/// Builds a scene's objects. Everything made through it is held out of play until the whole
/// scene is built; then the roots are activated in order.
class SceneBuilder {
public:
    explicit SceneBuilder(World& world) : world_(world) {}
    /// A new root object of the scene.
    Object& root(std::string name);
    /// A new child, last under `parent`.
    Object& child(Object& parent, std::string name);
    World& world() const { return world_; }

private:
    World& world_;
};

/// Where a build index's objects come from: code (CodeScene) or a scene file.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual const std::string& name() const = 0;
    virtual void build(SceneBuilder& builder) = 0;
};

class CodeScene final : public SceneSource {
public:
    CodeScene(std::string name, std::function<void(SceneBuilder&)> build)
        : name_(std::move(name)), build_(std::move(build)) {}
    const std::string& name() const override { return name_; }
    void build(SceneBuilder& builder) override { build_(builder); }

private:
    std::string name_;
    std::function<void(SceneBuilder&)> build_;
};

/// A background load. Progress runs from 0 to 0.9 while loading; the scene replaces the
/// current one at the first frame boundary after loading has finished and activation is
/// allowed; then progress reads 1 and isDone() true.
class LoadOperation {
public:
    int buildIndex() const { return buildIndex_; }
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowActivation() const { return allowActivation_; }
    void setAllowActivation(bool allow) { allowActivation_ = allow; }

private:
    friend class Scenes;
    int buildIndex_ = -1;
    double startedAt_ = 0;  // real clock
    float progress_ = 0;
    bool allowActivation_ = false;
    bool done_ = false;
    bool cancelled_ = false;
};

class Scenes {
public:
    explicit Scenes(RuntimeCore& runtime) : runtime_(runtime) {}

    void add(int buildIndex, std::unique_ptr<SceneSource> source);
    bool has(int buildIndex) const { return sources_.count(buildIndex) != 0; }
    std::size_t sceneCount() const { return sources_.size(); }

    /// Loads a scene at the start of the next frame. An unknown index is logged and ignored.
    void load(int buildIndex);
    /// Loads in the background with activation held until the operation allows it.
    std::shared_ptr<LoadOperation> loadInBackground(int buildIndex);
    /// Loads the current build index again.
    void reload();

    /// Build index of the loaded scene; -1 before the first load.
    int current() const { return current_; }
    const std::string& currentName() const { return currentName_; }
    /// Scene loads that have taken effect since the start of the run.
    std::uint64_t loadsCompleted() const { return history_.size(); }
    /// Build index of every load that has taken effect, oldest first.
    const std::vector<int>& loadHistory() const { return history_; }

    /// Real seconds a background load takes before it can be activated.
    void setBackgroundLoadTime(double seconds) { backgroundLoadTime_ = seconds; }
    double backgroundLoadTime() const { return backgroundLoadTime_; }

    /// Frame step 2: applies a load requested earlier, if one is due.
    void applyPending();
    /// Builds `buildIndex` into the world now (old scene destroyed first).
    void loadNow(int buildIndex);

private:
    RuntimeCore& runtime_;
    std::map<int, std::unique_ptr<SceneSource>> sources_;
    int pending_ = -1;
    std::shared_ptr<LoadOperation> background_;
    int current_ = -1;
    std::string currentName_;
    std::vector<int> history_;
    double backgroundLoadTime_ = 0.5;
};

}  // namespace haulage
