/*
 * Turns the command line into an Options value, or prints one reason to err. Apart from the two
 * bare flags, each pass of the loop checks that the mode knows the option, takes the next argument
 * as its value, then validates and stores it. The first bad argument ends the parse with nullopt,
 * so a caller gets a complete Options or none. lan_settings later lays the LAN values over their
 * defaults.
 */
#include "app/options.hpp"

#include <charconv>
#include <ostream>

#include "game/game.hpp"
#include "platform/net/address.hpp"

namespace orb::app {

bool parse_whole_number(std::string_view s, std::uint64_t& out) {
    // from_chars takes no sign and no blanks, so "+5" and " -5" are refused as written.
    if (s.empty() || s.front() < '0' || s.front() > '9') return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The digits must run to the end: "12x" stops at the x and gives false, although out already
    // holds 12. A value past 64 bits fails through ec.
    return ec == std::errc{} && p == s.data() + s.size();
}

// A repeated option is accepted and its last value wins: `--seed 1 --seed 2` leaves 2.
std::optional<Options> parse_options(const std::vector<std::string>& args, Mode mode, std::ostream& err) {
    Options opt;
    const bool headless = mode == Mode::Headless;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") continue;
        if (a == "--realtime" && headless) {
            opt.realtime = true;
            continue;
        }
        const bool lan = a == "--lan-server" || a == "--lan-port";
        const bool common = a == "--save-dir" || a == "--seed" || a == "--scene" || a == "--services-config" ||
                            a == "--games-service" || lan;
        const bool runner_only = a == "--frames" || a == "--input" || a == "--screenshot" || a == "--state" ||
                                 a == "--digests";
        const bool desktop_only = a == "--record";
        // The other mode's options are refused here as unknown, before a value is looked for:
        // --record when headless, --frames or --realtime on the desktop.
        if (!common && !(headless ? runner_only : desktop_only)) {
            err << "orbelune: unknown option '" << a << "' (see --help)\n";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            err << "orbelune: " << a << " needs a value\n";
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like, so `--save-dir --seed` names a folder
        // "--seed". The increment keeps the loop from reading the value as an option.
        const std::string& v = args[++i];
        // An empty path would name the root folder or nothing at all.
        if (v.empty() && a != "--seed" && a != "--frames" && a != "--scene" && a != "--games-service" && !lan) {
            err << "orbelune: " << a << ": the path is empty\n";
            return std::nullopt;
        }
        if (a == "--lan-server") {
            const auto address = platform::net::parse_ipv4(v);
            if (!address) {
                err << "orbelune: --lan-server: '" << v << "' is not an IPv4 address (like 192.168.1.20)\n";
                return std::nullopt;
            }
            opt.lan_server = *address;
        } else if (a == "--lan-port") {
            std::uint64_t port = 0;
            // The range is checked at 64 bits, before the cast: 65536 cut to 16 bits would become
            // 0.
            if (!parse_whole_number(v, port) || port < 1 || port > 65535) {
                err << "orbelune: --lan-port: '" << v << "' is not a port (1 to 65535)\n";
                return std::nullopt;
            }
            opt.lan_port = static_cast<std::uint16_t>(port);
        } else if (a == "--save-dir") opt.save_dir = v;
        else if (a == "--input") opt.input = v;
        else if (a == "--screenshot") opt.screenshot = v;
        else if (a == "--state") opt.state = v;
        else if (a == "--digests") opt.digests = v;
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
            // Only --seed and --frames get here. An option added to the lists above needs its own
            // branch, or its value is read as a number and stored in frames.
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

net::LanSettings lan_settings(const Options& opt) {
    net::LanSettings lan;
    if (opt.lan_server) lan.server = *opt.lan_server;
    if (opt.lan_port) lan.port = *opt.lan_port;
    return lan;
}

}  // namespace orb::app
