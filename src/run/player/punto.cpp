/*
 * An unseen sensor that turns contact with three block kinds into points and experience. It shares
 * each block's `tomado` flag with collect(), so whichever reaches a block first decides who counts
 * it.
 */
#include "run/player/punto.hpp"

#include <array>

#include "context/ctx.hpp"
#include "run/blocks/a_esquivar.hpp"
#include "run/blocks/a_esquivar_2.hpp"
#include "run/blocks/a_esquivar_8.hpp"

namespace orb::run {

namespace {
constexpr std::array<std::string_view, 3> kWatched{AEsquivar::kKind, AEsquivar2::kKind, AEsquivar8::kKind};
}

void Punto::on_create(Ctx&) {
    set_sprite("punto");
    visible = false;
    frame_speed = 0;
}

std::span<const std::string_view> Punto::collides_with() const { return kWatched; }

void Punto::on_collision(Ctx& c, engine::Entity& other) {
    bool* tomado = nullptr;
    double expe = 10;
    if (other.is(AEsquivar::kKind)) {
        tomado = &static_cast<AEsquivar&>(other).tomado;
        expe = 5;
    } else if (other.is(AEsquivar2::kKind)) {
        tomado = &static_cast<AEsquivar2&>(other).tomado;
    } else if (other.is(AEsquivar8::kKind)) {
        tomado = &static_cast<AEsquivar8&>(other).tomado;
    }
    if (!tomado) return;
    if (!*tomado) {
        c.st.puntos += 1;
        *tomado = true;
    }
    // Outside the `tomado` check, so it is added on every contact: three frames over an AEsquivar
    // give 1 point but 15 experience.
    c.st.expe += expe;
    c.save.open().write(state::keys::kExperience, c.st.expe);
}

}  // namespace orb::run
