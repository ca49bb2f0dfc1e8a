// The spawner `destruir` at the planet's centre: the solid core incoming blocks bounce off.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Destruir final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "destruir";
    Destruir() : Entity(kKind) {}
    void on_create(Ctx& c) override;
};

}  // namespace orb::run
