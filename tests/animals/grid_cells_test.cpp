// The animal grid's cells: numbering by creation, each card showing the animal its cell
// gives, the conditions of locked cards in the animals screen's words, choosing, buying with
// pixels, and damaged saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "animals/animals_fixture.hpp"
#include "animals/catalogue.hpp"
#include "animals/dibujarescogerpesonaje.hpp"
#include "animals/grid_fixture.hpp"
#include "run/hud/hud_text.hpp"

namespace orb {
namespace {

using animals::Dibujarescogerpesonaje;
using animals::Escogerpersonaje;
using testing::grid_save;
using testing::GridRun;

constexpr int kCells = 39;
const render::Color kBlack = render::Color::hex(0x000000);

// Searches the live drawers on every call, so it finds the right one even after the scene is
// rebuilt. The reference belongs to the current scene: call again after a step that may rebuild
// it, rather than keeping the old one.
animals::Dibujarescogerpesonaje& drawer_of(GridRun& run, int numero) {
    for (auto* d : run.eng().all<animals::Dibujarescogerpesonaje>())
        if (d->numero == numero) return *d;
    ADD_FAILURE() << "no drawer " << numero;
    // ADD_FAILURE only records the failure and carries on, and a reference cannot stand for
    // "none", so the throw is what ends the test here.
    throw std::runtime_error("missing drawer");
}

// Whether the bar at the view's top shows the four pixel counters, blue to black, each after
// the block of its colour.
bool balance_shows(GridRun& run, std::initializer_list<const char*> counters) {
    const double text_top = run.top() + run::text_top_for_middle("fuente_3", 64);
    int colour = 0;
    bool all = true;
    for (const char* text : counters) {
        const bool shown = run.shows("fuente_3", 50 + 120 * colour, text_top, text, render::Align::Left);
        EXPECT_TRUE(shown) << "counter " << colour << " '" << text << "'";
        all = all && shown;
        ++colour;
    }
    return all;
}

TEST(GridCells, CellsNumberThemselvesByCreationWithTheirDrawerBelow) {
    GridRun run;
    const auto cells = run.eng().all<Escogerpersonaje>();
    const auto drawers = run.eng().all<animals::Dibujarescogerpesonaje>();
    ASSERT_EQ(cells.size(), 39u);
    ASSERT_EQ(drawers.size(), 39u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->numero, static_cast<int>(i) + 1);
        EXPECT_EQ(drawers[i]->numero, cells[i]->numero);
        EXPECT_EQ(drawers[i]->x, cells[i]->x);
        EXPECT_EQ(drawers[i]->y, cells[i]->y + 10);
        // Wide enough for a finger and for the condition texts.
        EXPECT_GE(cells[i]->bbox()->right - cells[i]->bbox()->left, 96);
    }
}

// A save with every animal unlocked (and the given selection), or only the fox.
std::string every_animal(bool unlocked, const std::string& personaje = "1", int idiomas = 2, int partidas = 0) {
    testing::AnimalsSave save;
    save.idiomas = idiomas;
    save.personaje = personaje;
    save.partidas = partidas;
    for (int n = 1; n <= (unlocked ? kCells : 1); ++n) save.unlocked.push_back(n);
    return save.text();
}

TEST(GridCells, TheCurrentAnimalWalksAtItsOwnPaceAndTheOthersStandStill) {
    // The snail is current: it walks at its catalogue pace, slower than the rest.
    GridRun run(every_animal(true, "8"));
    for (int n = 1; n <= kCells; ++n) {
        SCOPED_TRACE("cell " + std::to_string(n));
        EXPECT_EQ(run.cell(n).inicial, n == 8 ? Escogerpersonaje::kRestCurrent : Escogerpersonaje::kRestUnlocked);
        EXPECT_EQ(drawer_of(run, n).frame_speed, n == 8 ? 0.25 : 0);
    }
    const double before = drawer_of(run, 8).frame, still = drawer_of(run, 9).frame;
    run.step(4);
    EXPECT_EQ(drawer_of(run, 8).frame, before + 1);
    EXPECT_EQ(drawer_of(run, 9).frame, still);
}

// What a card shows is what its cell gives: the art drawn on the card, big and in its
// colours, and the name over it are those of the animal a tap then chooses.
TEST(GridCells, EachCardShowsTheAnimalItsCellChooses) {
    GridRun run(every_animal(true));
    run.st().last_room_main = 1;
    for (int n = 1; n <= kCells; ++n) {
        SCOPED_TRACE("cell " + std::to_string(n));
        run.bring_into_view(n);
        run.step();
        run.eng().draw(run.canvas);
        const render::Canvas picture = run.canvas;
        const double top = run.top();
        const Dibujarescogerpesonaje& d = drawer_of(run, n);
        const double x = d.x, y = d.y, frame = std::floor(d.frame);
        run.tap_cell(n);
        ASSERT_EQ(run.scene(), "Men_");
        const int given = static_cast<int>(run.st().personaje);
        EXPECT_EQ(run.saved("kova", "personaje"), store::base64_encode(std::to_string(given)));
        // Back on the grid, where it was left.
        run.eng().goto_scene("grid_personaje");
        run.step();
        ASSERT_EQ(run.top(), top);
        const auto* walk = animals::art(given, animals::Role::Walk);
        EXPECT_TRUE(run.holds(picture, walk, frame, x, y + Dibujarescogerpesonaje::kArtBelow,
                              Dibujarescogerpesonaje::kArtScale))
            << "the card showed another animal than " << given;
        EXPECT_TRUE(run.holds_text(picture, "fuente2", x, y - Dibujarescogerpesonaje::kNameAbove,
                                   animals::animal(given).name));
        EXPECT_EQ(given, n);
    }
}

TEST(GridCells, CellTwoShowsTheElephantAndChoosesItWhereverTheGridWasOpenedFrom) {
    for (const double origin : {1.0, 0.0, 2.0}) {
        SCOPED_TRACE("last_room_main " + std::to_string(origin));
        GridRun run(grid_save({1, 2}));
        run.st().last_room_main = origin;
        EXPECT_EQ(drawer_of(run, 2).sprite, animals::art(2, animals::Role::Walk));
        EXPECT_EQ(animals::animal(2).stem, "elefante");
        run.tap_cell(2);
        EXPECT_EQ(run.st().personaje, 2);
        EXPECT_EQ(run.saved("kova", "personaje"), store::base64_encode("2"));
        EXPECT_EQ(run.scene(), origin == 1 ? "Men_" : "r_inicio");
    }
}

TEST(GridCells, AChoiceRemembersTheScrollAndTheGridReopensThere) {
    GridRun run(grid_save({1, 26}));
    run.st().last_room_main = 1;
    run.tap_cell(26);
    // Read after the tap, which has already scrolled the page to bring cell 26 into view.
    const double left_at = run.st().posicion;
    // Without this, a grid that forgot the scroll and reopened at the top would pass the
    // comparison below with 0 on both sides.
    EXPECT_GT(left_at, 0);
    ASSERT_EQ(run.scene(), "Men_");
    run.eng().goto_scene("grid_personaje");
    run.step();
    EXPECT_EQ(run.top(), left_at);
    EXPECT_EQ(run.cell(26).frame_index(), Escogerpersonaje::kRestCurrent);
}

// Every cell with a pixel price: its colour and amount, bought with exactly that much.
struct PriceCase {
    int cell;
    int colour;  // 0 blue, 1 yellow, 2 red, 3 black
    int price;
};
const PriceCase kPrices[] = {
    {3, 2, 20},   {4, 0, 30},   {5, 1, 40},   {6, 3, 50},   {7, 1, 60},   {8, 0, 70},   {9, 2, 80},
    {10, 3, 100}, {21, 2, 230}, {22, 1, 240}, {23, 0, 250}, {27, 2, 400}, {28, 1, 400}, {29, 0, 400},
};
// Indexed by PriceCase::colour. The same order, blue, yellow, red, black, is assumed by the array
// in save_holding, by the arguments of grid_save and by the block colours in
// APricedCellShowsTheBlockOfItsColour, so all of them must change together.
constexpr const char* kColourKeys[] = {"azul", "amarillo", "rojo", "negro"};

// Only animal 1 is unlocked. For colour 2 and amount 20 the counters are 7, 7, 20, 7; as the
// lowest price is 20, a cell that charged the wrong colour could not be bought with the 7s.
std::string save_holding(int colour, int amount) {
    int p[4] = {7, 7, 7, 7};  // some of every other colour, which must stay as it is
    p[colour] = amount;
    return grid_save({1}, p[0], p[1], p[2], p[3]);
}

TEST(GridBuy, ExactlyThePriceBuysTheCellAndTheGridReopensWhereItWas) {
    for (const PriceCase& k : kPrices) {
        SCOPED_TRACE("cell " + std::to_string(k.cell));
        GridRun run(save_holding(k.colour, k.price));
        run.bring_into_view(k.cell);
        run.step();
        const double top = run.top();
        run.eng().draw(run.canvas);
        const render::Canvas before = run.canvas;
        const Dibujarescogerpesonaje& d = drawer_of(run, k.cell);
        const double dx = d.x, dy = d.y;
        const auto [x, y] = run.on_cell(k.cell);
        run.press(x, y);
        run.step();
        EXPECT_EQ(run.cell(k.cell).frame_index(), Escogerpersonaje::kPressedLocked);
        run.release(x, y);
        run.step();

        // Read back from the file: the flag, the counter at 0, the others untouched, the choice.
        EXPECT_EQ(run.saved("desbloqueado", std::to_string(k.cell)), "1");
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(run.saved_encoded("pixeles", kColourKeys[col]), col == k.colour ? 0 : 7) << kColourKeys[col];
        EXPECT_EQ(run.saved("kova", "personaje"), store::base64_encode(std::to_string(k.cell)));
        EXPECT_EQ(run.st().personaje, k.cell);
        EXPECT_EQ(run.calls("post"), 1);
        EXPECT_EQ(run.calls().back().key, "logro_pixeles_" + std::to_string(k.cell));
        EXPECT_EQ(run.calls().back().value, 100);

        // The scene was built again, at the same scroll, the cell unlocked, current and walking.
        EXPECT_EQ(run.scene(), "grid_personaje");
        EXPECT_EQ(run.top(), top);
        EXPECT_TRUE(run.cell(k.cell).desbloqueado);
        EXPECT_EQ(run.cell(k.cell).frame_index(), Escogerpersonaje::kRestCurrent);
        const double f = drawer_of(run, k.cell).frame;
        run.step(2);
        EXPECT_NE(drawer_of(run, k.cell).frame, f);
        // The locked card showed the silhouette of the animal bought, and the balance paid
        // from stands in view over the page where it reopened.
        EXPECT_TRUE(run.holds(before, animals::art(static_cast<int>(run.st().personaje), animals::Role::Walk), 0, dx,
                              dy - Dibujarescogerpesonaje::kSilhouetteAbove, 1, kBlack));
        std::vector<std::string> left(4, "7");
        left[static_cast<std::size_t>(k.colour)] = "0";
        EXPECT_TRUE(balance_shows(run, {left[0].c_str(), left[1].c_str(), left[2].c_str(), left[3].c_str()}));
    }
}

// Cell 3 is tried with 19 red, cell 10 with 99 black. Comparing the whole save text catches any
// write at all, including a flag or a counter rewritten by a refused purchase.
TEST(GridBuy, OnePixelShortBuysNothing) {
    for (const PriceCase& k : kPrices) {
        SCOPED_TRACE("cell " + std::to_string(k.cell));
        GridRun run(save_holding(k.colour, k.price - 1));
        const std::string before = *run.storage.text();
        run.tap_cell(k.cell);
        EXPECT_EQ(*run.storage.text(), before);
        EXPECT_EQ(run.calls("post"), 0);
        EXPECT_EQ(run.cell(k.cell).frame_index(), Escogerpersonaje::kRestLocked);
    }
}

// The cells with no price at all unlock only by their catalogue rule.
TEST(GridBuy, ALockedCellWithoutAPriceCannotBeBought) {
    for (const int cell : {2, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 38, 39}) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        GridRun run(grid_save({1}, 9999, 9999, 9999, 9999));
        const std::string before = *run.storage.text();
        const auto first_cell = run.cell(1).handle();
        run.bring_into_view(cell);
        const auto [x, y] = run.on_cell(cell);
        run.press(x, y);
        run.step();
        EXPECT_EQ(run.cell(cell).frame_index(), Escogerpersonaje::kPressedLocked);
        run.release(x, y);
        run.step(2);
        EXPECT_EQ(run.cell(1).handle(), first_cell) << "the scene was rebuilt";
        EXPECT_EQ(run.cell(cell).frame_index(), Escogerpersonaje::kRestLocked);
        EXPECT_EQ(*run.storage.text(), before);
        EXPECT_EQ(run.calls("post"), 0);
    }
}

// An animal sold for omniblocks says so on its card in the animals screen's words; the grid
// itself sells for pixels only, so a tap on the card opens the animals screen on that animal,
// by its buy button, paying nothing yet. The grid reopens where it was.
TEST(GridBuy, ACardSoldForOmniblocksOpensTheAnimalsScreenOnItsAnimal) {
    for (const int cell : {24, 25, 26, 30, 31, 32, 33, 34, 35, 36, 37}) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        GridRun run(grid_save({1}, 9999, 9999, 9999, 9999, "[kova]\npersonaje=\"MQ==\"\n"));
        run.bring_into_view(cell);
        const double top = run.top();
        const std::string before = *run.storage.text();
        run.tap_cell(cell);
        run.step();
        ASSERT_EQ(run.scene(), "select_personaje");
        ASSERT_NE(run.eng().first<animals::DrawAnimals>(), nullptr);
        EXPECT_EQ(run.eng().first<animals::DrawAnimals>()->index, cell);
        EXPECT_EQ(*run.storage.text(), before) << "nothing paid, nothing chosen";
        EXPECT_EQ(run.st().personaje, 1);
        EXPECT_EQ(run.st().posicion, top);
        // Only once: the animals screen opened again starts on the selected animal.
        run.eng().goto_scene("select_personaje");
        run.step();
        EXPECT_EQ(run.eng().first<animals::DrawAnimals>()->index, 1);
    }
}

TEST(GridBuy, TwoReleasesInOneFramePayOnce) {
    // One payment leaves 45 - 20 = 25 and two would leave 5, so the remaining count tells them
    // apart.
    GridRun run(save_holding(2, 45));  // cell 3 costs 20 red: enough for two
    const auto [x, y] = run.on_cell(3);
    // No step separates the two taps, so both releases wait for the same frame and the second
    // meets a cell that has just been bought.
    run.press(x, y);
    run.release(x, y);
    run.press(x, y);
    run.release(x, y);
    run.step();
    EXPECT_EQ(run.saved_encoded("pixeles", "rojo"), 25);
    EXPECT_EQ(run.st().projo, 25);
    EXPECT_EQ(run.calls("post"), 1);
    // And once the grid stands again the cell is simply chosen.
    run.tap(x, y);
    // Still 25: the cell is unlocked now, so a later tap costs nothing.
    EXPECT_EQ(run.saved_encoded("pixeles", "rojo"), 25);
}

TEST(GridBuy, ADamagedSaveGivesAWorkingGridThatNeverPaysFromNothing) {
    // Flags that are not 1, a selection and counters that are text or out of range.
    const std::string save = testing::save_with_language(
        1,
        "[desbloqueado]\n1=\"1\"\n2=\"7\"\n3=\"-1\"\n4=\"abc\"\n5=\"1.0e\"\n"
        "[kova]\npersonaje=\"no-base64!\"\n"
        "[pixeles]\nrojo=\"" + store::base64_encode("-50") + "\"\nazul=\"%%%\"\namarillo=\"" +
            store::base64_encode("x12") + "\"\n");
    GridRun run(save);
    ASSERT_EQ(run.eng().count("escogerpersonaje"), 39);
    EXPECT_EQ(run.cell(1).frame_index(), Escogerpersonaje::kRestCurrent);  // the fox, as a damaged selection plays
    for (const int cell : {2, 3, 4, 5}) EXPECT_EQ(run.cell(cell).frame_index(), Escogerpersonaje::kRestLocked) << cell;
    for (const int cell : {3, 4, 5}) {  // red at -50, blue and yellow unreadable
        run.tap_cell(cell);
        EXPECT_EQ(run.saved("desbloqueado", std::to_string(cell)), cell == 3 ? "-1" : cell == 4 ? "abc" : "1.0e");
    }
    EXPECT_EQ(run.saved_encoded("pixeles", "rojo"), -50);
    EXPECT_EQ(run.calls("post"), 0);
    // The fox can still be chosen.
    run.st().last_room_main = 1;
    run.tap_cell(1);
    EXPECT_EQ(run.scene(), "Men_");
    EXPECT_EQ(run.saved("kova", "personaje"), store::base64_encode("1"));
}

// A locked card says how to unlock its animal exactly as the animals screen does for that
// animal, in the same language, laid out in lines that each show on the card and fit it.
TEST(GridCells, ALockedCardShowsTheAnimalsScreensConditionForItsAnimal) {
    for (const int idiomas : {1, 2, 0}) {
        SCOPED_TRACE("idiomas " + std::to_string(idiomas));
        // 37 games played: the animals counted by games show the live count.
        GridRun grid(every_animal(false, "1", idiomas, 37));
        for (int n = 2; n <= kCells; ++n) {
            SCOPED_TRACE("animal " + std::to_string(n));
            testing::AnimalsSave save;
            save.idiomas = idiomas;
            save.partidas = 37;
            save.personaje = std::to_string(n);
            // The animals screen shows the secret animal only once it is unlocked.
            save.unlocked = {1, kCells};
            testing::AnimalsRun screen(save);
            ASSERT_EQ(screen.shown(), n);
            const std::string& wanted = screen.viewer().condicion;

            grid.bring_into_view(n);
            grid.step();
            grid.eng().draw(grid.canvas);
            const Dibujarescogerpesonaje& d = drawer_of(grid, n);
            EXPECT_FALSE(d.desbloqueado);
            EXPECT_EQ(d.condicion, wanted);
            // The lines hold the same words in the same order, breaking only between words.
            std::string words = wanted.substr(0, wanted.find_last_not_of(' ') + 1);
            std::replace(words.begin(), words.end(), '\n', ' ');
            std::string joined;
            for (const std::string& line : d.lineas) joined += (joined.empty() ? "" : " ") + line;
            EXPECT_EQ(joined, words);
            ASSERT_LE(d.lineas.size(), static_cast<std::size_t>(Dibujarescogerpesonaje::kMaxLines));
            const bool omniblock_after = animals::price(n).has_value();
            for (std::size_t i = 0; i < d.lineas.size(); ++i) {
                const std::string& line = d.lineas[i];
                const double width = render::Canvas::measure_text("fuente_3", line).width;
                EXPECT_LE(width, Dibujarescogerpesonaje::kTextWidth) << line;
                const double top = d.y - Dibujarescogerpesonaje::kConditionAbove +
                                   Dibujarescogerpesonaje::kLineStep * static_cast<double>(i);
                if (omniblock_after && i + 1 == d.lineas.size()) {
                    // The price, then the omniblock: both together centred, the price on the left.
                    bool found = false;
                    for (double x = d.x - 70; x < d.x && !found; x += 1)
                        found = grid.holds_text(grid.canvas, "fuente_3", x, top, line, render::Align::Left);
                    EXPECT_TRUE(found) << line;
                } else {
                    EXPECT_TRUE(grid.holds_text(grid.canvas, "fuente_3", d.x, top, line)) << line;
                }
            }
        }
    }
}

// Every card's texts stay on the card, in both languages, with the longest names and
// conditions and the largest counts: nothing is drawn on the page outside the cards.
TEST(GridCells, EveryCardsTextsStayOnTheCard) {
    for (const int idiomas : {1, 2}) {
        for (const bool unlocked : {false, true}) {
            SCOPED_TRACE("idiomas " + std::to_string(idiomas) + (unlocked ? ", all unlocked" : ", all locked"));
            GridRun run(every_animal(unlocked, "1", idiomas, 4999));
            for (auto* star : run.eng().all("estrellas")) run.eng().destroy(*star);
            run.step();
            for (const auto* d : run.eng().all<Dibujarescogerpesonaje>())
                EXPECT_LE(render::Canvas::measure_text("fuente2", animals::animal(d->numero).name).width,
                          Dibujarescogerpesonaje::kTextWidth);
            const auto cells = run.eng().all<Escogerpersonaje>();
            for (double top = 0;; top = std::min(top + 300, run.lowest_top())) {
                run.eng().view_y = top;
                run.eng().draw(run.canvas);
                int outside = 0;
                for (int py = static_cast<int>(animals::MoverPantalla::kBarBottom); py < render::Canvas::kHeight; ++py)
                    for (int px = 0; px < render::Canvas::kWidth; ++px) {
                        const double sx = px + 0.5, sy = py + 0.5 + top;
                        bool on_a_card = false;
                        for (const auto* c : cells) on_a_card = on_a_card || c->bbox()->contains(sx, sy);
                        if (!on_a_card && run.canvas.at(px, py) != run.eng().background) ++outside;
                    }
                EXPECT_EQ(outside, 0) << "pixels off the cards with the view at " << top;
                if (top == run.lowest_top()) break;
            }
        }
    }
}

TEST(GridCells, APricedCellShowsTheBlockOfItsColour) {
    GridRun run;
    run.step();
    for (const PriceCase& k : kPrices) {
        SCOPED_TRACE("cell " + std::to_string(k.cell));
        run.bring_into_view(k.cell);
        run.eng().draw(run.canvas);
        const auto& d = drawer_of(run, k.cell);
        // The price row under the condition: the block (24 units wide), 6 units, the amount,
        // the whole centred on the card.
        const std::string amount = std::to_string(k.price);
        const double left = d.x - (24 + 6 + render::Canvas::measure_text("fuente_3", amount).width) / 2;
        const double middle = d.y + Dibujarescogerpesonaje::kPriceBelow;
        EXPECT_TRUE(run.shows("fuente_3", left + 30, run::text_top_for_middle("fuente_3", middle), amount,
                              render::Align::Left));
        // The block in its colour, clear of its mark and inside its edges.
        const render::Color base[] = {render::Color::hex(0x4C4CF6), render::Color::hex(0xEBED84),
                                      render::Color::hex(0xED4652), render::Color::hex(0x3A3A3A)};
        const int px = static_cast<int>(left + 12 - 9 - run.eng().view_x);
        const int py = static_cast<int>(middle + 4 - run.eng().view_y);
        EXPECT_EQ(run.canvas.at(px, py), base[k.colour]);
    }
}

// The balance stays in the bar at the view's top wherever the page stands, the cells
// scrolling under it.
TEST(GridCells, TheStoredPixelBalanceStaysInViewWhereverThePageStands) {
    GridRun run(grid_save({1}, 30, 0, 1234, 5));
    for (const double share : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE("at " + std::to_string(share) + " of the page");
        run.eng().view_y = share * run.lowest_top();
        run.step();
        EXPECT_TRUE(balance_shows(run, {"30", "0", "1234", "5"}));
    }
    EXPECT_EQ(run.st().projo, 1234);
    EXPECT_EQ(run.st().pnegro, 5);
}

TEST(GridRoute, TheAnimalsScreensButtonOpensTheGrid) {
    testing::MenuRun run("select_personaje", 1, testing::save_with_language(2));
    run.eng().create("goto_grid", 240, 730);
    run.step();
    engine::Entity& button = run.the("goto_grid");
    EXPECT_GE(button.bbox()->bottom - button.bbox()->top, 64);
    EXPECT_EQ(button.frame_index(), 0);
    run.press_on("goto_grid");
    EXPECT_EQ(run.the("goto_grid").frame_index(), 1);
    EXPECT_TRUE(run.shows("fuente_3", button.x + 22, button.y - 15 + 3, "All animals"));
    run.release_on("goto_grid");
    EXPECT_EQ(run.scene(), "grid_personaje");
    EXPECT_EQ(run.eng().count("escogerpersonaje"), 39);
}

}  // namespace
}  // namespace orb
