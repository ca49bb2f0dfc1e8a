// The push button and its three variants, through the running game: what a press on it, a
// release over it and a release anywhere do from each look, and that sliding off does nothing.
#include <gtest/gtest.h>

#include <ostream>

#include "menus/menu_fixture.hpp"
#include "menus/play.hpp"
#include "menus/push_button.hpp"
#include "services/service_button.hpp"

namespace orb {
namespace {

using menus::PushVariant;
using testing::MenuRun;

// A push button of any variant that counts what it does.
template <PushVariant V>
class Probe final : public menus::PushButton {
public:
    static constexpr std::string_view kKind = "probe";
    Probe() : PushButton(kKind, V) {}
    int acts = 0;
    void on_create(Ctx& c) override {
        PushButton::on_create(c);
        set_sprite("achievements");  // a button's art with a disabled look, for its box
    }

protected:
    void act(Ctx&) override { ++acts; }
};

struct VariantCase {
    const char* name;
    PushVariant variant;
    int start;           // the look it shows before the touch
    int after_press;     // after a press on it
    int after_release;   // after the finger, having slid off, comes up elsewhere
    bool tap_acts;       // a press on it and a release over it make it act
};

std::ostream& operator<<(std::ostream& o, const VariantCase& c) { return o << c.name; }

class PushVariants : public ::testing::TestWithParam<VariantCase> {};

template <PushVariant V>
menus::PushButton& make_probe(MenuRun& run, int start, int** acts) {
    auto& p = run.eng().create<Probe<V>>(0, 660);
    p.frame = start;
    *acts = &p.acts;
    return p;
}

TEST_P(PushVariants, PressSlideOffAndTap) {
    const VariantCase& k = GetParam();
    for (bool slide_off : {true, false}) {
        MenuRun run("shop");
        int* acts = nullptr;
        menus::PushButton& b = k.variant == PushVariant::Plain     ? make_probe<PushVariant::Plain>(run, k.start, &acts)
                               : k.variant == PushVariant::Guarded ? make_probe<PushVariant::Guarded>(run, k.start, &acts)
                                                                   : make_probe<PushVariant::Browse>(run, k.start, &acts);
        EXPECT_EQ(b.frame_speed, 0) << "a button never animates by itself";
        run.press(240, 690);
        run.step();
        EXPECT_EQ(b.frame_index(), k.after_press) << "press";
        if (slide_off) {
            run.move(240, 100);
            run.release(240, 100);
            run.step();
            EXPECT_EQ(*acts, 0) << "released elsewhere, it does nothing";
            EXPECT_EQ(b.frame_index(), k.after_release) << "and goes back to its look";
        } else {
            run.release(240, 690);
            run.step();
            EXPECT_EQ(*acts, k.tap_acts ? 1 : 0) << "tap";
            EXPECT_EQ(run.scene(), "shop");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PushVariants,
    ::testing::Values(VariantCase{"plain_idle", PushVariant::Plain, 0, 1, 0, true},
                      VariantCase{"plain_from_2", PushVariant::Plain, 2, 1, 0, true},
                      VariantCase{"guarded_idle", PushVariant::Guarded, 0, 1, 0, true},
                      VariantCase{"guarded_disabled", PushVariant::Guarded, 2, 2, 2, false},
                      VariantCase{"browse_idle", PushVariant::Browse, 0, 1, 0, true},
                      VariantCase{"browse_from_2", PushVariant::Browse, 2, 2, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PushButton, AReleaseAnywhereResetsAPressedButtonEvenWithoutAPressOnIt) {
    // The variants differ in what the general release does to a look it did not set.
    MenuRun run("shop");
    int* plain = nullptr;
    int* guarded = nullptr;
    auto& p = make_probe<PushVariant::Plain>(run, 1, &plain);
    auto& g = make_probe<PushVariant::Guarded>(run, 1, &guarded);
    run.release(240, 100);
    run.step();
    EXPECT_EQ(p.frame_index(), 0);
    EXPECT_EQ(g.frame_index(), 0);
    EXPECT_EQ(*plain + *guarded, 0);
}

TEST(PushButton, OptionsButtonPressedAndSlidOffStaysInTheMenu) {
    MenuRun run("Men_");
    run.press_on("conf");
    EXPECT_EQ(run.the("conf").frame_index(), 1);
    run.move(240, 100);
    run.release(240, 100);
    run.step(2);
    EXPECT_EQ(run.scene(), "Men_");
    EXPECT_EQ(run.the("conf").frame_index(), 0);
}

TEST(PushButton, DisabledServiceButtonsIgnoreATapThatLandsOnThem) {
    // Without the service the animals button closes up over the achievements button: the
    // tap reaches both, and only the animals button answers.
    MenuRun run("Men_");
    engine::Entity& ach = run.the("achievements");
    ASSERT_EQ(ach.frame_index(), 2);
    const auto [x, y] = run.middle(ach);
    ASSERT_TRUE(run.the("goto_shop").bbox()->contains(x, y));
    run.press(x, y);
    run.step();
    EXPECT_EQ(ach.frame_index(), 2);
    run.release(x, y);
    run.step();
    EXPECT_EQ(run.calls("show_achievements"), 0);
    EXPECT_EQ(run.scene(), "select_personaje");
}

TEST(PlayButton, SwitchesBetweenItsTwoLooksAndDoesNothingElse) {
    MenuRun run("shop");
    auto& play = run.eng().create<menus::Play>(240, 700);
    EXPECT_EQ(play.frame_index(), 0) << "it keeps the look it is placed with";
    run.tap(240, 700);
    EXPECT_EQ(play.frame_index(), 1) << "a release turns the first look into the second";
    run.press(240, 700);
    run.step();
    EXPECT_EQ(play.frame_index(), 0) << "a press on it turns the second into the first";
    run.press(240, 700);
    run.step();
    EXPECT_EQ(play.frame_index(), 0) << "a press leaves the first look alone";
    run.release(20, 20);
    run.step();
    EXPECT_EQ(play.frame_index(), 1) << "any release, even elsewhere";
    EXPECT_EQ(run.scene(), "shop");
}

}  // namespace
}  // namespace orb
