#pragma once
// Sound, music and control settings. The main menu's settings panel (gameSettings) and the
// in-level pause panel (PauseMenu) each show and toggle sound and music, SongManager starts a
// scene's background song or keeps it silent, and UIControllerSwitch (ui_controller_switch.h)
// switches the driving controls.
//
// Sound has two keys: the main menu's toggle keeps "sound", the pause panel's keeps "volume".
// Both set the global listener volume, which silences every audio source when 0; whichever
// toggle was pressed last decides what is heard. The volume belongs to the run: it keeps its
// value across scene changes and starts at 1 in a new run until the main menu applies "sound".

#include <vector>

#include "platform/core/class_info.h"
#include "platform/media/audio_source.h"

namespace haulage::game {

/// The main menu's settings panel: sound, music, the driving control style and the graphics
/// quality (full, or low for slow graphics: no shadows, fewer particles, a smaller picture). It belongs on an
/// object that is active while the menu is, after BgSong's audio source (an earlier component
/// or object), so that a stored "music" 0 stops a song that has already started.
class gameSettings : public Behaviour {
    HAULAGE_CLASS(gameSettings)
public:
    Handle<Object> soundOff, soundOn;          ///< the two faces of the sound toggle
    Handle<Object> musicOff, musicOn;          ///< the two faces of the music toggle
    Handle<Object> graphicsLow, graphicsFull;  ///< the two faces of the graphics quality toggle
    std::vector<Handle<Object>> controlButtons;  ///< selection marks: 0 touch buttons, 1 steering wheel
    Handle<AudioSource> BgSong;                ///< the menu's background song

    static void describe(Describe<gameSettings>& d) {
        d.HL_FIELD(soundOff).HL_FIELD(soundOn).HL_FIELD(musicOff).HL_FIELD(musicOn).HL_FIELD(graphicsLow)
            .HL_FIELD(graphicsFull).HL_FIELD(controlButtons).HL_FIELD(BgSong)
            .HL_OP(SoundOn).HL_OP(SoundOff).HL_OP(MusicOn).HL_OP(MusicOff).HL_OP(ArrowControl).HL_OP(SteerControl)
            .HL_OP(GraphicsFull).HL_OP(GraphicsLow);
    }

    /// Writes the missing "sound" and "music" as on, then applies what is stored.
    void onCreated() override;
    /// The faces follow "sound", "music" and the graphics quality.
    void everyFrame() override;
    /// The control marks follow "Controller".
    void everyPhysicsStep() override;

    void SoundOn();
    void SoundOff();
    void MusicOn();
    void MusicOff();
    void ArrowControl();
    void SteerControl();
    void GraphicsFull();
    void GraphicsLow();

private:
    void showControlMark(bool steeringWheel);
};

/// The in-level pause panel: shows the stored settings when opened, toggles sound ("volume")
/// and music, and swaps the small banner out while it is open.
class PauseMenu : public Behaviour {
    HAULAGE_CLASS(PauseMenu)
public:
    Handle<Object> ActiveArrow, ActiveSteering;  ///< marks of the stored control style
    Handle<Object> MusicON, MusicOFF;
    Handle<Object> SoundON, SoundOFF;
    Handle<AudioSource> BgSong;  ///< the level's background song

    static void describe(Describe<PauseMenu>& d) {
        d.HL_FIELD(stickCanvas).HL_FIELD(player).HL_FIELD(ActiveArrow).HL_FIELD(ActiveSteering)
            .HL_FIELD(MusicON).HL_FIELD(MusicOFF).HL_FIELD(SoundON).HL_FIELD(SoundOFF).HL_FIELD(BgSong)
            .HL_OP(SoundOn).HL_OP(SoundOff).HL_OP(MusicOn).HL_OP(MusicOff);
    }

    void onEnabled() override;
    void onDisabled() override;

    void SoundOn();
    void SoundOff();
    void MusicOn();
    void MusicOff();

private:
    Handle<Object> stickCanvas;  ///< the on-foot joystick canvas, hidden while the panel is open
    Handle<Object> player;       ///< the on-foot character
};

/// Starts or silences the background song on its own object from "music" (missing: silent).
class SongManager : public Behaviour {
    HAULAGE_CLASS(SongManager)
public:
    static void describe(Describe<SongManager>& d) { d.HL_FIELD(song); }

    void onCreated() override;
    void onFirstFrame() override;

private:
    Handle<AudioSource> song;
};

}  // namespace haulage::game
