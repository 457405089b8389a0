/*
 * Keeps the table of scene sources and carries out scene changes. load and loadInBackground only
 * record a request, and each replaces an earlier one of either kind; applyPending acts on it
 * later, and loadNow swaps the world's contents.
 */
#include "platform/scene/scenes.h"

#include <algorithm>

#include "platform/core/runtime_core.h"
#include "platform/input/input.h"
#include "platform/store/settings_store.h"

namespace haulage {

Object& SceneBuilder::root(std::string name) { return world_.createStaged(std::move(name)); }

Object& SceneBuilder::child(Object& parent, std::string name) {
    return world_.create(std::move(name), &parent.transform());
}

void Scenes::add(int buildIndex, std::unique_ptr<SceneSource> source) { sources_[buildIndex] = std::move(source); }

void Scenes::load(int buildIndex) {
    if (!has(buildIndex)) {
        runtime_.log().errorf("Scene load refused: no scene has build index {}", buildIndex);
        return;
    }
    if (background_) {
        background_->cancelled_ = true;
        background_.reset();
    }
    pending_ = buildIndex;
}

std::shared_ptr<LoadOperation> Scenes::loadInBackground(int buildIndex) {
    auto op = std::make_shared<LoadOperation>();
    op->buildIndex_ = buildIndex;
    op->startedAt_ = runtime_.time().realClock();
    if (!has(buildIndex)) {
        runtime_.log().errorf("Scene load refused: no scene has build index {}", buildIndex);
        op->cancelled_ = true;
        return op;
    }
    if (background_) background_->cancelled_ = true;
    // Drops a direct load still waiting, so that the newest request wins.
    pending_ = -1;
    background_ = op;
    return op;
}

void Scenes::reload() {
    if (current_ >= 0) load(current_);
}

void Scenes::applyPending() {
    if (background_) {
        LoadOperation& op = *background_;
        const double elapsed = runtime_.time().realClock() - op.startedAt_;
        // A load time of zero or less counts as finished, which also avoids dividing by zero. With
        // 0.5 seconds set and 0.25 elapsed, the fraction is 0.5 and progress reads 0.45.
        const double fraction = backgroundLoadTime_ <= 0 ? 1.0 : std::min(1.0, elapsed / backgroundLoadTime_);
        op.progress_ = static_cast<float>(0.9 * fraction);
        if (fraction >= 1.0 && op.allowActivation_) {
            // Empties background_ before the build, so a background load requested during it is
            // not lost, while the local pointer keeps this operation alive.
            auto done = std::move(background_);
            loadNow(done->buildIndex_);
            done->progress_ = 1.0f;
            done->done_ = true;
        }
    }
    if (pending_ >= 0) {
        const int index = pending_;
        // Cleared before loading, so that a load() called while the new scene starts stays pending
        // for the next call.
        pending_ = -1;
        loadNow(index);
    }
}

void Scenes::loadNow(int buildIndex) {
    auto it = sources_.find(buildIndex);
    if (it == sources_.end()) {
        runtime_.log().errorf("Scene load refused: no scene has build index {}", buildIndex);
        return;
    }
    World& world = runtime_.world();
    world.unloadScene();
    runtime_.system<Input>().setCursorLocked(false);  // a new scene starts with the cursor free
    // Everything the old scene stored, up to its last "when disabled", is made durable first.
    if (SettingsStore* store = runtime_.store()) store->sync();
    current_ = buildIndex;
    currentName_ = it->second->name();
    SceneBuilder builder(world);
    try {
        it->second->build(builder);
    } catch (const std::exception& e) {
        // Content is checked before the game starts; this only catches a file changed since.
        world.discardStaged();
        runtime_.log().errorf("Scene {} could not be loaded: {}", buildIndex, e.what());
        return;
    }
    world.activateStaged();
    // Reached only when the build did not throw, so failed loads are left out of loadsCompleted().
    history_.push_back(buildIndex);
}

}  // namespace haulage
