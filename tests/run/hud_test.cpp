// The run's HUD and floating texts, through the running game: what each item shows, in which
// font and where it lands on the picture, and the shared life of the floating texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "run/hud/dibujar_exp_conflores.hpp"
#include "run/hud/dibujar_pixeles.hpp"
#include "run/hud/dibujar_pixeles2.hpp"
#include "run/hud/dibujar_puntaje.hpp"
#include "run/hud/dibujar_puntaje_negativo.hpp"
#include "run/hud/dibujar_puntajeconcuadros.hpp"
#include "run/hud/dibujarnivel.hpp"
#include "run/hud/floating_text.hpp"
#include "shared/omnib.hpp"
#include "run/hud/texto.hpp"
#include "shared/touch.hpp"
#include "run/world.hpp"
#include "support/game_fixture.hpp"

namespace orb {
namespace {

using orb::testing::GameRun;

// A run standing still: no spawner, so nothing flies through the pictures.
struct QuietRun : GameRun {
    // Takes the seed first and the scene second, the reverse of GameRun's own order, so a test can
    // change the seed and keep the default scene.
    explicit QuietRun(std::uint64_t seed = 7, std::string scene = "r_inicio")
        : GameRun(std::move(scene), seed) {
        eng().destroy_all("destruir");
        // Runs five frames once the entities are gone, so each test begins on a scene that has
        // already been stepped without them.
        step(5);
    }
    engine::Entity* animal() { return eng().first("personaje"); }
    // Dereferences the result unchecked, so call it only in a scene that holds a Texto; the
    // default scene does.
    run::Texto& texto() { return *eng().first<run::Texto>(); }
};

// The stand-in for the tutorial's scripted animal: only its presence matters here.
class TutorialAnimal final : public engine::Entity {
public:
    // The kind string is what the texts can look up: with no "personaje" left, a gain text shows
    // "+1" when an entity of this kind exists.
    static constexpr std::string_view kKind = "personaje_tutorial";
    TutorialAnimal() : Entity(kKind) {}
    // Draws nothing, so its presence adds no pixels to the pictures being compared.
    void on_draw(const Ctx&, engine::Painter&) const override {}
};

// --- Pictures -------------------------------------------------------------------------------

render::Canvas picture(GameRun& run) {
    // Draws the current state on a new canvas without stepping the game. Two pictures in a row
    // therefore differ only by what the test changed between them, not by animation or movement.
    render::Canvas c;
    run.eng().draw(c);
    return c;
}

// A pixel box that starts inverted: x0 and y0 lie beyond any canvas coordinate and x1 and y1
// before the first, so the first pixel folded in with min and max sets all four sides.
struct Area {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
    bool empty() const { return x1 < x0; }
    // The + 1 makes up for the inclusive right edge: x0 = 10 and x1 = 19 cover ten pixels, whose
    // middle is 15.0, not 14.5.
    double mid_x() const { return (x0 + x1 + 1) / 2.0; }
    double mid_y() const { return (y0 + y1 + 1) / 2.0; }
};

// Returns the smallest box that holds every differing pixel, so a single stray pixel far away
// widens it. Equal pictures leave the box empty.
Area changed(const render::Canvas& a, const render::Canvas& b) {
    Area r;
    for (int y = 0; y < render::Canvas::kHeight; ++y)
        for (int x = 0; x < render::Canvas::kWidth; ++x)
            if (!(a.at(x, y) == b.at(x, y))) {
                r.x0 = std::min(r.x0, x);
                r.y0 = std::min(r.y0, y);
                r.x1 = std::max(r.x1, x);
                r.y1 = std::max(r.y1, y);
            }
    return r;
}

// Where an entity's drawing shows: the picture with it against the picture without it.
Area drawn_area(GameRun& run, engine::Entity& e) {
    // Both pictures are taken within the same frame. Pixels that something else covers, or that
    // already had the same colour, do not count as drawn.
    const render::Canvas with = picture(run);
    e.visible = false;
    const render::Canvas without = picture(run);
    // Visibility is set to true, not restored, so an entity that was hidden before the call comes
    // out shown.
    e.visible = true;
    return changed(with, without);
}

// Counts exact colour matches in the whole picture inside the box, whatever drew them, so the
// background there counts too. An empty box gives 0, because its last row and column are -1.
int pixels_of(const render::Canvas& c, const Area& a, render::Color col) {
    int n = 0;
    for (int y = std::max(a.y0, 0); y <= a.y1; ++y)
        for (int x = std::max(a.x0, 0); x <= a.x1; ++x) n += c.at(x, y) == col;
    return n;
}

// The size of one art pixel of the font in canvas pixels, used below as the unit for tolerances.
// The role must exist, since the lookup is dereferenced directly.
int scale_of(std::string_view role) { return assets::font(role)->scale; }
// The height of a text line in canvas pixels: the face's height in art pixels times the role's
// scale.
int cell_of(std::string_view role) {
    const assets::FontRole* r = assets::font(role);
    return r->face->height * r->scale;
}

// A line drawn with its top at `top` stays within its cell, give or take the art pixels of
// its rim (one up) and shadow (down).
void expect_in_cell(const Area& a, std::string_view role, double top) {
    // A fatal check in a helper leaves only the helper; the calling test goes on to its next line.
    ASSERT_FALSE(a.empty());
    const int s = scale_of(role);
    // With a scale of 2, a cell of 20 and a top of 100, for example, the drawing may use rows 98
    // to 123.
    EXPECT_GE(a.y0, top - s) << role;
    EXPECT_LT(a.y1, top + cell_of(role) + 2 * s) << role;
}

// --- Score at the planet --------------------------------------------------------------------

struct ScoreCase {
    double puntos;
    // The language: 1 gives the Spanish greetings, while 0 and 2 both give the English ones.
    double idiomas;
    bool animal;
    const char* linea;
    const char* fuente;
    // How far the top of the line stands above the planet's centre, in pixels; it changes together
    // with the font.
    double arriba;
};

// GoogleTest finds this overload through the parameter's namespace and uses it to name a failing
// case; otherwise it would print the struct's raw bytes.
void PrintTo(const ScoreCase& k, std::ostream* os) { *os << k.puntos << " -> " << k.linea; }

class HudScore : public ::testing::TestWithParam<ScoreCase> {};

// A score of 0 is replaced by a greeting, or by a farewell once the animal is gone. The smaller
// font starts at 1000 and goes by the signed value: 1000 uses "fuente6" at 40, but -1500 keeps
// "fuente" at 80.
TEST_P(HudScore, ShowsTheScoreOrTheGreetingInItsFontAndPlace) {
    const ScoreCase& k = GetParam();
    QuietRun run;
    if (!k.animal) run.eng().destroy_all("personaje");
    run.st().idiomas = k.idiomas;
    run.st().puntos = k.puntos;
    // A multiplier of 1 adds no line of its own, so the area measured below holds the score alone.
    run.st().lvlexp = 1;
    run.step();

    const run::Texto::Shown t = run.texto().shown(run.ctx());
    EXPECT_EQ(t.linea, k.linea);
    EXPECT_EQ(t.fuente, k.fuente);
    EXPECT_EQ(t.arriba, k.arriba);
    EXPECT_EQ(t.multiplicador, "");

    // On the picture: centred on the planet, in the cell of its font at its height.
    const run::World& w = *run.eng().first<run::World>();
    const Area a = drawn_area(run, run.texto());
    expect_in_cell(a, k.fuente, w.y - k.arriba);
    // Two art pixels of slack leave room for the rim and shadow, which need not be symmetrical
    // around the text.
    EXPECT_NEAR(a.mid_x(), w.x, 2 * scale_of(k.fuente));
}

INSTANTIATE_TEST_SUITE_P(
    Table, HudScore,
    ::testing::Values(ScoreCase{0, 2, true, "Hi!", "fuente6", 40},
                      ScoreCase{0, 1, true, "¡Hola!", "fuente6", 40},
                      ScoreCase{0, 0, true, "Hi!", "fuente6", 40},
                      ScoreCase{0, 1, false, "Adiós", "fuente6", 40},
                      ScoreCase{0, 2, false, "Bye", "fuente6", 40},
                      ScoreCase{1, 2, true, "1", "fuente", 80},
                      ScoreCase{999, 2, true, "999", "fuente", 80},
                      ScoreCase{1000, 1, true, "1000", "fuente6", 40},
                      ScoreCase{123456, 2, false, "123456", "fuente6", 40},
                      ScoreCase{-4, 1, true, "-4", "fuente", 80},
                      ScoreCase{-1500, 2, true, "-1500", "fuente", 80}));

// The score swells a little when it grows and settles back; a score that does not grow, or
// a run with the effects off, never swells.
TEST(HudScore, PopsWhenItGrowsAndSettles) {
    // The same steps run with the effects on and off, so the second pass shows that the growth
    // comes from the effect and not from the new digits.
    for (const bool effects : {true, false}) {
        SCOPED_TRACE(effects ? "effects on" : "effects off");
        QuietRun run;
        run.ctx().effects = effects;
        run.st().puntos = 12;
        run.st().lvlexp = 1;
        // Setting the score to 12 can itself start a swell, so the resting size is measured only
        // after a full swell has had time to end.
        run.step(run::Texto::kPopFrames + 2);
        const Area rest = drawn_area(run, run.texto());
        run.step(3);
        EXPECT_EQ(drawn_area(run, run.texto()).y1 - drawn_area(run, run.texto()).y0, rest.y1 - rest.y0)
            << "a score that stays the same stays its size";
        // 13 has as many digits as 12, so a wider picture cannot come from an added digit.
        run.st().puntos = 13;
        run.step(2);
        const Area popped = drawn_area(run, run.texto());
        if (effects) {
            EXPECT_GT(popped.y1 - popped.y0, rest.y1 - rest.y0);
            EXPECT_GT(popped.x1 - popped.x0, rest.x1 - rest.x0);
            // The middle must hold within 2 pixels: a swell that grew from the line's top would
            // push it down.
            EXPECT_NEAR(popped.mid_y(), rest.mid_y(), 2) << "it swells in place";
        } else {
            EXPECT_EQ(popped.y1 - popped.y0, rest.y1 - rest.y0);
        }
        // Two frames of the swell have already passed, so kPopFrames more go beyond its end.
        run.step(run::Texto::kPopFrames);
        const Area after = drawn_area(run, run.texto());
        EXPECT_EQ(after.y1 - after.y0, rest.y1 - rest.y0) << "and settles back";
    }
}

// Moves the planet and measures without a step, which shows that the text reads the planet's
// position when it is drawn, not when the game steps.
TEST(HudScore, FollowsThePlanetAndFallsBackToItsOwnPlace) {
    QuietRun run;
    run.st().puntos = 999;
    run::World& w = *run.eng().first<run::World>();
    w.x = 150;
    w.y = 500;
    run::Texto& t = run.texto();
    Area a = drawn_area(run, t);
    EXPECT_NEAR(a.mid_x(), 150, 8);
    expect_in_cell(a, "fuente", 500 - 80);

    // After this the reference w must not be used again; the step lets the run go on without a
    // planet before the text is measured.
    run.eng().destroy(w);
    run.step();
    // Set again after the step, so the line measured is 999 whatever that step did to the score.
    run.st().puntos = 999;
    // Without a planet the text uses its own x and y as the centre, with the same 80 pixel rise
    // for this font.
    t.x = 100;
    t.y = 600;
    a = drawn_area(run, t);
    EXPECT_NEAR(a.mid_x(), 100, 8);
    expect_in_cell(a, "fuente", 600 - 80);
}

struct MultiplierCase {
    double puntos;
    double lvlexp;
    // The expected line, with an empty string meaning that no multiplier is shown.
    const char* shown;
};

class HudMultiplier : public ::testing::TestWithParam<MultiplierCase> {};

// Any score but 0 will do, so -4 at 4 shows "x4", while 0 at 16 shows nothing because the greeting
// stands there instead.
TEST_P(HudMultiplier, ShowsOnlyWithAScoreAndAMultiplierAboveOne) {
    const MultiplierCase& k = GetParam();
    QuietRun run;
    run.st().puntos = k.puntos;
    run.st().lvlexp = k.lvlexp;
    run.step();
    EXPECT_EQ(run.texto().shown(run.ctx()).multiplicador, k.shown);

    // The picture with this multiplier against the same score at x1: the difference is the
    // multiplier line, 50 below the planet's centre, or nothing.
    const render::Canvas with = picture(run);
    // Changed with no step in between, so the multiplier is the only thing that can differ between
    // the two pictures.
    run.st().lvlexp = 1;
    const Area a = changed(with, picture(run));
    if (std::string(k.shown).empty()) {
        EXPECT_TRUE(a.empty());
    } else {
        const run::World& w = *run.eng().first<run::World>();
        expect_in_cell(a, "fuente_3", w.y + 50);
        EXPECT_NEAR(a.mid_x(), w.x, 2 * scale_of("fuente_3"));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HudMultiplier,
                         ::testing::Values(MultiplierCase{0, 2, ""}, MultiplierCase{0, 16, ""},
                                           MultiplierCase{5, 1, ""}, MultiplierCase{5, 2, "x2"},
                                           MultiplierCase{-4, 4, "x4"},
                                           MultiplierCase{1000, 8, "x8"}));

// --- Counters and labels --------------------------------------------------------------------

struct OmniCase {
    double pomni;
    const char* shown;
};

class HudOmniCount : public ::testing::TestWithParam<OmniCase> {};

// Balances are cut, not rounded, and the two limits differ: thousands begin at 9999, which already
// reads "9K", but millions begin only above 1000000, which still reads "1000K". 2999999 reads
// "2M".
TEST_P(HudOmniCount, ShortensLargeBalances) {
    QuietRun run;
    run.st().pomni = GetParam().pomni;
    run.step();
    EXPECT_EQ(run.eng().first<run::DibujarPixeles2>()->shown(run.ctx()).linea, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, HudOmniCount,
                         ::testing::Values(OmniCase{0, "0"}, OmniCase{-3, "-3"},
                                           OmniCase{9998, "9998"}, OmniCase{9999, "9K"},
                                           OmniCase{10000, "10K"}, OmniCase{123456, "123K"},
                                           OmniCase{999999, "999K"}, OmniCase{1000000, "1000K"},
                                           OmniCase{1000001, "1M"}, OmniCase{2999999, "2M"},
                                           OmniCase{25000000, "25M"}));

struct OmniPlaceCase {
    const char* scene;
    const char* fuente;
    // How far the top of the line hangs below the entity's own y.
    double debajo;
};

class HudOmniPlace : public ::testing::TestWithParam<OmniPlaceCase> {};

TEST_P(HudOmniPlace, UsesTheScenesFontAndOffset) {
    const OmniPlaceCase& k = GetParam();
    QuietRun run(3, k.scene);
    // Clears any count the scene brings and puts one at a known point, so the same check works in
    // all four scenes: the top is expected at 215 for an offset of 15 and at 245 for 45.
    run.eng().destroy_all("dibujar_pixeles2");
    auto& count = run.eng().create<run::DibujarPixeles2>(300, 200);
    run.st().pomni = 42;
    run.step();
    EXPECT_EQ(count.shown(run.ctx()).fuente, k.fuente);
    EXPECT_EQ(count.shown(run.ctx()).debajo, k.debajo);
    const Area a = drawn_area(run, count);
    expect_in_cell(a, k.fuente, 200 + k.debajo);
    EXPECT_NEAR(a.mid_x(), 300, 2 * scale_of(k.fuente));
}

INSTANTIATE_TEST_SUITE_P(Table, HudOmniPlace,
                         ::testing::Values(OmniPlaceCase{"r_inicio", "fuente_3", 15},
                                           OmniPlaceCase{"p_room", "fuente_3", 15},
                                           OmniPlaceCase{"omni_room", "fuente", 45},
                                           OmniPlaceCase{"shop", "fuente", 45}));

// The icon picks its sprite by scene: the exchange's own in "omni_room", the ordinary one in the
// run.
TEST(HudOmniIcon, ShimmersAndTakesTheExchangesOwnPicture) {
    QuietRun run;
    shared::Omnib& icon = *run.eng().first<shared::Omnib>();
    ASSERT_NE(icon.sprite, nullptr);
    EXPECT_EQ(icon.sprite->name, "a_esquivar_3");
    const double before = icon.frame;
    run.step(3);
    const double n = icon.sprite->frame_count;
    // Three steps at 0.3 make 0.9. The frame wraps at the frame count, so n is added before the
    // remainder: with ten frames, going from 9.5 to 0.4 gives -9.1 + 10 = 0.9.
    EXPECT_NEAR(std::fmod(icon.frame - before + n, n), 0.9, 1e-9);

    QuietRun exchange(3, "omni_room");
    auto& other = exchange.eng().create<shared::Omnib>(100, 100);
    ASSERT_NE(other.sprite, nullptr);
    EXPECT_EQ(other.sprite->name, "omnib_2");
}

TEST(HudLabels, LevelLabelAndPixelPanelFollowTheStateAndLanguage) {
    for (double idiomas : {0.0, 1.0, 2.0}) {
        QuietRun run;
        run.st().idiomas = idiomas;
        run.st().nivel = 17;
        run.st().pazul = 12;
        run.st().pamarillo = 1234;
        run.st().projo = -4;
        run.st().pnegro = 0;
        // The picture is thrown away; the call runs the drawing code with these values, including
        // a negative and a zero count.
        picture(run);
        EXPECT_EQ(run.eng().first<run::Dibujarnivel>()->linea(run.ctx()),
                  idiomas == 1 ? "Nivel: 17" : "Level: 17");
        const auto& panel = *run.eng().first<run::DibujarPixeles>();
        // The four lines come in a fixed order: pazul, pamarillo, projo, pnegro. Each starts with
        // two spaces, and negative and zero counts are written out as they are.
        EXPECT_EQ(panel.lineas(run.ctx())[0], "  12");
        EXPECT_EQ(panel.lineas(run.ctx())[1], "  1234");
        EXPECT_EQ(panel.lineas(run.ctx())[2], "  -4");
        EXPECT_EQ(panel.lineas(run.ctx())[3], "  0");
    }
}

TEST(HudLabels, LevelLabelIsRightAlignedAtItsPlace) {
    QuietRun run;
    auto& label = *run.eng().first<run::Dibujarnivel>();
    const Area a = drawn_area(run, label);
    ASSERT_FALSE(a.empty());
    // Its last glyph ends at its x; only the shadow goes one art pixel beyond.
    EXPECT_LE(a.x1, label.x + scale_of("fuente_3"));
    // The lower bound makes the alignment a real check: the ink must end within two art pixels of
    // the label's x, not merely somewhere to its left.
    EXPECT_GE(a.x1, label.x - 2 * scale_of("fuente_3"));
    expect_in_cell(a, "fuente_3", label.y);
}

// --- Floating texts: the shared life --------------------------------------------------------

const std::vector<std::string_view> kFloatingKinds{"dibujar_puntaje", "dibujar_puntaje_negativo",
                                                    "dibujar_puntajeconcuadros",
                                                    "dibujar_exp_conflores"};

TEST(HudFloatingText, FadesAndEndsWithItsPath) {
    for (std::string_view kind : kFloatingKinds) {
        QuietRun run;
        // pb and pc are set before creation because the boxed text copies them when it is made.
        // The other kinds ignore them here.
        run.st().pb = "+1";
        run.st().pc = 5;
        // The cast is valid only while every kind in the list derives from FloatingText, so a kind
        // added there must do so too.
        auto* t = static_cast<run::FloatingText*>(run.eng().create(kind, 240, 250));
        ASSERT_NE(t, nullptr) << kind;
        // The text is destroyed when it has faded, so the loop asks the handle whether it still
        // exists before it touches t again.
        const engine::Handle h = t->handle();
        EXPECT_EQ(t->alfa, 1) << kind;
        EXPECT_TRUE(t->on_path()) << kind;
        int frames = 0;
        // After 33 steps the alpha is 1 - 0.99 = 0.01 and the text still shows; the 34th would
        // take it below zero and removes it. The limit of 100 ends the loop if a text never goes
        // away.
        while (run.eng().get(h) && frames < 100) {
            const double before = t->alfa;
            run.step();
            ++frames;
            if (run.eng().get(h)) {
                EXPECT_NEAR(t->alfa, before - 0.03, 1e-9) << kind;
                EXPECT_GT(t->alfa, 0) << kind << " still shown at frame " << frames;
            }
        }
        // Gone the frame its alpha reaches 0: 34 frames at 0.03.
        EXPECT_EQ(frames, 34) << kind;
    }
}

TEST(HudFloatingText, RisesAlongItsPathFromWhereItWasPut) {
    QuietRun run;
    // The loss text starts exactly where it is put, with no random shift, so its end can be worked
    // out from the path alone.
    auto& t = run.eng().create<run::DibujarPuntajeNegativo>(200, 260);
    double top = t.y;
    // 33 steps are the most this text lives through; one more would destroy it and leave t
    // dangling. Since y grows downwards, the smallest y is the highest point reached.
    for (int i = 0; i < 33; ++i) {
        run.step();
        top = std::min(top, t.y);
    }
    const assets::Path& path = *assets::path("camino_texto");
    // Path points are offsets from the text's starting place, so the end is added to 200 and 260.
    // The tolerance of 6 allows for the last frame standing slightly short of it.
    const assets::PathPoint end = path.points[path.point_count - 1];
    EXPECT_NEAR(t.x, 200 + end.x, 6);
    EXPECT_NEAR(t.y, 260 + end.y, 6);
    EXPECT_LT(top, 260 - 30);  // it really rises
}

TEST(HudFloatingText, GainsScatterByIndependentStepsOfFive) {
    QuietRun run;
    std::set<double> xs, ys;
    int same_axes = 0, same_as_previous = 0;
    // Values no shift can take, so the first text never counts as a repeat.
    double px = 1e9, py = 1e9;
    // Steps of five from -50 to 50 give 21 values on each axis, so 420 texts bring about 20 of
    // each, enough to expect every value at least once.
    constexpr int kTexts = 420;
    for (int i = 0; i < kTexts; ++i) {
        // Gain texts and boxed texts draw their shifts the same way.
        engine::Entity* t = i % 2 ? run.eng().create("dibujar_puntajeconcuadros", 240, 300)
                                  : run.eng().create("dibujar_puntaje", 240, 300);
        // No frame runs inside the loop, so the distance from the creation point is the shift
        // alone, before the path moves the text.
        const double dx = t->x - 240, dy = t->y - 300;
        ASSERT_GE(dx, -50);
        ASSERT_LE(dx, 50);
        ASSERT_GE(dy, -50);
        ASSERT_LE(dy, 50);
        ASSERT_EQ(std::fmod(dx, 5), 0) << dx;
        ASSERT_EQ(std::fmod(dy, 5), 0) << dy;
        xs.insert(dx);
        ys.insert(dy);
        same_axes += dx == dy;
        same_as_previous += dx == px && dy == py;
        px = dx;
        py = dy;
    }
    EXPECT_EQ(xs.size(), 21u);
    EXPECT_EQ(ys.size(), 21u);
    // Independent draws: x equals y about one time in 21, a repeat of both one in 441.
    EXPECT_LT(same_axes, kTexts / 8);
    // About one exact repeat is expected in 420 draws and about 20 equal pairs of axes; the limits
    // of 5 and 52 leave room for chance but still catch shifts that are tied together.
    EXPECT_LT(same_as_previous, 5);
}

TEST(HudFloatingText, ShiftsNeverTouchTheRulesGenerator) {
    QuietRun run;
    // A copy of the generator's state before the texts are made. If creating one of them drew from
    // the game's generator, the next numbers of the two would no longer agree.
    engine::Rng copy = run.game->ctx().rng;
    for (std::string_view kind : kFloatingKinds) run.eng().create(kind, 240, 300);
    EXPECT_EQ(copy.next(), run.game->ctx().rng.next());
}

TEST(HudFloatingText, FixedShiftsOfTheLossAndFlowerTexts) {
    QuietRun run;
    // Repeated so that a random shift, which could match the expected place once by luck, would
    // show up.
    for (int i = 0; i < 20; ++i) {
        auto& loss = run.eng().create<run::DibujarPuntajeNegativo>(240, 300);
        EXPECT_EQ(loss.x, 240);
        EXPECT_EQ(loss.y, 300);
        auto& flower = run.eng().create<run::DibujarExpConflores>(240, 300);
        EXPECT_EQ(flower.x, 340);
        EXPECT_EQ(flower.y, 300);
    }
    // In this scene the boxed text does not scatter: it keeps its x and appears at 300 when
    // created at 500.
    QuietRun shop(3, "select_personaje");
    for (int i = 0; i < 20; ++i) {
        auto& bought = shop.eng().create<run::DibujarPuntajeconcuadros>(240, 500);
        EXPECT_EQ(bought.x, 240);
        EXPECT_EQ(bought.y, 300);
    }
}

// --- Floating texts: what each shows --------------------------------------------------------

TEST(HudFloatingText, GainAndLossCopyTheirAmountAndShowItInTheirColour) {
    QuietRun run;
    run.st().po = 4;
    auto& gain = run.eng().create<run::DibujarPuntaje>(240, 200);
    auto& loss = run.eng().create<run::DibujarPuntajeNegativo>(240, 600);
    // Both texts must hold their own copy of po, because they outlive the moment that set it.
    run.st().po = 9;  // a later gain does not change the texts already rising
    EXPECT_EQ(gain.po, 4);
    EXPECT_EQ(loss.po, 4);

    // Fresh texts are fully opaque, so their ink is pure white or pure red.
    const render::Color white{255, 255, 255, 255}, red{255, 0, 0, 255};
    // Taken before any step, while both alphas are still 1; after one frame of fading the ink
    // would blend with the background and match neither colour exactly. The two texts stand far
    // apart, so neither box takes in the other's ink.
    const render::Canvas pic = picture(run);
    EXPECT_EQ(gain.linea(run.ctx()), "+4");
    EXPECT_EQ(loss.linea(run.ctx()), "-4");
    const Area g = drawn_area(run, gain);
    const Area l = drawn_area(run, loss);
    ASSERT_FALSE(g.empty());
    ASSERT_FALSE(l.empty());
    EXPECT_GT(pixels_of(pic, g, white), 0);
    EXPECT_EQ(pixels_of(pic, g, red), 0);
    EXPECT_GT(pixels_of(pic, l, red), 0);
    EXPECT_EQ(pixels_of(pic, l, white), 0);
    // Both centred on their point, hanging from it.
    expect_in_cell(l, "fuente2", 600);
    EXPECT_NEAR(l.mid_x(), 240, 2 * scale_of("fuente2"));
    // Measured from the text's own x and y because a gain text is scattered at creation, unlike
    // the loss text above.
    expect_in_cell(g, "fuente2", gain.y);
    EXPECT_NEAR(g.mid_x(), gain.x, 2 * scale_of("fuente2"));
}

TEST(HudFloatingText, GainAndLossVanishWithTheAnimal) {
    QuietRun run;
    run.st().po = 3;
    auto& gain = run.eng().create<run::DibujarPuntaje>(240, 200);
    auto& loss = run.eng().create<run::DibujarPuntajeNegativo>(300, 250);
    run.st().pb = "+2";
    run.st().pc = 5;
    auto& boxed = run.eng().create<run::DibujarPuntajeconcuadros>(240, 600);
    auto& flower = run.eng().create<run::DibujarExpConflores>(100, 650);
    run.step();
    // First shows that all four are visible while the animal lives, so the empty areas below can
    // only come from its removal.
    for (engine::Entity* e : std::vector<engine::Entity*>{&gain, &loss, &boxed, &flower})
        EXPECT_FALSE(drawn_area(run, *e).empty()) << e->kind();

    run.eng().destroy_all("personaje");
    run.step();
    EXPECT_TRUE(drawn_area(run, gain).empty());
    EXPECT_TRUE(drawn_area(run, loss).empty());
    EXPECT_EQ(gain.linea(run.ctx()), "");
    EXPECT_EQ(loss.linea(run.ctx()), "");
    // The boxed and flower texts are not about the animal and stay.
    EXPECT_FALSE(drawn_area(run, boxed).empty());
    EXPECT_FALSE(drawn_area(run, flower).empty());
}

TEST(HudFloatingText, TheTutorialsAnimalAlwaysGainsOne) {
    QuietRun run;
    run.eng().destroy_all("personaje");
    run.eng().create<TutorialAnimal>(240, 300);
    // The amount is ignored with the scripted animal: 7 still reads "+1".
    run.st().po = 7;
    auto& gain = run.eng().create<run::DibujarPuntaje>(240, 200);
    run.step();
    EXPECT_EQ(gain.linea(run.ctx()), "+1");
    EXPECT_FALSE(drawn_area(run, gain).empty());
}

TEST(HudFloatingText, BoxedTextCopiesItsTextAndIconAtCreation) {
    QuietRun run;
    shared::Omnib& icon = *run.eng().first<shared::Omnib>();
    // An odd starting frame, so that the copy cannot match by being a default value.
    icon.frame = 4.2;
    run.st().pb = "+3";
    run.st().pc = 5;
    auto& boxed = run.eng().create<run::DibujarPuntajeconcuadros>(240, 200);
    EXPECT_DOUBLE_EQ(boxed.icono_frame, 4.2);  // in step with the HUD icon
    run.st().pb = "-50";
    run.st().pc = 2;
    run.step();
    EXPECT_EQ(boxed.pb, "+3");
    EXPECT_EQ(boxed.pc, 5);
    EXPECT_EQ(boxed.linea(run.ctx()), "+3");
    // One step adds 0.3, the same pace as the HUD icon, so the two stay together after the copy.
    EXPECT_NEAR(boxed.icono_frame, 4.5, 1e-9);

    // In the tutorial scene the run's values are not copied: the text is fixed at "1", without a
    // plus sign, and pc at 5.
    QuietRun tutorial(3, "r_tutorial");
    tutorial.st().pb = "+9";
    tutorial.st().pc = 2;
    auto& t = tutorial.eng().create<run::DibujarPuntajeconcuadros>(240, 200);
    EXPECT_EQ(t.pb, "1");
    EXPECT_EQ(t.pc, 5);
}

struct IconCase {
    double pc;
    // Kind 1 stands 5 to the right, kinds 2 to 4 stand 25 to the right, and kind 5 is also 38
    // lower.
    double dx, dy;  // where the icon's middle stands from the text's point
};

class HudBoxedIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(HudBoxedIcon, DrawsItsIconAtItsPlace) {
    QuietRun run;
    run.st().pb = "";  // a cashed-in pixel: the icon alone
    run.st().pc = GetParam().pc;
    auto& boxed = run.eng().create<run::DibujarPuntajeconcuadros>(200, 600);
    // The path is ended first so that it no longer sets the position; then x and y are put back,
    // which also undoes the random shift from creation.
    boxed.end_path();
    boxed.x = 200;
    boxed.y = 600;
    const Area a = drawn_area(run, boxed);
    ASSERT_FALSE(a.empty());
    EXPECT_NEAR(a.mid_x(), 200 + GetParam().dx, 3);
    EXPECT_NEAR(a.mid_y(), 600 + GetParam().dy, 3);
}

INSTANTIATE_TEST_SUITE_P(Table, HudBoxedIcon,
                         ::testing::Values(IconCase{1, 5, 0}, IconCase{2, 25, 0}, IconCase{3, 25, 0},
                                           IconCase{4, 25, 0}, IconCase{5, 25, 38}));

TEST(HudFloatingText, BoxedTextStandsRightAlignedOnTheIconsLine) {
    QuietRun run;
    run.st().pb = "+2";
    run.st().pc = 5;
    auto& boxed = run.eng().create<run::DibujarPuntajeconcuadros>(200, 600);
    boxed.end_path();
    boxed.x = 200;
    boxed.y = 600;
    // Measured before the second text exists, so it holds the words and the icon of this one
    // alone.
    const Area whole = drawn_area(run, boxed);
    // The first text keeps its "+2", since it copied pb at creation; only the one made next has no
    // words.
    run.st().pb = "";
    auto& bare = run.eng().create<run::DibujarPuntajeconcuadros>(200, 600);
    bare.end_path();
    bare.x = 200;
    bare.y = 600;
    // Both icons lie on the same pixels. Were this one still visible, hiding the other would
    // uncover an identical icon and the measured area would be wrong.
    boxed.visible = false;
    const Area icon = drawn_area(run, bare);
    ASSERT_FALSE(icon.empty());
    // The text extends the picture to the left of the icon, ending at the text's x; its top
    // is the text's own point, above the icon (which hangs 38 lower).
    EXPECT_LT(whole.x0, icon.x0 - 10);
    EXPECT_GE(icon.x0, 200 - 1);
    EXPECT_LT(whole.y0, icon.y0 - 10);
    EXPECT_GE(whole.y0, 600 - scale_of("fuente2"));
    EXPECT_LE(whole.y0, 600 + 4 * scale_of("fuente2"));
}

TEST(HudFloatingText, FlowerTextShowsTheMultiplierBesideADaisy) {
    QuietRun run;
    run.st().lvlexp = 8;
    auto& f = run.eng().create<run::DibujarExpConflores>(200, 600);
    // Ended before the step, so the text stays where creation put it. That is 100 to the right of
    // the given x, which is why the checks use f.x and not 200.
    f.end_path();
    run.step();
    EXPECT_EQ(f.linea(run.ctx()), "EXP x8");
    const Area a = drawn_area(run, f);
    ASSERT_FALSE(a.empty());
    // The daisy (frame 0, upright) around (x + 10, y + 38) is the right end; the text ends
    // 20 left of the point, its top at the point's height.
    const assets::Sprite* daisy = assets::sprite("margarita");
    ASSERT_NE(daisy, nullptr);
    EXPECT_GT(a.x1, f.x);
    // The sprite's width minus its origin, times its scale, is how far it reaches to the right of
    // its centre point; the + 1 turns the inclusive last column into an edge.
    EXPECT_LE(a.x1 + 1, f.x + 10 + (daisy->width - daisy->origin_x) * daisy->scale);
    // The words end 20 left of the point, so this asks them to be more than 40 pixels wide.
    EXPECT_LT(a.x0, f.x - 20 - 40);
    EXPECT_GE(a.y0, f.y - scale_of("fuente2"));
    EXPECT_LE(a.y0, f.y + 4 * scale_of("fuente2"));
}

// --- The tap icon ---------------------------------------------------------------------------

TEST(HudTouch, MovesUpOnTheMenuWithoutTheGamesService) {
    struct Case {
        const char* scene;
        bool service;
        double y;
    };
    for (const Case k : {Case{"Men_", false, 340}, Case{"Men_", true, 500},
                         Case{"r_inicio", false, 500}}) {
        GameRun run(k.scene, 5);
        // Set before the icon is created, because its place is checked right after creation with
        // no step between.
        run.games.set_available(k.service);
        auto& t = run.eng().create<shared::Touch>(240, 500);
        // Both conditions are needed for the move from 500 to 340: the menu with the service, or
        // another scene without it, leaves y as given.
        EXPECT_EQ(t.y, k.y) << k.scene << " " << k.service;
        EXPECT_EQ(t.x, 240);
        EXPECT_EQ(t.frame_speed, 0.2);
    }
}

}  // namespace
}  // namespace orb
