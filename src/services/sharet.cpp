/*
 * Carries out a share: the link from share_address goes to the device, then the animal is unlocked
 * and the achievement posted, without checking that the player really shared.
 */
#include "services/sharet.hpp"

#include "context/ctx.hpp"
#include "services/share.hpp"
#include "state/language.hpp"

namespace orb::services {

namespace {

constexpr int kSharedAnimal = 17;  // the deer comes with every share
constexpr double kComplete = 100;
constexpr double kCaptionBelow = 42;  // from the button's middle to the caption's top
constexpr state::Text kCaption{"Compartir", "Share", state::Rule::SpanishWhenChosen};

}  // namespace

void Sharet::act(Ctx& c) {
    // The message and the caption's rule agree on this value: 1 is Spanish, anything else English.
    const int language = static_cast<int>(c.st.idiomas);
    const int animal = static_cast<int>(c.st.personaje);
    c.device.open_url(share_address(c.games.config(), language, c.st.puntos, animal));
    c.save.open().unlock(kSharedAnimal);
    c.games.post_achievement("logro_compartir", kComplete);
}

void Sharet::on_draw(const Ctx& c, engine::Painter& p) const {
    // This override replaces the inherited drawing, so the button draws itself before its caption.
    p.self(*this);
    p.text("fuente_4", x, y + kCaptionBelow, state::pick(c.st, kCaption), render::Align::Center,
           render::Color::hex(0xFFFFFF), 1);
}

}  // namespace orb::services
