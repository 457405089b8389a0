// Sound rendered into buffers, no device: the mixer's voices, the game's clips against the
// lengths the media model lists, and what the runtime sounds like through SceneAudio (the
// listener volume, the music setting, distance and side, the pause, the truck's engine).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/audio/mixer.h"
#include "platform/audio/scene_audio.h"
#include "platform/audio/sound_clip.h"
#include "platform/automation/session.h"
#include "platform/input/input.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/media_system.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/colliders.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/content.h"
#include "platform/scene/media_library.h"
#include "platform/ui/button.h"
#include "platform/vehicle/trailer_link.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "test_paths.h"

namespace haulage {
namespace {

// The mixer under test always gives this output rate, and the helpers here turn seconds into
// frames with it. Tones are made at 22050 by default, half as many samples a second, so playing
// one also exercises the change of rate.
constexpr int kRate = 44100;

struct Rendered {
    std::vector<float> frames;  // interleaved left, right
    std::size_t count() const { return frames.size() / 2; }
    // Root mean square of one channel, 0 being left and 1 right. A steady sine of peak 0.5 gives
    // about 0.354, whatever its length. A buffer with no frames gives 0 rather than a division by
    // zero.
    double rms(int channel) const {
        double sum = 0;
        for (std::size_t i = 0; i < count(); ++i) sum += double(frames[2 * i + channel]) * frames[2 * i + channel];
        return count() ? std::sqrt(sum / double(count())) : 0;
    }
    // The louder side stands for the whole, so a sound panned hard to one side is not averaged
    // down, and a result of 0 means that both channels are silent in every frame.
    double rms() const { return std::max(rms(0), rms(1)); }
    /// Sign changes of the left channel per second.
    double crossingsPerSecond() const {
        // A sine changes sign twice a cycle, so 440 Hz comes out near 880 and the ratio of two
        // results is the ratio of their pitches. The left channel has to carry the sound, and
        // there must be at least one frame because the count is the divisor.
        std::size_t n = 0;
        for (std::size_t i = 1; i < count(); ++i) n += (frames[2 * i] < 0) != (frames[2 * i - 2] < 0);
        return double(n) * kRate / double(count());
    }
};

// Each call moves the mixer's voices on by the time rendered, so the tests also call it and drop
// the result just to let time pass. Half a second is 22050 frames: 43 blocks of 512 and a last one
// of 34, which the min keeps inside the buffer.
Rendered render(Mixer& mixer, double seconds) {
    Rendered r;
    r.frames.resize(static_cast<std::size_t>(seconds * kRate) * 2);
    // In blocks, as a device pulls it.
    for (std::size_t at = 0; at < r.count(); at += 512) mixer.render(r.frames.data() + 2 * at, std::min<std::size_t>(512, r.count() - at));
    return r;
}

// A sine with its peak at 16000, a little under half of the 16-bit range. The length is cut down
// to whole samples: 0.25 s at 22050 is 5512 samples, which is why lengths are compared with a
// tolerance.
std::shared_ptr<SoundClip> tone(double seconds, double hz = 440, int rate = 22050) {
    auto clip = std::make_shared<SoundClip>();
    clip->name = "tone";
    clip->rate = rate;
    clip->samples.resize(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = static_cast<std::int16_t>(16000 * std::sin(2 * 3.14159265 * hz * double(i) / rate));
    return clip;
}

/// The first and last frames above a whisper.
std::pair<std::size_t, std::size_t> soundingSpan(const Rendered& r) {
    // Only the left channel is looked at. With nothing above the threshold, first stays at the
    // frame count and last at 0, so a silent render gives a span that runs backwards.
    std::size_t first = r.count(), last = 0;
    for (std::size_t i = 0; i < r.count(); ++i)
        if (std::fabs(r.frames[2 * i]) > 1e-3f) {
            first = std::min(first, i);
            last = i;
        }
    return {first, last};
}

// ---- the mixer on its own ------------------------------------------------------------------------

TEST(Mixer, AClipPlaysForItsLengthAtAnyOutputRateAndLoopsWhenAsked) {
    Mixer mixer(kRate);
    mixer.play(tone(0.25), {});
    const Rendered once = render(mixer, 0.5);
    const auto [first, last] = soundingSpan(once);
    // The sine begins at zero, so the very first frame is below the threshold even when the clip
    // starts at once; a few frames are allowed for that.
    EXPECT_LT(first, 10u);
    EXPECT_NEAR(double(last) / kRate, 0.25, 0.002);
    EXPECT_EQ(mixer.voiceCount(), 0u) << "an ended voice is removed";

    VoiceSettings looping;
    looping.loop = true;
    const Mixer::VoiceId id = mixer.play(tone(0.25), looping);
    const Rendered loop = render(mixer, 0.6);
    EXPECT_GT(soundingSpan(loop).second, loop.count() - 10);
    // 0.6 s of a 0.25 s clip is two whole passes, 0.5 s, and 0.1 s into the third. The position is
    // therefore counted within the clip and starts again with each pass.
    EXPECT_NEAR(mixer.position(id), 0.1, 0.002);
    mixer.stop(id);
    render(mixer, 0.01);
    EXPECT_FALSE(mixer.playing(id)) << "a stopped voice fades out and ends";
}

TEST(Mixer, PitchVolumePanAndMasterShapeTheMix) {
    Mixer mixer(kRate);
    // Two seconds is enough to last through the whole test: 0.5 s at pitch 1, then 0.51 s at pitch
    // 2 using up about 1.02 s of the clip, then 0.32 s more, about 1.84 s in all. The silence at
    // the end thus comes from the master volume, not from the clip running out.
    const Mixer::VoiceId id = mixer.play(tone(2), {});
    const Rendered plain = render(mixer, 0.5);
    // The values go by position: volume 0.5, pitch 2 and pan 0 come first, and the last flag is
    // the pause that the next test sets.
    mixer.set(id, {0.5f, 2.0f, 0, false, false});
    render(mixer, 0.01);  // past the ramp
    const Rendered changed = render(mixer, 0.5);
    EXPECT_NEAR(changed.crossingsPerSecond() / plain.crossingsPerSecond(), 2.0, 0.05) << "pitch 2 is an octave up";
    EXPECT_NEAR(changed.rms() / plain.rms(), 0.5, 0.02);

    mixer.set(id, {1, 1, -1, false, false});
    render(mixer, 0.01);
    const Rendered left = render(mixer, 0.2);
    EXPECT_GT(left.rms(0), 0.1);
    EXPECT_LT(left.rms(1), 1e-4);

    mixer.setMasterVolume(0);
    render(mixer, 0.01);
    // Compared with exactly 0, not with a small limit: once the ramp is over, a master volume of
    // zero must leave no residue in any sample.
    EXPECT_EQ(render(mixer, 0.1).rms(), 0);
}

TEST(Mixer, APausedVoiceHoldsItsPlaceAndGoesOnFromThere) {
    Mixer mixer(kRate);
    const Mixer::VoiceId id = mixer.play(tone(1), {});
    render(mixer, 0.3);
    mixer.set(id, {1, 1, 0, false, true});
    render(mixer, 0.01);
    // Read after the short render, because the clip may still move on while the pause ramps down.
    // From here the place must not change at all.
    const double heldAt = mixer.position(id);
    // Twice the length of the clip. A voice that was only muted and kept running would have ended
    // by now, and the checks on its position and on playing would fail.
    EXPECT_EQ(render(mixer, 2).rms(), 0);
    EXPECT_NEAR(mixer.position(id), heldAt, 1e-9);
    EXPECT_TRUE(mixer.playing(id));
    mixer.set(id, {1, 1, 0, false, false});
    render(mixer, 0.5);
    EXPECT_TRUE(mixer.playing(id)) << "0.8 s played of a 1 s clip";
    render(mixer, 0.3);
    EXPECT_FALSE(mixer.playing(id));
}

TEST(Mixer, RefusesEmptyClipsAndMoreVoicesThanItHas) {
    Mixer mixer(kRate);
    // An id of 0 means the mixer took no voice. Refusals come back this way for a null clip, for a
    // clip without samples and, below, when all the voices are taken.
    EXPECT_EQ(mixer.play(nullptr, {}), 0u);
    EXPECT_EQ(mixer.play(std::make_shared<SoundClip>(), {}), 0u);
    auto clip = tone(1);
    for (std::size_t i = 0; i < Mixer::kMaxVoices; ++i) EXPECT_NE(mixer.play(clip, {}), 0u);
    EXPECT_EQ(mixer.play(clip, {}), 0u);
    // Many voices at full volume stay within -1..1.
    const Rendered loud = render(mixer, 0.1);
    // An ASSERT, so that the first sample out of range ends the test instead of thousands of them
    // each adding a failure.
    for (float s : loud.frames) ASSERT_LE(std::fabs(s), 1.0f);
}

// ---- the game's clips ------------------------------------------------------------------------------

TEST(GameClips, EveryListedClipDecodesToTheLengthTheMediaModelReports) {
    // Each asset folder gets its own runtime and bank, so a clip missing from one folder cannot be
    // made up for by the other.
    for (const auto& root : {testing::gameAssets(), testing::scenarioAssets()}) {
        Runtime rt{testing::quietRuntime()};
        loadMediaLibrary(root, rt.media());
        SoundBank bank;
        // The load hands back its faults as text, and an empty string means that there were none.
        EXPECT_EQ(bank.load(rt.media()), "") << root;
        for (const auto& [name, clip] : rt.media().clips()) {
            auto sound = bank.find(name);
            ASSERT_NE(sound, nullptr) << name;
            // The two lengths come from different places, one from the decoded samples and the
            // other from the media library's entry. A millisecond is about 44 samples at 44100,
            // which leaves room for rounding but not for a clip that was replaced by another of a
            // different length.
            EXPECT_NEAR(sound->seconds(), clip.length, 0.001) << name << " (" << clip.definedAt << ")";
        }
    }
}

TEST(GameClips, LoopsJoinWithoutAJump) {
    Runtime rt{testing::quietRuntime()};
    loadMediaLibrary(testing::gameAssets(), rt.media());
    SoundBank bank;
    bank.load(rt.media());
    for (const char* name : {"menu-song", "level-song", "cargo-song", "oil-song", "engine-idle", "engine-load", "tyre-squeal", "horn",
                             "reverse-beep"}) {
        auto clip = bank.find(name);
        ASSERT_NE(clip, nullptr) << name;
        // On looping, the last sample is followed by the first, so that step must be no larger
        // than the largest step between neighbours inside the clip. With inner steps of up to 900,
        // a clip ending on 200 and starting on -300 passes, its seam being 500; one ending on 1000
        // and starting on -300 would click.
        const auto& s = clip->samples;
        int largest = 0;
        for (std::size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largest) << name << ": the seam jumps further than any step inside";
    }
}

// ---- what the runtime sounds like ----------------------------------------------------------------

/// A runtime with the game's clips and a mixer listening to it.
struct Heard : game::testing::GameWorld {
    // The members are destroyed in reverse order, so the SceneAudio goes before the mixer and the
    // bank it was built on, and before the runtime in the base that it listens to.
    std::shared_ptr<SoundBank> bank = std::make_shared<SoundBank>();
    Mixer mixer{kRate};
    std::unique_ptr<SceneAudio> audio;

    explicit Heard(const std::filesystem::path& assets = testing::gameAssets()) {
        // The media library has to be loaded into the runtime first, since the bank takes its list
        // of clips from there.
        loadMediaLibrary(assets, rt.media());
        bank->load(rt.media());
        audio = std::make_unique<SceneAudio>(mixer, bank);
        audio->listenTo(&rt);
    }
    /// Runs a frame, brings the mix up to date and renders what follows it.
    Rendered hear(double seconds = 0.2) {
        // The order matters: the frame changes the scene, the update carries those changes to the
        // mixer, and only then is sound rendered. The runtime moves on by a single frame while the
        // mixer moves on by the whole time asked for, so the two clocks do not run together here
        // as they do in heardOver.
        rt.frame();
        audio->update();
        render(mixer, 0.01);  // past the ramps
        return render(mixer, seconds);
    }
    // Sources loop unless a test changes it, so that one is still sounding however many times
    // hear() is called. A spatial value of 0 takes no account of the position; 1 places the sound
    // fully in the world.
    AudioSource& source(const char* name, const char* clip, Vec3 at = Vec3(0), float spatial = 0) {
        Object& o = rt.world().create(name);
        o.transform().setPosition(at);
        auto& s = o.addComponent<AudioSource>();
        s.clip = clip;
        s.loop = true;
        s.spatialBlend = spatial;
        s.play();
        return s;
    }
    /// The clips heard at some time over `frames` frames, `each` run before every frame.
    std::set<std::string> heardOver(int frames, const std::function<void()>& each = [] {}) {
        std::set<std::string> heard;
        for (int i = 0; i < frames; ++i) {
            // Run before the frame, so that the input or driving it sets is what that same frame
            // acts on.
            each();
            rt.frame();
            audio->update();
            // The voices are listed after the update and before the render, so a sound short
            // enough to end within this frame's block is still noted. The render then moves the
            // mixer on by a sixtieth of a second, about 735 audio frames, to keep step with the
            // game.
            for (const std::string& clip : mixer.sounding()) heard.insert(clip);
            render(mixer, 1.0 / 60);
        }
        return heard;
    }
    void camera() {
        Object& o = rt.world().create("Camera");  // at the origin, looking along +z, right is +x
        o.addComponent<Camera>();
    }
    /// A camera and flat ground `size` metres across under it.
    void cameraOverGround(float size) {
        camera();
        Object& ground = rt.world().create("Ground");
        // The box is 1 m thick and centred at -0.5, which puts its upper face at y = 0.
        ground.transform().setPosition(Vec3(0, -0.5f, 0));
        ground.addComponent<BoxCollider>().size = Vec3(size, 1, size);
    }
};

TEST_F(Heard, ListenerVolumeZeroSilencesEverythingMusicIncluded) {
    source("Song", "menu-song");
    AudioSource& chime = source("Chime", "checkpoint-chime");
    chime.loop = false;
    ASSERT_GT(hear().rms(), 0.01);
    rt.media().setListenerVolume(0);
    // Asked for while the volume is zero, so a sound that starts in the silence must obey it just
    // as those already playing do.
    chime.playOneShot("win-fanfare");
    EXPECT_EQ(hear().rms(), 0);
    rt.media().setListenerVolume(1);
    EXPECT_GT(hear().rms(), 0.01);
}

TEST_F(Heard, AFarSourceIsQuieterAndOneOnTheLeftIsLouderOnTheLeft) {
    camera();
    AudioSource& engine = source("Engine", "engine-idle", Vec3(0, 0, 10), 1);
    const Rendered near = hear();
    engine.object().transform().setPosition(Vec3(0, 0, 80));
    const Rendered far = hear();
    EXPECT_LT(far.rms(), near.rms() * 0.25);
    EXPECT_NEAR(near.rms(0), near.rms(1), near.rms() * 0.01) << "straight ahead is heard on both sides alike";
    engine.object().transform().setPosition(Vec3(-10, 0, 2));
    const Rendered left = hear();
    EXPECT_GT(left.rms(0), 3 * left.rms(1));
    engine.object().transform().setPosition(Vec3(0, 0, 500));
    EXPECT_EQ(hear().rms(), 0) << "beyond its greatest distance";
    // The source stays 500 m away; only the blend changes, which shows that distance was what had
    // silenced it.
    engine.spatialBlend = 0;
    EXPECT_GT(hear().rms(), 0.01) << "a source not in the world is heard anywhere";
}

TEST_F(Heard, PauseHoldsWorldSoundsWhileMusicGoesOn) {
    camera();
    source("Engine", "engine-idle", Vec3(0, 0, 5), 1);
    AudioSource& song = source("Song", "menu-song");
    // Muting rather than stopping keeps the song going as a source, so the test can choose which
    // of the two sounds it measures without calling play() again.
    song.mute = true;
    ASSERT_GT(hear().rms(), 0.01);
    rt.time().setTimeScale(0);
    EXPECT_EQ(hear().rms(), 0) << "the game is paused: its sounds hold";
    song.mute = false;
    EXPECT_GT(hear().rms(), 0.01) << "music plays over the pause";
    song.mute = true;
    rt.time().setTimeScale(1);
    EXPECT_GT(hear().rms(), 0.01);
}

// ---- the music setting, on the game's own menu ------------------------------------------------------

struct HeardMenu : Heard {
    std::shared_ptr<Content> content = std::make_shared<Content>(testing::scenarioAssets());
    HeardMenu() : Heard(testing::scenarioAssets()) {
        Session::resetProcessState();
        content->addScenesTo(rt.scenes());
        SoundClip click;  // the window's own click, which the scenario's media do not list
        click.name = "ui-click";
        EXPECT_EQ(decodeSoundFile(testing::gameAssets() / "audio" / "ui-click.ogg", click), "");
        // SceneAudio was given this same bank by the base, so a clip added now can still be
        // played.
        bank->add(std::move(click));
    }
    void click(const std::string& path) {
        // An ASSERT in here leaves only this helper; the test that called it goes on and is marked
        // as failed.
        Transform* t = named("Settings").transform().find(path);
        ASSERT_NE(t, nullptr) << path;
        ASSERT_TRUE(t->object().getComponent<Button>()->click()) << path;
    }
};

TEST_F(HeardMenu, TheMusicSettingStopsAndStartsTheSong) {
    stored.set(game::key::sound, 1);
    stored.set(game::key::music, 1);
    rt.scenes().load(1);
    rt.frames(2);
    ASSERT_GT(hear().rms(), 0.01) << "the menu song plays";
    named("Settings").transform().find("Panel")->object().setActive(true);
    // The names show the present state, not the result of a press: pressing On turns the music
    // off, and pressing Off turns it back on.
    click("Panel/Music/On");
    // No runtime frame in between, so this looks at the mixer straight after the press, while the
    // click is still sounding. The exact list shows that the song has already gone.
    audio->update();
    EXPECT_EQ(mixer.sounding(), std::vector<std::string>{"ui-click"}) << "the press clicks; the song has stopped";
    render(mixer, 0.1);
    EXPECT_EQ(hear().rms(), 0);
    click("Panel/Music/Off");
    EXPECT_GT(hear().rms(), 0.01);
    EXPECT_EQ(mixer.sounding(), std::vector<std::string>{"menu-song"});
}

// ---- the truck ----------------------------------------------------------------------------------------

struct HeardTruck : Heard {
    Content content{testing::gameAssets()};
    VehicleController* truck = nullptr;
    HeardTruck() {
        // The ground has to be there before the truck, which is dropped from 1.3 m and settles on
        // it. It reaches 1000 m each way, so the long drives below do not run off its edge.
        cameraOverGround(2000);
        Object& m = rt.world().create("Vehicles");
        auto& manager = m.addComponent<VehicleSceneManager>();
        manager.vehicles.emplace_back(&content.prefab("prefabs/trucks/truck0.json", rt.world()));
        truck = manager.spawn(0, Vec3(0, 1.3f, 10), kIdentityRotation);
        rt.frames(30);  // settled on its wheels
    }
};

TEST_F(HeardTruck, DrivingSoundsFollowWhatTheTruckDoes) {
    ASSERT_NE(truck, nullptr);
    truck->setPlayerControlled(true);
    EXPECT_FALSE(heardOver(10).count("horn"));
    EXPECT_TRUE(heardOver(10, [&] { rt.input().setKey("H", true); }).count("horn"));
    rt.input().setKey("H", false);
    // These two frames are thrown away so that the horn fading out after the key is let go does
    // not count as heard in the check that follows.
    heardOver(2);
    EXPECT_FALSE(heardOver(10).count("horn")) << "the horn stops with the key";

    truck->killEngine();
    heardOver(60);
    // The engine is asked to start only when it is neither running nor starting, so the request is
    // not repeated over a start that is under way.
    EXPECT_TRUE(heardOver(90, [&] { if (!truck->engineStarting() && !truck->engineRunning) truck->startEngine(); }).count("engine-start"));

    // Away, then braking to a halt: the air brakes sigh; then reversing: the alarm.
    const auto away = heardOver(240, [&] { truck->setDriverInput(1, 0, false); });
    EXPECT_GT(truck->currentSpeedKmh, 15);
    EXPECT_TRUE(away.count("engine-load"));
    EXPECT_FALSE(away.count("reverse-beep"));
    EXPECT_FALSE(away.count("tyre-squeal")) << "straight ahead the tyres are quiet";
    const auto corner = heardOver(60, [&] { truck->setDriverInput(1, 1, false); });
    EXPECT_TRUE(corner.count("tyre-squeal")) << "cornering hard";
    // A second of straight driving lets the squeal from the corner die away, since otherwise it
    // could be taken for the handbrake's, and keeps up the speed the handbrake needs.
    heardOver(60, [&] { truck->setDriverInput(1, 0, false); });
    const auto handbrake = heardOver(30, [&] { truck->setDriverInput(0, 0, true); });
    EXPECT_TRUE(handbrake.count("tyre-squeal")) << "locked by the handbrake at speed";
    // The brake is let go below 0.5 km/h, because the same input of -1 held at a standstill sends
    // the truck backwards, as the reversing check below relies on. The ten seconds are run in full
    // even when the truck stops sooner.
    const auto halt = heardOver(600, [&] {
        truck->setDriverInput(std::fabs(truck->currentSpeedKmh) > 0.5f ? -1.0f : 0.0f, 0, false);
    });
    EXPECT_TRUE(halt.count("air-brake"));
    EXPECT_TRUE(heardOver(240, [&] { truck->setDriverInput(-1, 0, false); }).count("reverse-beep"));
    EXPECT_LT(truck->currentSpeedKmh, -1);
}

TEST_F(HeardTruck, HitchingATrailerClunks) {
    ASSERT_NE(truck, nullptr);
    Object& o = rt.world().instantiate(content.prefab("prefabs/trailer.json", rt.world()), Vec3(0, 1.3f, -5), kIdentityRotation);
    TrailerLink& trailer = *o.getComponent<TrailerLink>();
    // The trailer lands on its wheels during these frames, which must not be taken for hitching.
    EXPECT_FALSE(heardOver(20).count("trailer-clunk"));
    ASSERT_TRUE(trailer.hitchTo(*truck));
    EXPECT_TRUE(heardOver(5).count("trailer-clunk"));
}

// ---- on foot ------------------------------------------------------------------------------------------

struct HeardWalker : Heard {
    CharacterMover* mover = nullptr;
    HeardWalker() {
        cameraOverGround(200);
        Object& walker = rt.world().create("Walker");
        walker.transform().setPosition(Vec3(0, 0.05f, 3));
        mover = &walker.addComponent<CharacterMover>();
        // The walker is placed 0.05 above the ground's upper face and this asks for 0.1 down, more
        // than that, so that it is standing before any steps are counted.
        mover->move(Vec3(0, -0.1f, 0));
        rt.frames(2);
    }
    /// Steps over `frames` frames at `speed` m/s along +x (and falls at `fall` m/s).
    std::vector<std::string> steps(int frames, float speed, float fall = 0) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            // Speeds are turned into metres for one frame: 5 m/s is about 0.083 m. At least 0.5
            // m/s downwards is always asked for, which keeps the walker pressed to the ground; a
            // fall of 6 makes it 0.1 m a frame.
            mover->move(Vec3(speed / 60, -std::max(fall, 0.5f) / 60, 0));
            rt.frame();
            audio->update();
            // A clip is added again on each frame it sounds, so the length of the result counts
            // frames and not separate sounds.
            for (const std::string& clip : mixer.sounding()) out.push_back(clip);
            render(mixer, 1.0 / 60);
        }
        return out;
    }
};

TEST_F(HeardWalker, StepsComeFasterRunningThanWalkingAndALandingThuds) {
    // Frames on which a step is heard: more steps, more of them.
    const auto count = [](const std::vector<std::string>& heard, const std::string& prefix) {
        // rfind from position 0 matches only at the start, so every clip whose name begins with
        // the prefix counts.
        return std::count_if(heard.begin(), heard.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count(steps(60, 0), "footstep"), 0) << "standing still makes no steps";
    const auto walking = count(steps(120, 1.5f), "footstep");
    const auto running = count(steps(120, 5), "footstep");
    EXPECT_GT(walking, 0);
    EXPECT_GT(running, walking);

    // Lifted 2 m and falling 0.1 m a frame, the walker needs about 20 frames to come down, well
    // inside the 60 that are run.
    mover->object().transform().setPosition(mover->object().transform().position() + Vec3(0, 2, 0));
    const auto fall = steps(60, 0, 6);
    EXPECT_NE(std::find(fall.begin(), fall.end(), "landing-thud"), fall.end());
}

TEST_F(HeardTruck, TheEngineIsHeardOnlyWhileItRunsAndItsPitchRisesWithItsRevolutions) {
    ASSERT_NE(truck, nullptr);
    rt.frames(30);  // settled on its wheels, the engine running as spawned
    ASSERT_GT(hear().rms(), 0.01);
    truck->killEngine();
    hear(0.7);  // the engine stopping
    EXPECT_LT(hear().rms(), 1e-3) << "a parked truck with its engine off is silent";
    truck->startEngineInstantly();
    rt.frames(30);
    const Rendered idle = hear(0.6);
    ASSERT_GT(idle.rms(), 0.01);
    // The revolutions are set by hand and only the audio is updated, with no runtime frame in
    // between, so exactly this value is what is heard.
    truck->engineRpm = truck->idleRpm * 2.5f;  // as the gearbox would have it, throttle unchanged
    audio->update();
    render(mixer, 0.01);
    const Rendered revving = render(mixer, 0.6);
    // Zero crossings rise in proportion to the playing speed, so 2.5 times the revolutions should
    // give 2.5 times the crossings; the margin is a tenth of that.
    EXPECT_NEAR(revving.crossingsPerSecond() / idle.crossingsPerSecond(), 2.5, 0.25);
    EXPECT_GT(revving.rms(), idle.rms()) << "louder at higher revolutions";
}

}  // namespace
}  // namespace haulage
