// The player's settings through the running game: the language switch and its hidden
// unlock, the sound switch and the run's sound button, the tutorial flag, and which language
// every label of the screens outside the run is drawn in.
#include <gtest/gtest.h>

#include <ostream>

#include "menus/menu_fixture.hpp"
#include "menus/texto_color.hpp"
#include "platform/store/ini.hpp"
#include "run/player/personaje.hpp"
#include "run/run_fixture.hpp"

namespace orb {
namespace {

using testing::GameRun;
using testing::MenuRun;
using testing::save_with_language;

// --- Language switch ------------------------------------------------------------------------

struct SwitchCase {
    int from;
    // The switch has only two results: 1 turns into 2, and everything else tried here, the unset 0
    // included, turns into 1.
    int to;
};

class LanguageSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(LanguageSwitch, FlipsStoresAndRebuildsTheOptions) {
    const SwitchCase& k = GetParam();
    // For 0 no language is saved at all, so the row covers a player who reached the options
    // without ever choosing one.
    MenuRun run("config", 1, k.from == 0 ? std::string() : save_with_language(k.from));
    ASSERT_EQ(run.st().idiomas, k.from);
    // The handle outlives the button it names, so it can show afterwards that the old button is
    // gone and that the one found by kind is new.
    const engine::Handle before = run.the("enes").handle();
    run.tap_on("enes");
    EXPECT_EQ(run.st().idiomas, k.to);
    EXPECT_EQ(run.saved("Juego", "Idioma"), std::to_string(k.to));
    // Besides the language, each switch raises this counter, which the hidden unlock depends on.
    EXPECT_EQ(run.st().cont, 1);
    EXPECT_EQ(run.scene(), "config");
    EXPECT_EQ(run.eng().get(before), nullptr) << "the options were built again";
    ASSERT_TRUE(run.one("enes"));
    EXPECT_TRUE(run.shows("fuente_3", 240, run.the("enes").bbox()->top + 15, k.to == 1 ? "Español" : "English"))
        << "labelled with the language now in use";
}

INSTANTIATE_TEST_SUITE_P(Table, LanguageSwitch,
                         ::testing::Values(SwitchCase{0, 1}, SwitchCase{1, 2}, SwitchCase{2, 1}),
                         [](const auto& info) { return "from_" + std::to_string(info.param.from); });

TEST(LanguageSwitch, OpeningTheOptionsUnlocksTheFoxAndMarksTheOrigin) {
    // The save starts with the entry at 0, so the 1 read later is written by entering the options,
    // without any tap.
    MenuRun run("shop", 1, "[desbloqueado]\n1=\"0\"\n");
    run.eng().goto_scene("config");
    run.step();
    EXPECT_EQ(run.saved("desbloqueado", "1"), "1");
    // The mark takes a third value here: the main menu leaves 1, the shop 0 and the options 2.
    EXPECT_EQ(run.st().last_room_main, 2);
}

TEST(LanguageSwitch, TheTwentiethSwitchSinceStartUpUnlocksAnimal39) {
    MenuRun run("config", 1, save_with_language(1));
    // Each switch rebuilds the options, so the button is looked up by its kind on every round; a
    // pointer kept from the first round would be stale.
    for (int i = 1; i <= 19; ++i) run.tap_on("enes");
    EXPECT_EQ(run.st().cont, 19);
    // After nineteen switches the entry must still read as 0, which fixes the limit at exactly
    // twenty.
    EXPECT_EQ(run.saved_plain("desbloqueado", "39"), 0);
    run.tap_on("enes");
    EXPECT_EQ(run.saved("desbloqueado", "39"), "1");
    EXPECT_EQ(run.st().idiomas, 1) << "twenty switches come back to Spanish";

    // The 21st changes the language and nothing else.
    const auto before = store::IniDocument::parse(*run.storage.text());
    // The save was parsed before this tap and is parsed again after it, so both unlock entries can
    // be compared across the 21st switch. The language goes from 1 to 2.
    run.tap_on("enes");
    const auto after = store::IniDocument::parse(*run.storage.text());
    EXPECT_EQ(after.get("Juego", "Idioma"), std::optional<std::string_view>("2"));
    for (const auto& [section, key] : {std::pair{"desbloqueado", "39"}, {"desbloqueado", "1"}})
        EXPECT_EQ(after.get(section, key), before.get(section, key)) << section << "/" << key;

    // The count lives until the application closes; the unlock stays.
    GameRun again("config", 1, run.storage.text());
    EXPECT_EQ(again.st().cont, 0);
    EXPECT_EQ(again.saved("desbloqueado", "39"), "1");
}

TEST(LanguageSwitch, SwitchesBeforeTheTwentiethUnlockNothingEvenIfTheCountWasReached) {
    // The count is of switches since start-up: a fresh start with 19 behind it in an earlier
    // session needs twenty of its own.
    MenuRun run("config", 1, save_with_language(2));
    for (int i = 0; i < 19; ++i) run.tap_on("enes");
    // The new run gets the same storage but begins with its own counter at 0, so the nineteen
    // earlier switches are not carried over through the save.
    GameRun fresh("config", 1, run.storage.text());
    EXPECT_EQ(fresh.st().cont, 0);
    EXPECT_EQ(fresh.saved_plain("desbloqueado", "39"), 0);
}

// --- Sound -----------------------------------------------------------------------------------

TEST(SoundSwitch, FlipsByTheIndicatorStoresAndRebuilds) {
    MenuRun run("config");
    ASSERT_FALSE(run.st().sonido) << "a fresh save has the sound off";
    // The looks run opposite to the setting: 0 is shown while the sound is on and 1 while it is
    // off.
    EXPECT_EQ(run.the("sonido").frame_index(), 1);
    EXPECT_TRUE(run.shows("fuente_3", 240, run.the("music").bbox()->top + 15, "Sound: OFF"));
    run.tap_on("music");
    EXPECT_TRUE(run.st().sonido);
    EXPECT_EQ(run.saved("conf", "sonido"), "1");
    EXPECT_EQ(run.the("sonido").frame_index(), 0) << "the rebuilt indicator shows it";
    EXPECT_TRUE(run.shows("fuente_3", 240, run.the("music").bbox()->top + 15, "Sound: ON"));
    run.tap_on("music");
    EXPECT_FALSE(run.st().sonido);
    EXPECT_EQ(run.saved("conf", "sonido"), "0");
    EXPECT_EQ(run.the("sonido").frame_index(), 1);
}

TEST(SoundSwitch, TheIndicatorDecidesWhenItDisagreesWithTheSetting) {
    MenuRun run("config");
    // The look is forced to disagree with the setting. The switch reads the look, takes the sound
    // to be on and turns it off; had it flipped the setting itself, the sound would now be on.
    run.the("sonido").frame = 0;  // shows on while the setting is off
    run.tap_on("music");
    EXPECT_FALSE(run.st().sonido);
    EXPECT_EQ(run.saved("conf", "sonido"), "0");
}

TEST(SoundButton, InTheRunItActsOnThePressAndNeverJumps) {
    testing::RunScene run(1, std::string("[conf]\nsonido=\"1\"\n"));
    run.st().sonido = true;
    // The scene is built again after the setting is changed, so that the button is created with
    // the sound on and begins with look 0.
    run.eng().restart_scene();
    // The animal must be standing first, so that an unwanted jump from the press would show in its
    // jump count.
    run.step_until_standing();
    engine::Entity* b = run.eng().first("sonido");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->frame_index(), 0);
    const auto box = *b->bbox();
    const double x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
    run.press(x, y);
    run.step();
    // The check comes before the release, because in the run this button acts at once, unlike the
    // switch in the options.
    EXPECT_FALSE(run.st().sonido) << "off at the press, before any release";
    EXPECT_EQ(b->frame_index(), 1);
    EXPECT_EQ(run.saved("conf", "sonido"), "0");
    EXPECT_EQ(run.animal()->doblesalto, 0) << "no jump";
    run.release(x, y);
    run.step();
    EXPECT_FALSE(run.st().sonido) << "the release does nothing more";
    run.press(x, y);
    run.step();
    // A second press is needed to turn the sound back on. The release in between changed nothing,
    // so one touch makes exactly one flip.
    EXPECT_TRUE(run.st().sonido);
    EXPECT_EQ(b->frame_index(), 0);
    EXPECT_EQ(run.saved("conf", "sonido"), "1");
    EXPECT_EQ(run.animal()->doblesalto, 0);
}

TEST(SoundButton, ElsewhereItOnlyShowsTheSetting) {
    for (const char* scene : {"config", "r_tutorial", "shop"}) {
        MenuRun run(scene);
        // The sound switch is removed where there is one, so that a change could not come from it
        // and the indicator is tested alone.
        run.eng().destroy_all("music");
        engine::Entity* b = run.eng().create("sonido", 240, 740);
        EXPECT_EQ(b->frame_index(), 1) << scene;
        run.press(240, 740);
        run.step();
        EXPECT_EQ(b->frame_index(), 1) << scene;
        EXPECT_FALSE(run.st().sonido) << scene;
        // The setting must be not just unchanged but also unwritten: no entry may appear in the
        // save.
        EXPECT_FALSE(run.saved("conf", "sonido")) << scene;
    }
}

// --- Tutorial flag ---------------------------------------------------------------------------

TEST(TutorialButton, FlipsTheFlagAndTwiceLeavesItAsItWas) {
    for (const char* start : {"", "0", "1"}) {
        const std::string save = *start ? std::string("[Juego]\nTutorial=\"") + start + "\"\n" : "";
        MenuRun run("config", 1, save);
        // A missing flag reads as 0 here, so the empty case behaves like a stored 0: the first tap
        // stores 1 and the second brings back 0.
        const double was = run.saved_plain("Juego", "Tutorial");
        run.tap_on("tutostart");
        EXPECT_EQ(run.scene(), "r_tutorial");
        EXPECT_EQ(run.saved_plain("Juego", "Tutorial"), was == 1 ? 0 : 1) << start;
        run.key(engine::Key::Back);  // the tutorial returns to the options
        run.step();
        // The test stops here if the options were not reached, since the second tap needs their
        // button.
        ASSERT_EQ(run.scene(), "config");
        run.tap_on("tutostart");
        EXPECT_EQ(run.saved_plain("Juego", "Tutorial"), was) << start;
    }
}

// The vibration switch: on by default, each tap flips it, stores it under its own key (no
// other key is touched) and says so on its label; turning it on gives a taste of it.
TEST(VibrationSwitch, FlipsStoresItsOwnKeyAndShowsIt) {
    for (const char* start : {"", "0", "1"}) {
        SCOPED_TRACE(start);
        // The vibration key is written only when a start value is given, so the empty case tests
        // the default. The sound entry is there to show later that it was left alone.
        const std::string save = std::string("[conf]\nsonido=\"1\"\n") + (*start ? std::string("vibracion=") + start + "\n" : "");
        MenuRun run("config", 1, save);
        const bool was = *start ? start[0] == '1' : true;
        EXPECT_TRUE(run.shows("fuente_3", 240, run.the("vibra").bbox()->top + 15,
                              was ? "Vibration: ON" : "Vibration: OFF"));
        const auto sound_before = run.saved("conf", "sonido");
        // Earlier pulses are cleared so that the count below covers this single tap.
        run.device.pulses.clear();
        run.tap_on("vibra");
        // The last argument is the value to use when the key is missing. It has to be 1 to agree
        // with a vibration that is on by default.
        EXPECT_EQ(run.saved_plain("conf", "vibracion", 1), was ? 0 : 1);
        EXPECT_EQ(run.saved("conf", "sonido"), sound_before);
        // Turning it off must stay silent, while turning it on gives exactly one pulse.
        EXPECT_EQ(run.device.pulses.size(), was ? 0u : 1u);
        EXPECT_TRUE(run.shows("fuente_3", 240, run.the("vibra").bbox()->top + 15,
                              was ? "Vibration: OFF" : "Vibration: ON"));
        run.tap_on("vibra");
        EXPECT_EQ(run.saved_plain("conf", "vibracion", 1), was ? 1 : 0);
    }
}

// --- Labels by language ----------------------------------------------------------------------

struct LanguageCase {
    int idiomas;
    bool spanish;  // the rule of the menus: Spanish only for 1
};

std::ostream& operator<<(std::ostream& o, const LanguageCase& c) { return o << "idiomas " << c.idiomas; }

class Labels : public ::testing::TestWithParam<LanguageCase> {
protected:
    // The label shows in the right language at the button, and the other one does not.
    static void expect_label(MenuRun& run, std::string_view kind, std::string_view es, std::string_view en,
                             bool spanish, double below = 15) {
        // The distance is measured from the top edge of the button's box, and a negative one looks
        // above it. Taking it from the button keeps the check right when the layout moves the
        // button.
        const double y = run.the(kind).bbox()->top + below;
        EXPECT_TRUE(run.shows("fuente_3", 240, y, spanish ? es : en)) << kind;
        // Looking for the other language too catches both texts being drawn over each other, which
        // the first check alone would let pass.
        EXPECT_FALSE(run.shows("fuente_3", 240, y, spanish ? en : es)) << kind;
    }
};

TEST_P(Labels, MainMenu) {
    const LanguageCase& k = GetParam();
    MenuRun run("Men_", 1, save_with_language(k.idiomas));
    EXPECT_EQ(run.the("logoingame").frame_index(), k.spanish ? 0 : 1);
    expect_label(run, "goto_shop", "Animales", "  Animals", k.spanish);
    expect_label(run, "conf", "Opciones", "  Options", k.spanish);
    // The hint blinks, so the test waits for a frame in which it is visible, for at most 40
    // frames. Without the wait, the text could be missing simply because of the moment chosen.
    for (int i = 0; i < 40 && !run.the("texto_inicio").visible; ++i) run.step();
    expect_label(run, "conf", "Toca la pantalla", "Tap the screen", k.spanish, 85);
    // The service labels only while the service is there.
    EXPECT_FALSE(run.shows("fuente_3", 240, run.the("achievements").bbox()->top + 15, k.spanish ? "Logros" : "  Achievements"));
    run.with_service();
    expect_label(run, "achievements", "Logros", "  Achievements", k.spanish);
    expect_label(run, "leaderboards", "Récords", "  Leaderboards", k.spanish);
    // The animals label is checked a second time because the arrival of the service moves its
    // button back to its lower place, and the text has to follow.
    expect_label(run, "goto_shop", "Animales", "  Animals", k.spanish);
}

TEST_P(Labels, Options) {
    const LanguageCase& k = GetParam();
    MenuRun run("config", 1, save_with_language(k.idiomas));
    expect_label(run, "music", "Sonido: No", "Sound: OFF", k.spanish);
    expect_label(run, "enes", "Español", "English", k.spanish);
    // This label is the same in both languages, so the helper cannot be used: its second check
    // expects the other language's text to be absent.
    EXPECT_TRUE(run.shows("fuente_3", 240, run.the("tutostart").bbox()->top + 15, "Tutorial"));
    run.tap_on("music");
    expect_label(run, "music", "Sonido: Sí", "Sound: ON", k.spanish);
}

TEST_P(Labels, ShopHub) {
    const LanguageCase& k = GetParam();
    MenuRun run("shop", 1, save_with_language(k.idiomas));
    const double above = -34;
    expect_label(run, "selectpersonaje", "Animales", "Animals", k.spanish, above);
    expect_label(run, "poderes", "Poderes", "Power UPS", k.spanish, above);
}

TEST_P(Labels, ColourGreeting) {
    const LanguageCase& k = GetParam();
    MenuRun run("config", 1, save_with_language(k.idiomas));
    auto* label = run.eng().first<menus::TextoColor>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->index, 4);
    EXPECT_EQ(label->text(run.game->ctx()), k.spanish ? "hola" : "hello");
    // The greeting takes the colour held in the state, while the colour names at indexes 0 to 3
    // have fixed colours of their own.
    EXPECT_EQ(label->colour(run.game->ctx()), run.st().color);
    const engine::Entity& back = run.the("fondo_textocolor");
    EXPECT_EQ(back.frame_speed, 0.1);
    run.eng().draw(run.canvas);
    // Drawn in the colour in use, centred on its backdrop.
    int inked = 0;
    const auto box = *back.bbox();
    // The pixels inside the backdrop are compared one by one with the colour in use. More than 40
    // matches are asked for, so that a few stray pixels do not pass for a text.
    for (int y = static_cast<int>(box.top); y < box.bottom; ++y)
        for (int x = static_cast<int>(box.left); x < box.right; ++x) inked += run.canvas.at(x, y) == run.st().color;
    EXPECT_GT(inked, 40);
    // Without a backdrop it draws nothing (a blue name shows where nothing else is pure blue).
    label->index = 0;
    const render::Color blue = render::Color::hex(0x0000FF);
    // Each call draws a fresh picture before counting. It uses the copied box, which stays valid
    // after the backdrop it was taken from has been destroyed.
    auto blue_pixels = [&] {
        run.eng().draw(run.canvas);
        int n = 0;
        for (int y = static_cast<int>(box.top); y < box.bottom; ++y)
            for (int x = static_cast<int>(box.left); x < box.right; ++x) n += run.canvas.at(x, y) == blue;
        return n;
    };
    EXPECT_GT(blue_pixels(), 40);
    run.eng().destroy_all("fondo_textocolor");
    EXPECT_EQ(blue_pixels(), 0);
}

// The unset language 0 is expected to read as English, just like 2.
INSTANTIATE_TEST_SUITE_P(Languages, Labels,
                         ::testing::Values(LanguageCase{1, true}, LanguageCase{2, false}, LanguageCase{0, false}),
                         [](const auto& info) { return "idiomas_" + std::to_string(info.param.idiomas); });

TEST(Labels, ColourNamesByIndex) {
    MenuRun run("config", 1, save_with_language(1));
    auto* label = run.eng().first<menus::TextoColor>();
    ASSERT_NE(label, nullptr);
    const struct {
        int index;
        const char* es;
        const char* en;
        std::uint32_t ink;
    } rows[] = {{0, "azul", "blue", 0x0000FF}, {1, "amarillo", "yellow", 0xFFFF00}, {2, "rojo", "red", 0xFF0000},
                {3, "negro", "black", 0x000000}};
    for (const auto& r : rows) {
        label->index = r.index;
        // The language is changed directly in the state and the same label is asked again, so the
        // text has to be chosen at each call and not kept from when the label was created.
        run.st().idiomas = 1;
        EXPECT_EQ(label->text(run.game->ctx()), r.es);
        run.st().idiomas = 2;
        EXPECT_EQ(label->text(run.game->ctx()), r.en);
        EXPECT_EQ(label->colour(run.game->ctx()), render::Color::hex(r.ink));
    }
}

}  // namespace
}  // namespace orb
