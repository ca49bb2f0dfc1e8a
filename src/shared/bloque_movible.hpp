// A piece of the main menu's ground `bloque_movible`: a solid slab the animal walks on that
// scrolls left and re-enters from the right, so eight of them make an endless ground. When a
// run begins the pieces are taken away and burst into debris.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::shared {

class BloqueMovible final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "bloque_movible";
    BloqueMovible() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
    void on_destroy(Ctx& c) override;
};

}  // namespace orb::shared
