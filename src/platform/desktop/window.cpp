#include "platform/desktop/window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/desktop/ad_cards.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/controls_help.h"
#include "platform/desktop/frame_overlay.h"
#include "platform/desktop/gl.h"
#include "platform/desktop/graphics_setting.h"
#include "platform/desktop/scene_renderer.h"
#include "platform/desktop/sound_output.h"
#include "platform/desktop/touch_events.h"
#include "platform/desktop/sprite_book.h"
#include "platform/desktop/widget_layer.h"
#include "platform/desktop/window_mode.h"
#include "platform/desktop/window_presence.h"
#include "platform/input/input.h"
#include "platform/media/media_system.h"
#include "platform/runtime/runtime.h"
#include "platform/services/services.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace haulage {

namespace {

constexpr const char* kLabelFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

/// The characters of `texts` (UTF-8) that `font` has no glyph for, each once, as
/// "★ (U+2605)" separated by commas.
std::string missingGlyphs(const ImFont& font, const std::string& texts) {
    std::set<unsigned> seen;
    std::string out;
    for (std::size_t i = 0; i < texts.size();) {
        // One UTF-8 character (a stray byte stands for itself).
        const auto lead = static_cast<unsigned char>(texts[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        unsigned c = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length && i + k < texts.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(texts[i + k]) & 0x3Fu);
        const std::string glyph = texts.substr(i, length);
        i += length;
        if (c < 0x20 || !seen.insert(c).second) continue;
        if (c <= 0xFFFF && font.FindGlyphNoFallback(static_cast<ImWchar>(c))) continue;
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", c);
        out += (out.empty() ? "" : ", ") + glyph + " (" + code + ")";
    }
    return out;
}

/// Drawable pixels per window unit: more than 1 on a high-density display, where the font atlas
/// is made as many times larger so that labels stay sharp at the pixels they are drawn in.
float pixelDensity(SDL_Window* window) {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    return w > 0 && pw > 0 ? std::clamp(static_cast<float>(pw) / static_cast<float>(w), 1.0f, 3.0f) : 1.0f;
}

/// How long a device notice stays on screen.
constexpr std::uint32_t kNoticeMilliseconds = 10000;
/// Each mouse pixel turns the look axes by this much (they run -1 to 1).
constexpr float kLookPerPixel = 0.08f;
/// A look stick pushed all the way turns the look axes by this much a second.
constexpr float kStickLookPerSecond = 30;
/// A right-button press that moves the mouse less than this (pixels) before it is let go is a
/// click (it aims); more is a drag that turns the view.
constexpr float kClickSlop = 6;
/// The smallest the player can make the window (in the window's units) and the widgets still
/// be read; a window opened smaller than that is kept no smaller than it opened.
constexpr int kMinimumWidth = 480, kMinimumHeight = 270;

}  // namespace

struct DesktopWindow::Parts {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool imgui = false;
    std::unique_ptr<SceneRenderer> scene;
    std::optional<GraphicsSetting> graphics;
    bool showTriggers = false;  // HAULAGE_SHOW_TRIGGERS=1 draws the bare trigger volumes, to see where they are
    std::unique_ptr<SoundOutput> sound;
    std::vector<std::string> notes;  // how the window and sound were opened, logged by the first runtime
    std::vector<std::string> warnings;  // what it could not do, logged the same way
    ImVector<ImWchar> glyphRanges;      // the characters the font is loaded with; the atlas keeps pointing here
    WidgetLayer widgets;
    WindowPresence presence;
    SpriteBook sprites;
    Runtime* runtime = nullptr;
    std::unique_ptr<Controls> controls = std::make_unique<Controls>();  // keyboard and gamepads, as bound
    bool helpShown = false;      // F1: the controls are on screen
    std::set<std::string> held;  // mouse buttons down, by the runtime's names
    Vec2 look{0};                // mouse movement of this frame, in pixels
    bool lookHeld = false;       // the right button is down
    float rightDrag = 0;         // how far the mouse moved since the right button went down
    bool cursorLocked = false;   // the window holds the mouse (relative mode)
    bool cursorFreed = false;    // Escape took the mouse back from a game that wants it locked
    bool keepNext = false;
    std::string notice;          // the device's notice being shown, and until when (SDL ticks)
    std::uint32_t noticeUntil = 0;
    std::vector<std::uint8_t> kept;  // RGBA rows, top row first
    int keptWidth = 0, keptHeight = 0;
    bool shotWanted = false;  // F12 was pressed: the next frame is saved
    FingerTouches fingers;    // a touch screen's fingers as touches 1, 2, ...
    FrameOverlay frames;      // F3: frames a second
    std::uint64_t lastShown = 0;  // when the previous frame was shown (performance counter)

    /// Draws `rt`'s world through its camera and its widgets into the back buffer.
    void render(Runtime& rt, int width, int height) {
        scene->useAssets(rt.media().renderSettings().assetsRoot);
        if (auto quality = graphics->follow(rt.store())) scene->setQuality(*quality);
        scene->draw(sceneViewOf(rt, static_cast<float>(width) / static_cast<float>(height), showTriggers), width, height);
        for (const std::string& problem : scene->takeProblems()) rt.log().error(problem);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        const Vec2 windowSize(static_cast<float>(w), static_cast<float>(h));
        widgets.layout(rt.world(), rt.input().screenSize(), windowSize);
        std::vector<std::string> spriteProblems;
        sprites.use(rt.media().renderSettings().assetsRoot, [this](const std::string& file) { return scene->imageTexture(file); },
                    spriteProblems);
        for (const std::string& problem : spriteProblems) rt.log().error(problem);
        widgets.draw(*ImGui::GetBackgroundDrawList(), [this](std::string_view name) { return scene->texture(name); }, &sprites);
        drawAdCards(*ImGui::GetBackgroundDrawList(), rt.services().simulation(), rt.input().screenSize(), windowSize,
                    widgets.buttonBoxes());
        // A new device notice shows for a while over everything, once.
        if (const std::string& shown = rt.services().simulation().deviceNotice; shown != notice) {
            notice = shown;
            noticeUntil = SDL_GetTicks() + kNoticeMilliseconds;
        }
        if (!notice.empty() && SDL_GetTicks() < noticeUntil) drawDeviceNotice(*ImGui::GetForegroundDrawList(), notice, windowSize);
        if (helpShown) ControlsHelp::of(controls->bindings(), rt.input()).draw(*ImGui::GetForegroundDrawList(), windowSize);
        frames.draw(*ImGui::GetForegroundDrawList(), windowSize);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }

    /// The back buffer's pixels, RGBA rows top row first.
    static std::vector<std::uint8_t> readPixels(int width, int height) {
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4), out(rows.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        const std::size_t stride = static_cast<std::size_t>(width) * 4;
        for (int y = 0; y < height; ++y)  // OpenGL's rows run bottom to top
            std::copy_n(rows.data() + (height - 1 - y) * stride, stride, out.data() + y * stride);
        for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;  // the picture is opaque
        return out;
    }

    static std::string savePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& pixels, int width, int height) {
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        if (!stbi_write_png(file.string().c_str(), width, height, 4, pixels.data(), width * 4))
            return "the picture cannot be written to " + file.string();
        return "";
    }

    ~Parts() {
        sound.reset();
        scene.reset();
        if (imgui) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
        controls.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }

    Vec2 windowSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    /// A window position in the input's screen space (x right, y up), where touches are given.
    Vec2 toScreen(Vec2 at) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(window, &w, &h);
        const Vec2 screen = runtime->input().screenSize();
        return {at.x / static_cast<float>(std::max(w, 1)) * screen.x,
                (1 - at.y / static_cast<float>(std::max(h, 1))) * screen.y};
    }

    /// Lets go of every key and button held, as the player does when they leave the window.
    void releaseAll() {
        for (const std::string& name : std::set<std::string>(held)) key(name, false);
        controls->releaseAll(&runtime->input());  // keys and pad buttons through the bindings
        lookHeld = false;
    }

    void toggleFullscreen() {
        if (const std::string problem = setFullscreen(window, !isFullscreen(window)); !problem.empty())
            runtime->log().warning(problem);
        else
            runtime->log().info("playing " + describeWindowMode(window));
    }

    void key(const std::string& name, bool down) {
        if (name.empty()) return;
        if (down) held.insert(name);
        else held.erase(name);
        runtime->input().setKey(name, down);
    }

    /// Whether the game is being driven or walked now: then the arrows are the game's, not the
    /// menus'.
    bool playing() const {
        if (runtime->time().timeScale() <= 0) return false;
        if (runtime->input().cursorLocked()) return true;
        const VehicleSceneManager* vehicles = VehicleSceneManager::current(runtime->world());
        return vehicles && vehicles->playerVehicle();
    }

    /// The window's own commands: the menus and panels (after the game has had the keys), the
    /// help, the screenshot.
    void run(const std::vector<WindowCommand>& commands, bool shift = false) {
        for (WindowCommand c : commands) {
            switch (c) {
                case WindowCommand::FocusNext: widgets.moveFocus(shift ? -1 : 1); break;
                case WindowCommand::FocusUp:
                case WindowCommand::FocusLeft:
                    if (!playing() || widgets.focused()) widgets.moveFocus(-1);
                    break;
                case WindowCommand::FocusDown:
                case WindowCommand::FocusRight:
                    if (!playing() || widgets.focused()) widgets.moveFocus(1);
                    break;
                case WindowCommand::Press: widgets.pressDefault(); break;
                case WindowCommand::Back:
                    if (cursorLocked) cursorFreed = true;  // the player takes the mouse back
                    widgets.pressBack();
                    break;
                case WindowCommand::Help: helpShown = !helpShown; break;
                case WindowCommand::Screenshot: shotWanted = true; break;
                case WindowCommand::None: break;
            }
        }
    }

    void event(const SDL_Event& e) {
        Input& input = runtime->input();
        switch (e.type) {
            case SDL_QUIT:
                runtime->quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) runtime->quit();
                switch (presence.windowEvent(*runtime, e.window.event)) {
                    case WindowPresence::Change::Left:
                        releaseAll();
                        sound->hold(true);
                        break;
                    case WindowPresence::Change::Returned: sound->hold(false); break;
                    case WindowPresence::Change::None: break;
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (switchesFullscreen(e.key)) {
                    toggleFullscreen();
                    break;
                }
                if (widgets.editing()) {  // the field being edited has the keyboard
                    if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) widgets.confirm();
                    else if (e.key.keysym.sym == SDLK_ESCAPE) widgets.cancel();
                    else if (e.key.keysym.sym == SDLK_BACKSPACE) widgets.backspace();
                    break;
                }
                if (e.key.keysym.sym == SDLK_F3) frames.toggle();
                run(controls->key(e.key.keysym.sym, true, input), (e.key.keysym.mod & KMOD_SHIFT) != 0);
                break;
            case SDL_KEYUP:
                controls->key(e.key.keysym.sym, false, input);
                break;
            case SDL_TEXTINPUT:
                widgets.type(e.text.text);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                const Vec2 at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (e.button.button == SDL_BUTTON_LEFT) {
                    if (down && runtime->services().simulation().showing) break;  // a full-screen ad is in the way
                    if (down) cursorFreed = false;  // a click in the window gives the game its mouse back
                    if (down) widgets.pointerDown(at);
                    else widgets.pointerUp(at);
                    // A touch screen's first finger comes as a mouse too: it works the widgets, and
                    // is a touch of its own already.
                    if (e.button.which != SDL_TOUCH_MOUSEID)
                        input.setTouch(0, toScreen(at), down ? TouchPhase::Began : TouchPhase::Ended);
                } else if (e.button.button == SDL_BUTTON_RIGHT) {
                    // Held, the right button turns the view with the mouse; a press let go
                    // without turning it is a click of its own.
                    if (!down && lookHeld && rightDrag < kClickSlop) input.tapKey("MouseRightClick");
                    lookHeld = down;
                    rightDrag = 0;
                    key("MouseRight", down);
                } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                    key("MouseMiddle", down);
                }
                break;
            }
            case SDL_MOUSEMOTION: {
                const Vec2 at(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                look += Vec2(static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel));
                if (lookHeld) rightDrag += std::abs(static_cast<float>(e.motion.xrel)) + std::abs(static_cast<float>(e.motion.yrel));
                if (e.motion.state & SDL_BUTTON_LMASK) {
                    widgets.pointerMoved(at);
                    if (e.motion.which != SDL_TOUCH_MOUSEID) input.setTouch(0, toScreen(at), TouchPhase::Moved);
                } else {
                    widgets.pointerHover(at);
                }
                break;
            }
            case SDL_JOYDEVICEADDED: controls->joystickAdded(e.jdevice.which, runtime->log()); break;
            case SDL_CONTROLLERDEVICEADDED: controls->padAdded(e.cdevice.which, runtime->log()); break;
            case SDL_CONTROLLERDEVICEREMOVED: controls->padRemoved(e.cdevice.which, input, runtime->log()); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                if (e.type == SDL_FINGERDOWN && runtime->services().simulation().showing) break;  // as for the mouse
                if (const auto touch = fingers.translate(e, windowSize())) {
                    input.noteTouchScreen();
                    input.setTouch(touch->id, toScreen(touch->at), touch->phase);
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (widgets.editing()) break;
                run(controls->padButton(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN, input));
                break;
            default:
                break;
        }
    }

    /// The axes of this frame: the keys' and the gamepads' movement, and the mouse's look.
    void axes() {
        Input& input = runtime->input();
        run(controls->frame(input));
        // The mouse is held while the game wants it and the player has not taken it back with
        // Escape; once the game lets it go, its next lock takes again.
        if (!input.cursorLocked()) cursorFreed = false;
        const bool lock = input.cursorLocked() && !cursorFreed;
        if (lock != cursorLocked) {
            cursorLocked = lock;
            SDL_SetRelativeMouseMode(cursorLocked ? SDL_TRUE : SDL_FALSE);
        }
        const bool looking = lookHeld || cursorLocked;
        // A stick bound to looking turns the view at a steady rate, beside the mouse.
        const float stick = kStickLookPerSecond * static_cast<float>(runtime->time().frameTime());
        input.setAxis("Mouse X", (looking ? look.x * kLookPerPixel : 0) + controls->axis("Mouse X") * stick);
        input.setAxis("Mouse Y", (looking ? look.y * kLookPerPixel : 0) + controls->axis("Mouse Y") * stick);
        look = Vec2(0);
    }
};

std::unique_ptr<DesktopWindow> DesktopWindow::open(const Options& options, std::string& why) {
    // Without a display SDL would fail anyway; say so plainly. A video driver chosen on purpose
    // (the offscreen one, say) is used as it is.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(driver && *driver) && !(x11 && *x11) && !(wayland && *wayland)) {
        why = "there is no display";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        why = std::string("the display cannot be opened: ") + SDL_GetError();
        return nullptr;
    }
    auto parts = std::make_unique<Parts>();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    parts->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                     options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (parts->window) parts->context = SDL_GL_CreateContext(parts->window);
    if (!parts->context) {
        why = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(parts->window, parts->context);
    SDL_SetWindowMinimumSize(parts->window, std::min(kMinimumWidth, options.width), std::min(kMinimumHeight, options.height));
    if (options.fullscreen)
        if (std::string problem = setFullscreen(parts->window, true); !problem.empty()) parts->warnings.push_back(problem);
    // Frames wait for the display unless asked not to; some displays (a virtual one) cannot pace them.
    const bool vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync) SDL_GL_SetSwapInterval(0);
    const char* pacing = vsync ? ", vsync on" : options.vsync ? ", vsync not available on this display" : ", vsync off";
    try {
        parts->graphics.emplace(options.lowQuality);
        parts->scene = std::make_unique<SceneRenderer>(parts->graphics->initial());
        const char* triggers = std::getenv("HAULAGE_SHOW_TRIGGERS");
        parts->showTriggers = triggers && std::string(triggers) == "1";
    } catch (const std::exception& e) {
        why = e.what();
        return nullptr;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    parts->imgui = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no layout file: the game's widgets are laid out by the game
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    // Labels are drawn at many sizes from one atlas: a large one keeps big text smooth. The
    // desktop's own sans-serif face where it is installed, the built-in one otherwise.
    // The characters: Latin and those of every text of the game.
    ImFontGlyphRangesBuilder wanted;
    wanted.AddRanges(io.Fonts->GetGlyphRangesDefault());
    wanted.AddText(options.texts.c_str());
    wanted.BuildRanges(&parts->glyphRanges);
    std::error_code missing;
    if (std::filesystem::exists(kLabelFace, missing))
        io.Fonts->AddFontFromFileTTF(kLabelFace, 48.0f * pixelDensity(parts->window), nullptr, parts->glyphRanges.Data);
    if (io.Fonts->Fonts.empty()) {
        ImFontConfig builtIn;
        builtIn.SizePixels = 39.0f;
        io.Fonts->AddFontDefault(&builtIn);
    }
    io.Fonts->Build();
    if (std::string lacking = missingGlyphs(*io.Fonts->Fonts[0], options.texts); !lacking.empty())
        parts->warnings.push_back("The font cannot draw these characters of the game's texts: " + lacking);
    ImGui_ImplSDL2_InitForOpenGL(parts->window, parts->context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    parts->notes.push_back("playing " + describeWindowMode(parts->window) + ", OpenGL " +
                           reinterpret_cast<const char*>(glGetString(GL_VERSION)) + pacing +
                           (options.lowQuality ? ", low quality (no shadows, fewer particles, the world at two thirds of the window's size)" : ""));
    std::string sound;
    parts->sound = std::make_unique<SoundOutput>(sound);
    parts->notes.push_back(sound);
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(parts)));
}

DesktopWindow::DesktopWindow(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
DesktopWindow::~DesktopWindow() = default;

void DesktopWindow::attach(Runtime& runtime) {
    parts_->runtime = &runtime;
    parts_->held.clear();
    parts_->controls->releaseAll(nullptr);
    parts_->fingers.clear();
    parts_->cursorLocked = false;
    parts_->cursorFreed = false;
    parts_->presence.reset();
    parts_->sound->hold(false);
    SDL_SetRelativeMouseMode(SDL_FALSE);
    parts_->sound->listenTo(runtime);
    for (const std::string& note : parts_->notes) runtime.log().info(note);
    for (const std::string& warning : parts_->warnings) runtime.log().warning(warning);
    parts_->notes.clear();
    parts_->warnings.clear();
    runtime.addInputSource(*this);  // this frame's events reach this frame's input
}

double DesktopWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(parts_->window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

Vec2 DesktopWindow::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(parts_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

const WidgetLayer& DesktopWindow::widgets() const { return parts_->widgets; }
bool DesktopWindow::holdsCursor() const { return parts_->cursorLocked; }
bool DesktopWindow::fullscreen() const { return isFullscreen(parts_->window); }

void DesktopWindow::useBindings(const std::filesystem::path& file) {
    Parts& p = *parts_;
    std::vector<std::string> notes, warnings;
    Controls::addMappings(file.parent_path() / "gamecontrollerdb.txt", notes, warnings);
    Bindings bindings = Bindings::load(file, warnings);
    notes.push_back("the controls are read from " + file.string());
    p.controls->use(std::move(bindings), p.runtime ? &p.runtime->input() : nullptr);
    if (!p.runtime) {  // logged by the first runtime
        p.notes.insert(p.notes.end(), notes.begin(), notes.end());
        p.warnings.insert(p.warnings.end(), warnings.begin(), warnings.end());
        return;
    }
    for (const std::string& note : notes) p.runtime->log().info(note);
    for (const std::string& warning : warnings) p.runtime->log().warning(warning);
}

std::size_t DesktopWindow::gamepadCount() const { return parts_->controls->padCount(); }
bool DesktopWindow::showsHelp() const { return parts_->helpShown; }

std::string DesktopWindow::helpText() const {
    if (!parts_->runtime) return "";
    return ControlsHelp::of(parts_->controls->bindings(), parts_->runtime->input()).text();
}
bool DesktopWindow::showsFrameRate() const { return parts_->frames.shown(); }

void DesktopWindow::keepNextFrame() { parts_->keepNext = true; }

std::array<std::uint8_t, 4> DesktopWindow::keptPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= parts_->keptWidth || y >= parts_->keptHeight) return {0, 0, 0, 0};
    const std::size_t at = (static_cast<std::size_t>(y) * parts_->keptWidth + x) * 4;
    return {parts_->kept[at], parts_->kept[at + 1], parts_->kept[at + 2], parts_->kept[at + 3]};
}

void DesktopWindow::platformEvents() {
    if (!parts_->runtime) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) parts_->event(e);
    parts_->axes();
}

void DesktopWindow::draw() {
    Parts& p = *parts_;
    if (!p.runtime) return;
    p.sound->update();
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(p.window, &width, &height);
    if (p.presence.minimised() || width <= 0 || height <= 0) {
        SDL_Delay(static_cast<Uint32>(1000 / refreshRate()));  // nothing is seen: frames wait instead of the display
        return;
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (p.lastShown) p.frames.record(static_cast<double>(now - p.lastShown) / static_cast<double>(SDL_GetPerformanceFrequency()));
    p.lastShown = now;
    p.render(*p.runtime, width, height);
    if (p.keepNext || p.shotWanted) {
        p.kept = Parts::readPixels(width, height);
        p.keptWidth = width;
        p.keptHeight = height;
        p.keepNext = false;
    }
    if (p.shotWanted) {
        p.shotWanted = false;
        const std::time_t now = std::time(nullptr);
        char stamp[32] = {};
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
        const auto file = picturesFolder() / (std::string("haulage-") + stamp + ".png");
        const std::string problem = Parts::savePng(file, p.kept, width, height);
        if (problem.empty()) p.runtime->log().info("screenshot saved to " + file.string());
        else p.runtime->log().warning(problem);
    }
    SDL_GL_SwapWindow(p.window);
}

std::string DesktopWindow::screenshot(Runtime& runtime, const std::filesystem::path& file) {
    Parts& p = *parts_;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(p.window, &width, &height);
    if (width <= 0 || height <= 0) return "the window has no pixels to save";
    p.render(runtime, width, height);
    return Parts::savePng(file, Parts::readPixels(width, height), width, height);
}

std::filesystem::path DesktopWindow::picturesFolder() {
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures) return std::filesystem::path(pictures) / "haulage";
    const char* home = std::getenv("HOME");
    std::error_code ec;
    if (home && *home && std::filesystem::is_directory(std::filesystem::path(home) / "Pictures", ec))
        return std::filesystem::path(home) / "Pictures" / "haulage";
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) return std::filesystem::path(state) / "haulage" / "screenshots";
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "state" / "haulage" / "screenshots";
}

}  // namespace haulage
