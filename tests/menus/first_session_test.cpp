// A whole first session on a fresh save, as a new player plays it: splash, language, the
// tutorial, the main menu, a run to its death, the cash-in, the game-over screen, a second
// run by tapping, the back key to the menu; then the save file holds exactly the results.
#include <gtest/gtest.h>

#include <cmath>

#include "animals/catalogue.hpp"
#include "menus/menu_fixture.hpp"
#include "run/player/personaje.hpp"

namespace orb {
namespace {

using testing::MenuRun;

struct Stock {
    double azul, amarillo, rojo, negro, omni;
};

TEST(FirstSession, FromTheSplashToTheSecondRunAndBackToTheMenu) {
    MenuRun run("start", 3);  // a seed whose idle run scores and has pixels to cash in

    // The splash leads to the language scene after its 180 frames.
    ASSERT_TRUE(run.step_until_scene("idioma", 200));
    EXPECT_EQ(run.saved("desbloqueado", "1"), "1");

    // English; the tutorial flag is 0 on a fresh save, so the tutorial comes first.
    run.tap_on("bandera2");
    ASSERT_EQ(run.scene(), "r_tutorial");
    EXPECT_EQ(run.saved("Juego", "Idioma"), "2");
    EXPECT_EQ(run.st().idiomas, 2);
    run.step(30);
    run.key(engine::Key::Back);
    run.step();
    ASSERT_EQ(run.scene(), "Men_");

    // The animal lands on the menu's ground; a tap on the sky starts the game.
    run.step(40);
    run.tap(240, 200);
    ASSERT_TRUE(run.step_until_scene("r_inicio", 200));
    EXPECT_EQ(run.saved_encoded("kova", "tp"), 1);

    // Play without touching the screen until a block of another colour ends the run.
    int frames = 0;
    while (run.eng().exists("personaje") && frames++ < 20000) run.step();
    ASSERT_FALSE(run.eng().exists("personaje")) << "the run never ended";
    const double score = run.st().puntos;
    const double games_at_death = run.saved_encoded("kova", "tp");
    const double level_at_death = run.st().nivel;
    const Stock at_death{run.st().pazul, run.st().pamarillo, run.st().projo, run.st().pnegro, run.st().pomni};
    EXPECT_EQ(run.saved_encoded("kova", "muertes"), 1);
    EXPECT_EQ(run.saved_encoded("kova", "totalpuntos"), score);

    // The cash-in turns every batch into an omniblock; then the game-over controls appear.
    int waited = 0;
    while (!run.eng().exists("goto_menu") && waited++ < 3000) run.step();
    ASSERT_TRUE(run.eng().exists("goto_menu"));
    ASSERT_TRUE(run.eng().exists("selectpersonaje"));
    const double batches = std::floor(at_death.azul / 8) + std::floor(at_death.amarillo / 8) +
                           std::floor(at_death.rojo / 8) + std::floor(at_death.negro / 4);
    ASSERT_GE(batches, 1) << "this session is meant to cash pixels in";
    ASSERT_GE(score, 2) << "and to beat the assumed best score of 1";
    EXPECT_EQ(run.saved_encoded("pixeles", "omni"), at_death.omni + batches);
    EXPECT_EQ(run.saved_encoded("pixeles", "azul"), std::fmod(at_death.azul, 8));
    EXPECT_EQ(run.saved_encoded("pixeles", "amarillo"), std::fmod(at_death.amarillo, 8));
    EXPECT_EQ(run.saved_encoded("pixeles", "rojo"), std::fmod(at_death.rojo, 8));
    EXPECT_EQ(run.saved_encoded("pixeles", "negro"), std::fmod(at_death.negro, 4));

    // A tap away from the two buttons counts a new game and starts the next run.
    run.tap(240, 400);
    ASSERT_EQ(run.scene(), "r_inicio");
    ASSERT_TRUE(run.eng().exists("personaje"));
    EXPECT_EQ(run.saved_encoded("kova", "tp"), 2);
    EXPECT_EQ(run.st().puntos, 0);

    // The back key during the run leads to the shop, and from there to the menu.
    run.step(5);
    run.key(engine::Key::Back);
    run.step();
    ASSERT_EQ(run.scene(), "shop");
    run.key(engine::Key::Back);
    run.step();
    ASSERT_EQ(run.scene(), "Men_");

    // What the save file holds after the session.
    EXPECT_EQ(run.saved_encoded("kova", "tp"), 2);
    EXPECT_EQ(run.saved_encoded("kova", "muertes"), 1);
    EXPECT_EQ(run.saved_encoded("kova", "totalpuntos"), score);
    EXPECT_EQ(run.saved_encoded("kova", "personaje", "MQ=="), 1);
    // A best score of 1 is assumed on a fresh save; this run beat it (asserted above), so
    // its score is the written best.
    EXPECT_EQ(run.saved_encoded("puntos", "max", "MQ=="), score);
    EXPECT_EQ(run.saved("exp", "tom"), "1");
    EXPECT_EQ(run.saved_encoded("exp", "tot"), run.st().expe);
    // The one death unlocked exactly the animals whose catalogue threshold its games played,
    // score or level met; bought, alien and language animals stay locked...
    for (int n = 1; n <= animals::kAnimalCount; ++n) {
        const animals::Animal& a = animals::animal(n);
        bool met = false;
        switch (a.unlock) {
            case animals::Unlock::Always: met = true; break;
            case animals::Unlock::GamesPlayed: met = games_at_death >= a.threshold; break;
            case animals::Unlock::Score: met = score >= a.threshold; break;
            case animals::Unlock::Level: met = level_at_death >= a.threshold; break;
            default: break;
        }
        const std::optional<std::string> expected = met ? std::optional<std::string>("1") : std::nullopt;
        EXPECT_EQ(run.saved("desbloqueado", std::to_string(n)), expected) << "animal " << n;
    }
    // ...and the games service heard of the games, both runs' scores (the second's as it was
    // left for the shop) and the balance.
    int games_played = 0, scores = 0;
    for (const auto& c : run.calls()) {
        games_played += c.op == "submit" && c.key == "record_partidas";
        scores += c.op == "submit" && c.key == "record_puntos";
    }
    EXPECT_EQ(games_played, 2);
    EXPECT_EQ(scores, 2);
}

}  // namespace
}  // namespace orb
