// The omniblock exchange through the running game: the four buttons numbered by the order
// the screen creates them, the rates, one lot a press, `inicial` and the release anywhere,
// both counters saved at every exchange, counters below zero, the rising text, damaged saves
// and touches that arrive together.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "powers/shop_fixture.hpp"
#include "run/blocks/a_esquivar.hpp"
#include "run/hud/dibujar_puntajeconcuadros.hpp"
#include "run/run_fixture.hpp"

namespace orb {
namespace {

using testing::enc;
using testing::shop_save;
using testing::RunScene;
using testing::ShopRun;

// One exchange as the tests expect it. `number` is both the button's `numero` and the argument of
// counter(), and `sign` is matched against the rising text's `pc`. The rate is written out here
// instead of being read from the game, so a change to a rate in the game fails the tests.
struct ColourRow {
    int number;
    const char* key;  // in "pixeles"
    double rate;
    // The leading spaces belong to the text: the label is compared whole, so a change of padding
    // fails too.
    const char* label;
    const char* floating;
    double sign;
};

constexpr ColourRow kColours[] = {
    {1, "azul", 10, "   10", "- 10", 1},
    {2, "amarillo", 10, "   10", "- 10", 2},
    {3, "rojo", 10, "   10", "- 10", 3},
    {4, "negro", 5, "   5", "- 5", 4},
};

// Lets a failed check name the colour by its key. It has to stay in the same namespace as
// ColourRow, because gtest finds it through the argument's type.
std::ostream& operator<<(std::ostream& o, const ColourRow& r) { return o << r.key; }

// Only the one colour and the omniblocks are written. The other three colours have no key at all,
// and the tests rely on a missing key counting as too few pixels.
std::string pixel_save(const char* key, long long pixels, long long omni) {
    return shop_save({{"pixeles", {{key, enc(pixels)}, {"omni", enc(omni)}}}});
}

// Anything but 1, 2 or 3 reads the black counter, so a wrong number is not reported here.
double counter(testing::GameRun& run, int number) {
    switch (number) {
        case 1: return run.st().pazul;
        case 2: return run.st().pamarillo;
        case 3: return run.st().projo;
        default: return run.st().pnegro;
    }
}

class Exchange : public ::testing::TestWithParam<ColourRow> {};

TEST_P(Exchange, ExactlyOneLotIsAvailableExchangedOnThePressAndSavedWithTheOmniblocks) {
    const ColourRow& k = GetParam();
    const long long rate = static_cast<long long>(k.rate);
    ShopRun run("omni_room", 1, pixel_save(k.key, rate, 7));
    powers::Compraromni& b = run.exchange(k.number);
    // Frame 0 is the available look, 2 the pressed one and 3 the unavailable one. The test stops
    // here if the button does not start available, since every later check depends on the exchange
    // going through.
    ASSERT_EQ(b.frame_index(), 0);
    EXPECT_EQ(b.inicial, 0);
    EXPECT_EQ(run.label_text(k.number), k.label);
    // The other colours have none.
    for (const ColourRow& o : kColours) {
        if (o.number != k.number) {
            EXPECT_EQ(run.exchange(o.number).frame_index(), 3) << o;
        }
    }

    run.press_entity(b);  // the exchange is on the press
    // The finger is still down: press_entity steps one frame and sends no release. The button
    // therefore shows 2, while `inicial` already holds the 3 it will fall back to.
    EXPECT_EQ(b.frame_index(), 2);
    EXPECT_EQ(counter(run, k.number), 0);
    EXPECT_EQ(run.st().pomni, 8);
    // An emptied counter stays in the file as an encoded zero; its key is not dropped.
    EXPECT_EQ(run.saved("pixeles", k.key), enc(0));
    EXPECT_EQ(run.saved("pixeles", "omni"), enc(8));
    EXPECT_EQ(b.inicial, 3);
    const auto* text = run.eng().first<run::DibujarPuntajeconcuadros>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->pb, k.floating);
    EXPECT_EQ(text->pc, k.sign);
    EXPECT_LE(std::abs(text->x - b.x), 50);
    // Smaller y is higher up. The text starts around 125 above the button with a spread of 50 each
    // way, and the bound below allows 20 more for the climb already made. For a button at y 500,
    // any y from 305 to 425 passes.
    EXPECT_LE(text->y, b.y - 125 + 50);
    EXPECT_GE(text->y, b.y - 125 - 50 - 20);

    // The release anywhere puts it back to its `inicial`: now unavailable.
    run.release(5, 795);
    run.step();
    EXPECT_EQ(b.frame_index(), 3);
    run.press_entity(b);
    EXPECT_EQ(b.frame_index(), 3);
    EXPECT_EQ(run.st().pomni, 8);
    // Exactly one means that the first text is still rising and that the refused press added no
    // second one.
    EXPECT_EQ(run.eng().count("dibujar_puntajeconcuadros"), 1);
}

TEST_P(Exchange, OnePixelShortIsUnavailableAndAPressWritesNothing) {
    const ColourRow& k = GetParam();
    // One below the rate is the nearest amount that must be refused: 9 for blue, yellow and red, 4
    // for black.
    ShopRun run("omni_room", 1, pixel_save(k.key, static_cast<long long>(k.rate) - 1, 7));
    powers::Compraromni& b = run.exchange(k.number);
    EXPECT_EQ(b.frame_index(), 3);
    EXPECT_EQ(b.inicial, 3);
    // Comparing the whole text catches a change to any key, not just the two an exchange writes.
    const std::string before = run.file();
    run.tap_entity(b);
    EXPECT_EQ(b.frame_index(), 3);
    EXPECT_EQ(counter(run, k.number), k.rate - 1);
    EXPECT_EQ(run.st().pomni, 7);
    EXPECT_EQ(run.file(), before);
    EXPECT_EQ(run.eng().count("dibujar_puntajeconcuadros"), 0);
}

TEST_P(Exchange, ACounterBelowZeroCountsAsTooFew) {
    const ColourRow& k = GetParam();
    // The size of -30 is above every rate, so a comparison that ignored the sign would wrongly
    // allow the exchange.
    ShopRun run("omni_room", 1, pixel_save(k.key, -30, 7));
    EXPECT_EQ(run.exchange(k.number).frame_index(), 3);
    run.tap_entity(run.exchange(k.number));
    EXPECT_EQ(counter(run, k.number), -30);
    EXPECT_EQ(run.saved("pixeles", k.key), enc(-30));
}

// The key becomes the end of each test's name. gtest accepts only letters, digits and underscores
// there, so a new row's key must keep to them.
INSTANTIATE_TEST_SUITE_P(FourColours, Exchange, ::testing::ValuesIn(kColours),
                         [](const auto& info) { return std::string(info.param.key); });

TEST(ExchangeScreen, TwentyFiveRedPixelsGiveTwoLotsThenTheButtonIsUnavailable) {
    ShopRun run("omni_room", 1, pixel_save("rojo", 25, 0));
    powers::Compraromni& red = run.exchange(3);
    run.tap_entity(red);
    EXPECT_EQ(run.st().projo, 15);
    EXPECT_EQ(red.frame_index(), 0) << "still enough for another lot";
    run.tap_entity(red);
    EXPECT_EQ(run.st().projo, 5);
    EXPECT_EQ(red.frame_index(), 3);
    // With 5 left against a rate of 10 this third tap must change nothing, so the omniblocks stay
    // at the 2 earned by 25 to 15 and 15 to 5.
    run.tap_entity(red);
    EXPECT_EQ(run.st().projo, 5);
    EXPECT_EQ(run.st().pomni, 2);
    EXPECT_EQ(run.saved("pixeles", "rojo"), enc(5));
    EXPECT_EQ(run.saved("pixeles", "omni"), enc(2));
    // Coming back with what is left shows it unavailable from the start.
    run.eng().restart_scene();
    run.step();
    // The button is looked up again because `red` refers to the one from before the restart.
    EXPECT_EQ(run.exchange(3).frame_index(), 3);
    EXPECT_EQ(run.st().projo, 5);
}

TEST(ExchangeScreen, AYellowExchangeRisesAsMinusTenBesideTheYellowBlock) {
    ShopRun run("omni_room", 1, pixel_save("amarillo", 10, 0));
    run.press_entity(run.exchange(2));
    const auto* text = run.eng().first<run::DibujarPuntajeconcuadros>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->linea(run.ctx()), "- 10");
    EXPECT_EQ(text->pc, 2);
    // Drawn alone: a yellow block (and no other colour's) beside white text.
    render::Canvas alone;
    alone.clear(render::Color{0, 0, 0, 255});
    engine::Painter painter(alone, run.eng().view_x, run.eng().view_y);
    text->on_draw(run.ctx(), painter);
    int yellow = 0, blue_or_red = 0, white = 0;
    for (int y = 0; y < render::Canvas::kHeight; ++y)
        for (int x = 0; x < render::Canvas::kWidth; ++x) {
            const render::Color c = alone.at(x, y);
            // The order of the tests matters. White goes first, then yellow, which needs blue
            // under half of red: (240, 200, 40) counts as yellow. Yellow is tried before the last
            // test so that an orange-leaning shade such as (200, 130, 60) is not taken for red.
            // Dim edge pixels may match none and are not counted.
            if (c.r > 200 && c.g > 200 && c.b > 200) ++white;
            else if (c.r > 120 && c.g > 120 && c.b < c.r / 2) ++yellow;
            else if (c.b > c.r + 60 || c.r > c.g + 60) ++blue_or_red;
        }
    EXPECT_GT(yellow, 50);
    EXPECT_GT(white, 20);
    EXPECT_EQ(blue_or_red, 0);
}

TEST(ExchangeScreen, PressAndReleaseInOneFrameExchangeOnceAndAReleaseAloneNothing) {
    ShopRun run("omni_room", 1, pixel_save("azul", 30, 0));
    powers::Compraromni& blue = run.exchange(1);
    const auto [x, y] = run.middle(blue);
    // Both touches are queued before the step, so the button meets them in the same frame. The
    // exchange must neither be lost to the release nor happen twice.
    run.press(x, y);
    run.release(x, y);
    run.step();
    EXPECT_EQ(run.st().pazul, 20);
    EXPECT_EQ(run.st().pomni, 1);
    EXPECT_EQ(blue.frame_index(), 0);
    run.release(x, y);
    run.step();
    // Two releases in one frame with no press before them: neither may be taken for the end of a
    // new press.
    run.release(x, y);
    run.release(x, y);
    run.step();
    EXPECT_EQ(run.st().pazul, 20);
    EXPECT_EQ(run.st().pomni, 1);
    EXPECT_EQ(run.saved("pixeles", "azul"), enc(20));
}

TEST(ExchangeScreen, TwoPressesWithoutAReleaseNeverPayWithPixelsNotThere) {
    // 15 blue: the first press pays a lot, the second finds 5 and pays nothing.
    ShopRun run("omni_room", 1, pixel_save("azul", 15, 0));
    powers::Compraromni& blue = run.exchange(1);
    const auto [x, y] = run.middle(blue);
    run.press(x, y);
    run.press(x, y);
    run.step();
    EXPECT_EQ(run.st().pazul, 5);
    EXPECT_EQ(run.st().pomni, 1);
    EXPECT_EQ(run.saved("pixeles", "azul"), enc(5));
}

TEST(ExchangeScreen, ADamagedSaveGivesAWorkingScreenAndOnlyTheExchangedKeysChange) {
    ShopRun run("omni_room", 1,
                shop_save({{"pixeles",
                            {{"azul", "not base64!"}, {"amarillo", enc("7.5e")}, {"rojo", enc(12)},
                             {"negro", enc("99999999999999999999999")}, {"omni", enc(-4)}}},
                           {"poderes", {{"1", "??"}}}}));
    // Taken before any touch, so it still holds the damaged values exactly as given.
    const std::string before = run.file();
    // Text that is not base64 and text that decodes to a malformed number both leave the button
    // unavailable, while the screen still opens.
    EXPECT_EQ(run.exchange(1).frame_index(), 3);
    EXPECT_EQ(run.exchange(2).frame_index(), 3);
    EXPECT_EQ(run.exchange(3).frame_index(), 0);
    EXPECT_EQ(run.exchange(4).frame_index(), 0);
    EXPECT_EQ(run.st().pomni, -4);
    EXPECT_EQ(run.file(), before) << "building the screen rewrites nothing";
    run.tap_entity(run.exchange(3));
    EXPECT_EQ(run.saved("pixeles", "rojo"), enc(2));
    EXPECT_EQ(run.saved("pixeles", "omni"), enc(-3));
    // The unreadable values must survive an exchange of another colour. Black is checked here too,
    // before its own button is tapped below.
    EXPECT_EQ(run.saved("pixeles", "azul"), "not base64!");
    EXPECT_EQ(run.saved("pixeles", "amarillo"), enc("7.5e"));
    EXPECT_EQ(run.saved("pixeles", "negro"), enc("99999999999999999999999"));
    EXPECT_EQ(run.saved("poderes", "1"), "??");
    run.tap_entity(run.exchange(4));  // a huge black stock still pays one lot at a time
    // Only the omniblocks are checked, going from -4 to -3 to -2. Near 1e23 neighbouring doubles
    // lie millions apart, so taking 5 away leaves the black counter at the same value.
    EXPECT_EQ(run.st().pomni, -2);
    run.key(engine::Key::Back);
    run.step();
    EXPECT_EQ(run.scene(), "shop");
}

TEST(ExchangeScreen, ShowsTheCountersTheLabelsAndTheHeadingInThePlayersLanguage) {
    for (const auto& [idiomas, heading] : {std::pair{1, "Cambio"}, std::pair{2, "Exchange"}}) {
        ShopRun run("omni_room", 1,
                    shop_save({{"pixeles", {{"azul", enc(23)}, {"negro", enc(4)}, {"omni", enc(321)}}}}, idiomas));
        run.step(2);
        const engine::Entity& title = run.the("fondo_tienda");
        EXPECT_TRUE(run.shows("fuente2", title.x, title.y, heading)) << heading;
        EXPECT_TRUE(run.shows("fuente_3", 50, 20, "  23", render::Align::Left));
        EXPECT_TRUE(run.shows("fuente_3", 50, 170, "  4", render::Align::Left));
        const engine::Entity& icon = run.the("omnib");
        EXPECT_TRUE(run.shows("fuente", icon.x, icon.y + 45, "321"));
        for (const ColourRow& k : kColours) {
            const engine::Entity& b = run.exchange(k.number);
            EXPECT_TRUE(run.shows("fuente_3", b.x, b.y - 30, k.label)) << k;
        }
    }
}

TEST(ExchangeScreen, ReachedFromTheShopAndLeftWithTheBackKey) {
    ShopRun run("shop");
    run.tap_on("omni");
    ASSERT_EQ(run.scene(), "omni_room");
    EXPECT_EQ(run.eng().count("compraromni"), 4);
    run.key(engine::Key::Back);
    run.step();
    EXPECT_EQ(run.scene(), "shop");
}

// The road a player takes: a run that gathers pixels, the back key to the shop, the exchange.
TEST(ExchangeScreen, PixelsCollectedInARunLeftForTheShopAreThereToExchange) {
    RunScene run(1, pixel_save("azul", 3, 2));
    // Counts from 0, so it indexes kColours directly, while button numbers and counter() need one
    // more.
    const int colour = run.colour();
    for (int i = 0; i < 12; ++i) {
        auto& b = run.on_animal<run::AEsquivar>();
        // The block is given the planet's colour so that touching it collects a pixel; a wrong
        // colour would end the run. Twelve of them cover any rate, 10 or 5, whichever colour the
        // seed gives.
        b.frame = colour;
        run.step();
    }
    const double gathered = colour == 0 ? 15 : 12;  // blue adds to the 3 stored
    ASSERT_EQ(counter(run, colour + 1), gathered);

    run.key(engine::Key::Back);
    run.step();
    ASSERT_EQ(run.scene(), "shop");
    // RunScene has none of ShopRun's helpers, so the door and the button are found by hand and
    // touched at the middle of their boxes.
    const auto door = run.eng().first("omni")->bbox();
    const double x = (door->left + door->right) / 2, y = (door->top + door->bottom) / 2;
    run.tap(x, y);
    ASSERT_EQ(run.scene(), "omni_room");

    powers::Compraromni* button = nullptr;
    for (powers::Compraromni* b : run.eng().all<powers::Compraromni>())
        if (b->numero == colour + 1) button = b;
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->frame_index(), 0) << "available: the run's pixels reached the file";
    const auto box = *button->bbox();
    run.press((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    run.step();
    const double rate = colour == 3 ? 5 : 10;
    EXPECT_EQ(counter(run, colour + 1), gathered - rate);
    EXPECT_EQ(run.st().pomni, 3);
    // The file must agree with the counter in memory: blue leaves 15 - 10 = 5, yellow or red 12 -
    // 10 = 2, black 12 - 5 = 7. The omniblocks go from the stored 2 to 3.
    EXPECT_EQ(run.saved_encoded("pixeles", kColours[colour].key), gathered - rate);
    EXPECT_EQ(run.saved_encoded("pixeles", "omni"), 3);
}

}  // namespace
}  // namespace orb
