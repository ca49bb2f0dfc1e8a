#include "tutorial/pages.hpp"

#include "animals/catalogue.hpp"
#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "platform/render/canvas.hpp"
#include "state/save_keys.hpp"
#include "tutorial/chulo.hpp"
#include "tutorial/personaje_tutorial.hpp"
#include "tutorial/texts.hpp"

namespace orb::tutorial {

namespace {

constexpr render::Color kInkDark = render::Color::hex(0x000000);
constexpr render::Color kInkLight = render::Color::hex(0xFFFFFF);
constexpr std::string_view kFont = "fuente_4";

// The middle of the page text's block, and the fox's place at the top of the page. Centring
// the block, rather than hanging it from its first line, keeps a long page's last line off
// the page dots at the card's foot, as far as a short page's.
constexpr double kTextX = 240, kTextMiddle = 450;
constexpr double kFoxX = 224, kFoxY = 288;
// The tap hint in the page's lower right corner: a tap turns the page.
constexpr double kTapX = 418, kTapY = 628;

constexpr double kFoxWalk = 0.4;
constexpr double kFoxStill = 0.25;

}  // namespace

void Tutorial::on_create(Ctx& c) {
    set_sprite(kKind);
    frame_speed = 0;
    frame = 0;
    depth = layer::kHud;
    // Reading the flag writes nothing: the tutorial leaves the save file as it was.
    if (c.save.open().read(state::keys::kTutorialSeen) != 0) {
        finish(c);
        return;
    }
    c.eng().create(TextTuto::kKind, x, y);
    c.eng().create(Dibujarp::kKind, kFoxX, kFoxY);
    if (engine::Entity* tap = c.eng().create("touch", kTapX, kTapY)) tap->depth = layer::kFloatingText;
}

// Any tap turns the page (a tap on the tick button leaves first); the last one opens the
// demonstration.
void Tutorial::on_global_release(Ctx& c, double, double) {
    if (frame_index() + 1 < kPages) {
        frame = frame_index() + 1;
        return;
    }
    finish(c);
}

void Tutorial::finish(Ctx& c) {
    c.eng().destroy_all(TextTuto::kKind);
    c.eng().destroy_all(Dibujarp::kKind);
    c.eng().destroy_all("touch");
    c.eng().destroy(*this);
    start_demonstration(c);
}

void TextTuto::on_create(Ctx&) { depth = layer::kFloatingText; }  // over the page

std::string_view TextTuto::page(const Ctx& c) const {
    const engine::Entity* picture = c.eng().first(Tutorial::kKind);
    const int n = picture ? picture->frame_index() : 0;
    return state::pick(c.st, texts::kPages[static_cast<std::size_t>(n) % texts::kPages.size()]);
}

void TextTuto::on_draw(const Ctx& c, engine::Painter& p) const {
    const engine::Entity* picture = c.eng().first(Tutorial::kKind);
    const int n = picture ? picture->frame_index() : 0;
    // The first and last pages are light, the three lessons dark.
    const render::Color ink = n == 0 || n == Tutorial::kPages - 1 ? kInkDark : kInkLight;
    const std::string_view text = page(c);
    const double top = kTextMiddle - render::Canvas::measure_text(kFont, text).height / 2.0;
    p.text(kFont, kTextX, top, text, render::Align::Center, ink, 1);
    // The tick leaves from the pages too: it says so under it, as in the demonstration.
    if (const auto ready = Chulo::label(c))
        p.text(Chulo::kLabelFont, ready->x, ready->y, ready->text, render::Align::Center, kInkLight, 1);
}

void Dibujarp::on_create(Ctx&) {
    sprite = animals::art(1, animals::Role::Walk);
    frame_speed = kFoxStill;
    depth = layer::kFloatingText;  // over the page
}

void Dibujarp::on_step(Ctx& c) {
    if (c.st.personaje == 1) frame_speed = kFoxWalk;
}

void Dibujarp::on_draw(const Ctx&, engine::Painter& p) const {
    p.sprite(sprite, frame_index(), kFoxX, kFoxY);
}

}  // namespace orb::tutorial
