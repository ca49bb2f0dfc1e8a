// The games service's configuration: the built-in values, a deployment's file read over them,
// and every fault of such a file reported on one line while the game goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/runner.hpp"
#include "app/options.hpp"
#include "platform/assets/assets.hpp"
#include "platform/services/local_games_service.hpp"
#include "platform/store/storage.hpp"
#include "services/config.hpp"
#include "services/share.hpp"

namespace orb {
namespace {

namespace fs = std::filesystem;
using services::ServicesConfig;

// Counts line ends, not lines: "a\nb" gives 1. A report that lacks its closing newline therefore
// fails the tests that expect exactly one line.
int lines(const std::string& text) {
    int n = 0;
    for (const char c : text) n += c == '\n';
    return n;
}

TEST(ServicesConfig, TheBuiltInFileGivesEveryKeyOnceAndReadsWithoutAFault) {
    const assets::Text* builtin = assets::text("services_config");
    ASSERT_NE(builtin, nullptr) << "assets/texts/services_config.txt is compiled in";
    ServicesConfig fresh;
    std::ostringstream err;
    // A count of 0 stands for the whole name of the test, because a key that is missing, unknown
    // or given twice each adds a fault, as the Faults cases show.
    EXPECT_EQ(fresh.read(builtin->body, "services_config.txt", err), 0) << err.str();
    EXPECT_EQ(err.str(), "");

    // Opened in binary so that the comparison is byte for byte, line ends included. ORB_SOURCE_DIR
    // has to come from the build, and the source tree has to be there when the test runs.
    std::ifstream source(std::string(ORB_SOURCE_DIR) + "/assets/texts/services_config.txt", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::string written((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    EXPECT_EQ(builtin->body, written) << "compiled in as it is written";

    // No file is read into this one: a fresh configuration already holds the built-in values.
    const ServicesConfig cfg;
    std::set<std::string> ids;
    int identifiers = 0;
    for (const std::string& key : services::config_keys()) {
        ASSERT_TRUE(cfg.values().count(key)) << key;
        // The site, the account and the picture links are left out here, since id() gives nothing
        // for them.
        if (!services::is_identifier_key(key)) continue;
        ++identifiers;
        EXPECT_FALSE(cfg.id(key).empty()) << key;
        // The set folds equal identifiers together, so two keys sharing one would leave it smaller
        // than the count compared below.
        ids.insert(std::string(cfg.id(key)));
    }
    // 38 unlocks, 14 power levels, all powers at the top, 14 grid cells, the share, three boards.
    EXPECT_EQ(identifiers, 38 + 14 + 1 + 14 + 1 + 3);
    EXPECT_EQ(static_cast<int>(ids.size()), identifiers) << "no two keys share an identifier";
    EXPECT_EQ(cfg.site(), "https://twitter.com");
    EXPECT_EQ(cfg.account(), "OrbeluneGame");
    std::set<std::string> pictures;
    // The expected 26 is written out below instead of taken from kPictureLinks, so changing the
    // constant alone makes the test fail.
    for (int n = 1; n <= services::kPictureLinks; ++n) pictures.insert(std::string(cfg.picture(n)));
    EXPECT_EQ(pictures.size(), 26u) << "each of animals 1 to 26 has its own picture";
    // Numbers outside 1 to 26 fall back to the picture of animal 1, on both sides of the range.
    for (int n : {0, 27, 39, -3}) EXPECT_EQ(cfg.picture(n), cfg.picture(1)) << n;
    // id() answers with an empty text, not an error, both for a key that exists but is no
    // identifier and for a key that is unknown.
    EXPECT_EQ(cfg.id("share_site"), "") << "only the games-service keys are identifiers";
    EXPECT_EQ(cfg.id("logro_animal_39"), "") << "animal 39 has no achievement";
}

// One faulty file and what is left after reading it. The text is a full file with one thing wrong,
// because any key it lacked would add a second fault and break the count of 1.
struct FaultCase {
    const char* name;
    std::string text;
    std::string reported;  // what the one report says, after "orbelune: deploy.cfg"
    std::string key;       // a key whose value is checked after the read
    std::string value;     // its value then
};

std::ostream& operator<<(std::ostream& o, const FaultCase& c) { return o << c.name; }

// A deployment's file that gives every key (with identifiers of its own), then `extra`.
std::string full_file(const std::string& extra) {
    std::string text;
    for (const std::string& key : services::config_keys()) {
        // The site, the account and the pictures get values of their own form. A plain "deploy."
        // value has no scheme, and the reader refuses a site or a picture without one.
        if (key == "share_site") text += "share_site = https://social.example\n";
        else if (key == "share_account") text += "share_account = OurStudio\n";
        else if (key.rfind("share_picture_", 0) == 0) text += key + " = https://pic.example/" + key + "\n";
        else text += key + " = deploy." + key + "\n";
    }
    return text + extra;
}

class Faults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Faults, AreReportedOnOneLineAndTheRestOfTheFileStillCounts) {
    const FaultCase& k = GetParam();
    ServicesConfig cfg;
    std::ostringstream err;
    // The return value is the number of faults, while the reports go to the stream. The two are
    // checked separately here because a long list of faults is not reported in full.
    const int faults = cfg.read(k.text, "deploy.cfg", err);
    EXPECT_EQ(faults, 1) << err.str();
    EXPECT_EQ(lines(err.str()), 1) << err.str();
    // rfind with position 0 can match at the very start alone, which makes this a test of the
    // prefix. The cases may thus give just the beginning of a report.
    EXPECT_EQ(err.str().rfind("orbelune: deploy.cfg" + k.reported, 0), 0u) << err.str();
    // For a refused line this is the value from the good line earlier in the file, not the
    // built-in one; for a key given twice it is the later value.
    EXPECT_EQ(cfg.values().at(k.key), k.value);
    // The file's good lines were taken.
    EXPECT_EQ(cfg.id("record_omni"), "deploy.record_omni");
}

// Worked out before main, so config_keys() has to be usable during static initialisation. kAfter
// is built from this and has to stay below it, as globals of one file are set up from top to
// bottom.
const int kFullLines = static_cast<int>(services::config_keys().size());
const std::string kAfter = std::to_string(kFullLines + 1);  // the line after a full file

// The oversized cases each pass one limit and stay inside the others. The picture is 20 + 512 =
// 532 bytes, over the limit of a value, yet its line of 550 is under the 1024 of a line. The
// identifier has 129 characters, one too many. The long line is a comment of 1026 bytes, which
// shows that length counts even where the content would be ignored.
INSTANTIATE_TEST_SUITE_P(
    File, Faults,
    ::testing::Values(
        FaultCase{"a_line_without_an_equals_sign", full_file("logro_animal_1 deploy.x\n"),
                  ":" + kAfter + ": not a 'key = value' line", "logro_animal_1", "deploy.logro_animal_1"},
        FaultCase{"a_key_without_a_value", full_file("record_puntos =   \n"), ":" + kAfter + ": not a 'key = value'",
                  "record_puntos", "deploy.record_puntos"},
        FaultCase{"an_unknown_key", full_file("logro_animal_40 = x\n"), ":" + kAfter + ": unknown key 'logro_animal_40'",
                  "logro_animal_1", "deploy.logro_animal_1"},
        FaultCase{"an_identifier_with_a_blank", full_file("logro_compartir = two words\n"),
                  ":" + kAfter + ": the value of 'logro_compartir' is not an identifier", "logro_compartir",
                  "deploy.logro_compartir"},
        // The games service drops these, so they would leave their achievement unreported.
        FaultCase{"an_identifier_longer_than_a_service_keeps", full_file("logro_compartir = " + std::string(129, 'x') + "\n"),
                  ":" + kAfter + ": the value of 'logro_compartir' is not an identifier (1 to 128 printable", "logro_compartir",
                  "deploy.logro_compartir"},
        FaultCase{"an_identifier_with_a_quote", full_file("record_omni = our\"omni\n"),
                  ":" + kAfter + ": the value of 'record_omni' is not an identifier", "record_omni",
                  "deploy.record_omni"},
        FaultCase{"a_picture_past_the_longest_value",
                  full_file("share_picture_3 = https://pic.example/" + std::string(services::kMaxConfigValueBytes, 'p') + "\n"),
                  ":" + kAfter + ": the value of 'share_picture_3' is longer than 512 bytes", "share_picture_3",
                  "https://pic.example/share_picture_3"},
        FaultCase{"a_line_past_the_longest", full_file("# " + std::string(services::kMaxConfigLineBytes, '-') + "\n"),
                  ":" + kAfter + ": longer than 1024 bytes; ignored", "logro_animal_1", "deploy.logro_animal_1"},
        FaultCase{"a_site_with_a_path", full_file("share_site = https://social.example/share\n"),
                  ":" + kAfter + ": the value of 'share_site' is not a scheme and a host", "share_site",
                  "https://social.example"},
        FaultCase{"a_site_without_a_scheme", full_file("share_site = social.example\n"),
                  ":" + kAfter + ": the value of 'share_site'", "share_site", "https://social.example"},
        FaultCase{"an_account_with_its_at_sign", full_file("share_account = @Someone\n"),
                  ":" + kAfter + ": the value of 'share_account' is not an account name", "share_account", "OurStudio"},
        FaultCase{"a_picture_that_is_no_address", full_file("share_picture_3 = pic3.png\n"),
                  ":" + kAfter + ": the value of 'share_picture_3'", "share_picture_3",
                  "https://pic.example/share_picture_3"},
        FaultCase{"a_key_given_twice_takes_the_later", full_file("logro_animal_5 = deploy.again\n"),
                  ":" + kAfter + ": 'logro_animal_5' was given already at line 5", "logro_animal_5", "deploy.again"},
        FaultCase{"a_missing_key_keeps_the_built_in_value",
                  [] {
                      // Takes the whole line out, newline included. The report then has no line
                      // number, as a missing key belongs to no line, and the value falls back to
                      // the built-in "orbelune." one. If full_file wrote this line differently,
                      // find would fail and erase would throw.
                      std::string t = full_file("");
                      const std::string line = "logro_animal_7 = deploy.logro_animal_7\n";
                      t.erase(t.find(line), line.size());
                      return t;
                  }(),
                  ": no value for 1 key (logro_animal_7)", "logro_animal_7", "orbelune.logro_animal_7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServicesConfig, CommentsBlankLinesAndWindowsLineEndsAreNoFaults) {
    ServicesConfig cfg;
    std::ostringstream err;
    // A comment and two blank lines, one holding just a carriage return and one just blanks;
    // neither may be taken for an entry without an equals sign.
    std::string text = "# our values\r\n\r\n   \n";
    // Every key is given, so no missing key can blur the count. Each line has blanks before the
    // key, a tab and blanks around the equals sign, and blanks before the carriage return. If
    // these stayed on an identifier it would be refused, and the count would not be 0.
    for (const std::string& key : services::config_keys())
        text += "  " + key + "\t=  " + std::string(ServicesConfig().values().at(key)) + "  \r\n";
    EXPECT_EQ(cfg.read(text, "deploy.cfg", err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
}

// An editor's byte-order mark is no part of the first key.
TEST(ServicesConfig, AByteOrderMarkAtTheTopIsSkipped) {
    ServicesConfig cfg;
    std::ostringstream err;
    // Left in place, the three bytes would become part of the first key, which would then be
    // reported as unknown.
    EXPECT_EQ(cfg.read("\xEF\xBB\xBF" + full_file(""), "deploy.cfg", err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(cfg.id("logro_animal_1"), "deploy.logro_animal_1") << "the first line's key is read";
}

// Whatever the configuration takes, the local games service records; what it would drop, the
// configuration refuses at start, where the deployment sees it.
TEST(ServicesConfig, TakesExactlyTheIdentifiersTheGamesServiceKeeps) {
    // The longest length allowed, one byte more, a forbidden character, an ordinary identifier and
    // the shortest one.
    for (const std::string& id : {std::string(platform::kMaxServiceIdBytes, 'a'),
                                  std::string(platform::kMaxServiceIdBytes + 1, 'a'), std::string("with\"quote"),
                                  std::string("plain.id"), std::string("x")}) {
        ServicesConfig cfg;
        std::ostringstream err;
        std::string text = full_file("");
        const std::string line = "logro_compartir = deploy.logro_compartir\n";
        // The line is replaced, not added at the end, since a second line for the same key would
        // be a fault of its own.
        text.replace(text.find(line), line.size(), "logro_compartir = " + id + "\n");
        const int faults = cfg.read(text, "deploy.cfg", err);
        // Taken from what the configuration did, not from a list of expected answers: the test
        // asks that the configuration and the service agree, so a rule changed in one has to be
        // changed in the other.
        const bool taken = cfg.id("logro_compartir") == id;
        // A refused value counts once: its key is not reported as missing as well.
        EXPECT_EQ(faults, taken ? 0 : 1) << id << ": " << err.str();

        // Fresh storage and a fresh service for each identifier, so that nothing earned in an
        // earlier round can answer for this one. The clock is fixed at 5.
        store::MemoryStorage file;
        platform::LocalGamesService service(file, [] { return std::int64_t{5}; });
        service.post_achievement(id, 100);
        EXPECT_EQ(service.earned(id).has_value(), taken) << id << (taken ? " was taken but dropped" : " was refused");
    }
}

TEST(ServicesConfig, AnEmptyFileNamesEveryKeyItLacksInOneReport) {
    ServicesConfig cfg;
    std::ostringstream err;
    // All the missing keys together are one fault, so the result is 1 and not the number of keys.
    EXPECT_EQ(cfg.read("", "deploy.cfg", err), 1);
    EXPECT_EQ(lines(err.str()), 1);
    // Samples from several groups of keys, the last picture among them, to show that the list of
    // names is not cut short.
    for (const char* key : {"logro_animal_1", "powers_all_max", "record_omni", "share_site", "share_picture_26"})
        EXPECT_NE(err.str().find(key), std::string::npos) << key;
    EXPECT_EQ(cfg.values(), ServicesConfig().values()) << "every value is the built-in one";
}

// Gives each test a new folder under the system's temporary one and removes it with all its files
// afterwards.
class ConfigFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the six X's, so it needs a writable string
        // that ends in them.
        std::string tmpl = (fs::temp_directory_path() / "orbelune-services-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    // This also removes the file without permissions that one test leaves behind, because deleting
    // asks for rights on the folder, not on the file.
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        // Binary keeps the sizes exact for the tests of the limits. The unnamed stream closes at
        // the end of the statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string dir;
};

TEST_F(ConfigFiles, AFileThatCannotBeReadIsOneReportWithTheReasonAndTheBuiltInValuesStay) {
    const std::string plain = write("plain.txt", "not a folder");
    struct Case {
        std::string path, reason;
    };
    // The second path uses a plain file as if it were a folder. The first two reasons are the
    // system's own error texts, the third is the reader's.
    std::vector<Case> cases{{dir + "/missing.cfg", "No such file or directory"},
                            {plain + "/deploy.cfg", "Not a directory"},
                            {dir, "it is a folder"}};
    // This device gives bytes without end, so it has to be refused by its kind before anything is
    // read to the end. It is skipped where the system has none.
    if (fs::exists("/dev/zero")) cases.push_back({"/dev/zero", "it is not a regular file"});
    if (::geteuid() != 0) {  // the superuser reads whatever the mode says
        // The content is a good file, so the permission is the one thing that can be at fault.
        const std::string locked = write("locked.cfg", full_file(""));
        fs::permissions(locked, fs::perms::none);
        cases.push_back({locked, "Permission denied"});
    }
    for (const Case& c : cases) {
        ServicesConfig cfg;
        std::ostringstream err;
        EXPECT_EQ(cfg.read_file(c.path, err), 1) << c.path;
        EXPECT_EQ(err.str(), "orbelune: --services-config: cannot read '" + c.path + "': " + c.reason +
                                 "; the built-in values are used\n");
        EXPECT_EQ(cfg.values(), ServicesConfig().values());
    }
}

TEST_F(ConfigFiles, AFilePastTheLargestIsRefusedWholeAndUnread) {
    // Good entries all through, the largest a file may be and one byte more.
    std::string text = full_file("");
    while (text.size() < services::kMaxConfigBytes) text += "# padding\n";
    // The loop stops at or up to nine bytes past the limit, and this cuts the text to exactly the
    // limit. What is cut belongs to a padding line, and the rest of it is still a comment or
    // nothing, so the largest file reads without a fault.
    text.resize(services::kMaxConfigBytes, '#');
    {
        ServicesConfig cfg;
        std::ostringstream err;
        EXPECT_EQ(cfg.read_file(write("largest.cfg", text), err), 0) << err.str();
        EXPECT_EQ(cfg.id("record_omni"), "deploy.record_omni");
    }
    ServicesConfig cfg;
    std::ostringstream err;
    // The one byte more is a newline, harmless as content, so the refusal can come from the size
    // alone.
    const std::string path = write("larger.cfg", text + "\n");
    EXPECT_EQ(cfg.read_file(path, err), 1);
    EXPECT_EQ(err.str(), "orbelune: --services-config: cannot read '" + path + "': it is larger than 65536 bytes, the "
                         "most a configuration holds; the built-in values are used\n");
    // The good entries stand at the top, well inside the limit, and still none is taken: the file
    // is refused as a whole, not cut off.
    EXPECT_EQ(cfg.values(), ServicesConfig().values());
}

// A file of thousands of faults says so in a few lines, and its good lines still count.
TEST_F(ConfigFiles, ThousandsOfBadLinesGiveAFewReportsAndOneCount) {
    std::string text = full_file("");
    for (int i = 0; i < 5000; ++i) text += "?\n";
    const std::string path = write("log.cfg", text);
    ServicesConfig cfg;
    std::ostringstream err;
    // The result counts every fault, including those that are not printed.
    EXPECT_EQ(cfg.read_file(path, err), 5000);
    // The first kShownFaults reports and one closing line that gives the number of the rest.
    EXPECT_EQ(lines(err.str()), services::kShownFaults + 1) << err.str();
    std::istringstream reports(err.str());
    std::string line;
    for (int i = 0; i < services::kShownFaults; ++i) {
        ASSERT_TRUE(std::getline(reports, line));
        // The first bad line comes right after the full file, so report i names line kFullLines +
        // 1 + i.
        EXPECT_EQ(line, "orbelune: " + path + ":" + std::to_string(kFullLines + 1 + i) + ": not a 'key = value' line; ignored");
    }
    ASSERT_TRUE(std::getline(reports, line));
    EXPECT_EQ(line, "orbelune: " + path + ": " + std::to_string(5000 - services::kShownFaults) +
                        " more faults not shown; the built-in values are kept for what they refused");
    EXPECT_EQ(cfg.id("logro_animal_38"), "deploy.logro_animal_38");
}

TEST_F(ConfigFiles, AFileReplacesTheValuesItGives) {
    ServicesConfig cfg;
    std::ostringstream err;
    const std::string path = write("deploy.cfg", full_file(""));
    EXPECT_EQ(cfg.read_file(path, err), 0) << err.str();
    EXPECT_EQ(cfg.id("logro_animal_38"), "deploy.logro_animal_38");
    // Animal 30 has no link of its own; the fallback leads to the deployment's first picture, not
    // the built-in one.
    EXPECT_EQ(cfg.picture(30), "https://pic.example/share_picture_1");
    // The message starts with " @OurStudio ", encoded as %20%40OurStudio%20. The comparison ends
    // there, before the words that depend on the language and the score.
    EXPECT_EQ(services::share_address(cfg, 2, 9, 4).rfind("https://social.example/intent/tweet?text=%20%40OurStudio%20", 0),
              0u);
}

// Through the headless runner: the file's values reach the game, its faults reach the
// standard error, and the run goes on to the end.
TEST_F(ConfigFiles, TheHeadlessRunnerReadsItAtStartAndGoesOnPastItsFaults) {
    const std::string path = write("deploy.cfg", full_file("this is no entry\n"));
    // The press and the release both fall in frame 301 of the 302 that are run. The seed, the
    // frame and the spot belong together: by then the run has to be over and the share button has
    // to stand at 56, 436. A change to the game's timing or layout may call for new numbers here.
    const std::string input = write("share.txt", "301 press 56 436\n301 release 56 436\n");
    std::ostringstream out, err;
    const int rc = headless::run({"--headless", "--scene", "r_inicio", "--seed", "5", "--frames", "302", "--input",
                                  input, "--state", dir + "/s.json", "--services-config", path},
                                 out, err);
    EXPECT_EQ(rc, 0) << err.str();
    // Compared whole, so any other message on the standard error would fail the test too.
    EXPECT_EQ(err.str(), "orbelune: " + path + ":" + kAfter + ": not a 'key = value' line; ignored\n");
    std::ifstream f(dir + "/s.json");
    const std::string json((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(json.find("\"last_url\":\"https://social.example/intent/tweet?text="), std::string::npos)
        << json.substr(json.find("\"games\""));
    // The address is itself encoded inside the link, so "://" reads %3A%2F%2F. The closing quote
    // ends the JSON text; without it share_picture_10 would match as well.
    EXPECT_NE(json.find("&url=https%3A%2F%2Fpic.example%2Fshare_picture_1\""), std::string::npos);
}

TEST(ServicesConfig, TheOptionIsTheDesktopsAndTheRunnersAndNeedsAPath) {
    for (const auto mode : {app::Mode::Desktop, app::Mode::Headless}) {
        std::ostringstream err;
        const auto opt = app::parse_options({"--services-config", "deploy.cfg"}, mode, err);
        ASSERT_TRUE(opt) << err.str();
        EXPECT_EQ(opt->services_config, "deploy.cfg");
        // An empty path is refused just like a missing one, in both modes.
        EXPECT_FALSE(app::parse_options({"--services-config", ""}, mode, err));
        EXPECT_FALSE(app::parse_options({"--services-config"}, mode, err));
    }
}

}  // namespace
}  // namespace orb
