// The web frontend: the game in a browser page, built with emscripten.
//
// The page's script (glue.js, bundled into the module) owns the DOM: it turns pointer events
// into press, move and release in view units, Escape and the browser's back into the back
// key, watches visibility and focus, draws the framebuffer on the page's canvas and plays what
// the mixer makes through Web Audio. This file owns the game and its clock: one
// requestAnimationFrame loop stepping fixed 1/60 s frames, exactly like the other frontends
// call Game::frame, so a page with a fixed seed draws what the headless runner draws.
//
// Page address options (the headless runner's, for tests and replays):
//   ?seed=N     the game's seed; with it every scene visit repeats exactly
//   ?frames=N   stop stepping once frame N is drawn (0: draw the start without stepping)
//   ?scene=NAME open that scene directly
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "platform/audio/audio.hpp"
#include "app/web/frame_clock.hpp"
#include "app/web/local_storage.hpp"
#include "run/player/personaje.hpp"

EM_JS(int, orb_js_query, (const char* name, char* out, int capacity), {
    var v = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (v === null) return -1;
    return stringToUTF8(v, out, capacity);
});
EM_JS(double, orb_js_random32, (), {
    var a = new Uint32Array(1);
    window.crypto.getRandomValues(a);
    return a[0];
});
EM_JS(void, orb_js_keep_awake, (int on), { OrbGlue.keepAwake(!!on); });
EM_JS(void, orb_js_open_url, (const char* url), { OrbGlue.openUrl(UTF8ToString(url)); });
EM_JS(void, orb_js_present, (const std::uint8_t* rgba), { OrbGlue.present(rgba); });
EM_JS(void, orb_js_play, (const std::int16_t* pcm, int count), { OrbGlue.play(pcm, count); });
EM_JS(void, orb_js_started, (), { OrbGlue.started(); });
EM_JS(void, orb_js_quit, (), { OrbGlue.quit(); });

namespace {

using orb::engine::InputEvent;

std::optional<std::string> query(const char* name) {
    char buffer[128];
    const int n = orb_js_query(name, buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::optional<std::uint64_t> query_number(const char* name) {
    const auto text = query(name);
    if (!text) return std::nullopt;
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
    if (text->empty() || ec != std::errc{} || end != text->data() + text->size()) {
        std::fprintf(stderr, "orbelune: ?%s=%s is not a whole number; ignored\n", name, text->c_str());
        return std::nullopt;
    }
    return v;
}

std::uint64_t random64() {
    return (static_cast<std::uint64_t>(orb_js_random32()) << 32) ^ static_cast<std::uint64_t>(orb_js_random32());
}

class BrowserDevice final : public orb::platform::Device {
public:
    explicit BrowserDevice(bool fixed_seed) : fixed_(fixed_seed) {}
    void set_power_saving(bool on) override { orb_js_keep_awake(on ? 0 : 1); }
    std::optional<std::uint64_t> entropy() override {
        if (fixed_) return std::nullopt;  // a seed in the address makes every visit repeatable
        return random64();
    }
    void open_url(std::string_view url) override { orb_js_open_url(std::string(url).c_str()); }

private:
    bool fixed_;
};

struct Options {
    std::optional<std::uint64_t> seed;
    std::optional<std::uint64_t> frames;
    std::string scene = "start";
};

Options read_options() {
    Options o;
    o.seed = query_number("seed");
    o.frames = query_number("frames");
    if (const auto scene = query("scene")) {
        if (orb::is_scene(*scene))
            o.scene = *scene;
        else
            std::fprintf(stderr, "orbelune: ?scene=%s: no such scene; starting normally\n", scene->c_str());
    }
    return o;
}

// What the page tells the game, counted for the page's test hooks.
struct InputCounts {
    int press = 0, move = 0, release = 0, key = 0;
};

struct App {
    explicit App(const Options& o)
        : storage("kova.vrn"), device(o.seed.has_value()), stop_at(o.frames) {
        orb::GameConfig cfg;
        cfg.seed = o.seed.value_or(random64());
        cfg.start_scene = o.scene;
        game = std::make_unique<orb::Game>(storage, device, games, nullptr, cfg);
    }

    orb::web::LocalStorage storage;
    BrowserDevice device;
    orb::services::OfflineGamesService games;
    std::unique_ptr<orb::Game> game;
    orb::render::Canvas canvas;
    orb::web::FrameClock clock;
    std::optional<std::uint64_t> stop_at;

    std::vector<InputEvent> input;  // delivered at the start of the next frame
    InputCounts delivered;
    bool finger_down = false;  // as the game last saw it
    double finger_x = 0, finger_y = 0;
    bool active = true;
    bool quit = false;

    std::unique_ptr<orb::audio::Mixer> mixer;
    bool audio_on = false;
    std::vector<std::int16_t> pcm;

    std::string scratch;  // backs the strings handed to the page

    bool may_step() const { return !quit && (!stop_at || game->frames() < *stop_at); }

    void step() {
        for (const InputEvent& ev : input) {
            switch (ev.type) {
                case InputEvent::Type::Press:
                    ++delivered.press;
                    finger_down = true;
                    break;
                case InputEvent::Type::Release:
                    ++delivered.release;
                    finger_down = false;
                    break;
                case InputEvent::Type::Move: ++delivered.move; break;
                case InputEvent::Type::KeyDown: ++delivered.key; break;
            }
        }
        game->frame(input, canvas);
        input.clear();
        if (audio_on && mixer->active_voices() > 0) mixer->mix(pcm, orb::audio::kSamplesPerFrame);
        if (game->quit_requested()) quit = true;
    }

    void present() {
        orb_js_present(canvas.rgba());
        if (!pcm.empty()) {
            orb_js_play(pcm.data(), static_cast<int>(pcm.size()));
            pcm.clear();
        }
    }

    void set_active(bool on) {
        if (on == active) return;
        active = on;
        clock.reset();  // the time away is never played
        input.clear();
        // A finger held while the page went away will never be lifted here: the game gets
        // the release with its first frame back, so nothing stays pressed.
        if (finger_down) input.push_back({InputEvent::Type::Release, finger_x, finger_y});
        if (!on) game->flush();
    }
};

App* g_app = nullptr;

EM_BOOL on_animation_frame(double now_ms, void*) {
    App& app = *g_app;
    if (!app.active) return EM_TRUE;
    // Synthesizing the sounds takes about a frame's worth of time: do it after the first
    // picture is up, so it never delays the start.
    if (!app.mixer) app.mixer = std::make_unique<orb::audio::Mixer>();
    const int frames = app.clock.advance(now_ms);
    bool stepped = false;
    for (int i = 0; i < frames && app.may_step(); ++i) {
        app.step();
        stepped = true;
    }
    if (stepped) app.present();
    if (app.quit) {
        app.game->flush();
        orb_js_quit();
        return EM_FALSE;
    }
    return EM_TRUE;
}

// The test hooks' JSON: the headless runner's --state fields that tests read, plus the
// animal's jump state.
void append_number(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    out += buf;
}

void append_string(std::string& out, std::string_view s) {
    out += '"';
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    out += '"';
}

struct StateFields {
    std::string& out;
    bool first = true;

    void key(std::string_view name) {
        if (!first) out += ',';
        first = false;
        append_string(out, name);
        out += ':';
    }
    void operator()(std::string_view name, double v) {
        key(name);
        append_number(out, v);
    }
    void operator()(std::string_view name, bool v) {
        key(name);
        out += v ? "true" : "false";
    }
    void operator()(std::string_view name, const std::string& v) {
        key(name);
        append_string(out, v);
    }
    void operator()(std::string_view name, const orb::render::Color& c) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
        key(name);
        append_string(out, buf);
    }
    template <std::size_t N>
    void operator()(std::string_view name, const std::array<double, N>& values) {
        key(name);
        out += '[';
        for (std::size_t i = 0; i < N; ++i) {
            if (i) out += ',';
            append_number(out, values[i]);
        }
        out += ']';
    }
};

std::string state_json(orb::Game& game) {
    std::string o = "{\"frame\":";
    append_number(o, static_cast<double>(game.frames()));
    o += ",\"scene\":";
    append_string(o, game.engine().scene());
    o += ",\"state\":{";
    game.state().visit(StateFields{o});
    o += "},\"animal\":";
    if (const auto* a = game.engine().first<orb::run::Personaje>()) {
        o += "{\"x\":";
        append_number(o, a->x);
        o += ",\"y\":";
        append_number(o, a->y);
        o += ",\"vspeed\":";
        append_number(o, a->vspeed);
        o += ",\"doblesalto\":";
        append_number(o, a->doblesalto);
        o += '}';
    } else {
        o += "null";
    }
    o += ",\"entities\":[";
    bool first = true;
    for (const orb::engine::Entity* e : game.engine().everything()) {
        if (!first) o += ',';
        first = false;
        o += "{\"kind\":";
        append_string(o, e->kind());
        o += ",\"x\":";
        append_number(o, e->x);
        o += ",\"y\":";
        append_number(o, e->y);
        o += ",\"visible\":";
        o += e->visible ? "true" : "false";
        o += ",\"bbox\":";
        if (const auto b = e->bbox()) {
            const double sides[] = {b->left, b->top, b->right, b->bottom};
            for (int i = 0; i < 4; ++i) {
                o += i ? ',' : '[';
                append_number(o, sides[i]);
            }
            o += ']';
        } else {
            o += "null";
        }
        o += '}';
    }
    o += "]}";
    return o;
}

}  // namespace

extern "C" {

// --- What the page sends ---

// kind: 0 press, 1 move, 2 release; x, y in view units.
EMSCRIPTEN_KEEPALIVE void orb_pointer(int kind, double x, double y) {
    if (!g_app || !g_app->active) return;
    const InputEvent::Type type = kind == 0   ? InputEvent::Type::Press
                                  : kind == 1 ? InputEvent::Type::Move
                                              : InputEvent::Type::Release;
    g_app->input.push_back({type, x, y});
    g_app->finger_x = x;
    g_app->finger_y = y;
}

// key: 0 back, 1 enter, 2 left.
EMSCRIPTEN_KEEPALIVE void orb_key(int key) {
    if (!g_app || !g_app->active) return;
    InputEvent ev;
    ev.type = InputEvent::Type::KeyDown;
    ev.key = key == 1 ? orb::engine::Key::Enter : key == 2 ? orb::engine::Key::Left : orb::engine::Key::Back;
    g_app->input.push_back(ev);
}

// The page is shown and focused (1) or hidden, blurred or being left (0).
EMSCRIPTEN_KEEPALIVE void orb_set_active(int active) {
    if (g_app) g_app->set_active(active != 0);
}

// The page's audio output runs (it starts only from a touch or a key): sounds from now on.
EMSCRIPTEN_KEEPALIVE void orb_audio_ready() {
    if (!g_app || g_app->audio_on) return;
    if (!g_app->mixer) g_app->mixer = std::make_unique<orb::audio::Mixer>();
    g_app->game->ctx().mixer = g_app->mixer.get();
    g_app->audio_on = true;
}

// --- Test hooks: they read, or move the frame limit; the game runs the same either way ---

EMSCRIPTEN_KEEPALIVE double orb_frame() { return g_app ? static_cast<double>(g_app->game->frames()) : -1; }

EMSCRIPTEN_KEEPALIVE const char* orb_scene() {
    if (!g_app) return "";
    g_app->scratch = std::string(g_app->game->engine().scene());
    return g_app->scratch.c_str();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* orb_pixels() { return g_app ? g_app->canvas.rgba() : nullptr; }

EMSCRIPTEN_KEEPALIVE const char* orb_state() {
    if (!g_app) return "null";
    g_app->scratch = state_json(*g_app->game);
    return g_app->scratch.c_str();
}

// Stop stepping once `frame` is drawn; a negative frame removes the limit.
EMSCRIPTEN_KEEPALIVE void orb_stop_at(double frame) {
    if (!g_app) return;
    if (frame < 0)
        g_app->stop_at.reset();
    else
        g_app->stop_at = static_cast<std::uint64_t>(frame);
}

// kind: 0 presses, 1 moves, 2 releases, 3 keys delivered to the game so far.
EMSCRIPTEN_KEEPALIVE int orb_delivered(int kind) {
    if (!g_app) return 0;
    const InputCounts& d = g_app->delivered;
    return kind == 0 ? d.press : kind == 1 ? d.move : kind == 2 ? d.release : d.key;
}

}  // extern "C"

int main() {
    g_app = new App(read_options());  // lives as long as the page
    // The first frame is drawn at once, so the page shows the game as early as it can.
    if (g_app->may_step())
        g_app->step();
    else
        g_app->game->draw(g_app->canvas);  // ?frames=0: the start, unstepped, like headless
    g_app->present();
    orb_js_started();
    emscripten_request_animation_frame_loop(on_animation_frame, nullptr);
    return 0;
}
