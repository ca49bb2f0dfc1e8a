#include "app/headless/runner.hpp"

#include <charconv>
#include <chrono>
#include <thread>
#include <filesystem>
#include <utility>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/games_overlay.hpp"
#include "app/options.hpp"
#include "game/game.hpp"
#include "game/state_json.hpp"
#include "platform/net/network.hpp"
#include "platform/render/png.hpp"
#include "platform/services/recording_games_service.hpp"
#include "platform/store/storage.hpp"

namespace orb::headless {

namespace {

// The whole text has to be the number: "12px" stops at the p and is refused. from_chars also reads
// "inf" and "nan", which the last test turns away.
bool parse_coord(const std::string& s, double& out) {
    if (s.empty()) return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size() && std::isfinite(out);
}

// Whether `path` can be written, found before the run rather than after all its frames.
// A file that was not there is not left behind by the check.
std::optional<std::string> unwritable(const std::string& path) {
    namespace fs = std::filesystem;
    // With an error_code these calls report trouble instead of throwing, and a query that fails
    // counts as "no", leaving the open below to decide.
    std::error_code ec;
    if (fs::is_directory(path, ec)) return std::string("it is a folder");
    const bool existed = fs::exists(path, ec);
    {
        // Append mode creates a missing file but keeps the contents of one already there. The
        // inner block closes the stream before the removal below, since some systems will not
        // remove an open file.
        std::ofstream probe(path, std::ios::binary | std::ios::app);
        if (!probe) return std::string("cannot open it for writing");
    }
    if (!existed) fs::remove(path, ec);
    return std::nullopt;
}

// A word of the script as a message quotes it: control bytes written as \xNN and a long word
// cut short, so the message about a binary file stays one readable line.
std::string shown(std::string_view word) {
    constexpr std::size_t kMost = 40;
    bool cut = false;
    if (word.size() > kMost) {
        std::size_t end = kMost;
        // Not in the middle of a character: back to the first byte of the one cut through.
        while (end > 0 && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) --end;
        word = word.substr(0, end);
        cut = true;
    }
    std::string out;
    for (const char ch : word) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return cut ? out + "..." : out;
}

// The script file's text, read in pieces so that neither bound of a script is ever passed by
// much: reading stops at the first line past the longest a line may be (the parser then names
// it, with the lines before it read as usual), and a file past the size bound is refused.
std::optional<std::string> read_script(const std::string& path, std::ostream& err) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        err << "orbelune: --input: cannot read '" << path << "'\n";
        return std::nullopt;
    }
    std::string text;
    std::size_t line = 0;  // bytes of the line being read so far
    char piece[1 << 16];
    while (f) {
        f.read(piece, sizeof piece);
        const auto n = static_cast<std::size_t>(f.gcount());
        for (std::size_t i = 0; i < n; ++i) {
            line = piece[i] == '\n' ? 0 : line + 1;
            if (line > kMaxScriptLineBytes) {
                text.append(piece, i + 1);
                return text;
            }
        }
        if (text.size() + n > kMaxScriptBytes) {
            err << "orbelune: --input: '" << path << "' is larger than " << (kMaxScriptBytes >> 20) << " MiB ("
                << kMaxScriptBytes << " bytes), the most a script may hold\n";
            return std::nullopt;
        }
        text.append(piece, n);
    }
    if (f.bad()) {
        err << "orbelune: --input: cannot read '" << path << "'\n";
        return std::nullopt;
    }
    return text;
}

}  // namespace

// Narrows the shared parser's result to what this runner uses. There is no record path to copy,
// because the shared parser refuses that option in headless mode.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::ostream& err) {
    const auto parsed = app::parse_options(args, app::Mode::Headless, err);
    if (!parsed) return std::nullopt;
    Options opt;
    opt.save_dir = parsed->save_dir;
    // An unset seed becomes 1 rather than a random number, so two runs with the same arguments
    // start alike.
    opt.seed = parsed->seed.value_or(1);
    opt.frames = parsed->frames;
    opt.scene = parsed->scene;
    opt.input = parsed->input;
    opt.screenshot = parsed->screenshot;
    opt.state = parsed->state;
    opt.services_config = parsed->services_config;
    opt.games_service = parsed->games_service;
    opt.lan = app::lan_settings(*parsed);
    opt.realtime = parsed->realtime;
    return opt;
}

std::optional<Script> parse_script(const std::string& text, const std::string& name, std::ostream& err) {
    Script script;
    // Editors put a byte-order mark at the top of a file; it is no part of the first line.
    std::string_view body = text;
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    std::istringstream in{std::string(body)};
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        ++lineno;
        auto fail = [&](const std::string& why) {
            err << name << ":" << lineno << ": " << why << "\n";
            return std::nullopt;
        };
        // Comments count too: a line this long is no script's, whatever it starts with.
        if (line.size() > kMaxScriptLineBytes)
            return fail("the line is longer than " + std::to_string(kMaxScriptLineBytes) + " bytes");
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty()) continue;
        std::uint64_t frame = 0;
        if (!app::parse_whole_number(w[0], frame) || frame == 0)
            return fail("'" + shown(w[0]) + "' is not a frame number (1 or more)");
        if (w.size() < 2) return fail("missing event after the frame number");
        engine::InputEvent ev;
        const std::string& verb = w[1];
        if (verb == "key") {
            if (w.size() != 3) return fail("expected '<frame> key back|enter|left'");
            ev.type = engine::InputEvent::Type::KeyDown;
            if (w[2] == "back") ev.key = engine::Key::Back;
            else if (w[2] == "enter") ev.key = engine::Key::Enter;
            else if (w[2] == "left") ev.key = engine::Key::Left;
            else return fail("unknown key '" + shown(w[2]) + "' (back, enter or left)");
        } else if (verb == "press" || verb == "move" || verb == "release") {
            if (w.size() != 4) return fail("expected '<frame> " + verb + " <x> <y>'");
            ev.type = verb == "press"  ? engine::InputEvent::Type::Press
                      : verb == "move" ? engine::InputEvent::Type::Move
                                       : engine::InputEvent::Type::Release;
            if (!parse_coord(w[2], ev.x) || !parse_coord(w[3], ev.y))
                return fail("coordinates must be numbers");
        } else {
            return fail("unknown event '" + shown(verb) + "' (press, move, release or key)");
        }
        script[frame].push_back(ev);
    }
    return script;
}

// Writes frames in ascending order and keeps the order inside each frame. A press at frame 12
// becomes "12 press 240 400".
std::string format_script(const Script& script) {
    auto number = [](double v) {
        // 17 significant digits read back as the same double (and every libc++ has this form).
        char buf[64];
        // General form drops trailing zeros, so 240.0 is written "240" while 0.1 becomes
        // "0.10000000000000001". The longest such text is 24 characters, well inside the buffer.
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
        return ec == std::errc{} ? std::string(buf, end) : std::string("0");
    };
    std::string out;
    for (const auto& [frame, events] : script) {
        for (const engine::InputEvent& ev : events) {
            out += std::to_string(frame);
            switch (ev.type) {
                case engine::InputEvent::Type::KeyDown:
                    out += ev.key == engine::Key::Back ? " key back" : ev.key == engine::Key::Enter ? " key enter" : " key left";
                    break;
                case engine::InputEvent::Type::Press: out += " press "; break;
                case engine::InputEvent::Type::Move: out += " move "; break;
                default: out += " release "; break;
            }
            if (ev.type != engine::InputEvent::Type::KeyDown) out += number(ev.x) + " " + number(ev.y);
            out += '\n';
        }
    }
    return out;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            out << "usage: " << kUsage;
            return 0;
        }
    }
    const auto opt = parse_options(args, err);
    if (!opt) return 2;

    Script script;
    if (opt->input) {
        std::error_code ec;
        if (std::filesystem::is_directory(*opt->input, ec)) {
            err << "orbelune: --input: '" << *opt->input << "' is a folder\n";
            return 2;
        }
        const auto text = read_script(*opt->input, err);
        if (!text) return 2;
        auto parsed = parse_script(*text, *opt->input, err);
        if (!parsed) return 2;
        script = std::move(*parsed);
        if (!script.empty() && script.rbegin()->first > opt->frames) {
            std::size_t late = 0;
            for (auto it = script.upper_bound(opt->frames); it != script.end(); ++it) late += it->second.size();
            err << "orbelune: --input: warning: " << late << " event(s) after the last frame (" << opt->frames
                << ") are not played, the last at frame " << script.rbegin()->first << "\n";
        }
    }
    for (const auto& [option, path] : {std::pair{"--screenshot", opt->screenshot}, std::pair{"--state", opt->state}}) {
        if (!path) continue;
        if (const auto why = unwritable(*path)) {
            err << "orbelune: " << option << ": cannot write '" << *path << "': " << *why << "\n";
            return 2;
        }
    }

    // Without a save folder the run keeps its save in memory and leaves nothing behind.
    std::unique_ptr<store::Storage> storage;
    if (opt->save_dir) {
        auto file = std::make_unique<store::FileStorage>(*opt->save_dir + "/kova.vrn");
        file->hold_lock();  // another copy on the same save says so and plays without saving
        storage = std::move(file);
    } else
        storage = std::make_unique<store::MemoryStorage>();

    platform::RecordingDevice device;
    platform::RecordingGamesService recording;
    app::GamesSetup chosen;
    const Game* dated_by = nullptr;  // the local service's dates follow the game's frames
    if (opt->games_service) {
        std::unique_ptr<store::Storage> file;
        if (opt->save_dir) {
            auto f = app::service_file(*opt->save_dir);
            f->hold_lock();
            file = std::move(f);
        } else {
            file = std::make_unique<store::MemoryStorage>();
        }
        chosen = app::make_games(*opt->games_service, std::move(file), [&dated_by] {
            const std::int64_t frames = dated_by ? static_cast<std::int64_t>(dated_by->frames()) : 0;
            return kHeadlessServiceEpoch + frames / 60;
        });
    }
    platform::GamesService& games = chosen.service ? *chosen.service : recording;
    // The LAN test scenes link over the real network, so two headless copies can play
    // together; no other scene opens a socket.
    const auto network = platform::net::make_system_network();
    GameConfig cfg;
    if (opt->services_config) cfg.services.read_file(*opt->services_config, err);
    cfg.seed = opt->seed;
    cfg.start_scene = opt->scene;
    cfg.network = network.get();
    cfg.lan = opt->lan;
    Game game(*storage, device, games, nullptr, cfg);
    dated_by = &game;
    app::GamesOverlay overlay(game, chosen.local);
    render::Canvas canvas;

    const std::vector<engine::InputEvent> none;
    const auto started = std::chrono::steady_clock::now();
    for (std::uint64_t f = 1; f <= opt->frames && !game.quit_requested(); ++f) {
        if (opt->realtime)
            std::this_thread::sleep_until(started + std::chrono::microseconds(1000000 * (f - 1) / 60));
        const auto it = script.find(f);
        const auto& input = it == script.end() ? none : it->second;
        // Every frame is drawn, as on a screen, so a draw event behaves the same everywhere.
        overlay.frame(input, canvas);
    }
    overlay.flush();

    int rc = 0;
    if (opt->screenshot) {
        if (opt->frames == 0) overlay.draw(canvas);
        if (!render::save_png(canvas, *opt->screenshot)) {
            err << "orbelune: cannot write screenshot '" << *opt->screenshot << "'\n";
            rc = 1;
        }
    }
    if (opt->state) {
        std::ofstream f(*opt->state, std::ios::binary);
        f << state_json(game);
        if (!f) {
            err << "orbelune: cannot write state '" << *opt->state << "'\n";
            rc = 1;
        }
    }
    return rc;
}

}  // namespace orb::headless
