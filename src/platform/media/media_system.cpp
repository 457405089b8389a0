/*
 * Keeps the named clips and controllers, picks the camera that draws to the screen and advances
 * the live components each frame. Input is checked or corrected on the way in. Library entries are
 * assigned over but not erased, so a pointer from a find function stays valid and shows the newest
 * content.
 */
#include "platform/media/media_system.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/runtime_core.h"
#include "platform/media/animation_player.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/particle_system.h"

namespace haulage {

MediaSystem::MediaSystem(RuntimeCore& runtime) : runtime_(runtime) {}

void MediaSystem::addClip(const std::string& name, float seconds, std::string definedAt) {
    // A NaN compares false with everything, so `seconds < 0` alone would let it through; an
    // infinite length becomes 0 too.
    if (!std::isfinite(seconds) || seconds < 0) {
        runtime_.log().warningf("audio clip \"{}\": length {} is not a number of seconds >= 0; taken as 0", name, seconds);
        seconds = 0;
    }
    AudioClip& clip = clips_[name];
    clip.name = name;
    clip.length = seconds;
    clip.definedAt = std::move(definedAt);
}

const AudioClip* MediaSystem::findClip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

float MediaSystem::clipLength(std::string_view name) {
    if (const AudioClip* clip = findClip(name)) return clip->length;
    // The prefix keeps this key apart from warnings of other kinds that share `warned_`.
    warnOnce(fmt::format("audio clip:{}", name), fmt::format("no audio clip named \"{}\"; it plays as silence of no length", name));
    return 0;
}

std::string MediaSystem::addAnimationClip(AnimationClip clip) {
    if (auto err = clip.validate(); !err.empty()) {
        runtime_.log().error("animation clip refused: " + err);
        return err;
    }
    // Stable, so events with the same time keep the order they were given in.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    const std::string name = clip.name;
    // Assigned in place, so a pointer from findAnimationClip stays good.
    animationClips_[name] = std::move(clip);
    return {};
}

const AnimationClip* MediaSystem::findAnimationClip(std::string_view name) const {
    auto it = animationClips_.find(name);
    return it == animationClips_.end() ? nullptr : &it->second;
}

std::string MediaSystem::addController(AnimatorController controller) {
    if (auto err = controller.validate(); !err.empty()) {
        runtime_.log().error("animator controller refused: " + err);
        return err;
    }
    const std::string name = controller.name;
    // Replacing a controller changes the entry in place: whoever holds a pointer from
    // findController sees the new one.
    controllers_[name] = std::move(controller);
    return {};
}

const AnimatorController* MediaSystem::findController(std::string_view name) const {
    auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : &it->second;
}

void MediaSystem::setListenerVolume(float volume) {
    // NaN is tested first because std::clamp would hand it back unchanged.
    listenerVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

Camera* MediaSystem::currentCamera() const {
    Camera* best = nullptr;
    // The strict comparison keeps the earlier camera on a tie: priorities 0, 5, 5 give the second.
    for (Camera* c : live<Camera>())
        if (c->enabled && c->targetTexture.empty() && (!best || c->priority > best->priority)) best = c;
    return best;
}

namespace {
/// Advances every member of one live list. The list is copied first: an animation event may
/// activate, deactivate or destroy things while the walk goes on. A component that has left
/// the list meanwhile does nothing when advanced; one that joined waits for the next frame.
template <class T>
void advanceAll(const std::vector<T*>& roster) {
    const std::vector<Handle<T>> members(roster.begin(), roster.end());
    for (const Handle<T>& h : members)
        if (T* c = h.get()) c->advance();
}
}  // namespace

void MediaSystem::animate(double /*frameSeconds*/) {
    // Each roster is copied only when its turn comes, so an animator activated during the
    // animation player pass is still advanced in this frame.
    advanceAll(live<AnimationPlayer>());
    advanceAll(live<Animator>());
    advanceAll(live<ParticleSystem>());
    advanceAll(live<AudioSource>());
}

void MediaSystem::warnOnce(const std::string& key, std::string_view text) {
    // insert reports true only for a new key, and keys are never removed, so a repeat stays silent
    // for the system's whole life.
    if (warned_.insert(key).second) runtime_.log().warning(text);
}

}  // namespace haulage
