#include "run/player/personaje.hpp"

#include <array>

#include "animals/catalogue.hpp"
#include "context/ctx.hpp"
#include "powers/blink.hpp"
#include "run/blocks/a_esquivar.hpp"
#include "run/blocks/a_esquivar_2.hpp"
#include "run/blocks/a_esquivar_8.hpp"
#include "run/end/booking.hpp"
#include "run/hud/efecto.hpp"
#include "run/outline.hpp"
#include "run/physics.hpp"
#include "run/rules.hpp"
#include "run/world.hpp"

namespace orb::run {

namespace {

constexpr double kRingBelowCentre = 24;  // the colour ring grows from the animal's feet

constexpr std::array<std::string_view, 13> kTouches{
    "bloque",       "bloque_movible", "a_esquivar",   "a_esquivar_2", "a_esquivar_3",
    "a_esquivar_4", "a_esquivar_5",   "a_esquivar_6", "a_esquivar_7", "a_esquivar_8",
    "a_glitch",     "margarita",      "margarita_2"};

// A press on one of these never makes the animal jump.
constexpr std::array<std::string_view, 9> kNoJumpButtons{
    "sonido", "poder_1", "poder_2", "poder_3", "poder_4", "conf", "goto_shop", "achievements", "leaderboards"};

// In the main menu a press on one of these leaves the menu in place.
constexpr std::array<std::string_view, 6> kMenuButtons{"leaderboards", "achievements", "salir",
                                                       "conf",         "goto_shop",    "login"};

// What the main menu takes away when a run begins.
constexpr std::array<std::string_view, 9> kMenuParts{"leaderboards", "achievements", "goto_shop",
                                                     "conf",         "login",        "salir",
                                                     "logoingame",   "touch",        "bloque_movible"};

// The LAN client's slot that sends the planet's new colour when it fires.
constexpr int kClientSendTimer = 1;

int animal_number(Ctx& c) { return animals::clamp_number(c.st.personaje); }

double walk_speed(int number) { return animals::animal(number).frame_speed; }

// The levels in use of the four powers during a run, from the player level.
void set_power_levels(state::GameState& s) {
    s.poderact1 = s.poderact2 = s.poderact3 = s.poderact4 = 1;
    if (s.nivel >= 10) s.poderact2 = s.poderact3 = s.poderact4 = 2;
    if (s.nivel >= 20) {
        s.poderact1 = 2;
        s.poderact2 = s.poderact3 = s.poderact4 = 3;
    }
    if (s.nivel >= 30) s.poderact2 = s.poderact3 = s.poderact4 = 4;
    if (s.nivel >= 40) {
        s.poderact1 = 3;
        s.poderact2 = s.poderact3 = s.poderact4 = 5;
    }
}

}  // namespace

void Personaje::on_create(Ctx& c) {
    state::GameState& s = c.st;
    damaged = false;
    s.poder = 0;
    p1 = false;
    s.pb = "0";
    s.pc = 0;
    s.pazul = s.pamarillo = s.projo = s.pnegro = 0;
    py = 0;
    tpy = 0;
    audio_golpe = 0;
    sprite = animals::art(1, animals::Role::Walk);

    const long long alien_draw = c.rng.whole(0, 1000);
    s.lvlexp = 1;
    if (c.eng().scene() == "r_inicio" && alien_draw == 1) c.eng().create("alien_random_1", -10, 620);

    mover = false;
    caidar = false;

    for (const char* b : {"poder_1", "poder_2", "poder_3", "poder_4"})
        for (engine::Entity* e : c.eng().all(b)) e->frame = 2;

    {
        auto f = c.save.open();
        // A selection outside the catalogue (a damaged save) plays the fox.
        s.personaje = animals::clamp_number(f.read(state::keys::kSelectedAnimal));
        s.maxpuntos = f.read(state::keys::kBestScore);
        s.pazul = f.read(state::keys::kBluePixels);
        s.pamarillo = f.read(state::keys::kYellowPixels);
        s.projo = f.read(state::keys::kRedPixels);
        s.pnegro = f.read(state::keys::kBlackPixels);
        s.pomni = f.read(state::keys::kOmniblocks);
        s.totalpuntos = f.read(state::keys::kTotalScore);
    }

    show_walk(c);
    c.games.unlock_achievement("logro_animal_1");
    frame_speed = walk_speed(animal_number(c));
    gravity = kAnimalGravity;
    doblesalto = 1;
    s.puntos = 0;
    s.po = 0;
    guard = false;
    set_power_levels(s);
}

void Personaje::show_walk(Ctx& c) { sprite = animals::art(animal_number(c), animals::Role::Walk); }

bool Personaje::press_on_any(Ctx& c, double px, double py_, std::span<const std::string_view> kinds) const {
    const auto shape = bbox_at(px, py_);
    if (!shape) return false;
    for (std::string_view k : kinds)
        if (c.eng().overlapping(*shape, k, this)) return true;
    return false;
}

void Personaje::on_global_press(Ctx& c, double px, double press_y) {
    // The finger is compared in view coordinates: the shake moves the view under a finger
    // that stays still, and a still tap must never read as a swipe down.
    py = press_y - c.eng().view_y;
    timer[kSwipeCheckTimer] = 1;
    tpy = 0;

    if (doblesalto < kJumpsPerFlight && !press_on_any(c, px, press_y, kNoJumpButtons)) {
        c.play("salto");
        ++doblesalto;
        vspeed = kJumpSpeed;
        const int n = animal_number(c);
        if (!animals::walks_in_the_air(n)) {
            sprite = animals::art(n, animals::Role::Rising);
            frame_speed = 0;
        }
    }

    if (c.eng().scene() == "Men_" && !press_on_any(c, px, press_y, kMenuButtons)) {
        for (std::string_view k : kMenuParts) c.eng().destroy_all(k);
    }
}

void Personaje::start_fast_drop() {
    vspeed = 0;
    gravity = kFastDropGravity;
    caidar = true;
}

bool Personaje::lower_than_press(double y_in_view) const { return y_in_view - py > engine::kTapSlop; }

void Personaje::on_global_release(Ctx& c, double, double release_y) {
    if (lower_than_press(release_y - c.eng().view_y) && tpy == 0) start_fast_drop();
}

void Personaje::on_timer(Ctx& c, int n) {
    switch (n) {
        case kSwipeCheckTimer:  // a finger already lower is a swipe down
            if (lower_than_press(c.eng().pointer_y() - c.eng().view_y)) {
                tpy = 1;
                start_fast_drop();
            }
            break;
        case kShakeTimer:  // the shake is over
            mover = false;
            caidar = false;
            c.eng().view_y = 0;
            c.view_shake = 0;
            break;
        case kRecolourTimer:  // after a landing from the air: the planet takes a new colour
            if (World* w = c.eng().first<World>()) {
                w->set_colour(new_planet_colour(c, w->colour()));
                // The core event of the game, seen and felt: a ring in the new colour at the feet.
                if (c.eng().scene() != "Men_") {
                    Efecto::ring(c, x, y + kRingBelowCentre, w->colour());
                    c.vibrate(Efecto::kColourPulse);
                }
            }
            if (engine::Entity* client = c.eng().first("cliente")) client->timer[kClientSendTimer] = 1;
            break;
        case kBlinkTimer:
            alpha = alpha == 1 ? 0.5 : 1;
            --cont;
            if (cont >= 1) {
                damaged = true;
                timer[kBlinkTimer] = kBlinkStepFrames;
            } else {
                // The blink is over: the hit sound is armed again, and power 1 goes on with one
                // charge fewer or the power in use ends.
                audio_golpe = 0;
                powers::blink_over(c, *this);
                damaged = false;
            }
            break;
        default: break;
    }
}

void Personaje::on_step(Ctx& c) {
    engine::Engine& eng = c.eng();
    eng.view_x = x - engine::Engine::kViewWidth / 2;
    eng.view_y = 0;
    if (vspeed > 0 && doblesalto > 0) {
        const int n = animal_number(c);
        if (!animals::walks_in_the_air(n)) {
            sprite = animals::art(n, animals::Role::Falling);
            frame_speed = 0;
        }
    }
    c.view_shake = 0;
    if (mover) eng.view_y = c.view_shake = c.fx.real(-kShakeReach, kShakeReach);
}

std::span<const std::string_view> Personaje::collides_with() const { return kTouches; }

void Personaje::on_collision(Ctx& c, engine::Entity& other) {
    if (other.is("bloque") || other.is("bloque_movible")) {
        if (vspeed > 0) land(c);
        return;
    }
    touch(c, *this, other);
}

void Personaje::land(Ctx& c) {
    if (c.st.poder == 4) {
        const int pc = planet_colour(c);
        for (AEsquivar* b : c.eng().all<AEsquivar>()) b->frame = pc;
        for (AEsquivar2* b : c.eng().all<AEsquivar2>()) b->frame = pc;
        for (AEsquivar8* b : c.eng().all<AEsquivar8>()) {
            b->frame = 4 * pc;
            (pc == 0 ? b->azul : pc == 1 ? b->amarillo : pc == 2 ? b->rojo : b->negro) = 2;
        }
    }
    const int n = animal_number(c);
    frame_speed = walk_speed(n);
    if (doblesalto > 0) {
        c.play("caida");
        if (c.eng().scene() != "Men_" && caidar) {
            mover = true;
            timer[kShakeTimer] = kShakeFrames;
        }
        timer[kRecolourTimer] = kRecolourDelay;
        doblesalto = 0;
        gravity = kAnimalGravity;
    }
    show_walk(c);
    vspeed = 0;
}

void Personaje::on_outside_view(Ctx& c) {
    if (c.eng().scene() != "Men_") return;
    if (!guard) {
        guard = true;
        c.st.partidas = c.save.open().raise(state::keys::kGamesPlayed, 1);
        c.games.submit_score("record_partidas", c.st.partidas);
    }
    c.eng().goto_scene("r_inicio");
}

void Personaje::on_destroy(Ctx& c) {
    // The view is the animal's: a shake cut short by the death must not leave it offset.
    if (mover) c.eng().view_y = 0;
    c.view_shake = 0;
}

// A run left while the animal stands (the back key to the shop, the back button to the menu,
// a restart, the network test keys) ends there, and nothing it gathered is lost. The pixels
// are kept as they stand, with no cash-in: spending them is what the shop is for; a counter
// that a glitch penalty took below zero is kept too, as a death would keep it, so leaving
// neither clears a debt nor costs one. The score counts as a death's would (the total, the
// best, the unlocks by score, games played and level, the leaderboards): the points were
// earned, the back key asks nothing before it leaves, and the best score and the animals
// it unlocks then never tell two stories. Only the death count stays as it was.
void Personaje::on_scene_end(Ctx& c) {
    if (c.eng().scene() != "r_inicio") return;
    book_result(c, RunEnd::Left);
    book_stock(c);
}

// The back key is the scene table's (game/scenes.cpp); the animal only opens the network
// test scenes.
void Personaje::on_key(Ctx& c, engine::Key k) {
    switch (k) {
        case engine::Key::Left: c.eng().goto_scene("Servidor"); break;
        case engine::Key::Enter: c.eng().goto_scene("Cliente"); break;
        case engine::Key::Back: break;
    }
}

void Personaje::on_draw(const Ctx& c, engine::Painter& p) const {
    const World* w = c.eng().first<World>();
    draw_outlined(p, *this, animal_outline(w ? w->colour() : -1), false);
}

}  // namespace orb::run
