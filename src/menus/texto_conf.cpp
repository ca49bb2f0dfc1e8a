/*
 * Builds the labels anew at every draw from the current state, so a changed setting shows without
 * this entity being told. Sound and vibration join a prefix and a state word, as in "Sound: " and
 * "ON".
 */
#include "menus/texto_conf.hpp"

#include <string>

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "menus/menu_text.hpp"
#include "menus/texts.hpp"

namespace orb::menus {

void TextoConf::on_create(Ctx&) { depth = layer::kLabels; }

void TextoConf::on_draw(const Ctx& c, engine::Painter& p) const {
    const bool on = c.st.sonido;
    std::string sound(state::pick(c.st, texts::kSound));
    sound += state::pick(c.st, on ? texts::kSoundOn : texts::kSoundOff);
    label_each(c, p, "music", sound);
    label_each(c, p, "enes", state::pick(c.st, texts::kLanguage));
    label_each(c, p, "tutostart", state::pick(c.st, texts::kTutorial));
    std::string vibration(state::pick(c.st, texts::kVibration));
    // An unset `vibracion` reads as on, the same default Vibra::act toggles from.
    vibration += state::pick(c.st, c.vibracion.value_or(true) ? texts::kSoundOn : texts::kSoundOff);
    label_each(c, p, "vibra", vibration);
}

}  // namespace orb::menus
