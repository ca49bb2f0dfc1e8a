// The desktop frontend (SDL2): a resizable portrait window, mouse as the finger, Escape or
// Backspace as the phone's back key, sound through the default audio device, and the save
// file in the user's data folder. `--headless` runs the headless runner instead.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "platform/audio/audio.hpp"
#include "app/headless/runner.hpp"
#include "platform/store/storage.hpp"

namespace {

constexpr const char* kUsage =
    "usage: orbelune [--save-dir DIR] [--seed N] [--scene NAME]\n"
    "       orbelune --headless [--save-dir DIR] [--seed N] [--frames N] [--scene NAME]\n"
    "                [--input FILE] [--screenshot FILE.png] [--state FILE.json]\n";

class SdlDevice final : public orb::platform::Device {
public:
    explicit SdlDevice(std::optional<std::uint64_t> fixed_seed) : fixed_(fixed_seed) {}
    void set_power_saving(bool on) override {
        if (on)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }
    std::optional<std::uint64_t> entropy() override {
        if (fixed_) return std::nullopt;  // a fixed seed makes every visit repeatable
        std::random_device rd;
        return (static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^ SDL_GetPerformanceCounter();
    }
    void open_url(std::string_view url) override { SDL_OpenURL(std::string(url).c_str()); }

private:
    std::optional<std::uint64_t> fixed_;
};

struct DesktopOptions {
    std::optional<std::string> save_dir;
    std::optional<std::uint64_t> seed;
    std::string scene = "start";
};

std::optional<DesktopOptions> parse(const std::vector<std::string>& args) {
    DesktopOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--save-dir" || a == "--seed" || a == "--scene") {
            if (i + 1 >= args.size()) {
                std::cerr << "orbelune: " << a << " needs a value\n";
                return std::nullopt;
            }
            const std::string& v = args[++i];
            if (a == "--save-dir") {
                o.save_dir = v;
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
        std::cerr << "orbelune: unknown option '" << a << "'\n" << kUsage;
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
    SdlDevice device(opt.seed);
    orb::services::OfflineGamesService games;
    orb::GameConfig cfg;
    cfg.seed = opt.seed.value_or(std::random_device{}());
    cfg.start_scene = opt.scene;
    orb::Game game(storage, device, games, audio_dev ? &mixer : nullptr, cfg);
    orb::render::Canvas canvas;

    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double frame_time = 1.0 / 60.0;
    constexpr int kMaxCatchUp = 4;  // after a stall, drop the backlog rather than race
    double acc = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    bool paused = false;
    bool running = true;
    std::vector<orb::engine::InputEvent> input;
    std::vector<std::int16_t> pcm;

    while (running && !game.quit_requested()) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) running = false;
            if (ev.type == SDL_WINDOWEVENT) {
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        paused = true;
                        game.flush();
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_EXPOSED:
                        paused = (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        game.flush();
                        break;
                    default: break;
                }
            }
            if (!paused)
                if (auto in = translate(ev)) input.push_back(*in);
        }

        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - last) / freq;
        last = now;
        if (paused) {
            acc = 0;  // a resume never plays the time it was away
            input.clear();
            SDL_Delay(50);
            continue;
        }
        acc += elapsed;
        if (acc > kMaxCatchUp * frame_time) acc = kMaxCatchUp * frame_time;

        bool stepped = false;
        while (acc >= frame_time) {
            acc -= frame_time;
            game.frame(input, canvas);
            input.clear();
            stepped = true;
            if (audio_dev) {
                pcm.clear();
                mixer.mix(pcm, orb::audio::kSamplesPerFrame);
                // Keep latency low: never let more than a few frames of sound queue up.
                if (SDL_GetQueuedAudioSize(audio_dev) > 8 * orb::audio::kSamplesPerFrame * sizeof(std::int16_t))
                    SDL_ClearQueuedAudio(audio_dev);
                SDL_QueueAudio(audio_dev, pcm.data(), static_cast<Uint32>(pcm.size() * sizeof(std::int16_t)));
            }
            if (game.quit_requested()) break;
        }
        if (stepped) {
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
    if (audio_dev) SDL_CloseAudioDevice(audio_dev);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
    }
    for (const std::string& a : args)
        if (a == "--headless") return orb::headless::run(args, std::cout, std::cerr);
    const auto opt = parse(args);
    if (!opt) return 2;
    return run_desktop(*opt);
}
