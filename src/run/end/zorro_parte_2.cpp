#include "run/end/zorro_parte_2.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "animals/catalogue.hpp"
#include "context/ctx.hpp"
#include "run/blocks/a_esquivar_4.hpp"
#include "run/end/booking.hpp"
#include "run/end/layout.hpp"
#include "run/end/sumaromni.hpp"
#include "run/hud/hud_text.hpp"
#include "run/texts.hpp"
#include "run/world.hpp"
#include "run/physics.hpp"

namespace orb::run {

namespace {

// One cash-in batch: the counter it takes from, how many pixels make an omniblock, the
// colour of the flying pixel, and where it leaves from (its counter's icon in the panel).
struct Batch {
    double state::GameState::*count;
    double size;
    int colour;
    double y;
};

// In the order a beat takes them.
constexpr std::array<Batch, 4> kBatches{{
    {&state::GameState::pnegro, 4, 3, 200},
    {&state::GameState::projo, 8, 2, 150},
    {&state::GameState::pazul, 8, 0, 50},
    {&state::GameState::pamarillo, 8, 1, 100},
}};
constexpr double kBatchX = 50;

// The game-over notices: a new best over the best-score line, the unlocked animals between
// the planet and the game-over buttons, clear of the power buttons, which stay at the right
// edge. Up to a row of animals stand with their art over their names; more are named in rows,
// three at a time, and rows beyond those take turns: every name is read in full, whatever a
// run unlocked.
constexpr render::Color kGold = render::Color::hex(0xFFE070);
constexpr double kNewBestY = 222;
constexpr double kUnlockedLabelY = 532;
constexpr double kArtY = 582;           // the art's middle
constexpr double kNameUnderArtY = 606;  // a name's top, under its art
constexpr double kNamesTop = 560;       // the first row of names alone
constexpr double kNameRow = 24;
constexpr std::size_t kRowsOfNames = 3;
constexpr double kCellGap = 12;
constexpr double kArtWidth = 48;
constexpr std::size_t kMostInARow = 4;
constexpr double kViewMargin = 8;     // from the view's left edge
constexpr double kButtonsMargin = 6;  // from the power buttons' left edge
constexpr int kTurnFrames = 150;      // how long each turn of rows is shown

constexpr std::array<std::string_view, 4> kPowerButtons{"poder_1", "poder_2", "poder_3", "poder_4"};

// What the run shows that has no place on the game-over screen.
constexpr std::array<std::string_view, 9> kRunControls{
    "omnib",      "dibujar_pixeles2", "dibujar_pixeles", "dibujarnivel", "dibujar_textopoder",
    "icopoderes", "fondo_textocolor", "sonido",          "barra_carga"};

// Whether omniblocks are still on their way: a pixel in flight, or a full batch that the
// next beat will send. The controls wait for them, so the omniblock icon is never taken away
// under a pixel flying to it and no cashed pixel is lost.
bool cash_in_under_way(Ctx& c) {
    if (c.eng().exists("sumaromni")) return true;
    return std::any_of(kBatches.begin(), kBatches.end(),
                       [&](const Batch& b) { return c.st.*b.count >= b.size; });
}

// Everything the cash-in has still to give, given at once: every pixel in flight arrives and
// every full batch is one omniblock, as they would have by the time the controls came up.
void finish_cash_in(Ctx& c) {
    state::GameState& s = c.st;
    bool arrived = false;
    for (engine::Entity* p : c.eng().all(Sumaromni::kKind)) {
        c.eng().destroy(*p);
        s.pomni += 1;
        arrived = true;
    }
    for (const Batch& b : kBatches) {
        if (s.*b.count < b.size) continue;
        const double batches = std::floor(s.*b.count / b.size);
        s.*b.count -= batches * b.size;
        s.pomni += batches;
        arrived = true;
    }
    if (arrived) {  // as the last arrival leaves them
        s.pb = "";
        s.pc = 5;
    }
}

// The strip the unlocked animals are told in, across the view: from its left margin to the
// power buttons (or the right margin when there are none).
struct Strip {
    double left, right;
};

Strip notice_strip(const Ctx& c) {
    const double view_left = c.eng().view_x;
    Strip s{view_left + kViewMargin, view_left + engine::Engine::kViewWidth - kViewMargin};
    for (std::string_view b : kPowerButtons)
        for (const engine::Entity* e : c.eng().all(b))
            if (const auto box = e->bbox()) s.right = std::min(s.right, box->left - kButtonsMargin);
    return s;
}

}  // namespace

int ZorroParte2::beat_length(double puntos) {
    const double n = puntos < 2000 ? puntos * 0.002 : 4;
    // Nearest whole frame; never below one frame, and never longer than the wait for the
    // controls (a very negative score would otherwise stretch it without end).
    const double frames = std::round(5 - n);
    return static_cast<int>(std::clamp(frames, 1.0, static_cast<double>(kControlsDelay)));
}

void ZorroParte2::on_create(Ctx& c) {
    state::GameState& s = c.st;
    frame = 0;
    frame_speed = 0;
    endgame = false;
    timer[kBeatTimer] = kFirstBeat;

    c.play("explosion");
    sprite = animals::art(animals::clamp_number(s.personaje), animals::Role::MainRemains);
    c.eng().destroy_all("volver");
    if (World* w = c.eng().first<World>()) w->angle = 0;
    throw_up(c, kBodyMaxSideways);

    const RunResult result = book_result(c, RunEnd::Death);
    nuevo_record = result.new_best;
    desbloqueados = result.unlocked;

    for (std::string_view b : kPowerButtons)
        for (engine::Entity* e : c.eng().all(b)) e->frame = 2;

    // The drops fall on past the planet, up or down; the other blocks keep their ways.
    for (AEsquivar4* d : c.eng().all<AEsquivar4>()) {
        d->end_path();
        d->vspeed = c.rng.whole(0, 1) == 0 ? kDropSendOffSpeed : -kDropSendOffSpeed;
    }
}

void ZorroParte2::on_step(Ctx&) {
    if (!endgame) {
        timer[kControlsTimer] = kControlsDelay;
        endgame = true;
    }
    if (controles) ++shown_for;
}

void ZorroParte2::on_timer(Ctx& c, int n) {
    if (n == kBeatTimer) {
        cash_in_beat(c);
    } else if (n == kControlsTimer && !controles) {
        if (cash_in_under_way(c))
            timer[kControlsTimer] = 1;  // look again next frame; an arrival sets the full wait
        else
            show_controls(c);
    }
}

void ZorroParte2::on_scene_end(Ctx& c) {
    // Left before the controls came up (the back key, say): the file and the state end as
    // waiting would have left them, so nothing cashed or collected is lost by not waiting,
    // and the score still reaches its leaderboard.
    if (controles) return;
    finish_cash_in(c);
    book_stock(c);
}

void ZorroParte2::cash_in_beat(Ctx& c) {
    state::GameState& s = c.st;
    const bool any = std::any_of(kBatches.begin(), kBatches.end(),
                                 [&](const Batch& b) { return s.*b.count > 0; });
    if (!any) return;  // the cash-in is over
    timer[kBeatTimer] = beat_length(s.puntos);
    for (const Batch& b : kBatches) {
        if (s.*b.count < b.size) continue;
        s.*b.count -= b.size;
        s.pc = b.colour;
        c.eng().create("sumaromni", kBatchX, b.y);
    }
}

void ZorroParte2::show_controls(Ctx& c) {
    controles = true;
    engine::Engine& eng = c.eng();
    const double left = eng.view_x;
    const double middle = eng.view_x + engine::Engine::kViewWidth / 2;

    eng.create("goto_menu", left, kMenuButtonY);
    eng.create("selectpersonaje", left, kAnimalsButtonY);
    eng.create("touch", 225, 120);
    eng.create("dibujartextointer", middle, 40);
    eng.create("dibujar_puntaje_max", middle, 270);
    eng.create("texto_muerte", left + 40, kMenuButtonY);
    // Sharing belongs to the moment the score is known, beside it.
    eng.create("sharet", left + kShareButtonX, kShareButtonY);

    book_stock(c);

    for (std::string_view k : kRunControls) eng.destroy_all(k);
}

void ZorroParte2::on_draw(const Ctx& c, engine::Painter& p) const {
    p.self(*this);
    if (!controles) return;
    // What the run achieved, said where the player looks once the controls are up: a new best
    // over the best-score line, and each animal unlocked under the planet.
    const double middle = c.eng().view_x + engine::Engine::kViewWidth / 2;
    if (nuevo_record)
        p.text("fuente2", middle, kNewBestY, state::pick(c.st, texts::kNewBest), render::Align::Center, kGold);
    if (desbloqueados.empty()) return;
    const std::string_view label =
        state::pick(c.st, desbloqueados.size() == 1 ? texts::kNewAnimal : texts::kNewAnimals);
    p.text("fuente2", middle, kUnlockedLabelY, label, render::Align::Center, kGold);

    // Every cell is as wide as the longest name told (and never narrower than the art), so
    // the names line up in columns and none runs into the next.
    const Strip strip = notice_strip(c);
    double widest = kArtWidth;
    for (int n : desbloqueados)
        widest = std::max(widest, static_cast<double>(render::Canvas::measure_text("fuente_3", animals::animal(n).name).width));
    const double cell = widest + kCellGap;
    const auto fit = static_cast<std::size_t>(std::max(1.0, std::floor((strip.right - strip.left + kCellGap) / cell)));
    const std::size_t in_a_row = std::min(kMostInARow, fit);
    const bool with_art = desbloqueados.size() <= in_a_row;
    const std::size_t per_turn = with_art ? in_a_row : in_a_row * kRowsOfNames;
    const std::size_t turns = (desbloqueados.size() + per_turn - 1) / per_turn;
    const std::size_t turn = static_cast<std::size_t>(shown_for / kTurnFrames) % turns;
    const std::size_t first = turn * per_turn;
    const std::size_t last = std::min(desbloqueados.size(), first + per_turn);

    for (std::size_t row_start = first; row_start < last; row_start += in_a_row) {
        const std::size_t row_end = std::min(last, row_start + in_a_row);
        const double width = static_cast<double>(row_end - row_start) * cell - kCellGap;
        // Centred under the planet where that clears the power buttons, else just clear of them.
        const double row_left =
            std::clamp(middle - width / 2, strip.left, std::max(strip.left, strip.right - width));
        const double name_y = with_art ? kNameUnderArtY
                                       : kNamesTop + static_cast<double>((row_start - first) / in_a_row) * kNameRow;
        for (std::size_t i = row_start; i < row_end; ++i) {
            const double cx = row_left + static_cast<double>(i - row_start) * cell + widest / 2;
            const int n = desbloqueados[i];
            if (with_art) p.sprite(animals::art(n, animals::Role::Walk), 0, cx, kArtY);
            p.text("fuente_3", cx, name_y, animals::animal(n).name, render::Align::Center, kTextWhite);
        }
    }
    if (turns > 1) {
        // Which turn is shown, after the label: the rows go on by themselves.
        const double after_label = middle + render::Canvas::measure_text("fuente2", label).width / 2.0 + kCellGap;
        p.text("fuente_3", after_label, kUnlockedLabelY, std::to_string(turn + 1) + "/" + std::to_string(turns),
               render::Align::Left, kGold);
    }
}

void ZorroParte2::on_global_release(Ctx& c, double px, double py) {
    engine::Engine& eng = c.eng();
    if (eng.scene() != "r_inicio" || !eng.exists("goto_menu")) return;
    if (eng.at_point(px, py, "goto_menu") || eng.at_point(px, py, "selectpersonaje") ||
        eng.at_point(px, py, "sharet"))
        return;
    state::GameState& s = c.st;
    // Counted on from the file, which every start of a run writes, not from memory.
    s.partidas = c.save.open().raise(state::keys::kGamesPlayed, 1);
    c.games.submit_score("record_partidas", s.partidas);
    s.puntos = 0;
    eng.restart_scene();
}

}  // namespace orb::run
