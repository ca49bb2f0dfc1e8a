// Bad input in the run: wild scores, thousands of frames of random taps and swipes, every
// power forced on in turn. Nothing crashes, every saved value reads back as the game holds
// it, and every entity stays a known kind at a real position.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "platform/store/base64.hpp"
#include "run/run_fixture.hpp"

namespace orb {
namespace {

using testing::GameRun;

// Every live entity is one its kind's name makes (a kind created straight from its class
// but missing from the table could not be placed by a layout or by name), it resolves from
// its own handle, and it sits at a real position.
void expect_sane_entities(GameRun& run, const engine::KindTable& table) {
    const auto all = run.eng().everything();
    EXPECT_LT(all.size(), 1500u) << "entities pile up";
    for (const engine::Entity* e : all) {
        const std::unique_ptr<engine::Entity> made = table.make(e->kind());
        ASSERT_TRUE(made && made->kind() == e->kind()) << "kind not made by its name: " << e->kind();
        ASSERT_EQ(run.eng().get(e->handle()), e) << e->kind();
        ASSERT_TRUE(std::isfinite(e->x) && std::isfinite(e->y)) << e->kind();
        ASSERT_TRUE(std::isfinite(e->angle) && std::isfinite(e->alpha)) << e->kind();
    }
}

// A whole decimal number: an optional minus sign and at least one digit, nothing else.
bool is_whole_number(const std::string& text) {
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    if (first == text.size()) return false;
    for (std::size_t i = first; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// The keys a run writes Base64-encoded; the required ones are in every file after the play
// (the seeded experience and omniblocks, and the deaths of its many runs).
struct EncodedKey {
    const char* section;
    const char* key;
    bool required;
};
constexpr EncodedKey kEncodedKeys[] = {
    {"exp", "tot", true},          {"pixeles", "omni", true},  {"kova", "muertes", true},
    {"pixeles", "azul", false},    {"pixeles", "amarillo", false}, {"pixeles", "rojo", false},
    {"pixeles", "negro", false},   {"kova", "totalpuntos", false}, {"kova", "tp", false},
    {"kova", "personaje", false},  {"puntos", "max", false}};

// Every encoded value in the file is the Base64 of a whole decimal number, and the mirrors
// in the game state hold what the file holds.
void expect_save_reads_back(GameRun& run) {
    ASSERT_TRUE(run.storage.text().has_value());
    EXPECT_EQ(run.saved_encoded("exp", "tot"), run.st().expe);
    EXPECT_EQ(run.saved_encoded("pixeles", "omni"), run.st().pomni);
    for (const EncodedKey& k : kEncodedKeys) {
        const auto text = run.saved(k.section, k.key);
        if (!text) {
            EXPECT_FALSE(k.required) << k.section << "/" << k.key << " is missing";
            continue;
        }
        const auto decoded = store::base64_decode(*text);
        ASSERT_TRUE(decoded) << k.section << "/" << k.key << " = " << *text;
        EXPECT_TRUE(is_whole_number(*decoded)) << k.section << "/" << k.key << " = " << *decoded;
    }
}

class RandomPlay : public ::testing::TestWithParam<int> {};

TEST_P(RandomPlay, ThousandsOfFramesOfTapsSwipesAndPowers) {
    const int level_expe[] = {0, 20788, 186495, 1180497, 45442015};
    const int which = GetParam();
    const std::string save = "[exp]\ntot=\"" + store::base64_encode(std::to_string(level_expe[which % 5])) +
                             "\"\ntom=1\n[pixeles]\nomni=\"" + store::base64_encode("500") + "\"\n";
    GameRun run("r_inicio", static_cast<std::uint64_t>(100 + which), save);
    const engine::KindTable table = make_kind_table();

    std::mt19937 gen(static_cast<unsigned>(which));
    std::uniform_real_distribution<double> xs(-20, 500), ys(-20, 820);
    const double scores[] = {0, -1e7, 2e6, -150, 99};
    for (int frame = 0; frame < 3000; ++frame) {
        if (frame % 600 == 0) run.st().puntos = scores[(frame / 600) % 5];
        if (frame % 200 == 0) run.st().poder = (frame / 200) % 5;
        switch (gen() % 8) {
            case 0: run.press(xs(gen), ys(gen)); break;
            case 1: run.release(xs(gen), ys(gen)); break;
            case 2: run.move(xs(gen), ys(gen)); break;
            default: break;
        }
        run.step();
        if (!run.eng().exists("personaje") && run.scene() == "r_inicio" && frame % 50 == 0) {
            run.eng().restart_scene();  // a new run, as the tap after a game over does
        }
        if (frame % 500 == 0) expect_sane_entities(run, table);
    }
    expect_sane_entities(run, table);
    expect_save_reads_back(run);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlay, ::testing::Range(0, 10));

}  // namespace
}  // namespace orb
