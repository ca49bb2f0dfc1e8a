// What the game tells the games service, through the running game: for each scripted moment
// the exact calls in order, with their keys and values, and what reaches the platform's
// service (the configured identifiers, the empty tag on every score).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "menus/menu_fixture.hpp"
#include "platform/store/base64.hpp"
#include "powers/comprar_nivel.hpp"
#include "services/share.hpp"

namespace orb {
namespace {

using testing::MenuRun;

struct Want {
    std::string op;
    std::string key;
    double value = 0;
    bool operator==(const Want&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Want& w) { return o << w.op << " " << w.key << " " << w.value; }

std::string enc(long long v) { return store::base64_encode(std::to_string(v)); }

// A save: English, the tutorial seen, the games played, the selection, the balance.
std::string save(long long games, int animal = 1, long long omni = 0, std::string_view more = "") {
    return testing::save_with_language(2, "Tutorial=\"1\"\n[kova]\ntp=\"" + enc(games) + "\"\npersonaje=\"" +
                                              enc(animal) + "\"\n[pixeles]\nomni=\"" + enc(omni) + "\"\n" +
                                              std::string(more));
}

// Spots where no control stands: beside the menu's animal, and over the game-over planet.
constexpr double kMenuFreeX = 400, kMenuFreeY = 540;
constexpr double kFreeX = 240, kFreeY = 330;

// Dies at once on a block of another colour, then waits for the game-over controls.
void die_and_wait_for_the_controls(MenuRun& run) {
    run.eng().destroy_all("destruir");
    for (int i = 0; i < 120 && run.one("personaje")->vspeed != 0; ++i) run.step();
    engine::Entity* a = run.one("personaje");
    ASSERT_NE(a, nullptr);
    engine::Entity* b = run.eng().create("a_esquivar", a->x, a->y);
    ASSERT_NE(b, nullptr);
    b->end_path();
    b->x = a->x;
    b->y = a->y;
    b->hspeed = b->vspeed = b->gravity = 0;
    b->frame = (run.eng().first("world")->frame_index() + 1) % 4;
    for (int i = 0; i < 600 && !run.one("sharet"); ++i) run.step();
    ASSERT_NE(run.one("sharet"), nullptr) << "the game-over controls came up";
}

// The calls made from `from` on, as the cases write them.
std::vector<Want> since(MenuRun& run, std::size_t from) {
    std::vector<Want> out;
    const auto& calls = run.calls();
    for (std::size_t i = from; i < calls.size(); ++i) out.push_back({calls[i].op, calls[i].key, calls[i].value});
    return out;
}

struct CallCase {
    const char* name;
    std::string scene;
    std::string save_text;
    bool from_the_start;  // the calls of the scene's creation count
    // Brings the game to the moment just before the calls of the case (nothing to do: none).
    std::function<void(MenuRun&)> before;
    std::function<void(MenuRun&)> act;
    std::vector<Want> want;
};

std::ostream& operator<<(std::ostream& o, const CallCase& c) { return o << c.name; }

const auto kNothing = [](MenuRun&) {};

const CallCase kCases[] = {
    {"the_main_menu_creates_the_animal", "Men_", save(0), true, kNothing, [](MenuRun& run) { run.step(); },
     // The sign-in button's creation asks the state; the menu's animal unlocks the fox.
     {{"sign_in_state", "", 0}, {"unlock", "logro_animal_1", 0}}},
    {"a_run_from_the_main_menu", "Men_", save(9), false, [](MenuRun& run) { run.step(2); },
     [](MenuRun& run) {
         run.tap(kMenuFreeX, kMenuFreeY);
         ASSERT_TRUE(run.step_until_scene("r_inicio", 300));
         run.step();
     },
     // The games played after adding the run that starts; the run's animal unlocks the fox.
     {{"submit", "record_partidas", 10}, {"unlock", "logro_animal_1", 0}}},
    {"a_game_over_meeting_several_thresholds", "r_inicio", save(42, 1, 7), false,
     [](MenuRun& run) {
         run.step(2);
         run.st().partidas = 42;  // as the start of the run from the menu leaves it
         run.st().expe = run.st().puntosnivel[20];  // level 20
         run.step();
         run.st().puntos = 100;
     },
     die_and_wait_for_the_controls,
     // The balance before the cash-in, then the games played (42), the score (100) and the
     // level (20) in the catalogue's order, then the score when the controls come up.
     {{"submit", "record_omni", 7},
      {"unlock", "logro_animal_2", 0},
      {"unlock", "logro_animal_3", 0},
      {"unlock", "logro_animal_11", 0},
      {"unlock", "logro_animal_12", 0},
      {"unlock", "logro_animal_13", 0},
      {"unlock", "logro_animal_18", 0},
      {"unlock", "logro_animal_19", 0},
      {"submit", "record_puntos", 100}}},
    {"a_tap_to_play_again", "r_inicio", save(42), false, die_and_wait_for_the_controls,
     [](MenuRun& run) {
         run.tap(kFreeX, kFreeY);
         run.step(2);
     },
     {{"submit", "record_partidas", 43}, {"unlock", "logro_animal_1", 0}}},
    {"a_share_after_a_game_over", "r_inicio", save(0), false, die_and_wait_for_the_controls,
     [](MenuRun& run) { run.tap_on("sharet"); }, {{"post", "logro_compartir", 100}}},
    {"an_animal_bought", "select_personaje", save(0, 23, 1), false, [](MenuRun& run) { run.step(); },
     [](MenuRun& run) { run.tap_on("boton_seleccionarpersonaje"); }, {{"unlock", "logro_animal_23", 0}}},
    {"a_power_level_bought_then_chosen", "p_room", save(0, 1, 50), false, [](MenuRun& run) { run.step(); },
     [](MenuRun& run) {
         // Button 12 is power 3's level 2, for 50: bought, then chosen, which rebuilds the screen.
         auto level = [&run]() -> engine::Entity* {
             for (powers::ComprarNivel* b : run.eng().all<powers::ComprarNivel>())
                 if (b->numero == 12) return b;
             throw std::logic_error("no level button 12");
         };
         for (int i = 0; i < 2; ++i) {
             const auto [x, y] = run.middle(*level());
             run.tap(x, y);
             run.step();
         }
     },
     {{"post", "power3_level2", 100}, {"post", "power3_level2", 100}}},
};

class CallSites : public ::testing::TestWithParam<CallCase> {};

TEST_P(CallSites, TheGameReportsExactlyTheseCalls) {
    const CallCase& k = GetParam();
    MenuRun run(k.scene, 3, k.save_text);
    k.before(run);
    const std::size_t mark = k.from_the_start ? 0 : run.calls().size();
    const std::size_t platform_mark = k.from_the_start ? 0 : run.games.calls.size();
    k.act(run);
    EXPECT_EQ(since(run, mark), k.want);

    // The platform hears the same, in the identifiers of the built-in configuration, with
    // the empty tag; the state questions are the game's own and never reach it as calls.
    std::vector<Want> heard;
    for (std::size_t i = platform_mark; i < run.games.calls.size(); ++i) {
        const auto& c = run.games.calls[i];
        EXPECT_EQ(c.tag, "") << c.op << " " << c.id;
        heard.push_back({c.op, c.id, c.value});
    }
    std::vector<Want> expected;
    for (const Want& w : k.want)
        if (w.op != "sign_in_state") expected.push_back({w.op, w.key.empty() ? "" : "orbelune." + w.key, w.value});
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(assets::misses().empty()) << "every key has an identifier";
}

INSTANTIATE_TEST_SUITE_P(Moments, CallSites, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The identifiers are the configuration's: a deployment's own reach the platform.
TEST(CallSites, TheIdentifiersAreTheConfigurations) {
    services::ServicesConfig config;
    std::ostringstream err;
    config.read("logro_animal_1 = CgkIabc_fox\nrecord_partidas = CgkIboard9\n", "deploy.cfg", err);
    testing::GameRun run("Men_", 3, save(4), config);
    run.step(2);
    run.games.calls.clear();
    run.tap(kMenuFreeX, kMenuFreeY);
    ASSERT_TRUE(run.step_until_scene("r_inicio", 300));
    std::vector<std::string> ids;
    for (const auto& c : run.games.calls) ids.push_back(c.op + " " + c.id);
    // The games played as the menu leaves, then the run's animal.
    EXPECT_EQ(ids, (std::vector<std::string>{"submit CgkIboard9", "unlock CgkIabc_fox"}));
}

// --- Sharing ---------------------------------------------------------------------------------

struct ShareCase {
    const char* name;
    int idiomas;
    int animal;
    double puntos;
    int picture_of;        // the animal whose picture link goes with the share
    std::string message;   // the text parameter before encoding
};

std::ostream& operator<<(std::ostream& o, const ShareCase& c) { return o << c.name; }

class Share : public ::testing::TestWithParam<ShareCase> {};

TEST_P(Share, OpensTheLinkOfTheScoreUnlocksTheDeerAndPostsTheShare) {
    const ShareCase& k = GetParam();
    MenuRun run("r_inicio", 3,
                testing::save_with_language(k.idiomas, "[kova]\npersonaje=\"" + enc(k.animal) + "\"\n[desbloqueado]\n" +
                                                           std::to_string(k.animal) + "=\"1\"\n"));
    run.step(2);
    die_and_wait_for_the_controls(run);
    ASSERT_EQ(run.st().personaje, k.animal);
    run.st().puntos = k.puntos;
    EXPECT_EQ(run.saved("desbloqueado", "17"), std::nullopt);
    for (int share = 1; share <= 2; ++share) {
        run.device.last_url.clear();
        run.tap_on("sharet");
        const services::ServicesConfig& cfg = run.ctx().games.config();
        EXPECT_EQ(services::share_message(cfg, k.idiomas, k.puntos), k.message);
        EXPECT_EQ(run.device.last_url, "https://twitter.com/intent/tweet?text=" + services::percent_encode(k.message) +
                                           "&hashtags=Orbelune&url=" +
                                           services::percent_encode(cfg.picture(k.picture_of)));
        EXPECT_EQ(run.saved("desbloqueado", "17"), "1") << "share " << share;
        EXPECT_EQ(run.calls().back().op, "post");
        EXPECT_EQ(run.calls().back().key, "logro_compartir");
        EXPECT_EQ(run.scene(), "r_inicio");
        EXPECT_NE(run.one("goto_menu"), nullptr) << "a share does not start a new run";
    }
    int posts = 0;
    for (const auto& c : run.calls()) posts += c.key == "logro_compartir";
    EXPECT_EQ(posts, 2) << "every share posts again";
}

INSTANTIATE_TEST_SUITE_P(
    Scores, Share,
    ::testing::Values(ShareCase{"score_0_in_english", 2, 1, 0, 1, " @OrbeluneGame I've just got 0 points on "},
                      ShareCase{"animal_27_uses_the_fox_picture", 1, 27, 12, 1,
                                " @OrbeluneGame Acabo de obtener 12 puntos en "},
                      ShareCase{"animal_26_has_its_own", 2, 26, 1500, 26,
                                " @OrbeluneGame I've just got 1500 points on "},
                      ShareCase{"no_language_chosen_is_english", 0, 5, 3, 5,
                                " @OrbeluneGame I've just got 3 points on "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShareAddress, EveryCharacterThatWouldBreakTheLinkIsEncoded) {
    EXPECT_EQ(services::percent_encode("a b&c#d?e=f/g+h%i'j"), "a%20b%26c%23d%3Fe%3Df%2Fg%2Bh%25i%27j");
    EXPECT_EQ(services::percent_encode("Azul-._~09"), "Azul-._~09");
    EXPECT_EQ(services::percent_encode("ñá"), "%C3%B1%C3%A1") << "UTF-8, byte by byte";
    // The three parameters stand apart: exactly two "&", no blank and no "#" anywhere.
    services::ServicesConfig cfg;
    const std::string url = services::share_address(cfg, 1, -7, 3);
    EXPECT_EQ(std::count(url.begin(), url.end(), '&'), 2) << url;
    EXPECT_EQ(url.find(' '), std::string::npos) << url;
    EXPECT_EQ(url.find('#'), std::string::npos) << url;
    EXPECT_NE(url.find("text=%20%40OrbeluneGame%20Acabo%20de%20obtener%20-7%20puntos%20en%20&"), std::string::npos)
        << url;
}

// The share button only on the game-over screen, clear of every other control, within reach.
TEST(ShareButton, StandsOnTheGameOverScreenClearOfTheOtherControls) {
    MenuRun run("r_inicio", 3, save(0));
    run.step(2);
    EXPECT_EQ(run.one("sharet"), nullptr) << "no share during the run";
    die_and_wait_for_the_controls(run);
    const auto share = run.the("sharet").bbox();
    ASSERT_TRUE(share);
    EXPECT_GE(share->left, 0);
    EXPECT_LE(share->right, 480);
    EXPECT_GE(share->bottom - share->top, 64) << "a finger's height";
    for (const engine::Entity* e : run.eng().everything()) {
        if (e->kind() == "sharet" || !e->bbox()) continue;
        static const std::set<std::string_view> kControls{"goto_menu", "selectpersonaje", "poder_1", "poder_2",
                                                          "poder_3",   "poder_4",         "touch"};
        if (!kControls.count(e->kind())) continue;
        const auto b = *e->bbox();
        const bool apart = b.right <= share->left || b.left >= share->right || b.bottom <= share->top ||
                           b.top >= share->bottom;
        EXPECT_TRUE(apart) << e->kind();
    }
    // Pressed and let go elsewhere it shares nothing: the release is the tap to play again,
    // as after pressing the other game-over buttons.
    const auto [x, y] = run.middle(run.the("sharet"));
    run.press(x, y);
    run.step();
    EXPECT_EQ(run.the("sharet").frame_index(), 1);
    run.release(kFreeX, kFreeY);
    run.step(2);
    EXPECT_EQ(run.device.last_url, "");
    EXPECT_EQ(run.one("sharet"), nullptr) << "a new run";
    EXPECT_EQ(run.saved("desbloqueado", "17"), std::nullopt);
}

}  // namespace
}  // namespace orb
