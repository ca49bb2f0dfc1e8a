// The headless command line, run as a player's tools would run it: the real executable.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "app/headless/runner.hpp"

namespace {

namespace fs = std::filesystem;

// What one run of the executable left behind. Both streams are copied out of their files, so a
// later run in the same folder, which overwrites those files, does not change a Result already
// returned. A code of -1 matches no exit status, so a run that did not exit normally fails every
// check for 0 or 2.
struct Result {
    int code = -1;
    std::string err;
    std::string out;
};

// Gives each test a fresh folder of its own, so saves, scripts and output files from one test are
// not seen by another. Tests put their files under `dir`, call run(), then look at the Result and
// at what the program wrote there.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the template must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/orbelune-cli-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    // Removes the tree whatever a test left in it, including the folders and the FIFO that some
    // tests put where a file is expected.
    void TearDown() override { fs::remove_all(dir); }

    // `prefix` goes before the executable (a `timeout`, for a run that could hang).
    Result run(const std::string& args, const std::string& prefix = "") {
        // The same two files serve every run in a test; the shell's redirection empties them each
        // time, so a Result holds the output of its own run only.
        const std::string err_file = dir + "/stderr.txt", out_file = dir + "/stdout.txt";
        // The shell splits this line, so quotes inside `args` work as they do at a prompt:
        // `--save-dir ''` passes an empty argument, and `' -5'` keeps its leading blank. `prefix`
        // is joined as it stands and must end in a space.
        const std::string cmd = prefix + std::string(ORB_EXE) + " " + args + " 2>" + err_file + " >" + out_file;
        const int status = std::system(cmd.c_str());
        Result r;
        // system() returns a wait status, not the exit code: an exit with 2 has to be unpacked by
        // WEXITSTATUS, which has a meaning only when WIFEXITED holds.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = read(err_file);
        r.out = read(out_file);
        return r;
    }
    // A file that is missing or cannot be opened reads as an empty string, so a test finds out
    // through its content check and not through an error here.
    static std::string read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Binary mode keeps control bytes and line ends exactly as given. Parent folders are not
    // created: a test writing into `save` has to make that folder first.
    void write(const std::string& path, const std::string& text) {
        std::ofstream f(path, std::ios::binary);
        f << text;
    }

    std::string dir;
};

TEST_F(Cli, AFreshSaveEndsInTheLanguageSceneWithABlackPicture) {
    // The folder is only named here, not made, so the program has to create it before it can write
    // the save checked below.
    const std::string save = dir + "/save";
    const Result r = run("--headless --save-dir " + save + " --frames 200 --state " + dir +
                         "/s.json --screenshot " + dir + "/p.png");
    ASSERT_EQ(r.code, 0) << r.err;

    const std::string json = read(dir + "/s.json");
    EXPECT_NE(json.find("\"scene\":\"idioma\""), std::string::npos) << json.substr(0, 200);
    EXPECT_NE(json.find("\"frame\":200"), std::string::npos);
    EXPECT_NE(json.find("\"puntosnivel\":[0,1000,2200"), std::string::npos);
    EXPECT_NE(json.find("\"counts\":{"), std::string::npos);

    const std::string ini = read(save + "/kova.vrn");
    EXPECT_NE(ini.find("[desbloqueado]\n1=\"1\""), std::string::npos) << ini;
    EXPECT_NE(ini.find("tom=\"1\""), std::string::npos) << ini;

    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the PNG holds, which is why a pixel is
    // found at (y * w + x) * 4. `n` receives the file's own channel count and is not used.
    unsigned char* px = stbi_load((dir + "/p.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 800);
    // The background is black: the corners and the gap between the two flags show it.
    auto black = [&](int x, int y) {
        const unsigned char* p = px + (y * w + x) * 4;
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    };
    long black_pixels = 0;
    // Walks the picture row by row: with a width of 480, i = 481 is x = 1, y = 1. Each black pixel
    // adds 1, and in a 480 by 800 picture more than 192000 of the 384000 must be black.
    for (int i = 0; i < w * h; ++i) black_pixels += black(i % w, i / w);
    // Worked out before the picture is freed, because `black` reads through `px`.
    const bool corners = black(0, 0) && black(w - 1, 0) && black(0, h - 1) && black(w - 1, h - 1);
    stbi_image_free(px);
    EXPECT_TRUE(corners);
    EXPECT_GT(black_pixels, w * h / 2) << "the language scene's background is black";
}

// The counterpart of the fresh save: the same 200 frames, but with a language already stored, must
// end in the menu and not in the language scene.
TEST_F(Cli, AStoredLanguageLeadsToTheMenu) {
    const std::string save = dir + "/save";
    fs::create_directories(save);
    write(save + "/kova.vrn", "[Juego]\nIdioma=2\n");
    const Result r = run("--headless --save-dir " + save + " --frames 200 --state " + dir + "/s.json");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(read(dir + "/s.json").find("\"scene\":\"Men_\""), std::string::npos);
}

TEST_F(Cli, ATapOnTheLogoAtFrameTenLeavesAtOnce) {
    // The tap falls on frame 10 and the run is 10 frames long, so the last frame must still take
    // its events and the scene must change within it. The first line also shows that a script may
    // hold comments.
    write(dir + "/tap.txt", "# tap the logo\n10 press 240 400\n10 release 240 400\n");
    const Result r = run("--headless --frames 10 --input " + dir + "/tap.txt --state " + dir + "/s.json");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(read(dir + "/s.json").find("\"scene\":\"idioma\""), std::string::npos);
}

// Two runs with seed 9 must give the same state byte for byte. The run with seed 10 shows that the
// seed has an effect, and it also guards the first check: if no state were written, all three
// would read as empty and the last comparison would fail.
TEST_F(Cli, RunsRepeatExactlyForTheSameSeed) {
    run("--headless --scene r_inicio --seed 9 --frames 30 --state " + dir + "/a.json");
    run("--headless --scene r_inicio --seed 9 --frames 30 --state " + dir + "/b.json");
    run("--headless --scene r_inicio --seed 10 --frames 30 --state " + dir + "/c.json");
    EXPECT_EQ(read(dir + "/a.json"), read(dir + "/b.json"));
    EXPECT_NE(read(dir + "/a.json"), read(dir + "/c.json"));
}

// One refused command line. `args` goes through the shell after `--headless`, and `message` is
// only a piece of the expected error text.
struct BadArgs {
    const char* args;
    const char* message;
};

// Cli is a plain fixture, so the parameter comes in through WithParamInterface; run() and the
// temporary folder are inherited.
class CliErrors : public Cli, public ::testing::WithParamInterface<BadArgs> {};

TEST_P(CliErrors, ExitTwoWithAClearMessage) {
    const Result r = run(std::string("--headless ") + GetParam().args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

// The seed cases mark the edges of the number format: a sign is refused, even behind a blank, and
// 18446744073709551616 is 2^64, one more than 64 unsigned bits can hold. The cases are named
// args0, args1 and so on by position, so inserting one in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Args, CliErrors,
    ::testing::Values(BadArgs{"--frames ten", "--frames: 'ten' is not a whole number"},
                      BadArgs{"--frames", "--frames needs a value"},
                      BadArgs{"--seed -4", "--seed: '-4' is not a whole number"},
                      BadArgs{"--scene nowhere", "no scene named 'nowhere'"},
                      BadArgs{"--fly", "unknown option '--fly'"},
                      BadArgs{"--input /nonexistent/in.txt", "cannot read '/nonexistent/in.txt'"},
                      BadArgs{"--save-dir ''", "--save-dir: the path is empty"},
                      BadArgs{"--seed +5", "--seed: '+5' is not a whole number"},
                      BadArgs{"--seed ' -5'", "--seed: ' -5' is not a whole number"},
                      BadArgs{"--seed 18446744073709551616", "is not a whole number"},
                      BadArgs{"--input /", "--input: '/' is a folder"},
                      // Found before a single frame runs, not after all of them.
                      BadArgs{"--frames 100000000 --screenshot /nonexistent/x.png",
                              "--screenshot: cannot write '/nonexistent/x.png'"},
                      BadArgs{"--frames 100000000 --state /", "--state: cannot write '/': it is a folder"}),
    [](const auto& info) { return "args" + std::to_string(info.index); });

// `text` is a whole script, and `message` starts with the number of the line at fault, since the
// test puts the script's path and a colon before it.
struct BadLine {
    const char* text;
    const char* message;
};

class ScriptErrors : public Cli, public ::testing::WithParamInterface<BadLine> {};

TEST_P(ScriptErrors, NameTheLine) {
    write(dir + "/in.txt", GetParam().text);
    const Result r = run("--headless --input " + dir + "/in.txt");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(dir + "/in.txt:" + GetParam().message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptErrors,
    ::testing::Values(BadLine{"5 press 1 2\nten press 1 2\n", "2: 'ten' is not a frame number"},
                      BadLine{"0 press 1 2\n", "1: '0' is not a frame number"},
                      BadLine{"# c\n\n3 jump 1 2\n", "3: unknown event 'jump'"},
                      BadLine{"3 press 1\n", "1: expected '<frame> press <x> <y>'"},
                      BadLine{"3 move a b\n", "1: coordinates must be numbers"},
                      BadLine{"3 key menu\n", "1: unknown key 'menu'"},
                      // A binary file's bytes are quoted readably, and a long word is cut.
                      BadLine{"\x01\x7f" "ab press 1 2\n", "1: '\\x01\\x7fab' is not a frame number"},
                      BadLine{"3 key fffffffffffffffffffffffffffffffffffffffffffffffff\n",
                              "1: unknown key 'ffffffffffffffffffffffffffffffffffffffff...'"}),
    [](const auto& info) { return "line" + std::to_string(info.index); });

// In every build, with the window or without: the usage on the standard output, exit 0.
TEST_F(Cli, HelpPrintsTheUsage) {
    // The last two cases show that help wins when it comes after other options, even after
    // `--headless`.
    for (const char* args : {"--help", "-h", "--headless --help", "--headless --frames 3 -h"}) {
        const Result r = run(args);
        EXPECT_EQ(r.code, 0) << args << ": " << r.err;
        // rfind with position 0 can match only at the very start, so this checks that the output
        // begins with the usage.
        EXPECT_EQ(r.out.rfind("usage: orbelune", 0), 0u) << args << ": " << r.out;
        EXPECT_NE(r.out.find("--headless [--save-dir DIR]"), std::string::npos) << args << ": " << r.out;
        EXPECT_NE(r.out.find("[--state FILE.json]"), std::string::npos) << args << ": " << r.out;
    }
}

// A recording that cannot be written is refused before any window opens (a build without
// the window refuses the option itself).
TEST_F(Cli, ARecordingThatCannotBeWrittenIsABadArgument) {
    // The test's folder is new, so `no/such/folder` cannot exist in it. Only the option's name is
    // looked for, because the two kinds of build refuse it for different reasons.
    const Result r = run("--record " + dir + "/no/such/folder/session.txt");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--record"), std::string::npos) << r.err;
}

// The desktop takes its values through the same parser: what headless refuses, it refuses.
TEST_F(Cli, DesktopModeRefusesTheSameValues) {
    for (const char* args : {"--seed +5", "--seed ' -5'", "--seed 5x", "--save-dir ''", "--scene nowhere"}) {
        const Result r = run(args);
        EXPECT_EQ(r.code, 2) << args;
        // "--s" is the shared beginning of --seed, --save-dir and --scene, so one check covers
        // every case in the list.
        EXPECT_NE(r.err.find("orbelune: --s"), std::string::npos) << args << ": " << r.err;
    }
}

TEST_F(Cli, AnInputFileMayStartWithAByteOrderMark) {
    // The literal is split so that the 3 is not read as one more digit of the \xBF escape.
    write(dir + "/in.txt", "\xEF\xBB\xBF" "3 key back\n");
    const Result r = run("--headless --frames 5 --input " + dir + "/in.txt");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST_F(Cli, EventsAfterTheLastFrameAreWarnedAbout) {
    // With 5 frames, the events at 9 and 12 come too late, which gives the count of 2, and frame
    // 12 is the last of them. A run of 12 frames reaches them all and must print nothing.
    write(dir + "/in.txt", "3 key back\n9 press 1 2\n12 release 1 2\n");
    const Result r = run("--headless --frames 5 --input " + dir + "/in.txt");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("warning: 2 event(s) after the last frame (5)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("frame 12"), std::string::npos) << r.err;
    EXPECT_EQ(run("--headless --frames 12 --input " + dir + "/in.txt").err, "");
}

// The script's bounds: the longest line, checked wherever it stands, comments included, and
// the whole file's size, so that no file, however large or endless, is read far past them.
TEST_F(Cli, AScriptLinePastTheLongestIsRefusedNamingIt) {
    const std::size_t most = orb::headless::kMaxScriptLineBytes;
    // "3 key back #" is 12 characters, so the filler brings the line to exactly the limit; the
    // line end is not counted. The assertion after it catches a prefix edited without its 12.
    const std::string longest = "3 key back #" + std::string(most - 12, 'x');
    ASSERT_EQ(longest.size(), most);
    write(dir + "/in.txt", "1 key back\n" + longest + "\n4 key back\n");
    Result r = run("--headless --frames 5 --input " + dir + "/in.txt");
    EXPECT_EQ(r.code, 0) << "a line of the longest length is a line like any: " << r.err;

    write(dir + "/in.txt", "1 key back\n" + longest + "\n# " + std::string(most - 1, 'x') + "\n4 key back\n");
    r = run("--headless --frames 5 --input " + dir + "/in.txt");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, dir + "/in.txt:3: the line is longer than " + std::to_string(most) + " bytes\n");
}

TEST_F(Cli, AScriptPastTheLargestIsRefusedWhole) {
    // Short, good lines all through: only the size is wrong.
    const std::string line = "1 key back\n";
    std::string text;
    // The loop stops at the first size above the limit, at most one line past it, so this reserve
    // is enough to build the text without growing it again. For 32 MiB, 33554432 bytes, 3050403
    // lines of 11 bytes make 33554433, a single byte over.
    text.reserve(orb::headless::kMaxScriptBytes + line.size());
    while (text.size() <= orb::headless::kMaxScriptBytes) text += line;
    write(dir + "/in.txt", text);
    text = {};
    const Result r = run("--headless --frames 2 --input " + dir + "/in.txt");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "orbelune: --input: '" + dir + "/in.txt' is larger than 32 MiB (" +
                         std::to_string(orb::headless::kMaxScriptBytes) + " bytes), the most a script may hold\n");
}

// A device that never ends: refused at its first line, at once, in a bounded memory.
TEST_F(Cli, AnEndlessInputIsRefusedAtItsFirstLine) {
    if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
    const Result r = run("--headless --frames 2 --input /dev/zero", "timeout 60 ");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "/dev/zero:1: the line is longer than " + std::to_string(orb::headless::kMaxScriptLineBytes) +
                         " bytes\n");
}

// A FIFO in the save's place would block a plain read for ever; it is not a save at all.
TEST_F(Cli, AFifoNamedLikeTheSaveDoesNotHangTheRunner) {
    fs::create_directories(dir + "/save");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ(::mkfifo((dir + "/save/kova.vrn").c_str(), 0644), 0);
    const Result r = run("--headless --frames 30 --save-dir " + dir + "/save --state " + dir + "/s.json", "timeout 60 ");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    // Still a FIFO afterwards: saving must not have put a regular file in its place.
    EXPECT_TRUE(fs::is_fifo(dir + "/save/kova.vrn"));
}

TEST_F(Cli, AnUnreadableSaveIsKeptAndSaidOnce) {
    // A folder with the save's name cannot be read as a file, whatever rights the tests run with.
    fs::create_directories(dir + "/save/kova.vrn");
    const Result r = run("--headless --frames 200 --save-dir " + dir + "/save");
    EXPECT_EQ(r.code, 0) << r.err;
    // The whole of stderr is compared, so a message repeated during the 200 frames would fail the
    // test too.
    EXPECT_EQ(r.err, "orbelune: cannot read the save '" + dir + "/save/kova.vrn': it is a folder; the game plays on "
                     "without saving and leaves the file as it is\n");
    EXPECT_TRUE(fs::is_directory(dir + "/save/kova.vrn"));
}

// The local games service's file beside the save: its faults are said naming it, never as
// the save's, and it is left as it is.
TEST_F(Cli, AGamesServiceFileThatCannotBeReadIsNamedAsItselfAndKept) {
    fs::create_directories(dir + "/save/services.ini");
    // A good save beside the faulty file leaves the save nothing to complain of, so the one
    // message expected is about the games service's file.
    write(dir + "/save/kova.vrn", "[Juego]\nIdioma=2\n");
    const Result r = run("--headless --frames 200 --save-dir " + dir + "/save --games-service local");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "orbelune: cannot read the games service's file '" + dir + "/save/services.ini': it is a folder; "
                     "the game plays on without writing it and leaves the file as it is\n");
    EXPECT_TRUE(fs::is_directory(dir + "/save/services.ini"));
}

TEST_F(Cli, AHugeGamesServiceFileIsLeftUnreadAndAsItIs) {
    fs::create_directories(dir + "/save");
    write(dir + "/save/kova.vrn", "[Juego]\nIdioma=2\n");
    const std::string file = dir + "/save/services.ini";
    write(file, "[achievements]\n1=\"5 orbelune.logro_animal_2\"\n");
    // 150 shifted left by 20 is 150 MiB, 157286400 bytes, far above the 262144 allowed. The file
    // starts with a valid entry, so its size alone is the reason to refuse it.
    const std::uintmax_t huge = std::uintmax_t{150} << 20;
    fs::resize_file(file, huge);  // sparse: large to read, free to make
    const Result r = run("--headless --frames 200 --save-dir " + dir + "/save --games-service local --state " + dir +
                             "/s.json",
                         "timeout 60 ");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "orbelune: cannot read the games service's file '" + file + "': it is larger than 262144 bytes, "
                     "the most it may hold; the game plays on without writing it and leaves the file as it is\n");
    EXPECT_EQ(fs::file_size(file), huge);
    // "[achievements]" is 14 characters. Only the head is read back, to avoid loading 150 MiB; the
    // size check before it covers the rest.
    std::string head(14, '\0');
    std::ifstream(file, std::ios::binary).read(head.data(), 14);
    EXPECT_EQ(head, "[achievements]") << "not written over";
    EXPECT_NE(read(dir + "/s.json").find("\"scene\":\"Men_\""), std::string::npos) << "the game went on";
}

TEST_F(Cli, ADamagedGamesServiceFileIsWrittenAnewOnceKeepingSectionsOfNoOnes) {
    fs::create_directories(dir + "/save");
    write(dir + "/save/kova.vrn", "[Juego]\nIdioma=2\n");
    const std::string file = dir + "/save/services.ini";
    // Only the entry `2="soon"` is damaged. The good achievement before it and the section the
    // program has no use for must both survive the rewrite.
    write(file, "[profile]\nsigned_in=\"1\"\n[achievements]\n1=\"5 orbelune.logro_animal_2\"\n2=\"soon\"\n"
                "[friends]\nana=\"since 2025\"\n");
    Result r = run("--headless --frames 200 --save-dir " + dir + "/save --games-service local");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "orbelune: the games service's file '" + file + "': damaged; written anew with what could be read "
                     "(1 entry dropped)\n");
    const std::string clean = read(file);
    EXPECT_EQ(clean.find("soon"), std::string::npos) << clean;
    EXPECT_NE(clean.find("[friends]\nana=\"since 2025\"\n"), std::string::npos) << clean;
    EXPECT_NE(clean.find("5 orbelune.logro_animal_2"), std::string::npos) << clean;
    // The file written above has no such entry, so it can only come from this run: the repaired
    // file also takes new unlocks.
    EXPECT_NE(clean.find("orbelune.logro_animal_1"), std::string::npos) << "the menu's unlock was written: " << clean;

    // A second run over the repaired file must be silent and leave it byte for byte the same, so
    // neither the repair nor the unlock is written a second time in another form.
    r = run("--headless --frames 200 --save-dir " + dir + "/save --games-service local");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "") << "repaired once";
    EXPECT_EQ(read(file), clean);
}

// No `--headless` here, so this covers the refusal of unknown options on the desktop's own path.
TEST_F(Cli, DesktopModeRejectsUnknownOptions) {
    const Result r = run("--bogus");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("unknown option '--bogus'"), std::string::npos);
}

}  // namespace
