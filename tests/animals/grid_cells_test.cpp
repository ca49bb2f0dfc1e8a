// The animal grid's cells: numbering by creation, the older art order, the conditions of
// locked cells, choosing, buying with pixels, and damaged saves.
#include <gtest/gtest.h>

#include <string>

#include "animals/catalogue.hpp"
#include "animals/dibujarescogerpesonaje.hpp"
#include "animals/grid_fixture.hpp"
#include "run/hud/hud_text.hpp"

namespace orb {
namespace {

using animals::Escogerpersonaje;
using testing::grid_save;
using testing::GridRun;

animals::Dibujarescogerpesonaje& drawer_of(GridRun& run, int numero) {
    for (auto* d : run.eng().all<animals::Dibujarescogerpesonaje>())
        if (d->numero == numero) return *d;
    ADD_FAILURE() << "no drawer " << numero;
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
    ASSERT_EQ(cells.size(), 29u);
    ASSERT_EQ(drawers.size(), 29u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->numero, static_cast<int>(i) + 1);
        EXPECT_EQ(drawers[i]->numero, cells[i]->numero);
        EXPECT_EQ(drawers[i]->x, cells[i]->x);
        EXPECT_EQ(drawers[i]->y, cells[i]->y + 10);
        // Wide enough for a finger and for the condition texts.
        EXPECT_GE(cells[i]->bbox()->right - cells[i]->bbox()->left, 96);
    }
}

TEST(GridCells, EachCellShowsTheArtOfItsOlderPositionAndFramesFollowFlagAndSelection) {
    std::vector<int> all_unlocked;
    for (int n = 1; n <= 29; ++n) all_unlocked.push_back(n);
    std::string flags = "[desbloqueado]\n";
    for (int n : all_unlocked) flags += std::to_string(n) + "=\"1\"\n";
    GridRun run(testing::save_with_language(2, flags + "[kova]\npersonaje=\"" + store::base64_encode("7") + "\"\n"));
    for (int n = 1; n <= 29; ++n) {
        SCOPED_TRACE("cell " + std::to_string(n));
        EXPECT_EQ(drawer_of(run, n).sprite, animals::art(animals::older_order(n), animals::Role::Walk));
        EXPECT_EQ(run.cell(n).inicial, n == 7 ? Escogerpersonaje::kRestCurrent : Escogerpersonaje::kRestUnlocked);
        EXPECT_EQ(drawer_of(run, n).frame_speed, n == 7 ? 0.5 : 0);
    }
    // The current animal walks; the others stand still.
    const double before = drawer_of(run, 7).frame, still = drawer_of(run, 8).frame;
    run.step(3);
    EXPECT_NE(drawer_of(run, 7).frame, before);
    EXPECT_EQ(drawer_of(run, 8).frame, still);
}

TEST(GridCells, CellTwoShowsTheZebraAndChoosesAnimalTwo) {
    for (const double origin : {1.0, 0.0, 2.0}) {
        SCOPED_TRACE("last_room_main " + std::to_string(origin));
        GridRun run(grid_save({1, 2}));
        run.st().last_room_main = origin;
        EXPECT_EQ(drawer_of(run, 2).sprite, animals::art(3, animals::Role::Walk));
        EXPECT_EQ(animals::animal(3).stem, "cebra");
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
    const double left_at = run.st().posicion;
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
constexpr const char* kColourKeys[] = {"azul", "amarillo", "rojo", "negro"};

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
        const double top = run.top();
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
    }
}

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

TEST(GridBuy, ALockedCellWithACountOrASecretCannotBeBought) {
    for (const int cell : {2, 11, 12, 13, 15, 14, 16, 19, 20, 24, 17, 18, 25, 26}) {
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

TEST(GridBuy, TwoReleasesInOneFramePayOnce) {
    GridRun run(save_holding(2, 45));  // cell 3 costs 20 red: enough for two
    const auto [x, y] = run.on_cell(3);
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
    ASSERT_EQ(run.eng().count("escogerpersonaje"), 29);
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

// What a locked cell draws, in both languages, around its drawer.
TEST(GridCells, LockedCellsShowTheirConditionInTheLanguage) {
    const struct {
        int cell;
        double above;
        const char* text;
        int idiomas;
    } cases[] = {
        {2, 50, "30", 2},      {2, 20, "Games", 2},  {2, 20, "Partidas", 1}, {15, 50, "170", 1},
        {11, 50, "40", 2},     {11, 20, "Points", 2}, {24, 20, "Puntos", 1},  {24, 50, "200", 1},
        {3, 30, "   20", 2},   {10, 30, "   100", 1}, {29, 30, "   400", 2}, {17, 30, "???", 2},
        {26, 30, "???", 1},    {2, 20, "Games", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string("cell ") + std::to_string(k.cell) + " '" + k.text + "'");
        GridRun run(testing::save_with_language(k.idiomas));
        run.bring_into_view(k.cell);
        run.step();
        const auto& d = drawer_of(run, k.cell);
        EXPECT_TRUE(run.shows("fuente_3", d.x, d.y - k.above, k.text));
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
        // The block's middle, 45 units left of the drawer on the price's line, in its colour.
        const render::Color base[] = {render::Color::hex(0x4C4CF6), render::Color::hex(0xEBED84),
                                      render::Color::hex(0xED4652), render::Color::hex(0x3A3A3A)};
        const int px = static_cast<int>(d.x - 45 - run.eng().view_x) - 13;  // clear of the mark, inside the left edge
        const int py = static_cast<int>(d.y - 30 + 13 - run.eng().view_y) + 6;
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
    EXPECT_EQ(run.eng().count("escogerpersonaje"), 29);
}

}  // namespace
}  // namespace orb
