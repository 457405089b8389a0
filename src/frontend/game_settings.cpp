#include "frontend/game_settings.h"

#include "ads/admob_ads_manager.h"
#include "platform/runtime/runtime.h"
#include "state/stored_keys.h"

namespace haulage::game {

namespace {

/// A toggle's two faces for a setting that is on or off.
void showFaces(const Handle<Object>& onFace, const Handle<Object>& offFace, bool on) {
    setActive(onFace, on);
    setActive(offFace, !on);
}

/// The faces for a stored flag: 1 on, 0 off; any other value leaves them as they are.
void showStoredFaces(const Handle<Object>& onFace, const Handle<Object>& offFace, std::int32_t flag) {
    if (flag == 0 || flag == 1) showFaces(onFace, offFace, flag == 1);
}

void playOrStop(const Handle<AudioSource>& song, bool play) {
    if (!song) return;
    if (play)
        song->play();
    else
        song->stop();
}

/// A sound toggle pressed: its faces, its own key, and the listener volume everything is heard at.
void switchSound(Runtime& runtime, const IntKey& flag, const Handle<Object>& onFace, const Handle<Object>& offFace,
                 bool on) {
    showFaces(onFace, offFace, on);
    stored(runtime).set(flag, on ? 1 : 0);
    runtime.media().setListenerVolume(on ? 1.0f : 0.0f);
}

/// A music toggle pressed: its faces, "music", and the background song.
void switchMusic(Runtime& runtime, const Handle<Object>& onFace, const Handle<Object>& offFace,
                 const Handle<AudioSource>& song, bool on) {
    showFaces(onFace, offFace, on);
    stored(runtime).set(key::music, on ? 1 : 0);
    playOrStop(song, on);
}

}  // namespace

// ---- gameSettings -----------------------------------------------------------------------------

void gameSettings::onCreated() {
    Stored s = stored(runtime());
    if (!s.has(key::sound.name)) {
        s.set(key::sound, 1);
        showFaces(soundOn, soundOff, true);
    }
    if (!s.has(key::music.name)) {
        s.set(key::music, 1);
        showFaces(musicOn, musicOff, true);
    }
    const std::int32_t sound = s.get(key::sound);
    const std::int32_t music = s.get(key::music);
    if (sound == 0) {
        SoundOff();
        if (music == 0) MusicOff();  // music 1 stays as the scene started it
    } else if (sound == 1) {
        if (music == 0) MusicOff();
        if (music == 1) MusicOn();
    }
}

void gameSettings::everyFrame() {
    Stored s = stored(runtime());
    showStoredFaces(soundOn, soundOff, s.get(key::sound));
    showStoredFaces(musicOn, musicOff, s.get(key::music));
    showFaces(graphicsFull, graphicsLow, s.get(key::graphics) != graphics_quality::kLow);
}

void gameSettings::everyPhysicsStep() { showControlMark(stored(runtime()).get(key::controller) != 0); }

void gameSettings::SoundOn() { switchSound(runtime(), key::sound, soundOn, soundOff, true); }
void gameSettings::SoundOff() { switchSound(runtime(), key::sound, soundOn, soundOff, false); }
void gameSettings::MusicOn() { switchMusic(runtime(), musicOn, musicOff, BgSong, true); }
void gameSettings::MusicOff() { switchMusic(runtime(), musicOn, musicOff, BgSong, false); }

void gameSettings::ArrowControl() {
    showControlMark(false);
    stored(runtime()).set(key::controller, 0);
}

void gameSettings::SteerControl() {
    showControlMark(true);
    stored(runtime()).set(key::controller, 1);
}

// The window reads the stored quality and draws in it from the next frame on.
void gameSettings::GraphicsFull() {
    showFaces(graphicsFull, graphicsLow, true);
    stored(runtime()).set(key::graphics, graphics_quality::kFull);
}

void gameSettings::GraphicsLow() {
    showFaces(graphicsFull, graphicsLow, false);
    stored(runtime()).set(key::graphics, graphics_quality::kLow);
}

void gameSettings::showControlMark(bool steeringWheel) {
    if (controlButtons.size() > 1) showFaces(controlButtons[1], controlButtons[0], steeringWheel);
}

// ---- PauseMenu --------------------------------------------------------------------------------

void PauseMenu::onEnabled() {
    if (AdmobAdsManager* m = ads()) m->HideSmallBannerEvent();
    Stored s = stored(runtime());
    showStoredFaces(ActiveSteering, ActiveArrow, s.get(key::controller));
    const std::int32_t music = s.get(key::music);
    if (music == 0 || music == 1) {
        showFaces(MusicON, MusicOFF, music == 1);
        playOrStop(BgSong, music == 1);
    }
    // The faces only: what is heard stays as the last sound toggle left it.
    showStoredFaces(SoundON, SoundOFF, s.get(key::volume));
    setActive(stickCanvas, false);
}

void PauseMenu::onDisabled() {
    if (AdmobAdsManager* m = ads()) {
        m->ShowSmallBanner();
        m->hideMediumBanner();
    }
    if (player && player->activeInHierarchy()) {
        log().info("since player is active..");
        setActive(stickCanvas, true);
    }
}

void PauseMenu::SoundOn() { switchSound(runtime(), key::volume, SoundON, SoundOFF, true); }
void PauseMenu::SoundOff() { switchSound(runtime(), key::volume, SoundON, SoundOFF, false); }
void PauseMenu::MusicOn() { switchMusic(runtime(), MusicON, MusicOFF, BgSong, true); }
void PauseMenu::MusicOff() { switchMusic(runtime(), MusicON, MusicOFF, BgSong, false); }

// ---- SongManager ------------------------------------------------------------------------------

void SongManager::onCreated() { song = object().getComponent<AudioSource>(); }

void SongManager::onFirstFrame() {
    const std::int32_t music = stored(runtime()).get(key::music);
    if (music == 0 || music == 1) playOrStop(song, music == 1);
}

HAULAGE_REGISTER(gameSettings);
HAULAGE_REGISTER(PauseMenu);
HAULAGE_REGISTER(SongManager);

}  // namespace haulage::game
