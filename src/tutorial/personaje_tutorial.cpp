#include "tutorial/personaje_tutorial.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "animals/catalogue.hpp"
#include "context/ctx.hpp"
#include "platform/render/canvas.hpp"
#include "run/hud/dibujar_pixeles.hpp"
#include "run/hud/hud_text.hpp"
#include "run/hud/texto.hpp"
#include "run/outline.hpp"
#include "run/physics.hpp"
#include "run/world.hpp"
#include "tutorial/chulo.hpp"
#include "tutorial/texts.hpp"
#include "tutorial/touch_tuto.hpp"

namespace orb::tutorial {

namespace {

constexpr std::array<std::string_view, 1> kTouches{"bloque"};

// The demonstration is always the fox's.
constexpr int kFox = 1;
constexpr double kFrameSpeed = 0.5;

constexpr render::Color kBlack = render::Color::hex(0x000000);

// The caption arrows: one arrow frame every 10 frames.
constexpr double kArrowFrames = 0.1;
constexpr double kRight = 0, kUp = 90, kLeft = 180, kDown = 270;

// A floating text rises from this far above the animal.
constexpr double kTextAbove = 100;

// A timer set from a timer event is counted down once more in that same pass when its slot
// comes later, or its entity does: one frame more keeps the schedule to the frame.
constexpr int kSameFrame = 1;

}  // namespace

void start_demonstration(Ctx& c) {
    const engine::Entity* ground = c.eng().first("bloque");
    const double x = ground ? ground->x : engine::Engine::kViewWidth / 2;
    c.eng().create(PersonajeTutorial::kKind, x, kAnimalY);
    c.eng().create(TouchTuto::kKind, x, kAnimalY);
}

void PersonajeTutorial::on_create(Ctx&) {
    sprite = animals::art(kFox, animals::Role::Walk);
    frame_speed = kFrameSpeed;
    gravity = run::kAnimalGravity;
    timer[kJumpTimer] = kFirstJump;
}

void PersonajeTutorial::on_step(Ctx& c) {
    ++aux_cambio_imagen;
    if (ground == 0) {
        if (vspeed > 0) {
            sprite = animals::art(kFox, animals::Role::Falling);
            if (doblesalto == 2) gravity = run::kFastDropGravity;  // the fast fall after a double jump
        }
        if (vspeed < 0) sprite = animals::art(kFox, animals::Role::Rising);
    }
    if (mover) {
        aux2 = 1;
        c.eng().view_y = c.fx.real(-run::kShakeReach, run::kShakeReach);
    }
}

void PersonajeTutorial::jump() {
    vspeed = run::kJumpSpeed;
    ground = 0;
    if (doblesalto == 0) {
        doblesalto = 1;
        timer[kJumpTimer] = kSecondJump;
    } else {
        doblesalto = 2;
        timer[kJumpTimer] = kLandingWait;  // no landing by then: another jump in the air
    }
}

// Sends one tutorial block: a regular block in phase 2, an omniblock in phase 3. It is made
// beside the spawner's core and jumps onto its approach path at once.
void PersonajeTutorial::send(Ctx& c) {
    const engine::Entity* d = c.eng().first("destruir");
    const double dx = d ? d->x : x, dy = d ? d->y : y;
    c.eng().create("a_esquivar_tuto", dx - 30, dy - 30);
}

void PersonajeTutorial::on_timer(Ctx& c, int n) {
    switch (n) {
        case kJumpTimer:
            if (tutorial_step == 1) jump();
            break;
        case kBlockTimer:
            if (tutorial_step != 2) break;
            if (aux < kPerWave) {
                ++aux;
                send(c);
                timer[kBlockTimer] = kBetweenSends;
            } else {
                aux = 0;
                timer[kOmniTimer] = kBetweenSends + kSameFrame;
            }
            break;
        case kOmniTimer:
            tutorial_step = 3;
            send(c);
            if (aux < kPerWave - 1) {
                ++aux;
                timer[kOmniTimer] = kBetweenSends;
            } else {
                aux = 0;
                timer[kJumpTimer] = kRestart;
                if (engine::Entity* hand = c.eng().first(TouchTuto::kKind))
                    hand->timer[TouchTuto::kFadeInTimer] = kHandBack + kSameFrame;
                tutorial_step = 1;
            }
            break;
        case kShakeTimer:
            mover = false;
            c.eng().view_y = aux2;
            break;
        case kHintTimer:
            if (texto_step == 2)
                texto_step = 3;
            else if (texto_step == 3)
                texto_step = 1;
            break;
        default:
            break;
    }
}

std::span<const std::string_view> PersonajeTutorial::collides_with() const { return kTouches; }

void PersonajeTutorial::on_collision(Ctx& c, engine::Entity& other) {
    if (other.is("bloque")) land(c);
}

void PersonajeTutorial::land(Ctx& c) {
    vspeed = 0;
    anterior = run::planet_colour(c);
    if (ground != 0) return;
    ground = 1;
    sprite = animals::art(kFox, animals::Role::Walk);
    if (run::World* w = c.eng().first<run::World>()) w->set_colour(run::new_planet_colour(c, anterior));
    gravity = run::kAnimalGravity;
    if (tutorial_step == 1 && doblesalto == 2) {
        mover = true;
        timer[kShakeTimer] = kShakeFrames;
        doblesalto = 0;
        timer[kJumpTimer] = kNextJumps;
        if (++aux == 2) {
            aux = 0;
            tutorial_step = 2;
            texto_step = 2;
            timer[kBlockTimer] = kFirstBlock;
            if (engine::Entity* hand = c.eng().first(TouchTuto::kKind))
                hand->timer[TouchTuto::kFadeOutTimer] = kHandAway;
        }
    }
}

void PersonajeTutorial::collect_block(Ctx& c, int colour) {
    c.eng().create("dibujar_puntaje", x, y - kTextAbove);
    ++pointss;
    switch (colour) {
        case 0:
            ++pazul;
            break;
        case 1:
            ++pamarillo;
            break;
        case 2:
            ++projo;
            break;
        default:
            ++pnegro;
            break;
    }
    if (pointss % kPerWave != 0)
        texto_step = 2;
    else
        timer[kHintTimer] = kHint3After;
}

void PersonajeTutorial::collect_omniblock(Ctx& c) {
    c.eng().create("dibujar_puntajeconcuadros", x, y - kTextAbove);
    ++omni;
    if (omni % kPerWave != 0)
        texto_step = 3;
    else
        timer[kHintTimer] = kHint1After;
}

void PersonajeTutorial::on_destroy(Ctx& c) {
    // A shake cut short must not leave the view offset.
    if (mover) c.eng().view_y = aux2;
}

std::string_view PersonajeTutorial::hint(const Ctx& c) const {
    if (texto_step < 1 || texto_step > 3) return {};
    return state::pick(c.st, texts::kHints[static_cast<std::size_t>(texto_step - 1)]);
}

std::vector<PersonajeTutorial::Caption> PersonajeTutorial::captions(const Ctx& c) const {
    const engine::Engine& eng = c.eng();
    const state::GameState& s = c.st;
    std::vector<Caption> out;
    auto add = [&](const state::Text& t, double cx, double cy, render::Align a, std::optional<Arrow> arrow) {
        out.push_back({"fuente_4", std::string(state::pick(s, t)), cx, cy, a, arrow});
    };
    if (const engine::Entity* icon = eng.first("omnib"))
        add(texts::kOmniblocks, icon->x, icon->y - 80, render::Align::Center,
            Arrow{icon->x, icon->y - 40, kDown});
    if (const engine::Entity* sound = eng.first("sonido"))
        add(texts::kSound, sound->x, sound->y + 50, render::Align::Center,
            Arrow{sound->x, sound->y + 45, kUp});
    if (const run::World* w = eng.first<run::World>())
        add(texts::kPlanet, w->x, w->y + 180, render::Align::Center, Arrow{w->x, w->y + 175, kUp});
    // "You" rides with the fox through every jump, as its arrow does: the scene stands the
    // fox far enough right that this column keeps clear of the pixel counters' caption.
    add(texts::kYou, x - 65, y - 42, render::Align::Right, Arrow{x - 55, y - 27, kRight});
    add(texts::kRegularBlocks, 145, 80, render::Align::Left, Arrow{130, 110, kLeft});
    if (const auto ready = Chulo::label(c))
        out.push_back({Chulo::kLabelFont, std::string(ready->text), ready->x, ready->y, render::Align::Center,
                       std::nullopt});
    return out;
}

std::optional<engine::Box> PersonajeTutorial::hint_box(const Ctx& c) const {
    const std::string_view h = hint(c);
    if (h.empty()) return std::nullopt;
    const render::TextSize size = render::Canvas::measure_text("fuente_4", h);
    return engine::Box{435.0 - size.width, 545, 450, 555.0 + size.height};
}

void PersonajeTutorial::on_draw(const Ctx& c, engine::Painter& p) const {
    const engine::Engine& eng = c.eng();
    const state::GameState& s = c.st;
    const run::World* w = eng.first<run::World>();

    // 1. The fox, outlined in the planet's colour like the run's animal.
    run::draw_outlined(p, *this, run::animal_outline(w ? w->colour() : -1), false);

    // 2. The demonstration's own pixel counters, where the run keeps its own.
    run::draw_pixel_panel(p, assets::use_sprite("a_esquivar"),
                          {double(pazul), double(pamarillo), double(projo), double(pnegro)});

    // 3. The omniblocks under their icon; the score, or a greeting, on the planet.
    if (const engine::Entity* icon = eng.first("omnib"))
        p.text("fuente_3", icon->x, icon->y + 15, run::whole_number(omni), render::Align::Center,
               run::kTextWhite, 1);
    if (w) {
        if (pointss != 0) {
            const bool big = pointss > 999;
            run::draw_rimmed_text(p, big ? "fuente6" : "fuente", w->x, w->y - (big ? 40 : 80),
                                  run::whole_number(pointss));
        } else {
            run::draw_rimmed_text(p, "fuente6", w->x, w->y - 40, state::pick(s, texts::kHello));
        }
    }

    // 4. and 5. "Ready!" and the captions, each with an arrow at what it names; the hint box.
    const assets::Sprite* arrow = assets::use_sprite("flecha_tuto");
    const double arrow_frame = static_cast<double>(aux_cambio_imagen) * kArrowFrames;
    for (const Caption& k : captions(c)) {
        p.text(k.font, k.x, k.y, k.text, k.align, run::kTextWhite, 1);
        if (k.arrow) p.sprite(arrow, arrow_frame, k.arrow->x, k.arrow->y, 1, 1, k.arrow->angle, 1);
    }
    if (const auto box = hint_box(c)) {
        p.rect(box->left, box->top, box->right, box->bottom, kBlack);
        p.text("fuente_4", 440, 550, hint(c), render::Align::Right, run::kTextWhite, 1);
    }
}

}  // namespace orb::tutorial
