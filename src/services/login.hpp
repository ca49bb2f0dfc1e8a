// The main menu's sign-in button `login`. Its frame is its state: 0 signed out, 1 signed
// in, 2 and 3 the same while pressed. A sign-in runs on its own; the button looks at the
// outcome 10 frames after asking (timer 1). When the menu is taken away at the start of a
// run it bursts into pieces.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::services {

class Login final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "login";
    Login() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_press(Ctx& c, double x, double y) override;
    void on_release_over(Ctx& c, double x, double y) override;
    void on_global_release(Ctx& c, double x, double y) override;
    void on_timer(Ctx& c, int n) override;
    void on_destroy(Ctx& c) override;
};

}  // namespace orb::services
