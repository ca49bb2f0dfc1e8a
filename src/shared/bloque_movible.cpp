#include "shared/bloque_movible.hpp"

#include "context/ctx.hpp"
#include "shared/bloque_destruido.hpp"

namespace orb::shared {

namespace {

// The ground is a ring as wide as the view.
constexpr double kLoop = 480;
// The menu's ground scrolls to the left under the walking animal.
constexpr double kScrollSpeed = -4;

}  // namespace

void BloqueMovible::on_create(Ctx&) {
    set_sprite("bloque_movible");
    frame_speed = 0;
    frame = 3;
    hspeed = kScrollSpeed;
    solid = true;
}

void BloqueMovible::on_step(Ctx&) {
    if (x <= 0) x += kLoop;
}

void BloqueMovible::on_draw(const Ctx&, engine::Painter& p) const {
    p.self(*this);
    // A piece sliding out on the left is already coming back on the right: drawing its other
    // end there keeps the ground closed in the frames before it wraps.
    if (const auto b = bbox(); b && b->left < 0) p.sprite(sprite, frame_index(), x + kLoop, y, xscale, yscale, angle, alpha);
}

void BloqueMovible::on_destroy(Ctx& c) { scatter_debris(c, x, y); }

}  // namespace orb::shared
