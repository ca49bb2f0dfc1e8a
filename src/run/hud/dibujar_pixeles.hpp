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

    std::array<std::string, 4> lineas;  // the counts shown in the latest frame, blue first

    void on_create(Ctx& c) override;
    void on_draw(Ctx& c, engine::Painter& p) override;

private:
    const assets::Sprite* icon_ = nullptr;
};

}  // namespace orb::run
