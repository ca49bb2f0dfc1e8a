// The animals screen through the running game: what the viewer writes for each animal in
// both languages, buying at the exact price, browsing with its wrap round the secret animal,
// choosing from the main menu and after a game over, the back key, the swipe, damaged saves
// and a double release.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "animals/animals_fixture.hpp"
#include "animals/catalogue.hpp"
#include "run/hud/dibujar_puntajeconcuadros.hpp"

namespace orb {
namespace {

using animals::BotonSeleccionarpersonaje;
using testing::AnimalsRun;
using testing::AnimalsSave;

// --- What the viewer writes --------------------------------------------------------------

struct TextCase {
    // Animal, language, game count and balance go into the save. The last three fields are what
    // the screen must then show.
    int animal;
    bool unlocked;
    int idiomas;
    double partidas;
    double omni;
    const char* condition;
    const char* label;
    // The frames met in the table are 0 to choose, 2 to buy and 3 for locked.
    int button_frame;
};

// GoogleTest prints a parameter through its operator<<, so a failing row names its animal, state
// and language instead of a dump of bytes.
std::ostream& operator<<(std::ostream& o, const TextCase& k) {
    return o << "animal " << k.animal << (k.unlocked ? " unlocked" : " locked") << ", idiomas " << k.idiomas;
}

class ViewerTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(ViewerTexts, ConditionAndLabelInTheScreensLanguage) {
    const TextCase& k = GetParam();
    AnimalsSave save;
    save.idiomas = k.idiomas;
    // The screen opens on the saved selection even when that animal is locked, so a row reaches
    // its animal without browsing.
    save.personaje = std::to_string(k.animal);
    save.partidas = k.partidas;
    save.omni = k.omni;
    if (k.unlocked) save.unlocked = {k.animal};
    AnimalsRun run(save);
    ASSERT_EQ(run.shown(), k.animal);
    EXPECT_EQ(run.viewer().condicion, k.condition);
    EXPECT_EQ(run.viewer().etiqueta, k.label);
    EXPECT_EQ(run.button().frame_index(), k.button_frame);

    // And they stand on the picture: the name at the top, the label on the button, the
    // condition under it.
    const engine::Entity& b = run.button();
    // The box is dereferenced without a check, so the button must already have a bounding box,
    // which the fixture's first step sees to.
    const auto box = *b.bbox();
    EXPECT_TRUE(run.shows("fuente2", 240, 150, animals::animal(k.animal).name)) << "name";
    EXPECT_TRUE(run.shows("fuente_3", b.x, box.bottom + 20, k.condition)) << "condition";
    // "Bloqueado" is the one label expected in fuente_3. The English "Locked!" stays in fuente2
    // with the others.
    const bool low = std::string(k.label) == "Bloqueado";
    bool label_shown = false;
    // The test does not fix the label's exact height. It tries one top after another, a unit apart
    // from the box's top edge down, and stops at the first match.
    for (double top = box.top; top < box.bottom && !label_shown; ++top)
        label_shown = run.shows(low ? "fuente_3" : "fuente2", b.x, top, k.label);
    EXPECT_TRUE(label_shown) << "label";
}

// Languages 0 and 1 expect Spanish, 2 expects English. A locked animal shows the live count (11/10
// for animal 2), while an unlocked one shows its target as reached: animal 3 with 7 games reads
// 42/42. Omniblocks open nothing that is earned by points, so animal 17 stays at frame 3 with 9999
// of them, and animal 30, once unlocked, can be chosen with a balance of 0.
INSTANTIATE_TEST_SUITE_P(
    Groups, ViewerTexts,
    ::testing::Values(
        TextCase{1, true, 1, 0, 0, "¡Sólo juega!", "Elegir", 0},
        TextCase{1, true, 2, 0, 0, "Just play the game!", "Choose!", 0},
        // The live count of games, above the target until the next game over.
        TextCase{2, false, 2, 11, 0, "Play 10 times\n11/10", "Locked!", 3},
        TextCase{2, false, 0, 3, 0, "Juega 10 veces\n3/10", "Bloqueado", 3},
        TextCase{3, true, 2, 7, 0, "Play 42 times\n42/42", "Choose!", 0},
        TextCase{10, false, 1, 4999, 0, "Juega 5000 veces\n4999/5000", "Bloqueado", 3},
        TextCase{11, false, 2, 0, 0, "Get 20 points", "Locked!", 3},
        TextCase{17, false, 1, 0, 9999, "Obtén 1000 puntos", "Bloqueado", 3},
        TextCase{18, false, 2, 0, 0, "Reach Level 10", "Locked!", 3},
        TextCase{22, false, 0, 0, 0, "Alcanza el nivel 50", "Bloqueado", 3},
        TextCase{23, false, 2, 0, 1, "Buy for 1  ", "Buy!", 2},
        TextCase{23, false, 1, 0, 0, "Comprar por 1  ", "Bloqueado", 3},
        TextCase{37, false, 1, 0, 3500, "Comprar por 3500  ", "Comprar", 2},
        TextCase{37, false, 2, 0, 3499, "Buy for 3500  ", "Locked!", 3},
        TextCase{30, true, 2, 0, 0, "Buy for 130  ", "Choose!", 0},
        TextCase{38, false, 2, 0, 0, "Find the Alien", "Locked!", 3},
        TextCase{38, false, 0, 0, 0, "Encuentra el Alien", "Bloqueado", 3},
        TextCase{39, true, 1, 0, 0, "Gracias por jugar ;)", "Elegir", 0},
        TextCase{39, true, 2, 0, 0, "Thanks for playing ;)", "Choose!", 0}),
    [](const auto& info) {
        // GoogleTest needs unique names of letters, digits and underscores. The game count is not
        // part of the name, so two rows that differ only in partidas would clash.
        const TextCase& k = info.param;
        return "animal_" + std::to_string(k.animal) + (k.unlocked ? "_unlocked" : "_locked") + "_idiomas_" +
               std::to_string(k.idiomas) + "_omni_" + std::to_string(static_cast<int>(k.omni));
    });

// --- Buying --------------------------------------------------------------------------------

class ExactPrice : public ::testing::TestWithParam<int> {};

// Runs the same save twice, one omniblock short and then with the exact price, so the balance is
// the sole difference between refusal and purchase. Animal 23 costs 1, which makes its two
// balances 0 and 1.
TEST_P(ExactPrice, BuysAndLeavesNothingOneLessCannot) {
    const int n = GetParam();
    // Dereferencing is valid because the suite's range, 23 up to but not including 38, holds just
    // the animals that have a price.
    const double price = *animals::price(n);

    AnimalsSave short_of_it;
    short_of_it.personaje = std::to_string(n);
    short_of_it.omni = price - 1;
    AnimalsRun poor(short_of_it);
    EXPECT_EQ(poor.button().frame_index(), BotonSeleccionarpersonaje::kLocked);
    poor.tap_on("boton_seleccionarpersonaje");
    EXPECT_EQ(poor.saved_plain("desbloqueado", std::to_string(n)), 0);
    EXPECT_EQ(poor.saved_encoded("pixeles", "omni"), price - 1);

    AnimalsSave exact = short_of_it;
    exact.omni = price;
    AnimalsRun run(exact);
    EXPECT_EQ(run.viewer().etiqueta, "Buy!");
    EXPECT_EQ(run.button().frame_index(), BotonSeleccionarpersonaje::kBuy);
    // Press and release are separate here so that the pressed frame can be seen between them; a
    // single tap would pass over it.
    run.press_on("boton_seleccionarpersonaje");
    EXPECT_EQ(run.button().frame_index(), BotonSeleccionarpersonaje::kBuyPressed);
    run.release_on("boton_seleccionarpersonaje");

    // The balance lives both in the running state and in the save, and the purchase has to bring
    // both to 0.
    EXPECT_EQ(run.st().pomni, 0);
    EXPECT_EQ(run.saved("desbloqueado", std::to_string(n)), "1");
    EXPECT_EQ(run.saved_encoded("pixeles", "omni"), 0);
    // Compares the stored text itself, so a change in how the number is written would show even if
    // it still read back as 0.
    EXPECT_EQ(run.saved("pixeles", "omni"), "MA==");
    EXPECT_EQ(run.calls("unlock"), 1);
    EXPECT_EQ(run.calls().back().key, "logro_animal_" + std::to_string(n));
    // The cost rises over the button, and the screen stays on the animal, now to choose.
    const auto* cost = run.eng().first<run::DibujarPuntajeconcuadros>();
    // Stops the test if the cost text is absent, because the next lines go through the pointer.
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->pb, "-" + std::to_string(static_cast<int>(price)));
    EXPECT_EQ(cost->pc, 5);
    // y grows downwards, so a smaller y means the cost stands higher than the button.
    EXPECT_LT(cost->y, run.button().y);
    EXPECT_EQ(run.scene(), "select_personaje");
    EXPECT_EQ(run.shown(), n);
    EXPECT_TRUE(run.viewer().desbloqueado);
    EXPECT_EQ(run.viewer().etiqueta, "Choose!");
    EXPECT_EQ(run.button().frame_index(), BotonSeleccionarpersonaje::kChoose);
    EXPECT_EQ(run.saved_encoded("kova", "personaje", "MQ=="), n) << "the selection waits for a choice";
}

INSTANTIATE_TEST_SUITE_P(ForSale, ExactPrice, ::testing::Range(23, 38),
                         [](const auto& info) { return "animal_" + std::to_string(info.param); });

// Opens the screen once per animal with a balance of 1000000, far above the top price of 3500.
// Money is then no obstacle, and the button's frame depends on whether the animal is for sale.
TEST(Buying, PricesAreTheCataloguesAndOnlyTheAnimalsForSaleHaveOne) {
    // Entry n - 23 is the price of animal n: 23 costs 1, 30 costs 130 and 37 costs 3500.
    const int prices[] = {1, 5, 10, 20, 30, 50, 80, 130, 210, 340, 550, 890, 1400, 2300, 3500};
    // (The secret animal, locked here, is not shown at all; see the damaged saves.)
    for (int n = 1; n < animals::kSecretAnimal; ++n) {
        AnimalsSave save;
        save.personaje = std::to_string(n);
        save.omni = 1000000;
        AnimalsRun run(save);
        const bool for_sale = n >= 23 && n <= 37;
        if (for_sale) {
            EXPECT_EQ(run.button().precio, prices[n - 23]) << n;
        }
        // Animal 1 can be chosen although the save has no unlock flag for it. Those for sale offer
        // a purchase, and the rest stay locked whatever the balance.
        EXPECT_EQ(run.button().frame_index(), n == 1 ? 0 : for_sale ? 2 : 3) << n;
    }
}

// The balance covers two purchases at 130, so a second one would really go through and leave 0
// instead of 130. With a balance of 130 the lack of money would hide it.
TEST(Buying, ADoubleReleaseBuysOnce) {
    for (const bool same_frame : {true, false}) {
        SCOPED_TRACE(same_frame ? "both releases in one frame" : "in two frames");
        AnimalsSave save;
        save.personaje = "30";
        save.omni = 2 * 130;
        AnimalsRun run(save);
        run.press_on("boton_seleccionarpersonaje");
        // The point is taken before the first release, so both releases land on the same spot
        // whatever the purchase changes on the button.
        const auto [x, y] = run.middle(run.button());
        run.release(x, y);
        // Without this step both releases wait for the same frame; with it, the second arrives
        // after the purchase has changed the button.
        if (!same_frame) run.step();
        run.release(x, y);
        run.step(3);
        EXPECT_EQ(run.st().pomni, 130);
        EXPECT_EQ(run.saved_encoded("pixeles", "omni"), 130);
        EXPECT_EQ(run.calls("unlock"), 1);
        EXPECT_EQ(run.eng().count("dibujar_puntajeconcuadros"), 1);
    }
}

// The balance of 5 covers the price of 1, so the place of the release is what prevents the
// purchase.
TEST(Buying, APressSlidOffTheButtonBuysNothing) {
    AnimalsSave save;
    save.personaje = "23";
    save.omni = 5;
    AnimalsRun run(save);
    run.press_on("boton_seleccionarpersonaje");
    // This point lies in the strip at the bottom centre that the layout test keeps clear of the
    // button.
    run.release(240, 700);
    run.step(2);
    EXPECT_EQ(run.saved_plain("desbloqueado", "23"), 0);
    EXPECT_EQ(run.st().pomni, 5);
    // The button must also leave its pressed frame, ready for another try.
    EXPECT_EQ(run.button().frame_index(), BotonSeleccionarpersonaje::kBuy);
}

// --- Browsing ------------------------------------------------------------------------------

struct WrapCase {
    // Decides the ring that the arrows go round: animals 1 to 38 while the secret one is locked, 1
    // to 39 afterwards.
    bool secret_unlocked;
    int from;
    const char* arrow;
    int to;
};

std::ostream& operator<<(std::ostream& o, const WrapCase& k) { return o << k.arrow << " from " << k.from; }

class Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, TheArrowsWrapRoundTheSecretAnimalOnlyOnceItIsUnlocked) {
    const WrapCase& k = GetParam();
    AnimalsSave save;
    save.personaje = std::to_string(k.from);
    if (k.secret_unlocked) save.unlocked = {animals::kSecretAnimal};
    AnimalsRun run(save);
    ASSERT_EQ(run.shown(), k.from);
    run.tap_on(k.arrow);
    EXPECT_EQ(run.shown(), k.to);
    // The picture has to change together with the index, or the screen would show one animal and
    // offer another.
    EXPECT_EQ(run.viewer().sprite, animals::art(k.to, animals::Role::Walk));
}

// The rows starting from 5 are the plain case with no wrap. The others start at the ends of the
// ring: from 1, the previous arrow leads to 38 with the secret locked and to 39 with it unlocked.
INSTANTIATE_TEST_SUITE_P(Table, Wrap,
                         ::testing::Values(WrapCase{false, 38, "next_animal", 1}, WrapCase{false, 1, "previous_animal", 38},
                                           WrapCase{false, 5, "next_animal", 6}, WrapCase{false, 5, "previous_animal", 4},
                                           WrapCase{true, 38, "next_animal", 39}, WrapCase{true, 39, "next_animal", 1},
                                           WrapCase{true, 1, "previous_animal", 39},
                                           WrapCase{true, 39, "previous_animal", 38}),
                         [](const auto& info) {
                             return std::string(info.param.arrow) + "_from_" + std::to_string(info.param.from) +
                                    (info.param.secret_unlocked ? "_secret_unlocked" : "_secret_locked");
                         });

// Forty taps exceed the 38 animals of the ring, so each direction passes the wrap. From animal 1
// the next arrow ends on 3, and the previous arrow then goes all the way back and ends on 1.
TEST(Browsing, WithTheSecretLockedAWholeRoundNeverShowsIt) {
    AnimalsRun run(AnimalsSave{});
    for (const char* arrow : {"next_animal", "previous_animal"})
        for (int i = 0; i < 40; ++i) {
            run.tap_on(arrow);
            EXPECT_NE(run.shown(), animals::kSecretAnimal) << arrow;
        }
}

// --- Swiping -------------------------------------------------------------------------------

struct SwipeCase {
    const char* what;
    // Where the finger goes down and where it comes up. The fixture's drag adds a stop halfway.
    double x0, y0, x1, y1;
    int shown_after;  // from animal 5
};

std::ostream& operator<<(std::ostream& o, const SwipeCase& k) { return o << k.what; }

class SwipeTable : public ::testing::TestWithParam<SwipeCase> {};

// Animal 5 has neighbours on both sides, so no row depends on the wrap. It is unlocked because a
// choice must be possible, and would leave the scene, for the scene check to mean anything.
TEST_P(SwipeTable, ASidewaysSwipeBrowsesOnceAndNothingElseDoes) {
    const SwipeCase& k = GetParam();
    AnimalsSave save;
    save.personaje = "5";
    save.unlocked = {5};
    AnimalsRun run(save);
    run.drag(k.x0, k.y0, k.x1, k.y1);
    // Two more frames give a second, unwanted browse the time to show.
    run.step(2);
    EXPECT_EQ(run.shown(), k.shown_after);
    EXPECT_EQ(run.scene(), "select_personaje") << "a swipe never chooses";
}

// Moving left brings the next animal and moving right the previous one. 61 units sideways (240 to
// 179) browse and 59 (240 to 181) do not. The steep row covers 80 sideways, which would be far
// enough, but also 60 down, and is refused. In the rows that start on an arrow, a tap there would
// have led the opposite way: 6 from the next arrow, where the swipe gives 4.
INSTANTIATE_TEST_SUITE_P(
    Table, SwipeTable,
    ::testing::Values(SwipeCase{"left_over_the_animal", 300, 340, 200, 360, 6},
                      SwipeCase{"right_over_the_animal", 180, 340, 300, 330, 4},
                      SwipeCase{"left_across_the_bottom", 400, 700, 300, 700, 6},
                      SwipeCase{"just_past_the_distance", 240, 340, 179, 340, 6},
                      SwipeCase{"just_short_of_it", 240, 340, 181, 340, 5},
                      SwipeCase{"too_steep", 240, 300, 160, 360, 5},
                      SwipeCase{"vertical", 240, 200, 240, 400, 5},
                      // Starting on an arrow, the swipe browses by its own direction, once.
                      SwipeCase{"right_across_the_next_arrow", 397, 340, 459, 340, 4},
                      SwipeCase{"left_from_the_previous_arrow", 80, 340, 10, 340, 6}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Swiping, ASwipeThatStartsOnTheButtonBrowsesAndNeverBuys) {
    AnimalsSave save;
    save.personaje = "23";
    // Enough for the price of 1, so a release taken as a tap would buy.
    save.omni = 50;
    AnimalsRun run(save);
    const engine::Entity& b = run.button();
    const auto box = *b.bbox();
    // Down and up over the button, far enough apart to be a swipe.
    run.press(box.right - 10, b.y);
    run.step();
    // Proves that the touch did start on the button; otherwise the checks below would pass without
    // testing anything.
    ASSERT_EQ(run.button().frame_index(), BotonSeleccionarpersonaje::kBuyPressed);
    run.move(box.left + 10, b.y);
    run.step();
    // The finger comes up while still over the button, so the place of the release alone cannot
    // tell this swipe from a tap.
    run.release(box.left + 10, b.y);
    run.step(2);
    // The stroke ran from the right end to the left, hence the next animal, 24.
    EXPECT_EQ(run.shown(), 24);
    EXPECT_EQ(run.st().pomni, 50);
    EXPECT_EQ(run.saved_plain("desbloqueado", "23"), 0);
    EXPECT_EQ(run.saved_encoded("pixeles", "omni"), 50);
    EXPECT_EQ(run.calls("unlock"), 0);
}

// The offset has its own field, desplazamiento, apart from the viewer's x. It equals the finger's
// sideways travel at first, is held back on longer drags, changes sign when the next animal
// enters, and returns to 0.
TEST(Swiping, ThePortraitFollowsTheFingerAndSettles) {
    AnimalsRun run(AnimalsSave{});
    run.press(240, 340);
    run.step();
    // 30 to the left and 5 down: the sideways part alone moves the picture.
    run.move(210, 345);
    run.step();
    EXPECT_EQ(run.viewer().desplazamiento, -30) << "it follows a sideways drag";
    // The finger is now 140 left of where it went down, yet the offset has to stay between -60 and
    // -30.
    run.move(100, 345);
    run.step();
    EXPECT_LT(run.viewer().desplazamiento, -30);
    EXPECT_GT(run.viewer().desplazamiento, -60) << "but never far enough to cover an arrow";
    run.release(100, 345);
    run.step();
    EXPECT_EQ(run.shown(), 2);
    EXPECT_GT(run.viewer().desplazamiento, 0) << "the next animal comes in from the right";
    // Thirty frames are enough for the slide to end at exactly 0.
    run.step(30);
    EXPECT_EQ(run.viewer().desplazamiento, 0);
    EXPECT_EQ(run.viewer().x, 240) << "only the picture moved";
}

TEST(Swiping, ATapOnTheAnimalChoosesNothing) {
    AnimalsRun run(AnimalsSave{});
    run.tap(240, 340);
    run.step(2);
    EXPECT_EQ(run.scene(), "select_personaje");
    EXPECT_EQ(run.shown(), 1);
}

// --- Choosing and leaving ------------------------------------------------------------------

TEST(Choosing, FromTheMainMenuBackToTheMenu) {
    AnimalsSave save;
    // Animal 3 must be unlocked for the final tap to choose it; the selection itself starts at 1.
    save.unlocked = {3};
    testing::AnimalsRun run(save, "Men_");
    // A score other than 0, so that the check after opening the screen can see it cleared.
    run.st().puntos = 12;
    run.tap_on("goto_shop");
    run.step();
    ASSERT_EQ(run.scene(), "select_personaje");
    // This value is what later sends the choice back to the menu; with 0 it would start a run.
    EXPECT_EQ(run.st().last_room_main, 1);
    EXPECT_EQ(run.st().puntos, 0) << "the previous arrow clears the score";
    EXPECT_EQ(run.shown(), 1);
    run.tap_on("next_animal");
    run.tap_on("next_animal");
    ASSERT_EQ(run.shown(), 3);
    run.tap_on("boton_seleccionarpersonaje");
    run.step();
    EXPECT_EQ(run.scene(), "Men_");
    EXPECT_EQ(run.st().personaje, 3);
    EXPECT_EQ(run.saved("kova", "personaje"), store::base64_encode("3"));
    // The menu's animal is the one chosen.
    EXPECT_EQ(run.eng().first("personaje")->sprite, animals::art(3, animals::Role::Walk));
}

TEST(Choosing, AfterAGameOverIntoANewRun) {
    AnimalsSave save;
    save.unlocked = {2};
    // The seed fixes the run. No input is given, so the animal is left to reach its game over by
    // itself.
    testing::AnimalsRun run(save, "r_inicio", 4);
    // The limit turns a run that does not end into a failure at the next line instead of an
    // endless loop.
    for (int i = 0; i < 20000 && !run.eng().exists("selectpersonaje"); ++i) run.step();
    ASSERT_TRUE(run.eng().exists("selectpersonaje")) << "the run never reached its game over";
    run.step(5);
    run.tap_on("selectpersonaje");
    run.step();
    ASSERT_EQ(run.scene(), "select_personaje");
    EXPECT_EQ(run.st().last_room_main, 0);
    run.tap_on("next_animal");
    ASSERT_EQ(run.shown(), 2);
    run.tap_on("boton_seleccionarpersonaje");
    run.step();
    EXPECT_EQ(run.scene(), "r_inicio");
    EXPECT_EQ(run.st().personaje, 2);
    EXPECT_EQ(run.saved_encoded("kova", "personaje", "MQ=="), 2);
    ASSERT_TRUE(run.eng().exists("personaje"));
    EXPECT_EQ(run.eng().first("personaje")->sprite, animals::art(2, animals::Role::Walk));
}

// A scroll of 400 is put into the state before the screen opens. The view must still start at 0,
// with the button and the name at their usual places, and taps on the arrow and the button must
// still reach them.
TEST(Choosing, TheGridsRememberedScrollLeavesTheScreenInPlace) {
    // The grid's scroll is remembered for the grid; the animals screen opens at its top.
    AnimalsSave save;
    save.unlocked = {2};
    testing::AnimalsRun run(save, "Men_");
    run.st().posicion = 400;
    run.tap_on("goto_shop");
    run.step();
    ASSERT_EQ(run.scene(), "select_personaje");
    ASSERT_EQ(run.eng().view_y, 0);
    EXPECT_EQ(run.button().y, 530);
    EXPECT_TRUE(run.shows("fuente2", 240, 150, "Foxy"));
    run.tap_on("next_animal");
    EXPECT_EQ(run.shown(), 2);
    run.tap_on("boton_seleccionarpersonaje");
    run.step();
    EXPECT_EQ(run.scene(), "Men_");
    EXPECT_EQ(run.st().personaje, 2);
}

// The screen opens on 12 because it is the saved selection, though it is not unlocked. The tap
// must neither leave the scene nor alter what is stored.
TEST(Choosing, ALockedAnimalCannotBeChosen) {
    AnimalsSave save;
    save.personaje = "12";
    AnimalsRun run(save);
    run.tap_on("boton_seleccionarpersonaje");
    run.step();
    EXPECT_EQ(run.scene(), "select_personaje");
    EXPECT_EQ(run.saved_encoded("kova", "personaje", "MQ=="), 12) << "the stored selection is untouched";
    EXPECT_EQ(run.button().frame_index(), BotonSeleccionarpersonaje::kLocked);
}

struct BackCase {
    // The origin that decides where the screen leads when left, set directly here instead of
    // arriving from another scene.
    double last_room_main;
    const char* leads_to;
};

class AnimalsBackKey : public ::testing::TestWithParam<BackCase> {};

TEST_P(AnimalsBackKey, LeavesTheWayAChoiceWould) {
    AnimalsRun run(AnimalsSave{});
    run.st().last_room_main = GetParam().last_room_main;
    run.key(engine::Key::Back);
    run.step(2);
    EXPECT_EQ(run.scene(), GetParam().leads_to);
    // The back key must change the scene without closing the game.
    EXPECT_EQ(run.quits, 0);
    EXPECT_EQ(run.saved_encoded("kova", "personaje", "MQ=="), 1) << "leaving chooses nothing";
}

// Just 1 leads to the menu. The row with 2 shows that another value goes to a run, as 0 does.
INSTANTIATE_TEST_SUITE_P(Table, AnimalsBackKey,
                         ::testing::Values(BackCase{1, "Men_"}, BackCase{0, "r_inicio"}, BackCase{2, "r_inicio"}),
                         [](const auto& info) {
                             return "origin_" + std::to_string(static_cast<int>(info.param.last_room_main));
                         });

// --- Damaged saves -------------------------------------------------------------------------

struct DamagedCase {
    const char* what;
    std::string personaje;  // the selection's text before Base64 (or raw, below)
    std::string more;       // raw lines appended
    int shown;
};

std::ostream& operator<<(std::ostream& o, const DamagedCase& k) { return o << k.what; }

class DamagedSave : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedSave, TheScreenWorksAndShowsARealAnimal) {
    const DamagedCase& k = GetParam();
    AnimalsSave save;
    save.personaje = k.personaje;
    save.omni = 40;
    // The fixture puts these lines ahead of its own, and of a key given twice the first counts, so
    // a personaje given here replaces the encoded one.
    save.more = k.more;
    AnimalsRun run(save);
    EXPECT_EQ(run.shown(), k.shown);
    EXPECT_EQ(run.viewer().sprite, animals::art(k.shown, animals::Role::Walk));
    EXPECT_FALSE(run.viewer().etiqueta.empty());
    EXPECT_FALSE(run.viewer().condicion.empty());
    const int frame = run.button().frame_index();
    // The frames at rest: choose, buy and locked. A pressed frame right after opening would fail.
    EXPECT_TRUE(frame == 0 || frame == 2 || frame == 3) << frame;
    // It browses on from there, and a damaged flag never reads as unlocked.
    run.tap_on("next_animal");
    // The secret animal is not unlocked in these saves, so browsing has to stay within 1 to 38.
    EXPECT_GE(run.shown(), 1);
    EXPECT_LE(run.shown(), 38);
    run.tap_on("previous_animal");
    EXPECT_EQ(run.shown(), k.shown == 39 ? 38 : k.shown);
}

// Text, numbers below 1 and numbers past the last animal fall back to animal 1, while 2.5 opens
// animal 2. A locked secret animal also falls back to 1, unlike other locked animals, which the
// screen does open on.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedSave,
    ::testing::Values(DamagedCase{"text", "zorro", "", 1}, DamagedCase{"negative", "-4", "", 1},
                      DamagedCase{"zero", "0", "", 1}, DamagedCase{"past_the_last", "40", "", 1},
                      DamagedCase{"huge", "99999999999999999999", "", 1}, DamagedCase{"fraction", "2.5", "", 2},
                      DamagedCase{"secret_still_locked", "39", "", 1},
                      DamagedCase{"secret_flag_text", "39", "39=\"yes\"\n", 1},
                      DamagedCase{"secret_flag_two", "39", "39=\"2\"\n", 1},
                      DamagedCase{"not_base64", "", "[kova]\npersonaje=\"%%%\"\n", 1}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(DamagedBalance, UnreadableFlagsAndBalanceNeverBuyOrUnlock) {
    struct Case {
        const char* what;
        std::string lines;
        // The balance expected once the save is loaded, before the tap.
        double balance;
    };
    // The flag rows keep the balance of 40, so a damaged flag counts as locked and the animal can
    // still be bought. The balance rows replace the 40: text reads as 0, -5 stays -5, and 9 is one
    // short of the price.
    const Case cases[] = {
        {"flag_text", "[desbloqueado]\n25=\"abc\"\n", 40},
        {"flag_negative", "[desbloqueado]\n25=\"-1\"\n", 40},
        {"balance_text", "[pixeles]\nomni=\"not a number\"\n", 0},
        {"balance_negative", "[pixeles]\nomni=\"" + store::base64_encode("-5") + "\"\n", -5},
        {"balance_short", "[pixeles]\nomni=\"" + store::base64_encode("9") + "\"\n", 9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        AnimalsSave save;
        save.personaje = "25";  // the mouse, 10 omniblocks
        save.omni = 40;
        save.more = k.lines;  // before the save's own lines, so these count
        AnimalsRun run(save);
        EXPECT_EQ(run.st().pomni, k.balance);
        EXPECT_FALSE(run.viewer().desbloqueado);
        run.tap_on("boton_seleccionarpersonaje");
        // Follows the price of 10. With 40 the purchase leaves 30 and replaces the damaged flag by
        // "1".
        if (k.balance >= 10) {
            EXPECT_EQ(run.st().pomni, k.balance - 10);
            EXPECT_EQ(run.saved("desbloqueado", "25"), "1");
        } else {
            EXPECT_EQ(run.st().pomni, k.balance) << "no purchase on credit";
            // Compared with "1" instead of with an absent key, so the check holds both for a
            // missing flag and for some other text.
            EXPECT_NE(run.saved("desbloqueado", "25"), std::optional<std::string>("1"));
            EXPECT_EQ(run.calls("unlock"), 0);
        }
        // A tap may not push the balance below 0, nor a negative one any lower: for -5 the bound
        // is -5, for 9 it is 0.
        EXPECT_GE(run.st().pomni, std::min(0.0, k.balance));
    }
}

// --- Layout --------------------------------------------------------------------------------

struct Rect {
    const char* what;
    double left, top, right, bottom;
    // The comparisons are strict, so rectangles that merely share an edge do not overlap: one
    // ending at 695 may sit on one starting at 695.
    bool overlaps(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

std::ostream& operator<<(std::ostream& o, const Rect& r) {
    return o << r.what << " [" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "]";
}

// The rectangle is centred on x and hangs down from top, with the size measured for that font: a
// text 100 wide at x 240 spans 190 to 290.
Rect text_rect(const char* what, std::string_view font, double x, double top, const std::string& text) {
    const render::TextSize size = render::Canvas::measure_text(font, text);
    return {what, x - size.width / 2.0, top, x + size.width / 2.0, top + size.height};
}

Rect box_rect(const char* what, const engine::Entity& e) {
    const auto b = *e.bbox();
    return {what, b.left, b.top, b.right, b.bottom};
}

// Goes once round all the animals in both languages and compares the rectangles of what is on
// screen. The secret animal is unlocked so that the next arrow reaches it too, and the large
// balance and game count make the numbers long.
TEST(Layout, NothingOverlapsForAnyAnimalInEitherLanguage) {
    // Room kept free at the bottom centre for the way to the animal grid.
    const Rect grid_way{"grid way", 140, 695, 340, 765};
    // The label's room on the button: between the two small pictures at its ends.
    constexpr double kLabelRoom = 120;
    for (const int idiomas : {1, 2}) {
        AnimalsSave save;
        save.idiomas = idiomas;
        save.partidas = 99999;  // the longest count there is
        save.omni = 999999;
        save.unlocked = {animals::kSecretAnimal};
        AnimalsRun run(save);
        for (int n = 1; n <= animals::kAnimalCount; ++n) {
            SCOPED_TRACE("animal " + std::to_string(run.shown()) + ", idiomas " + std::to_string(idiomas));
            // The loop relies on one tap moving on by one animal. A missed tap would set the
            // remaining rounds against the wrong animal, so the test stops here.
            ASSERT_EQ(run.shown(), n);
            const animals::DrawAnimals& v = run.viewer();
            const engine::Entity& b = run.button();
            // 16 * 3 * 4 is 192, so the portrait reaches 96 to each side of the viewer's position.
            const double art = 16 * 3 * 4;  // the walk art's frame, four times its size
            std::vector<Rect> rects{
                {"portrait", v.x - art / 2, v.y - art / 2, v.x + art / 2, v.y + art / 2},
                text_rect("name", "fuente2", 240, 150, std::string(animals::animal(n).name)),
                box_rect("button", b),
                box_rect("previous arrow", run.the("previous_animal")),
                box_rect("next arrow", run.the("next_animal")),
                text_rect("condition", "fuente_3", b.x, b.bbox()->bottom + 20, v.condicion),
                grid_way,
            };
            // The balance takes up room at the top right for animals with a price; for the others
            // the corner is left out of the comparison.
            if (animals::price(n)) rects.push_back({"balance", 300, 10, 480, 42});
            for (std::size_t i = 0; i < rects.size(); ++i) {
                EXPECT_GE(rects[i].left, 0) << rects[i];
                EXPECT_LE(rects[i].right, 480) << rects[i];
                // Starting at i + 1 compares each pair once and keeps a rectangle from being
                // tested against itself.
                for (std::size_t j = i + 1; j < rects.size(); ++j)
                    EXPECT_FALSE(rects[i].overlaps(rects[j])) << rects[i] << " and " << rects[j];
            }
            // The viewer tells which font its label uses, and the width has to be measured in that
            // same font.
            const std::string_view label_font = v.etiqueta_baja ? "fuente_3" : "fuente2";
            // The label lies on the button and would overlap it by design, so it is not among the
            // rectangles and its width is checked by itself.
            EXPECT_LE(render::Canvas::measure_text(label_font, v.etiqueta).width, kLabelRoom) << v.etiqueta;
            run.tap_on("next_animal");
        }
    }
}

}  // namespace
}  // namespace orb
