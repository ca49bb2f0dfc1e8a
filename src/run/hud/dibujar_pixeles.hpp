// The pixel panel `dibujar_pixeles` at the top left: the four pixel counters, each over a
// small block of its colour.
#pragma once

#include <array>
#include <string>

#include "platform/engine/entity.hpp"

namespace orb::run {

class DibujarPixeles final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "dibujar_pixeles";
    DibujarPixeles() : Entity(kKind) {}

    // The counts it shows now, blue first.
    std::array<std::string, 4> lineas(const Ctx& c) const;

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;

private:
    const assets::Sprite* icon_ = nullptr;
};

// The panel's drawing for any four counts, blue first (the tutorial shows its own).
void draw_pixel_panel(engine::Painter& p, const assets::Sprite* icon, const std::array<double, 4>& counts);

}  // namespace orb::run
