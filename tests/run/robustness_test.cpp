// Bad input in the run: wild scores, thousands of frames of random taps and swipes, every
// power forced on in turn. Nothing crashes, every saved value reads back as the game holds
// it, and every entity stays a known kind at a real position.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "platform/store/base64.hpp"
#include "run/run_fixture.hpp"

namespace orb {
namespace {

using testing::GameRun;

void expect_sane_entities(GameRun& run, const std::set<std::string_view>& known) {
    const auto all = run.eng().everything();
    EXPECT_LT(all.size(), 1500u) << "entities pile up";
    for (const engine::Entity* e : all) {
        ASSERT_TRUE(known.count(e->kind())) << "unknown kind " << e->kind();
        ASSERT_TRUE(std::isfinite(e->x) && std::isfinite(e->y)) << e->kind();
        ASSERT_TRUE(std::isfinite(e->angle) && std::isfinite(e->alpha)) << e->kind();
    }
}

// Every encoded value in the file is the Base64 of a whole decimal number, and the mirrors
// in the game state hold what the file holds.
void expect_save_reads_back(GameRun& run) {
    ASSERT_TRUE(run.storage.text().has_value());
    EXPECT_EQ(run.saved_encoded("exp", "tot"), run.st().expe);
    EXPECT_EQ(run.saved_encoded("pixeles", "omni"), run.st().pomni);
    for (const char* key : {"tot"}) {
        const auto text = run.saved("exp", key);
        ASSERT_TRUE(text);
        const auto decoded = store::base64_decode(*text);
        ASSERT_TRUE(decoded) << *text;
        for (std::size_t i = 0; i < decoded->size(); ++i)
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>((*decoded)[i])) || (i == 0 && (*decoded)[0] == '-'))
                << *decoded;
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
    std::set<std::string_view> known;
    for (std::string_view k : table.names()) known.insert(k);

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
        if (frame % 500 == 0) expect_sane_entities(run, known);
    }
    expect_sane_entities(run, known);
    expect_save_reads_back(run);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlay, ::testing::Range(0, 10));

}  // namespace
}  // namespace orb
