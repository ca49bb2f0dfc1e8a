// The one command-line parser of the desktop and the headless runner, so both take and
// refuse exactly the same values.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/lan_settings.hpp"

namespace orb::app {

enum class Mode { Desktop, Headless };

// Which games service the game talks to: none at all, or the local one (app/games_overlay.hpp).
enum class GamesServiceChoice { None, Local };

struct Options {
    std::optional<std::string> save_dir;
    std::optional<std::uint64_t> seed;
    std::uint64_t frames = 1;  // headless
    std::string scene = "start";
    std::optional<std::string> input;       // headless
    std::optional<std::string> screenshot;  // headless
    std::optional<std::string> state;       // headless
    std::optional<std::string> digests;     // headless: the state's digest after each frame
    std::optional<std::string> record;      // desktop
    std::optional<std::string> services_config;  // the games service's identifiers and share link
    // Unset: the frontend's default (local on the desktop, the recording stand-in headless).
    std::optional<GamesServiceChoice> games_service;
    // The LAN test link: the server's IPv4 address (host order) and the port.
    std::optional<std::uint32_t> lan_server;
    std::optional<std::uint16_t> lan_port;
    // Headless: frames at the screen's pace, 60 a second, instead of as fast as they go (two
    // linked copies then play side by side, as two screens would).
    bool realtime = false;
};

// "none" or "local"; nullopt for anything else. (Inline: the page reads it from its address
// without the command-line parser.)
inline std::optional<GamesServiceChoice> parse_games_service(std::string_view text) {
    if (text == "none") return GamesServiceChoice::None;
    if (text == "local") return GamesServiceChoice::Local;
    return std::nullopt;
}

// A whole number as written by a person: decimal digits only, no sign, no blanks, and
// within 64 bits.
bool parse_whole_number(std::string_view text, std::uint64_t& out);

// Parses the arguments (`--headless` itself is skipped); nullopt after printing the reason
// to err as "orbelune: ...".
std::optional<Options> parse_options(const std::vector<std::string>& args, Mode mode, std::ostream& err);

// The LAN test link's settings from the options, the defaults where none is given.
net::LanSettings lan_settings(const Options& opt);

}  // namespace orb::app
