#pragma once
// The sounds of moving things that have no audio source of their own: each truck's engine
// (pitched by its revolutions, louder and rougher under throttle, dipping at each gear change),
// its starter and its stopping, the air brakes sighing when it comes to a halt, tyres squealing
// when it corners hard, slides sideways or the handbrake locks them, the reversing alarm,
// knocks by how hard it hit something, the horn of the player's truck (key H), and the trailer
// coupling's clunk; and the footsteps of anyone walking or running on a character mover, with a thud on landing.
//
// It reads the vehicle controllers and character movers every frame and never changes them.

#include <map>
#include <memory>
#include <string_view>

#include "platform/audio/mixer.h"
#include "platform/audio/scene_audio.h"

namespace haulage {

class Runtime;
class CharacterMover;
class VehicleController;

class WorldSounds {
public:
    /// The engine loops are recorded at this many revolutions per minute.
    static constexpr float kEngineLoopRpm = 1000;

    WorldSounds(Mixer& mixer, std::shared_ptr<const SoundBank> bank) : mixer_(mixer), bank_(std::move(bank)) {}
    ~WorldSounds();
    WorldSounds(const WorldSounds&) = delete;
    WorldSounds& operator=(const WorldSounds&) = delete;

    /// `paused`: the game time stands still; every world sound holds.
    void update(Runtime& runtime, const Listener& listener, bool paused, float seconds);
    /// Stops every sound and forgets every truck and walker.
    void clear();

private:
    struct Loop {
        Mixer::VoiceId id = 0;
    };
    struct Truck {
        Loop idle, load, squeal, reverse, horn;
        bool running = false, starting = false, hitched = false, seen = false, known = false;
        Vec3 velocity{0}, position{0};
        float throttle = 0;        ///< smoothed drive, 0 to 1
        float fastestSinceHalt = 0;  ///< km/h
        float sinceImpact = 10;    ///< seconds
    };
    struct Walker {
        Vec3 position{0};
        float stride = 0;          ///< metres walked since the last step
        float airborne = 0;        ///< seconds off the ground
        float fallSpeed = 0;       ///< fastest downward speed while off the ground
        bool grounded = true, seen = false, known = false;
        unsigned steps = 0;
    };

    void truck(VehicleController& c, Truck& t, Runtime& runtime, const Listener& listener, bool paused, float dt);
    void walker(CharacterMover& m, Walker& w, const Listener& listener, bool paused, float dt);
    /// Keeps a looping voice playing at these settings, starting it if needed; a volume of 0 stops it.
    void loop(Loop& l, std::string_view clip, VoiceSettings settings);
    void stop(Loop& l);
    void oneShot(std::string_view clip, const Placement& at, float volume, float pitch = 1);
    void stopTruck(Truck& t);

    Mixer& mixer_;
    std::shared_ptr<const SoundBank> bank_;
    std::map<const VehicleController*, Truck> trucks_;
    std::map<const CharacterMover*, Walker> walkers_;
};

}  // namespace haulage
