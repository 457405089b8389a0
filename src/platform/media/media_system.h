#pragma once
// The media model: sound, animation and what is drawn, kept as state. One per runtime.
//
// Nothing here makes a sound or draws a pixel: a headless run keeps all of it as state that
// tests and the automation console can read, and the desktop build plays and draws from it.
// The system owns the libraries of audio clips, animation clips and animator controllers, the
// listener volume and the scene's render settings, and at frame step 7 it advances every live
// animation player, animator, particle system and audio source, in that order of kinds and,
// within a kind, in the order they became live.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/core/frame_system.h"
#include "platform/media/animation_clip.h"
#include "platform/media/animator_controller.h"

namespace haulage {

class RuntimeCore;
class AnimationPlayer;
class Animator;
class AudioSource;
class Camera;
class ParticleSystem;

struct AudioClip {
    std::string name;
    float length = 0;        ///< seconds
    std::string definedAt;   ///< "file:line" of the content that listed it, when it came from one
};

/// How the scene is lit and what is behind it.
struct RenderSettings {
    std::string skyMaterial;        ///< the sky's material name; empty: a plain background
    int environmentRefreshes = 0;   ///< how often the environment lighting has been rebuilt
    std::filesystem::path assetsRoot;  ///< where models, textures and materials.json are read from
};

class MediaSystem final : public FrameSystem {
public:
    explicit MediaSystem(RuntimeCore& runtime);
    MediaSystem(const MediaSystem&) = delete;
    MediaSystem& operator=(const MediaSystem&) = delete;

    RuntimeCore& runtime() const { return runtime_; }

    // ---- audio clips ----------------------------------------------------------------------
    /// Adds a clip, or changes the length of the one of that name. A length that is negative or
    /// not a number is taken as 0, with a warning.
    void addClip(const std::string& name, float seconds, std::string definedAt = {});
    /// The clip of that name, or null.
    const AudioClip* findClip(std::string_view name) const;
    /// The folder the clips' sound files are in (set by the media library's loader).
    const std::filesystem::path& audioFolder() const { return audioFolder_; }
    void setAudioFolder(std::filesystem::path folder) { audioFolder_ = std::move(folder); }
    /// Every clip, by name.
    const std::map<std::string, AudioClip, std::less<>>& clips() const { return clips_; }
    /// The named clip's length; an unknown name gives 0 and a warning (once per name).
    float clipLength(std::string_view name);

    // ---- animation clips and animator controllers ------------------------------------------
    /// Adds a clip, replacing one of the same name. Returns what is wrong with it (then it is
    /// not added and the error is logged), or "" when it was added.
    std::string addAnimationClip(AnimationClip clip);
    /// The clip of that name (its events sorted by time), or null.
    const AnimationClip* findAnimationClip(std::string_view name) const;
    /// Adds a controller, replacing one of the same name. Returns what is wrong with it (then it
    /// is not added and the error is logged), or "" when it was added.
    std::string addController(AnimatorController controller);
    /// The controller of that name, or null.
    const AnimatorController* findController(std::string_view name) const;

    // ---- listener and render settings ------------------------------------------------------
    /// The volume everything is heard at, 0 to 1.
    float listenerVolume() const { return listenerVolume_; }
    /// Sets the listener volume, clamped to 0-1 (a NaN counts as 0).
    void setListenerVolume(float volume);
    const RenderSettings& renderSettings() const { return renderSettings_; }
    /// Sets the sky's material by name.
    void setSkyMaterial(std::string material) { renderSettings_.skyMaterial = std::move(material); }
    /// Rebuilds the environment lighting from the sky (counted; the desktop build redoes it).
    void refreshEnvironmentLighting() { ++renderSettings_.environmentRefreshes; }
    /// The assets directory the window reads models, textures and materials from.
    void setAssetsRoot(std::filesystem::path root) { renderSettings_.assetsRoot = std::move(root); }

    // ---- live components -------------------------------------------------------------------
    /// The enabled camera on an active object with the highest priority (among equals, the one
    /// that became live first) that draws to the screen, or null.
    Camera* currentCamera() const;
    /// Live components of one kind, in the order they became live.
    template <class T>
    const std::vector<T*>& live() const { return std::get<std::vector<T*>>(rosters_); }
    /// A component joins when its object becomes active in the hierarchy and leaves when it stops
    /// being so (or is deleted); the components do this themselves.
    template <class T>
    void enlist(T& component) { std::get<std::vector<T*>>(rosters_).push_back(&component); }
    template <class T>
    void dismiss(T& component) { std::erase(std::get<std::vector<T*>>(rosters_), &component); }

    /// Frame step 7: advances every live animation player, animator, particle system and audio
    /// source (each reads the clocks itself, so a playback started earlier in this frame stays
    /// at its start until the next frame).
    void animate(double frameSeconds) override;

    /// Logs `text` as a warning the first time `key` is given.
    void warnOnce(const std::string& key, std::string_view text);

private:
    RuntimeCore& runtime_;
    std::map<std::string, AudioClip, std::less<>> clips_;
    std::filesystem::path audioFolder_;
    std::map<std::string, AnimationClip, std::less<>> animationClips_;
    std::map<std::string, AnimatorController, std::less<>> controllers_;
    float listenerVolume_ = 1;
    RenderSettings renderSettings_;
    std::tuple<std::vector<AnimationPlayer*>, std::vector<Animator*>, std::vector<ParticleSystem*>,
               std::vector<AudioSource*>, std::vector<Camera*>>
        rosters_;
    std::set<std::string, std::less<>> warned_;
};

namespace detail {

/// Run-time state of a component that a copy does not inherit: instantiation copies what a
/// scene describes, and the copy starts with this state fresh.
template <class T>
struct Fresh {
    T value{};
    Fresh() = default;
    Fresh(const Fresh&) {}
    Fresh& operator=(const Fresh&) { return *this; }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
};

/// A component's membership of the media system's live list of its kind.
template <class T>
class MediaLink {
public:
    MediaLink() = default;
    MediaLink(const MediaLink&) {}
    MediaLink& operator=(const MediaLink&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment): a link is never copied

    void join(T& self, MediaSystem& media) {
        if (media_) return;
        media_ = &media;
        media.enlist(self);
    }
    void leave(T& self) {
        if (!media_) return;
        media_->dismiss(self);
        media_ = nullptr;
    }
    bool joined() const { return media_ != nullptr; }

private:
    MediaSystem* media_ = nullptr;
};

/// Slack for comparing clock sums with lengths, so that frames adding up to a length end it.
inline constexpr double kTimeSlack = 1e-9;

}  // namespace detail

}  // namespace haulage
