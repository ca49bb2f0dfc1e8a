#include "run/end/sumaromni.hpp"

#include <algorithm>
#include <array>

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "platform/maths/maths.hpp"
#include "run/hud/hud_text.hpp"
#include "run/outline.hpp"
#include "run/end/zorro_parte_2.hpp"

namespace orb::run {

namespace {

constexpr std::array<std::string_view, 1> kIcon{"omnib"};

// The pixel panel's icon, so the batch visibly leaves its counter.
constexpr double kScale = 2.0 / 3.0;
constexpr double kLongestFlight = 60;  // frames

}  // namespace

void Sumaromni::on_create(Ctx& c) {
    set_sprite("a_esquivar");
    xscale = yscale = kScale;
    frame = c.st.pc;
    frame_speed = 0;
    depth = layer::kFloatingText;
    angle = c.fx.real(0, 360);  // only its looks: the decorative generator
    const double puntos = c.st.puntos;
    velocidad = std::max(1.0, 8 + puntos / 1000);
    giro = 5 + puntos * 0.02;
    if (const engine::Entity* icon = c.eng().first("omnib")) {
        // A deeply negative score would make the pixel crawl (and hold the game-over controls
        // back for seconds): however low the score, the flight ends within a second.
        const double way = maths::hypot(icon->x - x, icon->y - y);
        velocidad = std::max(velocidad, way / kLongestFlight);
        move_towards(icon->x, icon->y, velocidad);
    }
}

void Sumaromni::on_step(Ctx& c) {
    angle += giro;
    const engine::Entity* icon = c.eng().first("omnib");
    if (!icon) {
        // Nowhere to fly to: the omniblock is booked on the spot rather than lost.
        arrive(c, x);
        return;
    }
    // A fast pixel could step over the icon between two frames; its last step lands on it.
    const double left = maths::hypot(icon->x - x, icon->y - y);
    if (left == 0) {
        arrive(c, icon->x);  // on the icon's centre: arrived, whatever the boxes say
        return;
    }
    if (left <= velocidad) move_towards(icon->x, icon->y, left);
}

void Sumaromni::on_draw(const Ctx&, engine::Painter& p) const { draw_outlined(p, *this, kWhite, true); }

std::span<const std::string_view> Sumaromni::collides_with() const { return kIcon; }

void Sumaromni::on_collision(Ctx& c, engine::Entity& icon) { arrive(c, icon.x); }

void Sumaromni::arrive(Ctx& c, double text_x) {
    if (destroyed()) return;
    c.st.pomni += 1;
    if (engine::Entity* remains = c.eng().first(ZorroParte2::kKind))
        remains->timer[ZorroParte2::kControlsTimer] = ZorroParte2::kControlsDelay;
    c.st.pb = "";
    c.st.pc = 5;
    c.eng().create("dibujar_puntajeconcuadros", text_x - 25, y - 82);
    c.eng().destroy(*this);
}

}  // namespace orb::run
