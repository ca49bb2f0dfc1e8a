// Two real headless copies of the game, linked over loopback as two machines would be: the
// server's --state shows the client's animal (by its own table) and the client's last
// planet colour.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/posix_network.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Whether something listens on the port, as the system's table of TCP sockets says (read
// only: a probe that bound the port could take it from the server starting at that moment).
bool listening_on(std::uint16_t port) {
    std::ifstream tcp("/proc/net/tcp");
    char want[8];
    std::snprintf(want, sizeof want, ":%04X", port);
    for (std::string line; std::getline(tcp, line);) {
        std::istringstream w(line);
        std::string slot, local, remote, st;
        w >> slot >> local >> remote >> st;
        if (local.size() > 5 && local.substr(local.size() - 5) == want && st == "0A") return true;
    }
    return false;
}

// Starts the program; its standard error goes to `err` when one is given.
pid_t start(const std::vector<std::string>& args, const fs::path& err = {}) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!err.empty())
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The whole number after `key` in `json`, after the first `after` (or -1).
int number_after(const std::string& json, const std::string& after, const std::string& key) {
    const auto a = json.find(after);
    if (a == std::string::npos) return -1;
    const auto k = json.find(key, a);
    if (k == std::string::npos) return -1;
    return std::atoi(json.c_str() + k + key.size());
}

TEST(TwoCopies, TheServerProcessMirrorsTheClientProcess) {
    if (!fs::exists("/proc/net/tcp")) GTEST_SKIP() << "no table of TCP sockets to see the server listen";
    std::string tmpl = (fs::temp_directory_path() / "orbelune-lan-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    fs::create_directories(dir / "server");
    fs::create_directories(dir / "client");
    std::ofstream(dir / "server" / "kova.vrn") << "[Juego]\nIdioma=\"2\"\n";
    // Animal 13 ("MTM=") is byte 13, which the server's table reads as animal 2.
    std::ofstream(dir / "client" / "kova.vrn") << "[Juego]\nIdioma=\"2\"\n[kova]\npersonaje=\"MTM=\"\n";
    std::ofstream(dir / "client" / "taps.txt") << "30 press 240 650\n31 release 240 650\n"
                                                  "80 press 240 650\n81 release 240 650\n";
    std::uint16_t port = 0;
    {
        orb::platform::net::PosixNetwork probe;
        port = probe.local_port(probe.listen(0, 1));
    }
    ASSERT_NE(port, 0);
    const std::string p = std::to_string(port);

    const pid_t server = start({ORB_EXE, "--headless", "--realtime", "--scene", "Servidor", "--lan-port", p,
                                "--frames", "240", "--save-dir", (dir / "server").string(), "--state",
                                (dir / "server.json").string()});
    ASSERT_GT(server, 0);
    for (int i = 0; i < 200 && !listening_on(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(listening_on(port)) << "the server process did not listen";
    const pid_t client = start({ORB_EXE, "--headless", "--realtime", "--scene", "Cliente", "--lan-server",
                                "127.0.0.1", "--lan-port", p, "--frames", "150", "--input",
                                (dir / "client" / "taps.txt").string(), "--save-dir", (dir / "client").string(),
                                "--state", (dir / "client.json").string()});
    ASSERT_GT(client, 0);
    EXPECT_EQ(finish(client), 0);
    EXPECT_EQ(finish(server), 0);

    const std::string s = read(dir / "server.json"), c = read(dir / "client.json");
    EXPECT_NE(c.find("\"client\":{\"link\":\"open\""), std::string::npos) << c.substr(0, 400);
    EXPECT_NE(s.find("\"mirror\":{\"animal\":2,"), std::string::npos) << s.substr(0, 600);
    const int client_planet = number_after(c, "{\"kind\":\"world\"", "\"frame\":");
    const int server_planet = number_after(s, "{\"kind\":\"world\"", "\"frame\":");
    ASSERT_GE(client_planet, 0);
    EXPECT_EQ(server_planet, client_planet);
    // The client has gone: the server holds nobody and has no connection left open.
    EXPECT_NE(s.find("\"held\":null,\"connections\":0"), std::string::npos) << s.substr(0, 600);
    fs::remove_all(dir);
}

// A port another program listens on: the server process says so in one line of its standard
// error, naming the port and the system's reason, and its scene shows it is not listening.
TEST(TwoCopies, AServerOnATakenPortSaysWhyOnTheStandardError) {
    std::string tmpl = (fs::temp_directory_path() / "orbelune-lan-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    std::ofstream(dir / "kova.vrn") << "[Juego]\nIdioma=\"2\"\n";
    orb::platform::net::PosixNetwork other;
    const auto taken = other.listen(0, 1);
    const std::string p = std::to_string(other.local_port(taken));
    ASSERT_NE(p, "0");
    const pid_t server = start({ORB_EXE, "--headless", "--scene", "Servidor", "--lan-port", p, "--frames", "120",
                                "--save-dir", dir.string(), "--state", (dir / "server.json").string()},
                               dir / "err.txt");
    ASSERT_GT(server, 0);
    EXPECT_EQ(finish(server), 0);
    const std::string err = read(dir / "err.txt"), s = read(dir / "server.json");
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << err;
    EXPECT_NE(lines[0].find("port " + p + ":"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(std::strerror(EADDRINUSE)), std::string::npos) << lines[0];
    EXPECT_NE(s.find("\"listening\":false"), std::string::npos) << s.substr(0, 600);
    EXPECT_NE(s.find("\"shown\":\"Not listening on port " + p + "\""), std::string::npos) << s.substr(0, 600);
    other.close(taken);
    fs::remove_all(dir);
}

}  // namespace
