// The level progress bar: ten frames from empty to full, chosen every frame from how far the
// experience is through the current level. It also keeps the level up to date during play.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class BarraCarga final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "barra_carga";
    BarraCarga() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
};

}  // namespace orb::run
