#include "animals/draw_animals.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "animals/catalogue.hpp"
#include "animals/condition_text.hpp"
#include "animals/texts.hpp"
#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::animals {

namespace {

constexpr double kPortraitScale = 4;     // the walk art, four times its size
constexpr double kNameTop = 150;         // the display name, centred at the top
constexpr double kConditionGap = 20;     // from the button's bottom to the condition text
constexpr double kLockedLabelDrop = 4;   // the long Spanish "Bloqueado" sits a little lower
constexpr double kIconGap = 4;           // from the price to the omniblock after it
constexpr double kBalanceRight = 452;    // the balance's right end; its icon beyond it
constexpr double kBalanceIconX = 464;
constexpr double kBalanceMiddle = 26;
constexpr double kBalanceIconScale = 0.4;
// The viewer's frame counts on without wrapping; this keeps it small and every animation's
// loop whole (a multiple of every frame count there is).
constexpr double kFrameLoop = 5040;
// The portrait follows a sideways drag up to this far, and a browsed animal starts this far
// off to its side and eases in, keeping this much of the way left every frame. Never so far
// that the portrait covers an arrow.
constexpr double kDragShown = 56;
constexpr double kSlideFrom = 56;
constexpr double kSlideKeep = 0.6;

const render::Color kWhite = render::Color::hex(0xFFFFFF);
const render::Color kSilhouette = render::Color::hex(0x000000);
// A faint rim around the silhouette, so a black animal still stands out of the night sky.
const render::Color kSilhouetteRim = render::Color::hex(0x3A5E8C);

bool for_sale(int number) { return price(number).has_value(); }

}  // namespace

int browsed(int index, int step, bool secret_unlocked) {
    const int last = secret_unlocked ? kSecretAnimal : kSecretAnimal - 1;
    if (step > 0) return index >= last ? 1 : index + 1;
    if (index <= 1 || index > last) return last;
    return index - 1;
}

void DrawAnimals::on_create(Ctx& c) {
    depth = layer::kLabels;
    state::GameState& s = c.st;
    bool secret_unlocked = false;
    {
        // The screen sells against the stored balance and counts the stored games, and a
        // screen opened with no animal chosen yet starts on the stored one.
        auto f = c.save.open();
        s.pomni = f.read(state::keys::kOmniblocks);
        s.partidas = f.read(state::keys::kGamesPlayed);
        const double current = s.personaje;
        const bool valid = std::isfinite(current) && current == std::floor(current) && current >= 1 &&
                           current <= kAnimalCount;
        index = valid ? static_cast<int>(current) : clamp_number(f.read(state::keys::kSelectedAnimal));
        if (c.animals_screen_opens_on) index = clamp_number(*c.animals_screen_opens_on);
        c.animals_screen_opens_on.reset();
        secret_unlocked = f.is_unlocked(kSecretAnimal);
    }
    // The secret animal is shown only once it is unlocked; a damaged save that selects it
    // early starts on the fox.
    if (index == kSecretAnimal && !secret_unlocked) index = kFox;
    update(c);
}

void DrawAnimals::on_step(Ctx& c) {
    update(c);
    fotograma = std::fmod(fotograma + frame_speed, kFrameLoop);
    const engine::Engine& eng = c.eng();
    const double dx = eng.pointer_x() - press_x_;
    const double dy = eng.pointer_y() - press_y_;
    if (touching_ && eng.pointer_down() && std::abs(dx) >= kSwipeSlant * std::abs(dy)) {
        desplazamiento = std::clamp(dx, -kDragShown, kDragShown);
    } else {
        desplazamiento *= kSlideKeep;
        if (std::abs(desplazamiento) < 1) desplazamiento = 0;
    }
}

void DrawAnimals::update(Ctx& c) {
    const state::GameState& s = c.st;
    desbloqueado = is_unlocked(c, index);
    const Animal& a = animal(index);
    // The portrait is drawn at `fotograma`, which counts on at this speed without wrapping
    // at the art's frame count, so the omniblock after a price can run at half of it.
    frame_speed = a.frame_speed;
    sprite = art(index, Role::Walk);
    condicion = condition_text(s, a, desbloqueado);
    etiqueta_baja = false;
    const auto cost = price(index);
    if (desbloqueado) {
        etiqueta = std::string(state::pick(s, texts::kChoose));
    } else if (cost && s.pomni >= *cost) {
        etiqueta = std::string(state::pick(s, texts::kBuy));
    } else {
        etiqueta = std::string(state::pick(s, texts::kLocked));
        etiqueta_baja = state::shows_spanish(s, texts::kLocked.rule);
    }
}

void DrawAnimals::browse(Ctx& c, int step) {
    index = browsed(index, step, is_unlocked(c, kSecretAnimal));
    update(c);
    // The next animal comes in from the right, the previous one from the left.
    desplazamiento = step > 0 ? kSlideFrom : -kSlideFrom;
}

bool DrawAnimals::is_swipe(double px, double py) const {
    if (!touching_) return false;
    const double dx = px - press_x_;
    const double dy = py - press_y_;
    return std::abs(dx) > kSwipeDistance && std::abs(dx) >= kSwipeSlant * std::abs(dy);
}

void DrawAnimals::on_global_press(Ctx&, double px, double py) {
    touching_ = true;
    press_x_ = px;
    press_y_ = py;
}

void DrawAnimals::on_global_release(Ctx& c, double px, double py) {
    // The finger moving left brings the next animal in from the right.
    if (is_swipe(px, py)) browse(c, px < press_x_ ? +1 : -1);
    touching_ = false;
}

void DrawAnimals::on_draw(const Ctx& c, engine::Painter& p) const {
    const state::GameState& s = c.st;
    const engine::Engine& eng = c.eng();
    const double frame_shown = std::floor(fotograma);
    const double px = x + desplazamiento;
    if (desbloqueado) {
        p.sprite(sprite, frame_shown, px, y, kPortraitScale, kPortraitScale);
    } else {
        const double rim = sprite ? sprite->scale : 3;
        for (const auto& [ox, oy] : {std::pair{-rim, 0.0}, {rim, 0.0}, {0.0, -rim}, {0.0, rim}})
            p.silhouette(sprite, frame_shown, px + ox, y + oy, kSilhouetteRim, kPortraitScale, kPortraitScale);
        p.silhouette(sprite, frame_shown, px, y, kSilhouette, kPortraitScale, kPortraitScale);
    }

    const double middle = eng.view_x + engine::Engine::kViewWidth / 2;
    p.text("fuente2", middle, eng.view_y + kNameTop, animal(index).name, render::Align::Center, kWhite);

    const engine::Entity* button = eng.first("boton_seleccionarpersonaje");
    if (!button) return;
    const auto box = button->bbox();
    const double bx = button->x;
    const double by = button->y;
    if (etiqueta_baja) {
        p.text("fuente_3", bx, run::text_top_for_middle("fuente_3", by) + kLockedLabelDrop, etiqueta,
               render::Align::Center, kWhite);
    } else {
        p.text("fuente2", bx, run::text_top_for_middle("fuente2", by), etiqueta, render::Align::Center, kWhite);
    }

    const double condition_top = (box ? box->bottom : by) + kConditionGap;
    p.text("fuente_3", bx, condition_top, condicion, render::Align::Center, kWhite);

    if (!for_sale(index)) return;
    const assets::Sprite* omni = assets::sprite("a_esquivar_3");
    const double omni_frame = std::floor(fotograma / 2);
    // Our face is narrower than the two blanks' room was meant for: the omniblock is set by
    // the measured text, just after the price, on the text's line.
    const std::string_view shown = condicion;
    const std::string_view price_text = shown.substr(0, shown.find_last_not_of(' ') + 1);
    const double whole = render::Canvas::measure_text("fuente_3", shown).width;
    const double price_end = bx - whole / 2 + render::Canvas::measure_text("fuente_3", price_text).width;
    const double icon_half = omni ? omni->width * omni->scale / 2.0 : 0;
    const double line_middle = run::text_middle_for_top("fuente_3", condition_top);
    p.sprite(omni, omni_frame, price_end + kIconGap + icon_half, line_middle);

    const double balance_top = eng.view_y + run::text_top_for_middle("fuente_4", kBalanceMiddle);
    p.text("fuente_4", eng.view_x + kBalanceRight, balance_top, run::whole_number(s.pomni), render::Align::Right,
           kWhite);
    p.sprite(omni, omni_frame, eng.view_x + kBalanceIconX, eng.view_y + kBalanceMiddle, kBalanceIconScale,
             kBalanceIconScale);
}

}  // namespace orb::animals
