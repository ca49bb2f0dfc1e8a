// The desktop frontend (SDL2): a resizable portrait window, mouse as the finger (and on a
// touch screen the fingers themselves, the newest as the pointer), Escape or Backspace as the
// phone's back key, sound through the default audio device, and the save
// file in the user's data folder. `--headless` runs the headless runner instead.
//
// The view is scaled sharp-bilinear: enlarged by the largest whole factor that fits with
// nearest neighbour into a texture of its own, which is then smoothed to the window's size,
// so every art pixel keeps an even width at any window size; the bars around it take the
// scene's background colour. A run whose window was minimised, hidden or left for another
// waits under a paused veil on its last picture; the click (or key) that continues is the
// veil's and never reaches the game.
//
// `--record FILE` writes the session in the headless runner's input format as it is played
// (app/session_record.hpp). A recorded session takes no fresh entropy: without --seed it
// draws one seed at the start, writes it down, and seeds every scene visit from it the way
// the headless runner does, so the recording replays exactly. It keeps the state's digest
// after every frame too, which the replay is checked against.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/frame_clock.hpp"
#include "app/games_overlay.hpp"
#include "app/options.hpp"
#include "platform/net/network.hpp"
#include "app/headless/runner.hpp"
#include "app/input_queue.hpp"
#include "app/save_note.hpp"
#include "app/session_record.hpp"
#include "game/state_digest.hpp"
#include "game/game.hpp"
#include "platform/audio/audio.hpp"
#include "platform/store/storage.hpp"

namespace {

void print_usage(std::ostream& o) {
    o << "usage: orbelune [--save-dir DIR] [--seed N] [--scene NAME] [--record FILE]\n"
      << "                [--services-config FILE] [--games-service none|local]\n"
      << "                [--lan-server ADDRESS] [--lan-port N]\n"
      << "       " << orb::headless::kUsage;
}

class SdlDevice final : public orb::platform::Device {
public:
    explicit SdlDevice(bool repeatable) : repeatable_(repeatable) {}
    void set_power_saving(bool on) override {
        if (on)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }
    std::optional<std::uint64_t> entropy() override {
        if (repeatable_) return std::nullopt;  // a fixed seed makes every visit repeatable
        std::random_device rd;
        return (static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^ SDL_GetPerformanceCounter();
    }
    void open_url(std::string_view url) override { SDL_OpenURL(std::string(url).c_str()); }
    // The rumble of the first game controller, where one is plugged in; nothing otherwise.
    void vibrate(int ms) override {
        if (!looked_for_pad_) {
            looked_for_pad_ = true;
            if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
                for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
                    if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
        }
        if (pad_) SDL_GameControllerRumble(pad_, 0x7FFF, 0xFFFF, static_cast<Uint32>(ms));
    }

private:
    bool repeatable_;
    bool looked_for_pad_ = false;
    SDL_GameController* pad_ = nullptr;
};

using DesktopOptions = orb::app::Options;

std::string default_save_dir() {
    char* pref = SDL_GetPrefPath("", "orbelune");
    if (!pref) return ".";
    std::string dir(pref);
    SDL_free(pref);
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
}

// The whole-factor enlargement of the view: a target texture drawn with nearest neighbour,
// shown smoothed.
struct SharpView {
    SDL_Texture* target = nullptr;
    int zoom = 0;

    // Makes the target fit the renderer's output size; false when it cannot be made.
    bool fit(SDL_Renderer* r) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        const int k = std::max(1, std::min(w / orb::render::Canvas::kWidth, h / orb::render::Canvas::kHeight));
        if (k == zoom && target) return true;
        if (target) SDL_DestroyTexture(target);
        zoom = k;
        target = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                   orb::render::Canvas::kWidth * k, orb::render::Canvas::kHeight * k);
        if (target) SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
        return target != nullptr;
    }

    // Draws the view's picture into the window, letterboxed by the logical size.
    void draw(SDL_Renderer* r, SDL_Texture* picture) {
        if (fit(r) && SDL_SetRenderTarget(r, target) == 0) {
            SDL_RenderCopy(r, picture, nullptr, nullptr);  // nearest: whole-factor squares
            SDL_SetRenderTarget(r, nullptr);
            SDL_RenderCopy(r, target, nullptr, nullptr);   // linear: to the final size
        } else {
            SDL_RenderCopy(r, picture, nullptr, nullptr);  // no target textures: nearest
        }
    }

    ~SharpView() {
        if (target) SDL_DestroyTexture(target);
    }
};

// The paused veil over the last picture: the view dimmed, and a "play" triangle.
void draw_paused_veil(SDL_Renderer* r) {
    const float w = orb::render::Canvas::kWidth, h = orb::render::Canvas::kHeight;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 2, 10, 25, 160);
    const SDL_FRect all{0, 0, w, h};
    SDL_RenderFillRectF(r, &all);
    const SDL_Color white{255, 255, 255, 235};
    const SDL_Vertex tri[3] = {{{w / 2 - 34, h / 2 - 44}, white, {0, 0}},
                               {{w / 2 - 34, h / 2 + 44}, white, {0, 0}},
                               {{w / 2 + 46, h / 2}, white, {0, 0}}};
    SDL_RenderGeometry(r, nullptr, tri, 3, nullptr, 0);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
}

// The fingers of a touch screen, as the engine wants them (engine::InputEvent): the newest
// finger is the pointer, so a second thumb landing before the first lifts is a new press,
// and the earlier finger's moves and lift are never given. The mouse events SDL makes up
// from the first finger are left out: the fingers themselves are read.
class Fingers {
public:
    std::optional<orb::engine::InputEvent> translate(const SDL_TouchFingerEvent& ev, SDL_Window* window,
                                                     SDL_Renderer* renderer) {
        using orb::engine::InputEvent;
        // A touchpad's fingers move the mouse; only a screen's are touches of the view.
        if (SDL_GetTouchDeviceType(ev.touchId) != SDL_TOUCH_DEVICE_DIRECT) return std::nullopt;
        InputEvent in;
        switch (ev.type) {
            case SDL_FINGERDOWN:
                down_ = true;
                pointer_ = ev.fingerId;
                in.type = InputEvent::Type::Press;
                break;
            case SDL_FINGERMOTION:
                if (!down_ || pointer_ != ev.fingerId) return std::nullopt;
                in.type = InputEvent::Type::Move;
                break;
            case SDL_FINGERUP:
                if (!down_ || pointer_ != ev.fingerId) return std::nullopt;
                down_ = false;
                in.type = InputEvent::Type::Release;
                break;
            default: return std::nullopt;
        }
        // From the window's share (0 to 1) to view units, through the letterbox.
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        float x = 0, y = 0;
        SDL_RenderWindowToLogical(renderer, static_cast<int>(ev.x * static_cast<float>(w)),
                                  static_cast<int>(ev.y * static_cast<float>(h)), &x, &y);
        in.x = std::clamp(static_cast<double>(x), 0.0, static_cast<double>(orb::render::Canvas::kWidth));
        in.y = std::clamp(static_cast<double>(y), 0.0, static_cast<double>(orb::render::Canvas::kHeight));
        return in;
    }

    // The window lost the fingers (focus gone, paused): none is the pointer any more.
    void forget() { down_ = false; }

private:
    bool down_ = false;  // a finger is the pointer
    SDL_FingerID pointer_ = 0;
};

std::optional<orb::engine::InputEvent> translate(const SDL_Event& ev) {
    using orb::engine::InputEvent;
    using orb::engine::Key;
    InputEvent in;
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;  // read as fingers
            if (ev.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            in.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::Press : InputEvent::Type::Release;
            in.x = ev.button.x;
            in.y = ev.button.y;
            return in;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            in.type = InputEvent::Type::Move;
            in.x = ev.motion.x;
            in.y = ev.motion.y;
            return in;
        case SDL_KEYDOWN:
            if (ev.key.repeat) return std::nullopt;
            in.type = InputEvent::Type::KeyDown;
            switch (ev.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_BACKSPACE:
                case SDLK_AC_BACK: in.key = Key::Back; return in;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: in.key = Key::Enter; return in;
                case SDLK_LEFT: in.key = Key::Left; return in;
                default: return std::nullopt;
            }
        default: return std::nullopt;
    }
}

int run_desktop(const DesktopOptions& opt) {
    // The recording file is opened first: a name that cannot be written is a bad argument.
    std::ofstream record_file;
    if (opt.record) {
        record_file.open(*opt.record, std::ios::binary | std::ios::trunc);
        if (!record_file) {
            std::cerr << "orbelune: --record: cannot write '" << *opt.record << "'\n";
            return 2;
        }
    }

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest, but for the view's smoothed last step
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "orbelune: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    const bool have_audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;

    // The largest window of the portrait shape that fits comfortably on the screen.
    int win_w = 480, win_h = 800;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        const double fit = std::min(usable.w / 480.0, usable.h * 0.92 / 800.0);
        if (fit < 1) {
            win_w = static_cast<int>(480 * fit);
            win_h = static_cast<int>(800 * fit);
        }
    }
    SDL_Window* window = SDL_CreateWindow("Orbelune", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          win_w, win_h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::cerr << "orbelune: cannot open a window: " << SDL_GetError() << "\n";
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::cerr << "orbelune: cannot draw in the window: " << SDL_GetError() << "\n";
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    // The logical size letterboxes the view and maps mouse positions into view units.
    SDL_RenderSetLogicalSize(renderer, orb::render::Canvas::kWidth, orb::render::Canvas::kHeight);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                             orb::render::Canvas::kWidth, orb::render::Canvas::kHeight);
    if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    if (!texture) {
        std::cerr << "orbelune: cannot make the picture the game draws into: " << SDL_GetError() << "\n";
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }

    SDL_AudioDeviceID audio_dev = 0;
    if (have_audio) {
        SDL_AudioSpec want{}, got{};
        want.freq = orb::audio::kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        audio_dev = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
        if (audio_dev) SDL_PauseAudioDevice(audio_dev, 0);
    }
    orb::audio::Mixer mixer;

    const std::string dir = opt.save_dir.value_or(default_save_dir());
    // The save's faults go to SDL's log (the standard error by default) as one line each.
    orb::store::set_reporter([](const std::string& line) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", line.c_str());
    });
    orb::store::FileStorage storage(dir + "/kova.vrn");
    storage.hold_lock();  // a second copy of the game says so and plays without saving
    // A recording fixes the seed as --seed does: every scene visit is then repeatable.
    const bool repeatable = opt.seed || opt.record;
    SdlDevice device(repeatable);
    // The games service's own file sits beside the save, never inside it.
    const auto choice = opt.games_service.value_or(orb::app::GamesServiceChoice::Local);
    auto service_file = orb::app::service_file(dir);
    if (choice == orb::app::GamesServiceChoice::Local) service_file->hold_lock();
    orb::app::GamesSetup games = orb::app::make_games(choice, std::move(service_file), orb::app::local_wall_seconds);
    // The network of the LAN test scenes, polled by the game once per frame it steps.
    const auto network = orb::platform::net::make_system_network();
    orb::GameConfig cfg;
    if (opt.services_config) cfg.services.read_file(*opt.services_config, std::cerr);
    cfg.seed = opt.seed.value_or(std::random_device{}());
    cfg.start_scene = opt.scene;
    cfg.network = network.get();
    cfg.lan = orb::app::lan_settings(opt);
    std::optional<orb::app::SessionRecorder> recorder;
    if (opt.record) {
        recorder.emplace(cfg.seed, cfg.start_scene, storage.read());
        if (games.local) recorder->set_replay_options("--games-service local");
    }
    orb::Game game(storage, device, *games.service, audio_dev ? &mixer : nullptr, cfg);
    orb::app::GamesOverlay overlay(game, games.local);
    // What the log says about the save (another copy holds it, it cannot be read, writes keep
    // failing), said in the window too.
    orb::app::SaveNote save_note(storage);
    orb::render::Canvas canvas;

    using orb::engine::InputEvent;
    const double ms_per_tick = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    // The clock counts the display's refreshes when presenting waits for them; without that
    // (the software renderer) it is told the time every millisecond or so and paces by it.
    SDL_RendererInfo renderer_info{};
    const bool vsync = SDL_GetRendererInfo(renderer, &renderer_info) == 0 &&
                       (renderer_info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    orb::app::FrameClock clock;
    SharpView view;
    bool paused = false;
    bool veiled = false;       // a run left behind waits for the player's click
    bool veil_pressed = false; // the click that lifts the veil went down on it
    bool running = true;
    orb::app::InputQueue input;  // delivered at the start of the next frame
    Fingers fingers;
    std::vector<std::int16_t> pcm;

    auto write_record = [&] {
        if (!recorder) return;
        record_file << recorder->take();
        record_file.flush();
    };
    auto set_paused = [&](bool on) {
        if (on == paused) return;
        paused = on;
        clock.reset();  // a resume never plays the time it was away
        if (on) {
            input.pause();  // a held button's release comes with the first frame back
            fingers.forget();
            overlay.flush();
            write_record();
        }
    };
    auto in_run = [&] { return game.engine().scene().starts_with("r_"); };
    auto present = [&] {
        const orb::render::Color bg = game.background();
        SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);  // the bars: the scene's colour
        SDL_RenderClear(renderer);
        view.draw(renderer, texture);
        if (veiled) draw_paused_veil(renderer);
        SDL_RenderPresent(renderer);
    };

    while (running && !game.quit_requested()) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) running = false;
            if (ev.type == SDL_WINDOWEVENT) {
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        set_paused(true);
                        if (in_run() && game.frames() > 0) veiled = true;
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_EXPOSED:
                        set_paused((SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        input.lift();  // a button let go elsewhere is never heard of here
                        fingers.forget();
                        overlay.flush();
                        write_record();
                        if (in_run() && game.frames() > 0 && !veiled) {
                            veiled = true;
                            clock.reset();
                            present();
                        }
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        if (veiled) present();
                        break;
                    default: break;
                }
            }
            if (veiled && !paused) {
                // The veil's click (pressed and released on it) or Enter/space continues;
                // the game hears none of it.
                if (ev.type == SDL_MOUSEBUTTONDOWN && ev.button.button == SDL_BUTTON_LEFT) veil_pressed = true;
                const bool click = ev.type == SDL_MOUSEBUTTONUP && ev.button.button == SDL_BUTTON_LEFT && veil_pressed;
                const bool key = ev.type == SDL_KEYDOWN && !ev.key.repeat &&
                                 (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_SPACE ||
                                  ev.key.keysym.sym == SDLK_KP_ENTER);
                if (click || key) {
                    veiled = false;
                    veil_pressed = false;
                    clock.reset();
                }
                continue;
            }
            if (!paused) {
                const bool finger = ev.type == SDL_FINGERDOWN || ev.type == SDL_FINGERMOTION || ev.type == SDL_FINGERUP;
                if (auto in = finger ? fingers.translate(ev.tfinger, window, renderer) : translate(ev)) input.push(*in);
            }
        }

        if (paused || veiled) {
            if (veiled && !paused) present();
            SDL_Delay(paused ? 50 : 16);
            continue;
        }
        const int frames = clock.advance(static_cast<double>(SDL_GetPerformanceCounter()) * ms_per_tick);
        for (int i = 0; i < frames && !game.quit_requested(); ++i) {
            const std::vector<InputEvent> events = input.take();
            // By the frames shown, an open view of the games service's included, so the
            // replay opens and closes it at the same moments.
            if (recorder) recorder->add(overlay.frames() + 1, events);
            overlay.frame(events, canvas);
            if (recorder) recorder->add_digest(overlay.frames(), orb::state_digest(game));
            if (audio_dev) {
                pcm.clear();
                mixer.mix(pcm, orb::audio::kSamplesPerFrame);
                // Keep latency low: never let more than a few frames of sound queue up.
                if (SDL_GetQueuedAudioSize(audio_dev) > 8 * orb::audio::kSamplesPerFrame * sizeof(std::int16_t))
                    SDL_ClearQueuedAudio(audio_dev);
                SDL_QueueAudio(audio_dev, pcm.data(), static_cast<Uint32>(pcm.size() * sizeof(std::int16_t)));
            }
        }
        if (frames > 0) {
            if (recorder) record_file << recorder->take();
            save_note.frame(canvas, static_cast<int>(game.state().idiomas));
            SDL_UpdateTexture(texture, nullptr, canvas.rgba(), orb::render::Canvas::kWidth * 4);
        }
        if (vsync) {
            // Every refresh is presented, a held frame too, so each pass waits for the next
            // refresh and the clock's timestamps are the display's. A present that does not
            // wait (a hidden window on some systems) must not spin the processor.
            const Uint64 before = SDL_GetPerformanceCounter();
            present();
            if (static_cast<double>(SDL_GetPerformanceCounter() - before) * ms_per_tick < 1) SDL_Delay(1);
        } else if (frames > 0) {
            present();
        } else {
            SDL_Delay(1);
        }
    }

    overlay.flush();
    int rc = 0;
    if (recorder) {
        record_file << recorder->take() << recorder->closing(overlay.frames());
        record_file.close();
        if (!record_file) {
            std::cerr << "orbelune: --record: could not write all of '" << *opt.record << "'\n";
            rc = 1;
        } else {
            std::cout << "orbelune: " << overlay.frames() << " frames recorded in '" << *opt.record << "'\n";
        }
    }
    if (audio_dev) SDL_CloseAudioDevice(audio_dev);
    if (view.target) SDL_DestroyTexture(view.target);
    view.target = nullptr;
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            print_usage(std::cout);
            return 0;
        }
    }
    for (const std::string& a : args)
        if (a == "--headless") return orb::headless::run(args, std::cout, std::cerr);
    const auto opt = orb::app::parse_options(args, orb::app::Mode::Desktop, std::cerr);
    if (!opt) {
        print_usage(std::cerr);
        return 2;
    }
    return run_desktop(*opt);
}
