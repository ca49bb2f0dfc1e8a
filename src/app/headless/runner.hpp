// The headless runner: the real game with no window or sound, driven by an input script.
//
//   orbelune --headless [--save-dir DIR] [--seed N] [--frames N] [--scene NAME]
//            [--input FILE] [--screenshot FILE.png] [--state FILE.json]
//            [--services-config FILE] [--games-service none|local]
//            [--lan-server ADDRESS] [--lan-port N] [--realtime]
//
// Input lines: `<frame> press|move|release <x> <y>` or `<frame> key back|enter|left`, in view
// units, delivered at the start of that frame (frames count from 1); `#` starts a comment.
// Bad arguments or a bad input line print a message naming it and give exit code 2, as do an
// input file past the script's bounds below, and a --screenshot or --state file that cannot be
// written (checked before the first frame); a write of either that still fails after the run
// gives 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.hpp"
#include "net/lan_settings.hpp"
#include "platform/engine/engine.hpp"

namespace orb::headless {

// The headless command line, for a usage message after "usage: " (`--help` prints it).
inline constexpr std::string_view kUsage =
    "orbelune --headless [--save-dir DIR] [--seed N] [--frames N] [--scene NAME]\n"
    "                [--input FILE] [--screenshot FILE.png] [--state FILE.json]\n"
    "                [--services-config FILE] [--games-service none|local]\n"
    "                [--lan-server ADDRESS] [--lan-port N] [--realtime]\n";

struct Options {
    std::optional<std::string> save_dir;
    std::uint64_t seed = 1;
    std::uint64_t frames = 1;
    std::string scene = "start";
    std::optional<std::string> input;
    std::optional<std::string> screenshot;
    std::optional<std::string> state;
    std::optional<std::string> services_config;
    // Unset: the stand-in that records the game's calls. Local keeps its file in the save
    // folder (in memory without one) and dates by the game's frames from a fixed day, so
    // runs stay repeatable.
    std::optional<app::GamesServiceChoice> games_service;
    net::LanSettings lan;  // the LAN test scenes' server address and port
    bool realtime = false;  // 60 frames a second of the wall clock
};

// The day the headless local service's dates start from (2026-01-01 00:00), one second
// added every 60 frames.
inline constexpr std::int64_t kHeadlessServiceEpoch = 1767225600;

// Parses the arguments after `--headless`; nullopt after printing the reason to err.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::ostream& err);

// The most an input script may hold. An hour of recorded play is about 216,000 frames, some
// 10 MB when the finger moves on every one of them; this leaves room for three such hours,
// and an endless file (a device that never ends, a log still growing) is refused once it
// passes it rather than read until the memory runs out.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{32} << 20;
// The longest line. An event line is under 100 bytes; the comments a recording writes (the
// save it started from, one line of the save each) stay well under this. A binary file
// passes it within its first few kilobytes, and is refused there.
inline constexpr std::size_t kMaxScriptLineBytes = 4096;

// Input events by the frame they are delivered at.
using Script = std::map<std::uint64_t, std::vector<engine::InputEvent>>;
// Parses an input script; nullopt after printing "<name>:<line>: <reason>" to err (a line
// longer than kMaxScriptLineBytes is one such reason).
std::optional<Script> parse_script(const std::string& text, const std::string& name, std::ostream& err);

// The script in its plain form, one event per line, which parse_script reads back the same.
std::string format_script(const Script& script);

// Runs the whole headless session (or prints the usage for --help); returns the process
// exit code. The --state file is game/state_json.hpp's JSON.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace orb::headless
