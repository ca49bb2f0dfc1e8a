#include "menus/texto_conf.hpp"

#include <string>

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "menus/menu_text.hpp"

namespace orb::menus {

void TextoConf::on_create(Ctx&) { depth = layer::kLabels; }

void TextoConf::on_draw(const Ctx& c, engine::Painter& p) const {
    const bool on = c.st.sonido;
    const std::string sound = state::spanish_first(c.st) ? std::string("Sonido: ") + (on ? "Sí" : "No")
                                                         : std::string("Sound: ") + (on ? "ON" : "OFF");
    label_each(c, p, "music", sound);
    label_each(c, p, "enes", pick(c, "Español", "English"));
    label_each(c, p, "tutostart", "Tutorial");
}

}  // namespace orb::menus
