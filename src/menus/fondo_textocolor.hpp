// The colour label's backdrop `fondo_textocolor`: a pale pill with a glint going across.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::menus {

class FondoTextocolor final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "fondo_textocolor";
    FondoTextocolor() : Entity(kKind) {}

    void on_create(Ctx& c) override;
};

}  // namespace orb::menus
