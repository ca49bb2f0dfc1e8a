// The web frontend: the game in a browser page, built with emscripten.
//
// The page's script (glue.js, bundled into the module) owns the DOM: it turns pointer events
// into press, move and release in view units (the newest finger is the pointer, as the
// engine's InputEvent says), Escape and the browser's back into the back
// key, watches visibility and focus, draws the framebuffer on the page's canvas and plays what
// the mixer makes through Web Audio. This file owns the game and its clock: one
// requestAnimationFrame loop stepping fixed 1/60 s frames (app/frame_clock.hpp, the
// desktop's too), exactly like the other frontends call Game::frame, so a page with a fixed
// seed draws what the headless runner draws. The test hooks' state is the runner's JSON.
//
// A run the player left (the page hidden, blurred or turned sideways) is paused when they
// come back: no game frame runs until the page says the player continues (orb_continue),
// so the time away changes neither the run, its replay nor the save. The page learns the
// game's language and background colour from here, for its `lang` and its bars, and tells
// the game whether the player prefers reduced motion.
//
// Other pages of the game (tabs, the installed app) share the browser's storage with this
// one. Before the game starts the page settles which of them writes (its lock, glue.js): the
// others play without saving, and never put their older copy over what the writer stored.
//
// Page address options (the headless runner's, for tests and replays):
//   ?seed=N     the game's seed; with it every scene visit repeats exactly
//   ?frames=N   stop stepping once frame N is drawn (0: draw the start without stepping)
//   ?scene=NAME open that scene directly
//   ?games-service=none|local  the games service (local by default: achievements and
//               leaderboards of this browser, in a local-storage key of their own)
//   ?record=1   record the session in the headless runner's input format
//               (app/session_record.hpp); the page then shows a control that downloads it.
//               A recorded session seeds like the headless runner, so it replays exactly.
//   ?crowd=1    keep a run as crowded as the busy-frame benchmark (app/crowded_run.hpp),
//               for timing the heaviest frame in the browser
//
// Each frame's own time (stepping and drawing, without the page's work around it) is kept
// for the last kFrameTimes frames, which the page's test hooks read: the browser tests time
// the game under a slowed-down processor with it.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_clock.hpp"
#include "app/games_overlay.hpp"
#include "app/session_record.hpp"
#include "app/crowded_run.hpp"
#include "app/web/local_storage.hpp"
#include "platform/store/merging_storage.hpp"
#include "platform/net/network.hpp"
#include "game/game.hpp"
#include "game/state_json.hpp"
#include "platform/audio/audio.hpp"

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
EM_JS(void, orb_js_vibrate, (int ms), { OrbGlue.vibrate(ms); });
EM_JS(void, orb_js_present, (const std::uint8_t* rgba), { OrbGlue.present(rgba); });
EM_JS(void, orb_js_play, (const std::int16_t* pcm, int count), { OrbGlue.play(pcm, count); });
EM_JS(void, orb_js_started, (), { OrbGlue.started(); });
EM_JS(void, orb_js_quit, (), { OrbGlue.quit(); });
EM_JS(void, orb_js_recording, (), { OrbGlue.recording(); });
EM_JS(void, orb_js_paused, (int on), { OrbGlue.paused(!!on); });
EM_JS(void, orb_js_language, (int n), { OrbGlue.language(n); });
EM_JS(void, orb_js_background, (int rgb), { OrbGlue.background(rgb); });
EM_JS(int, orb_js_reduced_motion, (), { return OrbGlue.reducedMotion() ? 1 : 0; });
EM_JS(int, orb_js_save_role, (), { return OrbGlue.saveRole(); });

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
    explicit BrowserDevice(bool repeatable) : fixed_(repeatable) {}
    void set_power_saving(bool on) override { orb_js_keep_awake(on ? 0 : 1); }
    std::optional<std::uint64_t> entropy() override {
        if (fixed_) return std::nullopt;  // a seed or a recording makes every visit repeatable
        return random64();
    }
    void open_url(std::string_view url) override {
        last_url_ = std::string(url);
        orb_js_open_url(last_url_.c_str());
    }
    void vibrate(int ms) override { orb_js_vibrate(ms); }
    // Kept for the page's state, so it reports what the headless build reports.
    std::optional<std::string> last_opened() const override {
        return last_url_.empty() ? std::nullopt : std::optional<std::string>(last_url_);
    }

private:
    bool fixed_;
    std::string last_url_;
};

struct Options {
    std::optional<std::uint64_t> seed;
    std::optional<std::uint64_t> frames;
    std::string scene = "start";
    bool record = false;
    orb::app::GamesServiceChoice games_service = orb::app::GamesServiceChoice::Local;
    bool crowd = false;
};

// The local games service's records: a local-storage key of their own, beside the save's.
constexpr const char* kServiceKey = "orbelune.services";

// How this page shares the save and the service's records with the game's other pages (tabs,
// the installed app), as the page's lock settled it before the game started: the one writer,
// a page that plays without saving while another writes, or, in a browser that cannot lock,
// one of several writers that each store only the keys they changed.
enum class SaveRole { Writer = 0, Reader = 1, Shared = 2 };

// One key's storage for this page's role; `key` is left pointing at the key itself.
std::unique_ptr<orb::store::Storage> key_storage(const char* name, orb::web::LocalStorage::Holds holds, SaveRole role,
                                                 orb::web::LocalStorage*& key) {
    auto local = std::make_unique<orb::web::LocalStorage>(name, holds, role != SaveRole::Reader);
    key = local.get();
    if (role == SaveRole::Shared) return std::make_unique<orb::store::MergingStorage>(std::move(local));
    return local;
}

Options read_options() {
    Options o;
    o.seed = query_number("seed");
    o.frames = query_number("frames");
    o.record = query_number("record").value_or(0) != 0;
    if (const auto service = query("games-service")) {
        if (const auto choice = orb::app::parse_games_service(*service))
            o.games_service = *choice;
        else
            std::fprintf(stderr, "orbelune: ?games-service=%s is not a games service (none or local); using local\n",
                         service->c_str());
    }
    o.crowd = query_number("crowd").value_or(0) != 0;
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

// The time of each of the last kFrameTimes game frames, in milliseconds, in a ring (the
// page's script reads no further back than this either).
constexpr std::size_t kFrameTimes = 4096;
struct FrameTimes {
    std::array<double, kFrameTimes> ms{};
    std::uint64_t count = 0;  // frames timed since the start
    void add(double t) { ms[count++ % kFrameTimes] = t; }
};

struct App {
    explicit App(const Options& o)
        : role(static_cast<SaveRole>(orb_js_save_role())),
          storage(key_storage("kova.vrn", orb::web::LocalStorage::Holds::Save, role, save_key)),
          device(o.seed.has_value() || o.record),
          games(orb::app::make_games(
              o.games_service, key_storage(kServiceKey, orb::web::LocalStorage::Holds::Services, role, service_key),
              orb::app::local_wall_seconds)),
          stop_at(o.frames) {
        if (o.crowd) crowd.emplace();
        orb::GameConfig cfg;
        cfg.seed = o.seed.value_or(random64());
        cfg.start_scene = o.scene;
        cfg.network = network.get();  // none: a page cannot open TCP sockets
        if (o.record) {
            recorder.emplace(cfg.seed, cfg.start_scene, storage->read());
            if (games.local) recorder->set_replay_options("--games-service local");
        }
        game = std::make_unique<orb::Game>(*storage, device, *games.service, nullptr, cfg);
        overlay = std::make_unique<orb::app::GamesOverlay>(*game, games.local);
    }

    SaveRole role;
    orb::web::LocalStorage* save_key = nullptr;     // inside `storage`
    orb::web::LocalStorage* service_key = nullptr;  // inside `games`
    // Before the game, which uses them until its end.
    std::unique_ptr<orb::platform::net::Network> network = orb::platform::net::make_system_network();
    std::unique_ptr<orb::store::Storage> storage;
    BrowserDevice device;
    orb::app::GamesSetup games;
    std::unique_ptr<orb::Game> game;
    std::unique_ptr<orb::app::GamesOverlay> overlay;
    orb::render::Canvas canvas;
    orb::app::FrameClock clock;
    std::optional<std::uint64_t> stop_at;
    std::optional<orb::app::SessionRecorder> recorder;
    std::string recording;  // the session so far, without its closing line
    std::optional<orb::app::CrowdedRun> crowd;
    FrameTimes times;

    std::vector<InputEvent> input;  // delivered at the start of the next frame
    InputCounts delivered;
    bool finger_down = false;  // as the game last saw it
    double finger_x = 0, finger_y = 0;
    bool active = true;
    bool paused = false;  // away during a run: nothing steps until the player continues
    bool quit = false;
    int language = -1;    // what the page was last told
    int background = -1;

    std::unique_ptr<orb::audio::Mixer> mixer;
    bool audio_on = false;
    std::vector<std::int16_t> pcm;

    std::string scratch;  // backs the strings handed to the page

    bool may_step() const { return !quit && (!stop_at || game->frames() < *stop_at); }

    void step() {
        // Recorded by the frames shown, an open view of the games service's included, so the
        // replay opens and closes it at the same moments; the game hears none of the view's input.
        if (recorder) {
            recorder->add(overlay->frames() + 1, input);
            recording += recorder->take();
        }
        if (crowd) crowd->fill(*game);
        const double start = emscripten_get_now();
        const bool stepped = overlay->frame(input, canvas);
        times.add(emscripten_get_now() - start);
        if (stepped) deliver();
        input.clear();
        if (audio_on && mixer->active_voices() > 0) mixer->mix(pcm, orb::audio::kSamplesPerFrame);
        if (game->quit_requested()) quit = true;
        tell_page();
    }

    void deliver() {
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
    }

    // The page's language and the colour of its bars follow the game.
    void tell_page() {
        const int lang = static_cast<int>(game->state().idiomas);
        if (lang != language) orb_js_language(language = lang);
        const orb::render::Color c = game->background();
        const int rgb = (c.r << 16) | (c.g << 8) | c.b;
        if (rgb != background) orb_js_background(background = rgb);
    }

    bool in_run() const { return game->engine().scene().starts_with("r_"); }

    // The page that wrote is gone and this one holds the lock now: it writes from here on if
    // its copies are still what is stored (what it played meanwhile is then stored at once).
    // Otherwise the other page stored progress this one never saw: writing would put it back,
    // so nothing changes and the page starts again instead.
    bool take_over() {
        if (role != SaveRole::Reader) return true;
        if (!save_key->current() || !service_key->current()) return false;
        save_key->start_writing();
        service_key->start_writing();
        role = SaveRole::Writer;
        return true;
    }

    void set_paused(bool on) {
        if (on == paused) return;
        paused = on;
        clock.reset();
        orb_js_paused(on ? 1 : 0);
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
        if (!on) {
            overlay->flush();
            // Coming back into the middle of a run at full speed loses it: a run that was
            // left waits, on its last picture, for the player to continue.
            if (in_run() && may_step() && game->frames() > 0) set_paused(true);
        }
    }
};

App* g_app = nullptr;

EM_BOOL on_animation_frame(double now_ms, void*) {
    App& app = *g_app;
    if (!app.active || app.paused) return EM_TRUE;
    const int frames = app.clock.advance(now_ms);
    bool stepped = false;
    for (int i = 0; i < frames && app.may_step(); ++i) {
        app.step();
        stepped = true;
    }
    if (stepped) app.present();
    if (app.quit) {
        app.overlay->flush();
        orb_js_quit();
        return EM_FALSE;
    }
    return EM_TRUE;
}

}  // namespace

extern "C" {

// --- What the page sends ---

// kind: 0 press, 1 move, 2 release; x, y in view units.
EMSCRIPTEN_KEEPALIVE void orb_pointer(int kind, double x, double y) {
    if (!g_app || !g_app->active || g_app->paused) return;
    const InputEvent::Type type = kind == 0   ? InputEvent::Type::Press
                                  : kind == 1 ? InputEvent::Type::Move
                                              : InputEvent::Type::Release;
    g_app->input.push_back({type, x, y});
    g_app->finger_x = x;
    g_app->finger_y = y;
}

// key: 0 back, 1 enter, 2 left.
EMSCRIPTEN_KEEPALIVE void orb_key(int key) {
    if (!g_app || !g_app->active || g_app->paused) return;
    InputEvent ev;
    ev.type = InputEvent::Type::KeyDown;
    ev.key = key == 1 ? orb::engine::Key::Enter : key == 2 ? orb::engine::Key::Left : orb::engine::Key::Back;
    g_app->input.push_back(ev);
}

// The page is shown and focused (1) or hidden, blurred or being left (0).
EMSCRIPTEN_KEEPALIVE void orb_set_active(int active) {
    if (g_app) g_app->set_active(active != 0);
}

// The player continues a paused run (the page keeps that tap or key from the game).
EMSCRIPTEN_KEEPALIVE void orb_continue() {
    if (g_app) g_app->set_paused(false);
}

// This page holds the save's lock now, another page having let it go: 1 when it writes from
// now on, 0 when its copy is older than what is stored (the page then starts again).
EMSCRIPTEN_KEEPALIVE int orb_take_over() { return g_app && g_app->take_over() ? 1 : 0; }

// The player's preference for reduced motion, as it is now.
EMSCRIPTEN_KEEPALIVE void orb_reduced_motion(int on) {
    if (g_app) g_app->game->set_reduced_motion(on != 0);
}

// The page's audio output runs (it starts only from a touch or a key): sounds from now on.
// Making the mixer costs that touch next to nothing: each sound is made as it first plays.
EMSCRIPTEN_KEEPALIVE void orb_audio_ready() {
    if (!g_app || g_app->audio_on) return;
    if (!g_app->mixer) g_app->mixer = std::make_unique<orb::audio::Mixer>();
    g_app->game->ctx().mixer = g_app->mixer.get();
    g_app->audio_on = true;
}

// --- Test hooks: they read, or move the frame limit; the game runs the same either way ---

// The save's text as the game reads it back (from memory, once storage has failed or while
// another page writes).
EMSCRIPTEN_KEEPALIVE const char* orb_save() {
    if (!g_app) return "";
    g_app->scratch = g_app->save_key->session_text().value_or(std::string());
    return g_app->scratch.c_str();
}

// The length of the text orb_save() gave (it may hold a NUL).
EMSCRIPTEN_KEEPALIVE int orb_save_length() { return g_app ? static_cast<int>(g_app->scratch.size()) : 0; }

// 1 while this page stores what the player does, 0 while another page writes the save.
EMSCRIPTEN_KEEPALIVE int orb_saving() { return g_app && g_app->role != SaveRole::Reader ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int orb_still_view() { return g_app && g_app->game->reduced_motion() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int orb_paused() { return g_app && g_app->paused ? 1 : 0; }

// The release this page was built as, compiled in: the page checks it against its script's.
EMSCRIPTEN_KEEPALIVE const char* orb_release() { return ORB_WEB_RELEASE; }

EMSCRIPTEN_KEEPALIVE double orb_frame() { return g_app ? static_cast<double>(g_app->game->frames()) : -1; }

EMSCRIPTEN_KEEPALIVE const char* orb_scene() {
    if (!g_app) return "";
    g_app->scratch = std::string(g_app->game->engine().scene());
    return g_app->scratch.c_str();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* orb_pixels() { return g_app ? g_app->canvas.rgba() : nullptr; }

EMSCRIPTEN_KEEPALIVE const char* orb_state() {
    if (!g_app) return "null";
    g_app->scratch = orb::state_json(*g_app->game);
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

// The recorded session up to the last frame stepped, closing line included; "" when the page
// does not record.
EMSCRIPTEN_KEEPALIVE const char* orb_recording() {
    if (!g_app || !g_app->recorder) return "";
    g_app->scratch = g_app->recording + g_app->recorder->closing(g_app->overlay->frames());
    return g_app->scratch.c_str();
}

// How many frames were timed so far; orb_frame_time(i) is the time of the i-th (from 0), in
// milliseconds, while it is among the last kFrameTimes (NaN once it has left the ring).
EMSCRIPTEN_KEEPALIVE double orb_frames_timed() { return g_app ? static_cast<double>(g_app->times.count) : 0; }

EMSCRIPTEN_KEEPALIVE double orb_frame_time(double i) {
    if (!g_app || i < 0) return std::numeric_limits<double>::quiet_NaN();
    const auto n = static_cast<std::uint64_t>(i);
    const FrameTimes& t = g_app->times;
    if (n >= t.count || t.count - n > kFrameTimes) return std::numeric_limits<double>::quiet_NaN();
    return t.ms[n % kFrameTimes];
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
    g_app->game->set_reduced_motion(orb_js_reduced_motion() != 0);
    g_app->tell_page();
    // The first frame is drawn at once, so the page shows the game as early as it can.
    if (g_app->may_step())
        g_app->step();
    else
        g_app->overlay->draw(g_app->canvas);  // ?frames=0: the start, unstepped, like headless
    g_app->present();
    // That was the clock's first frame: the first refresh shows it, and the display's cadence
    // is counted from there, so it is held as long as every frame after it.
    g_app->clock.started(emscripten_get_now());
    orb_js_started();
    if (g_app->recorder) orb_js_recording();
    emscripten_request_animation_frame_loop(on_animation_frame, nullptr);
    return 0;
}
