// Routes between the screens outside the run, through the running game: the flags, the
// main menu and its layout without the games service, the shop hub, the run's own buttons,
// the back key scene by scene, and the exit.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>

#include "services/achievements.hpp"
#include "menus/conf.hpp"
#include "menus/layout.hpp"
#include "services/leaderboards.hpp"
#include "services/login.hpp"
#include "menus/menu_fixture.hpp"
#include "menus/salirpart.hpp"
#include "menus/texto_inicio.hpp"
#include "platform/store/base64.hpp"
#include "run/player/personaje.hpp"

namespace orb {
namespace {

using testing::GameRun;
using testing::MenuRun;
using testing::placed_at;
using testing::save_with_language;

// --- Language scene -----------------------------------------------------------------------

struct FlagCase {
    const char* flag;
    // A negative value stands for a save that holds no Tutorial entry at all, which is kept apart
    // from a stored 0 even though both should lead to the tutorial.
    double tutorial;  // the stored tutorial flag
    double idiomas;
    const char* leads_to;
};

// GoogleTest picks this operator up to print the parameter when a row fails; without it a failure
// would show only the raw bytes of the struct.
std::ostream& operator<<(std::ostream& o, const FlagCase& c) { return o << c.flag << " tutorial " << c.tutorial; }

class Flags : public ::testing::TestWithParam<FlagCase> {};

// The language must be 0 before the tap, so that the value read afterwards can only come from the
// flag. The choice is then checked both in the running state and in the save.
TEST_P(Flags, ChooseTheLanguageAndLeadByTheTutorialFlag) {
    const FlagCase& k = GetParam();
    // The cast to int matters because std::to_string on a double writes "1.000000". With it the
    // row holding 1 produces the line Tutorial="1".
    const std::string save = k.tutorial < 0 ? "" : "[Juego]\nTutorial=\"" + std::to_string(static_cast<int>(k.tutorial)) + "\"\n";
    MenuRun run("idioma", 1, save);
    ASSERT_EQ(run.st().idiomas, 0);
    run.tap_on(k.flag);
    EXPECT_EQ(run.scene(), k.leads_to);
    EXPECT_EQ(run.st().idiomas, k.idiomas);
    EXPECT_EQ(run.saved("Juego", "Idioma"), std::to_string(static_cast<int>(k.idiomas)));
}

// Each flag is crossed with a missing, a zero and a set tutorial flag. Only a stored 1 skips the
// tutorial and goes straight to the menu, whichever flag is tapped.
INSTANTIATE_TEST_SUITE_P(
    Table, Flags,
    ::testing::Values(FlagCase{"bandera1", -1, 1, "r_tutorial"}, FlagCase{"bandera1", 0, 1, "r_tutorial"},
                      FlagCase{"bandera1", 1, 1, "Men_"}, FlagCase{"bandera2", -1, 2, "r_tutorial"},
                      FlagCase{"bandera2", 0, 2, "r_tutorial"}, FlagCase{"bandera2", 1, 2, "Men_"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so the minus sign of -1 cannot
        // appear and the word "missing" takes its place, as in bandera1_tutorial_missing.
        return std::string(info.param.flag) + "_tutorial_" +
               (info.param.tutorial < 0 ? std::string("missing") : std::to_string(static_cast<int>(info.param.tutorial)));
    });

TEST(Flags, AFlagPressedAndSlidOffChoosesNothing) {
    MenuRun run("idioma");
    // The press lands on the flag but the finger comes up at (240, 760), away from it. Choosing
    // must therefore depend on where the release happens, not on the press alone.
    run.press_on("bandera2");
    run.release(240, 760);
    run.step(2);
    EXPECT_EQ(run.scene(), "idioma");
    EXPECT_EQ(run.st().idiomas, 0);
    EXPECT_FALSE(run.saved("Juego", "Idioma"));
}

TEST(Flags, LabelsStandAboveTheirFlags) {
    MenuRun run("idioma");
    // The first element names std::pair so that the list has a type to deduce; the braced element
    // after it is then converted to that same type.
    for (const auto& [flag, label] : {std::pair{"bandera1", "Español"}, {"bandera2", "English"}}) {
        const engine::Entity& f = run.the(flag);
        const auto b = *f.bbox();
        EXPECT_TRUE(run.shows("fuente2", (b.left + b.right) / 2, f.y - 160, label)) << flag;
        // Screen y grows downwards, so "above" means a smaller y. The 24 added to the label's
        // position leaves room for the text before the flag's top edge.
        EXPECT_LT(f.y - 160 + 24, b.top) << "the label sits clear above the flag";
    }
}

// --- Back key, scene by scene --------------------------------------------------------------

struct BackCase {
    const char* scene;
    const char* leads_to;
};

std::ostream& operator<<(std::ostream& o, const BackCase& c) { return o << c.scene; }

class BackKey : public ::testing::TestWithParam<BackCase> {};

TEST_P(BackKey, LeadsWhereTheSceneSays) {
    const BackCase& k = GetParam();
    // Each row starts straight in its own scene with language 1 already saved, and runs a few
    // frames before the key so that the scene is under way.
    MenuRun run(k.scene, 1, save_with_language(1));
    run.step(5);
    run.key(engine::Key::Back);
    run.step();
    EXPECT_EQ(run.scene(), k.leads_to);
    // A back key that changes the scene must not also ask for the application to end; that is kept
    // for the main menu.
    EXPECT_EQ(run.quits, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, BackKey,
                         ::testing::Values(BackCase{"config", "Men_"}, BackCase{"shop", "Men_"},
                                           BackCase{"r_inicio", "shop"}),
                         [](const auto& info) { return std::string(info.param.scene); });

// Leaving with the key reaches the menu while the language is still 0, and nothing may be written
// for it. The second run starts from the same storage to show what that absence leads to.
TEST(BackKey, LeavingTheLanguageSceneStoresNoLanguage) {
    MenuRun run("idioma");
    run.key(engine::Key::Back);
    run.step();
    EXPECT_EQ(run.scene(), "Men_");
    EXPECT_EQ(run.st().idiomas, 0);
    EXPECT_FALSE(run.saved("Juego", "Idioma"));
    // So the next start-up shows the language scene again.
    GameRun again("start", 1, run.storage.text());
    EXPECT_TRUE(again.step_until_scene("idioma", 400));
}

TEST(BackKey, EndsTheApplicationOnceInTheMainMenu) {
    // The back key of the main menu asks for the end once, whether the animal and the exit
    // stand, only the exit is left, or the menu is already gone.
    {
        // Each block builds its own run, so the count of quits starts from zero and one case
        // cannot hide a double or a missing request in another.
        MenuRun run("Men_");
        run.key(engine::Key::Back);
        run.step();
        EXPECT_EQ(run.quits, 1);
    }
    {
        MenuRun run("Men_");
        // With the animal removed, the request has to come from what is left in the menu, and it
        // must still be made exactly once.
        run.eng().destroy_all("personaje");
        run.key(engine::Key::Back);
        run.step();
        EXPECT_EQ(run.quits, 1);
    }
    {
        MenuRun run("Men_");
        run.tap(240, 200);  // the menu goes, the animal falls
        // These two checks prove the situation being tested: the exit button is gone, yet the
        // scene has not changed, so the key must still be answered without that button.
        ASSERT_FALSE(run.one("salir"));
        ASSERT_EQ(run.scene(), "Men_");
        run.key(engine::Key::Back);
        run.step();
        EXPECT_EQ(run.quits, 1);
    }
}

// Both the back button and the planet stand in the scene, so the outcome shows which one decides.
// The shop proves it was not the planet, whose answer would have been the menu.
TEST(BackKey, DuringARunTheBackButtonWinsOverThePlanet) {
    MenuRun run("r_inicio");
    ASSERT_TRUE(run.one("volver"));
    ASSERT_TRUE(run.one("world"));
    ASSERT_EQ(run.st().last_room_main, 1) << "the planet would answer with the menu";
    run.key(engine::Key::Back);
    run.step();
    EXPECT_EQ(run.scene(), "shop");
}

// The same button gives two routes: a tap on it goes to the main menu, while the back key pressed
// in this scene goes to the shop.
TEST(BackKey, TheOnScreenBackButtonStillLeadsToTheMenu) {
    MenuRun run("r_inicio");
    run.tap_on("volver");
    EXPECT_EQ(run.scene(), "Men_");
}

TEST(BackKey, TheBackButtonLeavesTheKeyToTheScene) {
    // The button no longer answers the key itself: where the scene's route is to stay (the
    // splash), it stays, and the powers screen leads to the shop with or without the button.
    for (const auto& [scene, leads_to] : {std::pair{"start", "start"}, {"p_room", "shop"}}) {
        MenuRun run(scene);
        // The button is placed by hand so that it is certainly there when the key is pressed; if
        // it answered the key itself, the splash would be left.
        run.eng().create("volver", 49, 750);
        run.key(engine::Key::Back);
        run.step();
        EXPECT_EQ(run.scene(), leads_to);
    }
}

// --- Main menu ------------------------------------------------------------------------------

TEST(MainMenu, ButtonsLeadToTheirScenes) {
    for (const auto& [kind, target] : {std::pair{"conf", "config"}, {"goto_shop", "select_personaje"}}) {
        MenuRun run("Men_");
        // The origin mark is cleared first, so both routes are shown to work without the value
        // that the menu gives it.
        run.st().last_room_main = 0;
        run.tap_on(kind);
        EXPECT_EQ(run.scene(), target) << kind;
        // The count under kova/tp is the one that the restart button raises. Merely moving between
        // screens must leave it at zero.
        EXPECT_EQ(run.saved_encoded("kova", "tp"), 0) << "no game is counted";
    }
}

TEST(MainMenu, TheAnimalsButtonMarksTheMenuAsTheOrigin) {
    // The shop sets the mark to 0, which makes the change visible: creating the button is enough
    // to turn it into 1, with no tap needed.
    MenuRun run("shop");
    ASSERT_EQ(run.st().last_room_main, 0);
    run.eng().create("goto_shop", 0, 500);
    EXPECT_EQ(run.st().last_room_main, 1);
}

TEST(MainMenu, AReleaseOverTheExitEndsTheApplicationOnce) {
    MenuRun run("Men_");
    run.tap_on("salir");
    run.step(2);
    EXPECT_EQ(run.quits, 1);
    // The second touch runs in the same menu without resetting the count, so it must stay at 1. A
    // request made on every release would raise it to 2.
    run.press(240, 200);
    run.step();
    run.release(240, 200);
    run.step();
    EXPECT_EQ(run.quits, 1) << "a release elsewhere does not";
}

struct LayoutCase {
    bool service;
    double shift;  // how far the closing-up buttons stand above their places
};

class MenuLayout : public ::testing::TestWithParam<LayoutCase> {};

// The expected height is worked out from where the scene places each button. Without the service,
// the options and animals buttons stand 160 above that place, while the two service buttons keep
// theirs in both cases.
TEST_P(MenuLayout, ClosesUpWithoutTheGamesService) {
    const LayoutCase& k = GetParam();
    MenuRun run("Men_");
    if (k.service) run.with_service();
    for (const char* kind : {"conf", "goto_shop", "achievements", "leaderboards"}) {
        const auto at = placed_at("Men_", kind);
        // The position is optional and is dereferenced just below, so a kind that is not placed in
        // the scene must stop the test here.
        ASSERT_TRUE(at) << kind;
        // The comparison goes through string_view because == between two const char* would compare
        // addresses instead of the text.
        const bool closes_up = std::string_view(kind) == "conf" || std::string_view(kind) == "goto_shop";
        EXPECT_EQ(run.the(kind).y, at->second - (closes_up ? k.shift : 0)) << kind;
    }
    for (const char* kind : {"achievements", "leaderboards"}) {
        // Without the service, these buttons keep look 2, the disabled one, and are hidden as
        // well, but they still exist and hold their positions.
        EXPECT_EQ(run.the(kind).frame_index(), k.service ? 0 : 2) << kind;
        EXPECT_EQ(run.the(kind).visible, k.service) << kind;
    }
    // The hint hangs 105 below the options button's top, as it stood before closing up,
    // and made the same move itself: so it is always 20 below the hint's text.
    const engine::Entity& conf = run.the("conf");
    const engine::Entity& hand = run.the("touch");
    const assets::Sprite* s = assets::sprite("touch");
    EXPECT_EQ(hand.x, 240);
    // Subtracting the scaled origin turns the hand's position into the top edge of its picture,
    // which is what the distance of 105 is measured to.
    EXPECT_EQ(hand.y - s->origin_y * s->scale, conf.bbox()->top + 105);
    // The animals and options buttons take the rows of the service buttons exactly.
    if (!k.service) {
        EXPECT_EQ(run.the("goto_shop").y, run.the("achievements").y);
        EXPECT_EQ(run.the("conf").y, run.the("leaderboards").y);
    }
}

INSTANTIATE_TEST_SUITE_P(Service, MenuLayout, ::testing::Values(LayoutCase{false, 160}, LayoutCase{true, 0}),
                         [](const auto& info) { return std::string(info.param.service ? "present" : "missing"); });

TEST(MainMenu, ServiceButtonsWakeUpWhenTheServiceAppearsAndOpenItsViews) {
    MenuRun run("Men_");
    ASSERT_EQ(run.the("achievements").frame_index(), 2);
    // Only availability changes here, and one frame is enough for the button to notice it by
    // itself; the scene is not built again.
    run.games.set_available(true);
    run.step();
    // The activado field belongs to the derived class, so the generic entity has to be cast. This
    // holds because the kind looked up is the one that class stands for.
    auto& ach = static_cast<services::Achievements&>(run.the("achievements"));
    EXPECT_TRUE(ach.activado);
    EXPECT_EQ(ach.frame_index(), 0);
    EXPECT_TRUE(ach.visible);
    run.with_service();
    run.tap_on("achievements");
    EXPECT_EQ(run.calls("show_achievements"), 1);
    // Each tap must open its own view only, so the other call is checked to be still at zero
    // before its button is tapped.
    EXPECT_EQ(run.calls("show_leaderboards"), 0);
    run.tap_on("leaderboards");
    EXPECT_EQ(run.calls("show_leaderboards"), 1);
    EXPECT_EQ(run.scene(), "Men_");
}

TEST(MainMenu, TapHintBlinksWithItsHandAndGoesWithTheMenu) {
    MenuRun run("Men_");
    auto* hint = run.eng().first<menus::TextoInicio>();
    ASSERT_NE(hint, nullptr);
    // The text keeps a handle to its hand rather than a pointer, so it is resolved through the
    // engine, which gives null once the hand is gone.
    engine::Entity* hand = run.eng().get(hint->hint);
    ASSERT_NE(hand, nullptr);
    std::set<int> shown, hidden;
    for (int i = 0; i < 60; ++i) {
        // The text follows the look the hand had when the frame began.
        const int look = hand->frame_index();
        run.step();
        (hint->visible ? shown : hidden).insert(look);
    }
    // The two exact comparisons also prove that the looks never mix: a look seen once with the
    // text shown and once with it hidden would land in both sets and break one of them. Looks 1
    // and 2 show the text, the other four hide it.
    EXPECT_EQ(shown, (std::set<int>{1, 2}));
    EXPECT_EQ(hidden, (std::set<int>{0, 3, 4, 5}));
    run.tap(240, 200);
    EXPECT_FALSE(run.one("texto_inicio"));
    EXPECT_FALSE(run.one("touch"));
}

TEST(MainMenu, ExitAndSignInBurstWhenTheMenuGoes) {
    MenuRun run("Men_");
    // The middles are taken before the tap because the buttons are gone after it, and the pieces
    // can then only be matched by position.
    const auto exit_at = run.middle(run.the("salir"));
    const auto login_at = run.middle(run.the("login"));
    run.tap(240, 200);
    auto pieces = run.eng().all<menus::Salirpart>();
    ASSERT_EQ(pieces.size(), 16u);
    int near_exit = 0, near_login = 0;
    for (const menus::Salirpart* p : pieces) {
        // Each comparison adds 0 or 1, so the sums count the pieces within 50 units of each
        // button. Eight and eight account for all sixteen.
        near_exit += std::hypot(p->x - exit_at.first, p->y - exit_at.second) < 50;
        near_login += std::hypot(p->x - login_at.first, p->y - login_at.second) < 50;
    }
    EXPECT_EQ(near_exit, 8) << "eight where the exit stood";
    EXPECT_EQ(near_login, 8) << "eight where the sign-in button stood";
    // They fly apart and fade away.
    run.step(10);
    for (const menus::Salirpart* p : run.eng().all<menus::Salirpart>()) EXPECT_LT(p->alpha, 1);
    // Sixty frames after the burst no piece may be left, so the effect cleans up after itself.
    run.step(50);
    EXPECT_EQ(run.eng().count("salirpart"), 0);
    // Going to another scene removes the buttons without a burst.
    MenuRun other("Men_");
    other.tap_on("conf");
    EXPECT_EQ(other.eng().count("salirpart"), 0);
}

TEST(MainMenu, FooterNamesTheMaker) {
    MenuRun run("Men_");
    const engine::Entity& f = run.the("texto_2023");
    EXPECT_TRUE(run.shows("fuente_4", f.x, f.y, "Kova Games - 2023"));
}

// --- Sign-in -------------------------------------------------------------------------------

struct LoginCase {
    const char* name;
    bool signed_in_before;
    bool signs_in;          // whether the attempt works
    // The pressed look is this value plus 2, so a signed-out button goes from 0 to 2 and a
    // signed-in one from 1 to 3.
    int frame_before;
    int frame_after;        // 10 frames after the release
    int service_look_after;
};

std::ostream& operator<<(std::ostream& o, const LoginCase& c) { return o << c.name; }

class SignIn : public ::testing::TestWithParam<LoginCase> {};

// After the release the button shows 1 whatever the outcome, and only about ten frames later does
// it show the real state. The failing row therefore goes through 0, 2, 1 and 0, and the working
// one through 0, 2, 1 and 1.
TEST_P(SignIn, ButtonLooksAfterTheAttempt) {
    const LoginCase& k = GetParam();
    MenuRun run("Men_");
    run.games.set_signed_in(k.signed_in_before);
    run.with_service();
    engine::Entity& login = run.the("login");
    EXPECT_EQ(login.frame_index(), k.frame_before);
    run.press_on("login");
    EXPECT_EQ(login.frame_index(), k.frame_before + 2) << "pressed look";
    // The outcome is arranged between press and release because the attempt is made on the
    // release. Setting it earlier would change the look that is checked before the press.
    run.games.set_signed_in(k.signs_in);
    run.release_on("login");
    // A player who is already signed in causes no new attempt; the tap only runs through the
    // looks.
    EXPECT_EQ(run.calls("sign_in"), k.signed_in_before ? 0 : 1);
    EXPECT_NE(run.one("logoingame"), nullptr) << "the menu stays";
    run.step(8);
    EXPECT_EQ(login.frame_index(), 1) << "shown signed in until it looks";
    run.step(2);
    EXPECT_EQ(login.frame_index(), k.frame_after);
    for (const char* kind : {"achievements", "leaderboards"}) EXPECT_EQ(run.the(kind).frame_index(), k.service_look_after);
    run.step(30);
    for (const char* kind : {"achievements", "leaderboards"})
        EXPECT_EQ(run.the(kind).frame_index(), k.service_look_after) << "they stay so until the next attempt";
}

// A failed attempt also puts the two service buttons into look 2, even though the service itself
// is present.
INSTANTIATE_TEST_SUITE_P(Table, SignIn,
                         ::testing::Values(LoginCase{"works", false, true, 0, 1, 0},
                                           LoginCase{"fails", false, false, 0, 0, 2},
                                           LoginCase{"already_in", true, true, 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SignIn, PressedAndSlidOffItOnlyGoesBackToItsLook) {
    MenuRun run("Men_");
    run.press_on("login");
    EXPECT_EQ(run.the("login").frame_index(), 2);
    run.release(240, 760);
    run.step();
    EXPECT_EQ(run.the("login").frame_index(), 0);
    EXPECT_EQ(run.calls("sign_in"), 0);
}

// --- Shop hub -------------------------------------------------------------------------------

TEST(Shop, ButtonsLeadToTheirScreens) {
    for (const auto& [kind, target] :
         {std::pair{"selectpersonaje", "select_personaje"}, {"poderes", "p_room"}, {"omni", "omni_room"}}) {
        MenuRun run("shop", 1, save_with_language(1));
        run.tap_on(kind);
        EXPECT_EQ(run.scene(), target) << kind;
    }
}

TEST(Shop, TheAnimalsButtonMakesAChoiceStartARun) {
    MenuRun run("Men_");
    // The menu leaves the mark at 1, so the 0 read at the end can only have been set on the way
    // into the shop.
    ASSERT_EQ(run.st().last_room_main, 1);
    run.eng().goto_scene("shop");
    run.step();
    EXPECT_EQ(run.st().last_room_main, 0);
}

// --- The run's buttons ----------------------------------------------------------------------

TEST(RunButtons, TheBackButtonKeepsToTheBottomOfTheShakingView) {
    MenuRun run("r_inicio");
    run.eng().destroy_all("destruir");
    auto* animal = run.eng().first<run::Personaje>();
    ASSERT_NE(animal, nullptr);
    animal->mover = true;
    std::set<double> ys;
    for (int i = 0; i < 20; ++i) {
        run.step();
        const engine::Entity& v = run.the("volver");
        // The view is 800 high and the button stands 50 above its lower edge. With view_y at 0 it
        // is at 750, and with view_y at 6 it must be at 756 in the same frame.
        EXPECT_EQ(v.y, run.eng().view_y + 800 - 50);
        ys.insert(v.y);
    }
    // Without enough different heights, the check in the loop would also pass for a view that
    // never moved.
    EXPECT_GT(ys.size(), 5u) << "the view did shake";
}

TEST(RunButtons, TheBackButtonLeadsToTheMainMenu) {
    MenuRun run("r_inicio");
    run.eng().destroy_all("destruir");
    run.tap_on("volver");
    EXPECT_EQ(run.scene(), "Men_");
}

TEST(RunButtons, TheMenuButtonGoesBackAlongTheSceneOrder) {
    MenuRun run("r_inicio");
    run.eng().destroy_all("destruir");
    run.eng().create("goto_menu", run.eng().view_x, 640);
    run.tap_on("goto_menu");
    EXPECT_EQ(run.scene(), "Men_");
}

struct CountCase {
    const char* save;
    double stored_after;
};

class Restart : public ::testing::TestWithParam<CountCase> {};

TEST_P(Restart, CountsOneGameFromTheStoredCountAndRebuildsTheScene) {
    const CountCase& k = GetParam();
    MenuRun run("r_inicio", 1, std::string(k.save));
    run.eng().destroy_all("destruir");
    run.st().partidas = 500;  // what the state holds does not count
    run.eng().create("empezar", 240, 600);
    // A handle is kept instead of a reference because the restart destroys the planet. The old
    // handle must then find nothing, even though a new planet may stand in its place.
    const engine::Handle planet = run.the("world").handle();
    run.tap_on("empezar");
    EXPECT_EQ(run.st().partidas, k.stored_after);
    // The count is stored as the encoded text of a whole number, so the cast is needed here too:
    // 42 must be encoded as "42", not as "42.000000".
    EXPECT_EQ(run.saved("kova", "tp"), store::base64_encode(std::to_string(static_cast<int>(k.stored_after))));
    EXPECT_EQ(run.scene(), "r_inicio");
    EXPECT_EQ(run.eng().get(planet), nullptr) << "the scene was built again";
    EXPECT_FALSE(run.one("empezar"));
}

// A missing count and an unreadable one both count as no games, so the restart stores 1. A
// readable one goes up by one, to 42 in the middle row.
INSTANTIATE_TEST_SUITE_P(Table, Restart,
                         ::testing::Values(CountCase{"", 1}, CountCase{"[kova]\ntp=\"NDE=\"\n", 42},
                                           CountCase{"[kova]\ntp=\"broken\"\n", 1}));

TEST(RunButtons, GameOverAnimalsButtonAnswersTheBackKeyWithTheMenu) {
    MenuRun run("r_inicio");
    run.eng().destroy_all("destruir");
    // The back button would win the key during a run, so it has to go before the animals button
    // can be seen to answer.
    run.eng().destroy_all("volver");
    run.eng().create("selectpersonaje", run.eng().view_x, 720);
    EXPECT_EQ(run.st().last_room_main, 0);
    run.key(engine::Key::Back);
    run.step();
    EXPECT_EQ(run.scene(), "Men_");
}

}  // namespace
}  // namespace orb
