// Debris: a small chunk thrown up along one of the short paths `parte_1` to `parte_5`, then
// falling; it comes to rest on the planet's ground `bloque`. `parte_padre` is the debris
// itself; the pieces a menu ground piece leaves, `bloque_destruido`, move the same way.
#pragma once

#include <string_view>

#include "platform/engine/entity.hpp"

namespace orb::shared {

// The motion every debris kind shares.
class Debris : public engine::Entity {
public:
    void on_create(Ctx& c) override;
    std::span<const std::string_view> collides_with() const override;
    void on_collision(Ctx& c, engine::Entity& other) override;

protected:
    explicit Debris(std::string_view kind) : Entity(kind) {}
};

class PartePadre final : public Debris {
public:
    static constexpr std::string_view kKind = "parte_padre";
    PartePadre() : Debris(kKind) {}
};

}  // namespace orb::shared
