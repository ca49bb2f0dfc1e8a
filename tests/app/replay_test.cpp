// The golden replay: a recorded session of random play (tests/app/replay/random_play.txt, a
// few thousand frames through the start-up, the tutorial, the menu and a dozen runs),
// replayed headless with the command its last line gives, must end in the state and save
// whose digests are stored beside it. Any change of behaviour shows here; when the game
// changes on purpose, the failure says how to store the new digests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/runner.hpp"

namespace {

namespace fs = std::filesystem;

const std::string kDir = std::string(ORB_SOURCE_DIR) + "/tests/app/replay";

std::string read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// FNV-1a, 64 bits, as 16 hex digits.
std::string digest(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// The arguments of the replay command on the recording's last line, FILE being the recording.
std::vector<std::string> replay_args(const std::string& recording, const std::string& file) {
    const std::size_t end = recording.rfind("# end at frame ");
    if (end == std::string::npos) return {};
    std::istringstream words(recording.substr(recording.find("orbelune ", end)));
    std::vector<std::string> args;
    std::string w;
    words >> w;  // the program
    while (words >> w) args.push_back(w == "FILE" ? file : w);
    return args;
}

TEST(GoldenReplay, RandomPlayEndsInTheStoredStateAndSave) {
    const std::string file = kDir + "/random_play.txt";
    const std::string recording = read(file);
    ASSERT_FALSE(recording.empty()) << "cannot read " << file;
    std::vector<std::string> args = replay_args(recording, file);
    ASSERT_FALSE(args.empty()) << file << " has no closing line with its replay command";
    ASSERT_EQ(recording.find("\n#| "), std::string::npos) << "the session starts with no save";

    char tmpl[] = "/tmp/orbelune-golden-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    args.insert(args.end(), {"--save-dir", dir + "/save", "--state", dir + "/state.json"});
    fs::create_directories(dir + "/save");
    std::ostringstream out, err;
    const int rc = orb::headless::run(args, out, err);
    const std::string state = read(dir + "/state.json"), save = read(dir + "/save/kova.vrn");
    fs::remove_all(dir);
    ASSERT_EQ(rc, 0) << err.str();
    ASSERT_FALSE(state.empty());
    ASSERT_FALSE(save.empty());

    const std::string got = "state " + digest(state) + "\nsave " + digest(save) + "\n";
    const std::string want = read(kDir + "/random_play.digest");
    EXPECT_EQ(got, want) << "The replay of " << file << " no longer ends where it did; it now ends at "
                         << state.substr(0, state.find(",\"state\"")) << "}\n"
                         << "If the game changed on purpose, store the new digests with\n"
                         << "  printf 'state " << digest(state) << "\\nsave " << digest(save) << "\\n' > "
                         << kDir << "/random_play.digest\n";
}

}  // namespace
