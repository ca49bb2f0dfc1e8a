// The options' labels `texto_conf`, on the face of each switch: the sound as it is, the
// language in use (not the one the switch leads to) and the tutorial.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::menus {

class TextoConf final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "texto_conf";
    TextoConf() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
};

}  // namespace orb::menus
