// The game's texts and the two language rules: every entry of each screen group's table has
// both its languages, and representative texts of each group show on the picture of the
// running game in the language their rule gives, before a language is chosen as well.
#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include "animals/grid_texts.hpp"
#include "animals/texts.hpp"
#include "menus/menu_fixture.hpp"
#include "menus/texts.hpp"
#include "run/blocks/a_esquivar.hpp"
#include "run/end/dibujar_puntaje_max.hpp"
#include "run/end/dibujartextointer.hpp"
#include "run/end/layout.hpp"
#include "run/hud/dibujarnivel.hpp"
#include "run/hud/hud_text.hpp"
#include "run/player/personaje.hpp"
#include "run/texts.hpp"
#include "run/world.hpp"
#include "state/language.hpp"

namespace orb {
namespace {

using state::Rule;
using state::Text;
using testing::MenuRun;
using testing::save_with_language;

// Which side each rule shows, written out for every value of `idiomas`: the rules agree
// once a language is chosen and part before.
struct LanguageRow {
    int idiomas;
    bool spanish_when_chosen_shows_spanish;
    bool english_when_chosen_shows_spanish;

    bool shows_spanish(Rule r) const {
        return r == Rule::SpanishWhenChosen ? spanish_when_chosen_shows_spanish : english_when_chosen_shows_spanish;
    }
};

constexpr LanguageRow kLanguages[] = {
    {0, false, true},  // not chosen
    {1, true, true},   // Spanish
    {2, false, false}, // English
};

// --- The tables -----------------------------------------------------------------------------

struct Group {
    std::string_view name;
    std::span<const Text> texts;
};

const Group kGroups[] = {
    {"menus", menus::texts::kAll},
    {"run", run::texts::kAll},
    {"animal grid", animals::grid_texts::kAll},
    {"animals", animals::texts::kAll},
};

TEST(TextTables, EveryEntryHasBothLanguages) {
    for (const Group& g : kGroups) {
        SCOPED_TRACE(g.name);
        EXPECT_FALSE(g.texts.empty());
        for (const Text& t : g.texts) {
            EXPECT_FALSE(t.spanish.empty()) << "English \"" << t.english << "\" has no Spanish";
            EXPECT_FALSE(t.english.empty()) << "Spanish \"" << t.spanish << "\" has no English";
        }
    }
}

TEST(TextTables, PickShowsTheSideItsRuleGives) {
    for (const LanguageRow& lang : kLanguages)
        for (Rule r : {Rule::SpanishWhenChosen, Rule::EnglishWhenChosen}) {
            state::GameState s;
            s.idiomas = lang.idiomas;
            const Text t{"uno", "one", r};
            EXPECT_EQ(state::pick(s, t), lang.shows_spanish(r) ? "uno" : "one")
                << "idiomas " << lang.idiomas << ", rule " << static_cast<int>(r);
        }
}

// --- On the picture -------------------------------------------------------------------------

// Where a text is drawn, and what the game writes after it (a number, or nothing).
struct Place {
    std::string_view font;
    double x, y;
    render::Align align = render::Align::Center;
    std::string after;
    render::Color ink = render::Color::hex(0xFFFFFF);
};

struct TextCase {
    std::string_view name;
    std::string_view scene;
    Text text;
    Rule rule;                    // the rule this text follows by the game's design
    void (*prepare)(MenuRun&);    // brings the text on screen
    Place (*where)(MenuRun&);
};

void nothing(MenuRun&) {}

// The run with no spawner, its animal standing on the planet.
void standing(MenuRun& run) {
    run.eng().destroy_all("destruir");
    for (int i = 0; i < 120; ++i) {
        run.step();
        const run::Personaje* a = run.eng().first<run::Personaje>();
        if (!a || (a->doblesalto == 0 && a->vspeed == 0 && a->timer[3] < 0)) return;
    }
}

// The animal dies on a block of another colour and the game-over controls come up.
void game_over(MenuRun& run) {
    standing(run);
    run::Personaje* a = run.eng().first<run::Personaje>();
    ASSERT_NE(a, nullptr);
    auto& b = run.eng().create<run::AEsquivar>(a->x, a->y);
    b.end_path();
    b.x = a->x;
    b.y = a->y;
    b.hspeed = b.vspeed = b.gravity = 0;
    b.frame = (run.eng().first<run::World>()->colour() + 1) % 4;
    for (int i = 0; i < 600 && !run.eng().exists("texto_muerte"); ++i) run.step();
    ASSERT_TRUE(run.eng().exists("texto_muerte"));
}

// The game over, at a moment the blinking tap line shows.
void tap_line_showing(MenuRun& run) {
    game_over(run);
    const auto* line = run.eng().first<run::Dibujartextointer>();
    ASSERT_NE(line, nullptr);
    for (int i = 0; i < 120 && !line->shown(run.ctx()); ++i) run.step();
    ASSERT_TRUE(line->shown(run.ctx()));
}

Place under_top(MenuRun& run, std::string_view kind, double below) {
    return {"fuente_3", 240, run.the(kind).bbox()->top + below};
}

const TextCase kCases[] = {
    // Screens outside the run.
    {"main_menu_options", "Men_", menus::texts::kMenuOptions, Rule::SpanishWhenChosen, nothing,
     [](MenuRun& run) { return under_top(run, "conf", 15); }},
    {"options_language", "config", menus::texts::kLanguage, Rule::SpanishWhenChosen, nothing,
     [](MenuRun& run) { return under_top(run, "enes", 15); }},
    {"shop_powers", "shop", menus::texts::kShopPowers, Rule::SpanishWhenChosen, nothing,
     [](MenuRun& run) { return under_top(run, "poderes", -34); }},
    {"colour_greeting", "config", menus::texts::kGreeting, Rule::SpanishWhenChosen, nothing,
     [](MenuRun& run) {
         const engine::Entity& back = run.the("fondo_textocolor");
         return Place{"fuente_3", back.x, run::text_top_for_middle("fuente_3", back.y), render::Align::Center, "",
                      run.st().color};
     }},
    // The run's HUD and the end of a run.
    {"run_level", "r_inicio", run::texts::kLevel, Rule::SpanishWhenChosen, standing,
     [](MenuRun& run) {
         const auto& label = *run.eng().first<run::Dibujarnivel>();
         return Place{"fuente_3", label.x, label.y, render::Align::Right, run::whole_number(run.st().nivel)};
     }},
    {"run_hello", "r_inicio", run::texts::kHello, Rule::SpanishWhenChosen, standing,
     [](MenuRun& run) {
         const auto& w = *run.eng().first<run::World>();
         return Place{"fuente6", w.x, w.y - 40};
     }},
    {"best_score", "r_inicio", run::texts::kBestScore, Rule::EnglishWhenChosen, game_over,
     [](MenuRun& run) {
         const auto& line = *run.eng().first<run::DibujarPuntajeMax>();
         return Place{"fuente_4", line.x, line.y, render::Align::Center, run::whole_number(run.st().maxpuntos)};
     }},
    {"tap_to_restart", "r_inicio", run::texts::kTapToRestart, Rule::EnglishWhenChosen, tap_line_showing,
     [](MenuRun& run) {
         const auto& line = *run.eng().first<run::Dibujartextointer>();
         return Place{"fuente_3", line.x, line.y};
     }},
    {"game_over_menu", "r_inicio", run::texts::kToMenu, Rule::SpanishWhenChosen, game_over,
     [](MenuRun& run) {
         const engine::Entity* b = run.eng().first("goto_menu");
         return Place{"fuente_3", run.eng().view_x + 240, (b ? b->y : run::kMenuButtonY) + 15};
     }},
};

void PrintTo(const TextCase& k, std::ostream* o) { *o << k.name; }
void PrintTo(const LanguageRow& l, std::ostream* o) { *o << "idiomas " << l.idiomas; }

class TextsOnScreen : public ::testing::TestWithParam<std::tuple<TextCase, LanguageRow>> {};

TEST_P(TextsOnScreen, ShowTheLanguageOfTheirRule) {
    const auto& [k, lang] = GetParam();
    EXPECT_EQ(k.text.rule, k.rule) << "the table gives this text the other rule";
    MenuRun run(std::string(k.scene), 1, save_with_language(lang.idiomas));
    ASSERT_EQ(run.st().idiomas, lang.idiomas);
    k.prepare(run);
    if (HasFatalFailure()) return;
    const Place at = k.where(run);
    const bool spanish = lang.shows_spanish(k.rule);
    const std::string shown = std::string(spanish ? k.text.spanish : k.text.english) + at.after;
    const std::string other = std::string(spanish ? k.text.english : k.text.spanish) + at.after;
    EXPECT_TRUE(run.shows(at.font, at.x, at.y, shown, at.align, at.ink)) << "\"" << shown << "\" missing";
    EXPECT_FALSE(run.shows(at.font, at.x, at.y, other, at.align, at.ink)) << "\"" << other << "\" shown";
}

INSTANTIATE_TEST_SUITE_P(Table, TextsOnScreen,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kLanguages)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_idiomas" +
                                    std::to_string(std::get<1>(info.param).idiomas);
                         });

}  // namespace
}  // namespace orb
