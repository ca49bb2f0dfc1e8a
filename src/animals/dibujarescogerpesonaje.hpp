// The drawer `dibujarescogerpesonaje` of a grid cell: the walk art of the animal at the
// cell's place in the older 29-animal order while the cell is unlocked, walking only while
// it is the current animal; while locked, the way to unlock it (a count of games or points,
// a price in pixels with the block of its colour, or "???").
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::animals {

class Dibujarescogerpesonaje final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "dibujarescogerpesonaje";
    static constexpr double kWalkSpeed = 0.5;

    Dibujarescogerpesonaje() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;

    int numero = 0;
    bool desbloqueado = false;  // read once, at creation
};

}  // namespace orb::animals
