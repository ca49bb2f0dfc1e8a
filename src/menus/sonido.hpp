// The sound button and indicator `sonido`: frame 0 sound on, frame 1 off. In the run it is
// a switch that acts on the press itself (a press on it never makes the animal jump); in
// the options and the tutorial it only shows the setting.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::menus {

class Sonido final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "sonido";
    Sonido() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_press(Ctx& c, double x, double y) override;
};

// Turns the sound on or off and stores the setting ("conf"/"sonido": 1 on, 0 off).
void set_sound(Ctx& c, bool on);

}  // namespace orb::menus
