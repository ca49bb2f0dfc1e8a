// The LAN options, in the one parser of the desktop and the headless runner: the address and
// the port as people write them, and a clear refusal naming the option otherwise.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.hpp"

namespace orb::app {
namespace {

// Runs each row of one table through parse_options twice, as Desktop and as Headless, and expects
// the same outcome from both. A row with a null refusal must parse, and lan_settings must then
// give its server and port. A row with a refusal must give no options and a message starting with
// that text; its server and port are never read. Two tests stand beside the table: one for an
// option that only one mode takes, and one that starts the real executable through a shell.
struct LanCase {
    std::vector<std::string> args;
    std::optional<std::uint32_t> server;  // nullopt: refused (when `refusal` is set)
    std::uint16_t port;
    const char* refusal;  // the start of the message, or nullptr
};

class LanOptions : public ::testing::TestWithParam<LanCase> {};

TEST_P(LanOptions, AreReadOrRefusedByName) {
    const LanCase& c = GetParam();
    for (const Mode mode : {Mode::Desktop, Mode::Headless}) {
        std::ostringstream err;
        const auto opt = parse_options(c.args, mode, err);
        if (c.refusal) {
            EXPECT_FALSE(opt.has_value());
            // rfind from position 0 gives 0 only when the message starts with the text, so a row
            // can hold just the opening words.
            EXPECT_EQ(err.str().rfind(c.refusal, 0), 0u) << err.str();
            continue;
        }
        // ASSERT, since the next line dereferences opt; the same row also needs a server value
        // here.
        ASSERT_TRUE(opt.has_value()) << err.str();
        const net::LanSettings lan = lan_settings(*opt);
        EXPECT_EQ(lan.server, *c.server);
        EXPECT_EQ(lan.port, c.port);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LanOptions,
    ::testing::Values(
        LanCase{{}, 0x7F000001u, 8000, nullptr},
        LanCase{{"--lan-server", "192.168.1.20"}, 0xC0A80114u, 8000, nullptr},
        LanCase{{"--lan-port", "9001", "--lan-server", "10.0.0.2"}, 0x0A000002u, 9001, nullptr},
        LanCase{{"--lan-port", "1"}, 0x7F000001u, 1, nullptr},
        LanCase{{"--lan-port", "65535"}, 0x7F000001u, 65535, nullptr},
        LanCase{{"--lan-server", "192.168.1"}, std::nullopt, 0, "orbelune: --lan-server: '192.168.1' is not an IPv4"},
        LanCase{{"--lan-server", "host.local"}, std::nullopt, 0, "orbelune: --lan-server: 'host.local'"},
        LanCase{{"--lan-server", "1.2.3.999"}, std::nullopt, 0, "orbelune: --lan-server:"},
        LanCase{{"--lan-server", ""}, std::nullopt, 0, "orbelune: --lan-server: '' is not"},
        LanCase{{"--lan-server"}, std::nullopt, 0, "orbelune: --lan-server needs a value"},
        LanCase{{"--lan-port", "0"}, std::nullopt, 0, "orbelune: --lan-port: '0' is not a port (1 to 65535)"},
        LanCase{{"--lan-port", "65536"}, std::nullopt, 0, "orbelune: --lan-port: '65536' is not a port"},
        LanCase{{"--lan-port", "-1"}, std::nullopt, 0, "orbelune: --lan-port: '-1'"},
        LanCase{{"--lan-port", "80a"}, std::nullopt, 0, "orbelune: --lan-port: '80a'"},
        LanCase{{"--lan-port", "99999999999999999999"}, std::nullopt, 0, "orbelune: --lan-port:"},
        LanCase{{"--lan-port"}, std::nullopt, 0, "orbelune: --lan-port needs a value"}));

TEST(RealtimeOption, IsTheRunnersOnly) {
    std::ostringstream err;
    const auto headless = parse_options({"--realtime"}, Mode::Headless, err);
    ASSERT_TRUE(headless.has_value()) << err.str();
    EXPECT_TRUE(headless->realtime);
    EXPECT_FALSE(parse_options({"--realtime"}, Mode::Desktop, err).has_value());
    EXPECT_FALSE(parse_options({}, Mode::Headless, err)->realtime);
}

// Both frontends, as started from a shell: a bad LAN value stops them at once with exit 2 and
// the option's name, before any window, socket or frame.
TEST(LanOptionsAtStart, ABadValueIsExitTwoNamingTheOption) {
    // The process id keeps test processes running at the same time out of each other's file.
    const std::string err_file = (std::filesystem::temp_directory_path() /
                                 ("orbelune-lan-options-" + std::to_string(getpid()) + ".txt")).string();
    // The space after --headless separates it from the arguments, so the empty mode needs no case
    // of its own.
    for (const char* mode : {"", "--headless "}) {
        for (const auto& [args, name] : {std::pair{"--lan-port 70000", "--lan-port"},
                                         std::pair{"--lan-server 300.1.1.1", "--lan-server"},
                                         std::pair{"--lan-server", "--lan-server"}}) {
            // The shell empties the file for every command, so the line read below comes from this
            // run.
            const std::string cmd = std::string(ORB_EXE) + " " + mode + args + " 2>" + err_file + " >/dev/null";
            const int status = std::system(cmd.c_str());
            // system returns a wait status, not the exit code; WEXITSTATUS has a meaning only once
            // WIFEXITED holds.
            ASSERT_TRUE(WIFEXITED(status)) << cmd;
            EXPECT_EQ(WEXITSTATUS(status), 2) << cmd;
            std::ifstream f(err_file);
            std::string line;
            std::getline(f, line);
            // No colon is expected after the name, so both "--lan-server: ..." and "--lan-server
            // needs a value" match.
            EXPECT_EQ(line.rfind(std::string("orbelune: ") + name, 0), 0u) << cmd << ": " << line;
        }
    }
    std::filesystem::remove(err_file);
}

}  // namespace
}  // namespace orb::app
