// The desktop frontend (SDL2): a resizable portrait window, mouse as the finger, Escape or
// Backspace as the phone's back key, sound through the default audio device, and the save
// file in the user's data folder. `--headless` runs the headless runner instead.
//
// `--record FILE` writes the session in the headless runner's input format as it is played
// (app/session_record.hpp). A recorded session takes no fresh entropy: without --seed it
// draws one seed at the start, writes it down, and seeds every scene visit from it the way
// the headless runner does, so the recording replays exactly.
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
#include "app/headless/runner.hpp"
#include "app/input_queue.hpp"
#include "app/session_record.hpp"
#include "game/game.hpp"
#include "platform/audio/audio.hpp"
#include "platform/store/storage.hpp"

namespace {

void print_usage(std::ostream& o) {
    o << "usage: orbelune [--save-dir DIR] [--seed N] [--scene NAME] [--record FILE]\n"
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

struct DesktopOptions {
    std::optional<std::string> save_dir;
    std::optional<std::uint64_t> seed;
    std::string scene = "start";
    std::optional<std::string> record;
};

std::optional<DesktopOptions> parse(const std::vector<std::string>& args) {
    DesktopOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--save-dir" || a == "--seed" || a == "--scene" || a == "--record") {
            if (i + 1 >= args.size()) {
                std::cerr << "orbelune: " << a << " needs a value\n";
                return std::nullopt;
            }
            const std::string& v = args[++i];
            if (a == "--save-dir") {
                o.save_dir = v;
            } else if (a == "--record") {
                o.record = v;
            } else if (a == "--scene") {
                if (!orb::is_scene(v)) {
                    std::cerr << "orbelune: --scene: no scene named '" << v << "'\n";
                    return std::nullopt;
                }
                o.scene = v;
            } else {
                char* end = nullptr;
                const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
                if (v.empty() || *end != '\0' || v[0] == '-') {
                    std::cerr << "orbelune: --seed: '" << v << "' is not a whole number\n";
                    return std::nullopt;
                }
                o.seed = n;
            }
            continue;
        }
        std::cerr << "orbelune: unknown option '" << a << "'\n";
        print_usage(std::cerr);
        return std::nullopt;
    }
    return o;
}

std::string default_save_dir() {
    char* pref = SDL_GetPrefPath("", "orbelune");
    if (!pref) return ".";
    std::string dir(pref);
    SDL_free(pref);
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
}

std::optional<orb::engine::InputEvent> translate(const SDL_Event& ev) {
    using orb::engine::InputEvent;
    using orb::engine::Key;
    InputEvent in;
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            in.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::Press : InputEvent::Type::Release;
            in.x = ev.button.x;
            in.y = ev.button.y;
            return in;
        case SDL_MOUSEMOTION:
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

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour: crisp pixels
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
    orb::store::FileStorage storage(dir + "/kova.vrn");
    // A recording fixes the seed as --seed does: every scene visit is then repeatable.
    const bool repeatable = opt.seed || opt.record;
    SdlDevice device(repeatable);
    orb::services::OfflineGamesService games;
    orb::GameConfig cfg;
    cfg.seed = opt.seed.value_or(std::random_device{}());
    cfg.start_scene = opt.scene;
    std::optional<orb::app::SessionRecorder> recorder;
    if (opt.record) recorder.emplace(cfg.seed, cfg.start_scene, storage.read());
    orb::Game game(storage, device, games, audio_dev ? &mixer : nullptr, cfg);
    orb::render::Canvas canvas;

    using orb::engine::InputEvent;
    const double ms_per_tick = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    orb::app::FrameClock clock;
    bool paused = false;
    bool running = true;
    orb::app::InputQueue input;  // delivered at the start of the next frame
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
            game.flush();
            write_record();
        }
    };

    while (running && !game.quit_requested()) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) running = false;
            if (ev.type == SDL_WINDOWEVENT) {
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_MINIMIZED: set_paused(true); break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_EXPOSED:
                        set_paused((SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        input.lift();  // a button let go elsewhere is never heard of here
                        game.flush();
                        write_record();
                        break;
                    default: break;
                }
            }
            if (!paused)
                if (auto in = translate(ev)) input.push(*in);
        }

        if (paused) {
            SDL_Delay(50);
            continue;
        }
        const int frames = clock.advance(static_cast<double>(SDL_GetPerformanceCounter()) * ms_per_tick);
        for (int i = 0; i < frames && !game.quit_requested(); ++i) {
            const std::vector<InputEvent> events = input.take();
            if (recorder) recorder->add(game.frames() + 1, events);
            game.frame(events, canvas);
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
            SDL_UpdateTexture(texture, nullptr, canvas.rgba(), orb::render::Canvas::kWidth * 4);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);  // letterbox bars
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        } else {
            SDL_Delay(1);
        }
    }

    game.flush();
    int rc = 0;
    if (recorder) {
        record_file << recorder->take() << recorder->closing(game.frames());
        record_file.close();
        if (!record_file) {
            std::cerr << "orbelune: --record: could not write all of '" << *opt.record << "'\n";
            rc = 1;
        } else {
            std::cout << "orbelune: " << game.frames() << " frames recorded in '" << *opt.record << "'\n";
        }
    }
    if (audio_dev) SDL_CloseAudioDevice(audio_dev);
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
    const auto opt = parse(args);
    if (!opt) return 2;
    return run_desktop(*opt);
}
