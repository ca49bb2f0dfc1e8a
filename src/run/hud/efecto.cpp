#include "run/hud/efecto.hpp"

#include <cmath>
#include <numbers>

#include "context/ctx.hpp"
#include "context/layers.hpp"

namespace orb::run {

namespace {

constexpr double kArtPixel = 3;  // one art pixel, so the effects are as crisp as the sprites

Efecto* make(Ctx& c, double x, double y, Efecto::Look look, render::Color col) {
    if (!c.effects) return nullptr;
    Efecto& e = c.eng().create<Efecto>(x, y);
    e.look = look;
    e.color = col;
    if (look == Efecto::Look::Flash) e.depth = layer::kGameOverText - 5;
    return &e;
}

}  // namespace

render::Color Efecto::colour_of(int colour) {
    constexpr render::Color kByColour[5] = {render::Color::hex(0x8A8AFF), render::Color::hex(0xFFFFC0),
                                            render::Color::hex(0xFF8A90), render::Color::hex(0x6A6A6A),
                                            render::Color::hex(0xFFFFFF)};
    return kByColour[colour >= 0 && colour <= 4 ? colour : 4];
}

void Efecto::burst(Ctx& c, double x, double y, int colour) { make(c, x, y, Look::Burst, colour_of(colour)); }

void Efecto::ring(Ctx& c, double x, double y, int colour) {
    make(c, x, y, Look::Ring, colour_of(colour));
}

void Efecto::flash_and_shake(Ctx& c) {
    make(c, 0, 0, Look::Flash, render::Color::hex(0xFFFFFF));
    make(c, 0, 0, Look::Shake, render::Color::hex(0xFFFFFF));
}

int Efecto::life() const {
    switch (look) {
        case Look::Burst: return kBurstFrames;
        case Look::Ring: return kRingFrames;
        case Look::Flash: return kFlashFrames;
        case Look::Shake: return kShakeFrames;
    }
    return 1;
}

void Efecto::on_create(Ctx& c) {
    depth = layer::kFloatingText;
    // The bits spread from the catch (made ready for every look; only a burst shows them).
    for (Bit& b : bits_) {
        const double a = c.looks.real(0, 2 * std::numbers::pi);
        const double v = c.looks.real(2, 7);
        b = {x, y, v * std::cos(a), v * std::sin(a) - 2};
    }
}

void Efecto::on_step(Ctx& c) {
    ++age;
    if (look == Look::Burst) {
        for (Bit& b : bits_) {
            b.x += b.vx;
            b.y += b.vy;
            b.vx *= 0.9;
            b.vy = b.vy * 0.9 + 0.35;
        }
    } else if (look == Look::Shake) {
        // Stronger than a landing's shake, and dying away.
        const double reach = kShakeReach * (1.0 - static_cast<double>(age) / kShakeFrames);
        // The picture shakes, not the view: the touches of these frames land where the finger
        // is. A player who asked for less motion does not see it.
        c.picture_shake = age >= kShakeFrames ? 0 : c.looks.real(-reach, reach);
    }
    if (age >= life()) c.eng().destroy(*this);
}

void Efecto::on_draw(const Ctx&, engine::Painter& p) const {
    const double t = static_cast<double>(age) / life();
    switch (look) {
        case Look::Burst: {
            const double size = age < kBurstFrames / 2 ? 2 * kArtPixel : kArtPixel;
            for (const Bit& b : bits_)
                p.rect(b.x - size / 2, b.y - size / 2, b.x + size / 2, b.y + size / 2, color, 1 - t * t);
            break;
        }
        case Look::Ring: {
            // A pixel ring three art pixels thick (the colour, then white inside) growing from the
            // landing, fading as it grows.
            const double r = 12 + 110 * std::sqrt(t);
            const int steps = static_cast<int>(2 * std::numbers::pi * r / kArtPixel);
            for (int i = 0; i < steps; ++i) {
                const double a = 2 * std::numbers::pi * i / steps;
                for (int k = 0; k < 3; ++k) {
                    const double rr = r - k * kArtPixel;
                    const double px = std::floor((x + rr * std::cos(a)) / kArtPixel) * kArtPixel;
                    const double py = std::floor((y + rr * std::sin(a)) / kArtPixel) * kArtPixel;
                    p.rect(px, py, px + kArtPixel, py + kArtPixel, k < 2 ? color : render::Color::hex(0xFFFFFF),
                           1 - t * t);
                }
            }
            break;
        }
        case Look::Flash: {
            const double left = p.view_x(), top = p.view_y();
            p.rect(left, top - 40, left + engine::Engine::kViewWidth, top + engine::Engine::kViewHeight + 40, color,
                   0.85 * (1 - t));
            break;
        }
        case Look::Shake: break;
    }
}

}  // namespace orb::run
