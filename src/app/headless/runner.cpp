#include "app/headless/runner.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>

#include "game/game.hpp"
#include "platform/assets/misses.hpp"
#include "platform/render/png.hpp"
#include "platform/store/storage.hpp"

namespace orb::headless {

namespace {

bool parse_u64(const std::string& s, std::uint64_t& out) {
    if (s.empty()) return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

bool parse_coord(const std::string& s, double& out) {
    if (s.empty()) return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size() && std::isfinite(out);
}

void json_string(std::ostream& o, std::string_view s) {
    o << '"';
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': o << "\\\""; break;
            case '\\': o << "\\\\"; break;
            case '\n': o << "\\n"; break;
            case '\r': o << "\\r"; break;
            case '\t': o << "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    o << buf;
                } else {
                    o << ch;
                }
        }
    }
    o << '"';
}

void json_number(std::ostream& o, double v) {
    if (!std::isfinite(v)) {
        o << "null";
        return;
    }
    char buf[64];
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.17g", v);
    o << buf;
}

struct FieldWriter {
    std::ostream& o;
    bool first = true;
    void key(std::string_view name) {
        o << (first ? "" : ",");
        first = false;
        json_string(o, name);
        o << ':';
    }
    void operator()(std::string_view name, double v) {
        key(name);
        json_number(o, v);
    }
    void operator()(std::string_view name, bool v) {
        key(name);
        o << (v ? "true" : "false");
    }
    void operator()(std::string_view name, const std::string& v) {
        key(name);
        json_string(o, v);
    }
    void operator()(std::string_view name, const render::Color& c) {
        key(name);
        char buf[16];
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
        json_string(o, buf);
    }
    void operator()(std::string_view name, const std::array<double, 52>& t) {
        key(name);
        o << '[';
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (i) o << ',';
            json_number(o, t[i]);
        }
        o << ']';
    }
};

}  // namespace

std::optional<Options> parse_options(const std::vector<std::string>& args, std::ostream& err) {
    Options opt;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                err << "orbelune: " << a << " needs a value\n";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") continue;
        if (a == "--save-dir" || a == "--scene" || a == "--input" || a == "--screenshot" ||
            a == "--state" || a == "--seed" || a == "--frames") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            if (a == "--save-dir") opt.save_dir = *v;
            else if (a == "--input") opt.input = *v;
            else if (a == "--screenshot") opt.screenshot = *v;
            else if (a == "--state") opt.state = *v;
            else if (a == "--scene") {
                if (!is_scene(*v)) {
                    err << "orbelune: --scene: no scene named '" << *v << "'\n";
                    return std::nullopt;
                }
                opt.scene = *v;
            } else if (a == "--seed") {
                if (!parse_u64(*v, opt.seed)) {
                    err << "orbelune: --seed: '" << *v << "' is not a whole number\n";
                    return std::nullopt;
                }
            } else if (!parse_u64(*v, opt.frames)) {
                err << "orbelune: --frames: '" << *v << "' is not a whole number\n";
                return std::nullopt;
            }
            continue;
        }
        err << "orbelune: unknown option '" << a << "' (see --help)\n";
        return std::nullopt;
    }
    return opt;
}

std::optional<Script> parse_script(const std::string& text, const std::string& name, std::ostream& err) {
    Script script;
    std::istringstream in(text);
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        ++lineno;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            err << name << ":" << lineno << ": " << why << "\n";
            return std::nullopt;
        };
        std::uint64_t frame = 0;
        if (!parse_u64(w[0], frame) || frame == 0)
            return fail("'" + w[0] + "' is not a frame number (1 or more)");
        if (w.size() < 2) return fail("missing event after the frame number");
        engine::InputEvent ev;
        const std::string& verb = w[1];
        if (verb == "key") {
            if (w.size() != 3) return fail("expected '<frame> key back|enter|left'");
            ev.type = engine::InputEvent::Type::KeyDown;
            if (w[2] == "back") ev.key = engine::Key::Back;
            else if (w[2] == "enter") ev.key = engine::Key::Enter;
            else if (w[2] == "left") ev.key = engine::Key::Left;
            else return fail("unknown key '" + w[2] + "' (back, enter or left)");
        } else if (verb == "press" || verb == "move" || verb == "release") {
            if (w.size() != 4) return fail("expected '<frame> " + verb + " <x> <y>'");
            ev.type = verb == "press"  ? engine::InputEvent::Type::Press
                      : verb == "move" ? engine::InputEvent::Type::Move
                                       : engine::InputEvent::Type::Release;
            if (!parse_coord(w[2], ev.x) || !parse_coord(w[3], ev.y))
                return fail("coordinates must be numbers");
        } else {
            return fail("unknown event '" + verb + "' (press, move, release or key)");
        }
        script[frame].push_back(ev);
    }
    return script;
}

std::string state_json(Game& game) {
    std::ostringstream o;
    engine::Engine& eng = game.engine();
    o << "{\"frame\":" << game.frames() << ",\"scene\":";
    json_string(o, eng.scene());
    o << ",\"state\":{";
    FieldWriter fw{o};
    game.state().visit(fw);
    o << "},\"counts\":{";
    std::map<std::string, int> counts;
    const auto live = eng.everything();
    for (const engine::Entity* e : live) ++counts[std::string(e->kind())];
    bool first = true;
    for (const auto& [kind, n] : counts) {
        o << (first ? "" : ",");
        first = false;
        json_string(o, kind);
        o << ':' << n;
    }
    o << "},\"entities\":[";
    first = true;
    for (const engine::Entity* e : live) {
        o << (first ? "" : ",") << "{\"kind\":";
        first = false;
        json_string(o, e->kind());
        o << ",\"x\":";
        json_number(o, e->x);
        o << ",\"y\":";
        json_number(o, e->y);
        o << ",\"frame\":" << e->frame_index() << ",\"depth\":" << e->depth << ",\"bbox\":";
        if (const auto b = e->bbox()) {
            o << '[';
            json_number(o, b->left);
            o << ',';
            json_number(o, b->top);
            o << ',';
            json_number(o, b->right);
            o << ',';
            json_number(o, b->bottom);
            o << ']';
        } else {
            o << "null";
        }
        o << '}';
    }
    // The names asked for and not found (assets/misses.hpp): empty in a sound game.
    o << "],\"misses\":[";
    first = true;
    for (const assets::Miss& m : assets::misses()) {
        o << (first ? "" : ",") << "{\"what\":";
        first = false;
        json_string(o, m.what);
        o << ",\"name\":";
        json_string(o, m.name);
        o << ",\"count\":" << m.count << '}';
    }
    o << "]}\n";
    return o.str();
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    (void)out;
    const auto opt = parse_options(args, err);
    if (!opt) return 2;

    Script script;
    if (opt->input) {
        std::ifstream f(*opt->input, std::ios::binary);
        if (!f) {
            err << "orbelune: --input: cannot read '" << *opt->input << "'\n";
            return 2;
        }
        std::stringstream ss;
        ss << f.rdbuf();
        auto parsed = parse_script(ss.str(), *opt->input, err);
        if (!parsed) return 2;
        script = std::move(*parsed);
    }

    // Without a save folder the run keeps its save in memory and leaves nothing behind.
    std::unique_ptr<store::Storage> storage;
    if (opt->save_dir)
        storage = std::make_unique<store::FileStorage>(*opt->save_dir + "/kova.vrn");
    else
        storage = std::make_unique<store::MemoryStorage>();

    platform::RecordingDevice device;
    services::OfflineGamesService games;
    GameConfig cfg;
    cfg.seed = opt->seed;
    cfg.start_scene = opt->scene;
    Game game(*storage, device, games, nullptr, cfg);
    render::Canvas canvas;

    const std::vector<engine::InputEvent> none;
    for (std::uint64_t f = 1; f <= opt->frames && !game.quit_requested(); ++f) {
        const auto it = script.find(f);
        const auto& input = it == script.end() ? none : it->second;
        // Every frame is drawn, as on a screen, so a draw event behaves the same everywhere.
        game.frame(input, canvas);
    }
    game.flush();

    int rc = 0;
    if (opt->screenshot) {
        if (opt->frames == 0) game.draw(canvas);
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
