#include "menus/salirpart.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "platform/maths/maths.hpp"

namespace orb::menus {

namespace {

// Frames of the piece's sprite: 0 blue, 1 yellow, 2 red, 3 white, 4 gold, 5 light red.
constexpr int kExitFrames[] = {2, 3, 5, 4};
constexpr int kLoginFrames[] = {0, 3, 0, 4};

}  // namespace

void Salirpart::on_create(Ctx& c) {
    set_sprite(kKind);
    frame_speed = 0;
    depth = layer::kBurst;
    gravity = 0.15;
    fade = c.fx.real(0.025, 0.045);
}

void Salirpart::on_step(Ctx& c) {
    alpha -= fade;
    if (alpha <= 0) c.eng().destroy(*this);
}

void burst(Ctx& c, const engine::Entity& from, BurstColours colours) {
    double cx = from.x, cy = from.y;
    if (const auto b = from.bbox()) {
        cx = (b->left + b->right) / 2;
        cy = (b->top + b->bottom) / 2;
    }
    const int* frames = colours == BurstColours::Exit ? kExitFrames : kLoginFrames;
    for (int i = 0; i < kBurstPieces; ++i) {
        // Evenly round the ring, each a little off, so no two bursts look the same.
        const maths::SinCos a = maths::sin_cos_degrees((i + c.fx.real(-0.3, 0.3)) * 360 / kBurstPieces);
        const double speed = c.fx.real(2.5, 5.5);
        auto& piece = c.eng().create<Salirpart>(cx + a.cos * 12, cy - a.sin * 12);
        piece.hspeed = a.cos * speed;
        piece.vspeed = -a.sin * speed - 1.5;
        piece.frame = frames[i % 4];
    }
}

}  // namespace orb::menus
