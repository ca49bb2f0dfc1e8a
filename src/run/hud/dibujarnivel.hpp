// The level label `dibujarnivel` of the run, right-aligned at its place.
#pragma once

#include <string>

#include "platform/engine/entity.hpp"

namespace orb::run {

class Dibujarnivel final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "dibujarnivel";
    Dibujarnivel() : Entity(kKind) {}

    std::string linea(const Ctx& c) const;  // what it shows now

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
};

}  // namespace orb::run
