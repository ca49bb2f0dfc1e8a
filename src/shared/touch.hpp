// The animated tap icon `touch` of the game-over screen and the main menu.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::shared {

class Touch final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "touch";
    Touch() : Entity(kKind) {}

    void on_create(Ctx& c) override;
};

}  // namespace orb::shared
