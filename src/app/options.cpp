#include "app/options.hpp"

#include <charconv>
#include <ostream>

#include "game/game.hpp"

namespace orb::app {

bool parse_whole_number(std::string_view s, std::uint64_t& out) {
    // from_chars takes no sign and no blanks, so "+5" and " -5" are refused as written.
    if (s.empty() || s.front() < '0' || s.front() > '9') return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

std::optional<Options> parse_options(const std::vector<std::string>& args, Mode mode, std::ostream& err) {
    Options opt;
    const bool headless = mode == Mode::Headless;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") continue;
        const bool common = a == "--save-dir" || a == "--seed" || a == "--scene" || a == "--services-config" ||
                            a == "--games-service";
        const bool runner_only = a == "--frames" || a == "--input" || a == "--screenshot" || a == "--state";
        const bool desktop_only = a == "--record";
        if (!common && !(headless ? runner_only : desktop_only)) {
            err << "orbelune: unknown option '" << a << "' (see --help)\n";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            err << "orbelune: " << a << " needs a value\n";
            return std::nullopt;
        }
        const std::string& v = args[++i];
        // An empty path would name the root folder or nothing at all.
        if (v.empty() && a != "--seed" && a != "--frames" && a != "--scene" && a != "--games-service") {
            err << "orbelune: " << a << ": the path is empty\n";
            return std::nullopt;
        }
        if (a == "--save-dir") opt.save_dir = v;
        else if (a == "--input") opt.input = v;
        else if (a == "--screenshot") opt.screenshot = v;
        else if (a == "--state") opt.state = v;
        else if (a == "--record") opt.record = v;
        else if (a == "--services-config") opt.services_config = v;
        else if (a == "--games-service") {
            opt.games_service = parse_games_service(v);
            if (!opt.games_service) {
                err << "orbelune: --games-service: '" << v << "' is not a games service (none or local)\n";
                return std::nullopt;
            }
        } else if (a == "--scene") {
            if (!is_scene(v)) {
                err << "orbelune: --scene: no scene named '" << v << "'\n";
                return std::nullopt;
            }
            opt.scene = v;
        } else {
            std::uint64_t n = 0;
            if (!parse_whole_number(v, n)) {
                err << "orbelune: " << a << ": '" << v << "' is not a whole number\n";
                return std::nullopt;
            }
            if (a == "--seed") opt.seed = n;
            else opt.frames = n;
        }
    }
    return opt;
}

}  // namespace orb::app
