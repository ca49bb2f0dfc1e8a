// The splash in the scene `start`: shows the maker's logo while the basic state loads, then
// leads on after 180 frames or at once when the logo is tapped.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::state {

class LogoSplash final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "logo_splash";
    LogoSplash() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_timer(Ctx& c, int n) override;
    void on_release_over(Ctx& c, double x, double y) override;

private:
    void leave(Ctx& c);
    bool leaving_ = false;
};

}  // namespace orb::state
