/*
 * Acting picks the next scene from the stored tutorial flag, then sets the language in both the
 * running state and the save. Drawing puts the label above the button's own sprite.
 */
#include "menus/flag.hpp"

#include "context/ctx.hpp"
#include "menus/menu_text.hpp"

namespace orb::menus {

namespace {

constexpr double kLabelAbove = 160;

}  // namespace

void Flag::act(Ctx& c) {
    auto f = c.save.open();
    const double tutorial = f.read(state::keys::kTutorialSeen);
    c.eng().goto_scene(tutorial == 0 ? "r_tutorial" : "Men_");
    c.st.idiomas = language_;
    f.write(state::keys::kLanguage, language_);
}

void Flag::on_draw(const Ctx&, engine::Painter& p) const {
    p.self(*this);
    p.text("fuente2", middle_x_of(*this), y - kLabelAbove, label_, render::Align::Center);
}

}  // namespace orb::menus
