// The omniblock icon `omnib` of the HUD and the shop screens: a shimmering omniblock.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::shared {

class Omnib final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "omnib";
    Omnib() : Entity(kKind) {}

    void on_create(Ctx& c) override;
};

}  // namespace orb::shared
