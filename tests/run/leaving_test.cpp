// Leaving the run scene, through the running game: a run left while the animal stands keeps
// what it gathered (its pixels, its score's booking) without a cash-in, and a game over left
// before its controls come up ends the file, the state and the games service's calls exactly
// where waiting for the controls would have.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/state_json.hpp"
#include "platform/store/base64.hpp"
#include "run/blocks/a_esquivar.hpp"
#include "run/blocks/a_glitch.hpp"
#include "run/end/zorro_parte_2.hpp"
#include "run/run_fixture.hpp"

namespace orb {
namespace {

using testing::RunScene;

std::string enc(double v) { return store::base64_encode(std::to_string(static_cast<long long>(v))); }

// The save a run starts from: English, a stock of pixels and omniblocks, a total, ten games
// played (this run the tenth, which unlocks an animal at its end) and a best.
std::string stock_save() {
    return "[Juego]\nIdioma=\"2\"\nTutorial=\"1\"\n[pixeles]\nazul=\"" + enc(5) + "\"\nnegro=\"" + enc(2) +
           "\"\nomni=\"" + enc(4) + "\"\n[kova]\ntotalpuntos=\"" + enc(100) + "\"\ntp=\"" + enc(10) +
           "\"\n[puntos]\nmax=\"" + enc(50) + "\"\n";
}

// Collects `n` blocks of the planet's colour, one a frame.
void collect(RunScene& run, int n) {
    for (int i = 0; i < n; ++i) {
        auto& b = run.on_animal<run::AEsquivar>();
        b.frame = run.colour();
        const engine::Handle h = b.handle();
        run.step();
        ASSERT_EQ(run.eng().get(h), nullptr) << "collected";
    }
}

// A glitch block's penalty (below level 9 it is always the penalty): one pixel of each colour
// and four points.
void glitch(RunScene& run) {
    run.on_animal<run::AGlitch>();
    run.step();
}

struct Stock {
    double azul, amarillo, rojo, negro, omni;
    friend bool operator==(const Stock&, const Stock&) = default;
};

std::ostream& operator<<(std::ostream& o, const Stock& s) {
    return o << "{" << s.azul << ", " << s.amarillo << ", " << s.rojo << ", " << s.negro << ", omni " << s.omni << "}";
}

Stock held(RunScene& run) {
    return {run.st().pazul, run.st().pamarillo, run.st().projo, run.st().pnegro, run.st().pomni};
}

Stock stored(RunScene& run) {
    return {run.saved_encoded("pixeles", "azul"), run.saved_encoded("pixeles", "amarillo"),
            run.saved_encoded("pixeles", "rojo"), run.saved_encoded("pixeles", "negro"),
            run.saved_encoded("pixeles", "omni")};
}

std::pair<double, double> middle_of(RunScene& run, std::string_view kind) {
    const auto b = run.eng().first(kind)->bbox();
    return {(b->left + b->right) / 2 - run.eng().view_x, (b->top + b->bottom) / 2 - run.eng().view_y};
}

// --- A run left while the animal stands ----------------------------------------------------

struct WayOut {
    const char* what;
    const char* scene;  // where it leads
};

class LeftRun : public ::testing::TestWithParam<WayOut> {};

// Takes the way out; the frame it is taken in is stepped.
void leave(RunScene& run, std::string_view how) {
    if (how == "back key") {
        run.key(engine::Key::Back);
        run.step();
    } else if (how == "back button") {
        const auto [x, y] = middle_of(run, "volver");
        run.tap(x, y);
    } else if (how == "restart button") {
        run.eng().create("empezar", 240, 600);
        const auto [x, y] = middle_of(run, "empezar");
        run.tap(x, y);
    } else if (how == "enter key") {
        run.key(engine::Key::Enter);
        run.step();
    } else if (how == "left key") {
        run.key(engine::Key::Left);
        run.step();
    }
}

TEST_P(LeftRun, KeepsThePixelsAsTheyStandAndBooksTheScore) {
    const WayOut& k = GetParam();
    RunScene run(1, stock_save());
    run.st().partidas = 10;  // as the main menu read it
    collect(run, 9);
    glitch(run);  // yellow goes below zero
    run.st().puntos = 60;  // and the score beats the best of 50, past two score unlocks
    const Stock before = held(run);
    ASSERT_LT(std::min({before.azul, before.amarillo, before.rojo, before.negro}), 0);
    ASSERT_EQ(before.azul + before.amarillo + before.rojo + before.negro, 5 + 2 + 9 - 4);
    ASSERT_EQ(before.omni, 4);
    run.ctx().games.forget_calls();

    leave(run, k.what);
    ASSERT_EQ(run.scene(), k.scene);

    EXPECT_EQ(stored(run), before) << "every counter as it stood, the one below zero too; no cash-in";
    EXPECT_EQ(held(run), before) << "and the game holds what the file does";
    EXPECT_EQ(run.saved_encoded("kova", "totalpuntos"), 160);
    EXPECT_EQ(run.st().totalpuntos, 160);
    EXPECT_EQ(run.saved_encoded("puntos", "max", "MQ=="), 60);
    EXPECT_EQ(run.st().maxpuntos, 60);
    for (const char* n : {"2", "11", "12"}) EXPECT_EQ(run.saved("desbloqueado", n), "1") << "animal " << n;
    EXPECT_EQ(run.saved("desbloqueado", "13"), std::nullopt);
    EXPECT_EQ(run.calls("unlock", "logro_animal_12"), 1);
    EXPECT_EQ(run.saved("kova", "muertes"), std::nullopt) << "no death";
    ASSERT_EQ(run.calls("submit", "record_puntos"), 1);
    for (const auto& c : run.calls())
        if (c.key == "record_puntos") {
            EXPECT_EQ(c.value, 60);
        }
}

INSTANTIATE_TEST_SUITE_P(Ways, LeftRun,
                         ::testing::Values(WayOut{"back key", "shop"}, WayOut{"back button", "Men_"},
                                           WayOut{"restart button", "r_inicio"}, WayOut{"enter key", "Cliente"},
                                           WayOut{"left key", "Servidor"}),
                         [](const auto& info) {
                             std::string s = info.param.what;
                             for (char& ch : s) ch = ch == ' ' ? '_' : ch;
                             return s;
                         });

TEST(LeftRun, ARunLeftByARestartIsBookedOnceAndTheNextRunGoesOnFromIt) {
    RunScene run(1, stock_save());
    collect(run, 8);
    const Stock kept = held(run);
    const double score = run.st().puntos;
    ASSERT_GT(score, 0);
    leave(run, "restart button");
    run.eng().destroy_all("destruir");
    run.step_until_standing();
    ASSERT_NE(run.animal(), nullptr);
    EXPECT_EQ(held(run), kept) << "the new run starts from the stock the last one left";
    EXPECT_EQ(run.st().puntos, 0);

    // The new run dies at once: its booking adds nothing of the run left before it.
    auto& b = run.on_animal<run::AEsquivar>();
    b.frame = (run.colour() + 1) % 4;
    run.step();
    ASSERT_EQ(run.animal(), nullptr);
    for (int i = 0; i < 600 && !run.eng().exists("goto_menu"); ++i) run.step();
    ASSERT_TRUE(run.eng().exists("goto_menu"));
    EXPECT_EQ(run.saved_encoded("kova", "totalpuntos"), 100 + score);
    const double batches = std::floor(kept.azul / 8) + std::floor(kept.amarillo / 8) + std::floor(kept.rojo / 8) +
                           std::floor(kept.negro / 4);
    EXPECT_EQ(stored(run).omni, kept.omni + batches);
    EXPECT_EQ(run.calls("submit", "record_puntos"), 2) << "one for each run";
}

// --- A game over left before its controls --------------------------------------------------

// Where an ending leaves the game: the whole save file, every game-state field the --state
// file reports and what the run's end put there, and the calls the games service heard (all
// of them, and the end's: up to the score's). The tap line's text is left out: only that line
// on the game-over screen shows it, and a screen left before it came up never set it.
struct Ended {
    std::string scene;
    std::string save;
    std::string state;
    std::vector<double> booked;
    std::vector<std::string> calls;
    std::vector<std::string> end_calls;
};

std::string without_tap_line(std::string s) {
    const std::string key = "\"textointer\":\"";
    const auto at = s.find(key);
    if (at == std::string::npos) return s;
    auto end = at + key.size();
    while (end < s.size() && !(s[end] == '"' && s[end - 1] != '\\')) ++end;
    s.erase(at, end + 1 - at);
    return s;
}

Ended where_it_ended(RunScene& run) {
    Ended e;
    e.scene = std::string(run.scene());
    run.ctx().save.commit();
    e.save = run.storage.text().value_or("");
    const std::string all = state_json(*run.game);
    const auto from = all.find("\"state\":");
    const auto to = all.find("\"animal\":", from);
    e.state = without_tap_line(all.substr(from, to - from));
    const state::GameState& s = run.st();
    e.booked = {s.maxpuntos, s.totalpuntos, s.pazul, s.pamarillo, s.projo, s.pnegro, s.pomni};
    for (const auto& c : run.calls()) e.calls.push_back(c.op + " " + c.key + " " + std::to_string(c.value));
    for (const auto& c : e.calls) {
        e.end_calls.push_back(c);
        if (c.starts_with("submit record_puntos")) break;
    }
    return e;
}

// A run that dies with full batches of every colour to cash in and some pixels left over, a
// score that beats the best and three unlocks. `leave_after`: the back key that many frames
// after the death (0: in the frame of the death itself); none: wait for the controls, then
// the key. Gives where it ended and the frames from the death to the controls (when waited
// for).
std::pair<Ended, int> game_over(std::optional<int> leave_after) {
    RunScene run(1, stock_save());
    run.st().partidas = 10;
    run.st().puntos = 60;
    run.st().pazul = 19;
    run.st().pamarillo = 8;
    run.st().projo = 12;
    run.st().pnegro = 9;
    run.st().pomni = 3;
    auto& b = run.on_animal<run::AEsquivar>();
    b.frame = (run.colour() + 1) % 4;
    if (leave_after == 0) run.key(engine::Key::Back);
    run.step();
    EXPECT_EQ(run.animal(), nullptr) << "the death";
    int waited = 0;
    if (leave_after) {
        for (int i = 1; i <= *leave_after; ++i) {
            EXPECT_FALSE(run.eng().exists("goto_menu")) << "left before the controls";
            if (i == *leave_after) run.key(engine::Key::Back);
            run.step();
        }
    } else {
        while (!run.eng().exists("goto_menu") && waited < 600) {
            run.step();
            ++waited;
        }
        EXPECT_TRUE(run.eng().exists("goto_menu"));
        run.key(engine::Key::Back);
        run.step();
    }
    return {where_it_ended(run), waited};
}

TEST(LeftGameOver, EndsAsWaitingForTheControlsWouldAtEveryFrameBeforeThem) {
    const auto [waited, controls_after] = game_over(std::nullopt);
    ASSERT_EQ(waited.scene, "Men_");
    ASSERT_GT(controls_after, 20);
    // What waiting keeps, said plainly: 2 blue, 1 yellow, 1 red and 2 black batches cashed in,
    // and the score, which beat the best, in the total.
    EXPECT_EQ(waited.booked, (std::vector<double>{60, 160, 3, 0, 4, 1, 3 + 6}));
    // After the death, before the first beat, as the first pixels leave, with pixels in
    // flight, between beats, after the last batch has left, and in the last frame before the
    // controls.
    for (const int leave_after : {1, 4, 5, 7, 12, 16, 30, controls_after - 1}) {
        SCOPED_TRACE("left " + std::to_string(leave_after) + " frames after the death");
        const Ended left = game_over(leave_after).first;
        EXPECT_EQ(left.scene, "Men_");
        EXPECT_EQ(left.save, waited.save);
        EXPECT_EQ(left.state, waited.state);
        EXPECT_EQ(left.calls, waited.calls) << "the score is submitted all the same, once";
    }
}

TEST(LeftGameOver, TheBackKeyInTheFrameOfTheDeathEndsAsWaitingWouldToo) {
    // The key is read before the block touches the animal: the run's back button still stands
    // and the key leads to the shop, but the run that ends there is booked in full all the same.
    const Ended waited = game_over(std::nullopt).first;
    const Ended left = game_over(0).first;
    EXPECT_EQ(left.scene, "shop");
    EXPECT_EQ(left.save, waited.save);
    EXPECT_EQ(left.booked, waited.booked);
    EXPECT_EQ(left.end_calls, waited.end_calls);
}

TEST(LeftGameOver, APixelInFlightIsCountedOnceWhenTheSceneEnds) {
    RunScene run(1, stock_save());
    run.st().pazul = 8;
    run.st().pomni = 0;
    auto& b = run.on_animal<run::AEsquivar>();
    b.frame = (run.colour() + 1) % 4;
    run.step();
    run.step(6);
    ASSERT_EQ(run.eng().count("sumaromni"), 1);
    ASSERT_EQ(run.st().pazul, 0);
    run.key(engine::Key::Back);
    run.step();
    ASSERT_EQ(run.scene(), "Men_");
    EXPECT_EQ(stored(run), (Stock{0, 0, 0, 2, 1}));
}

}  // namespace
}  // namespace orb
