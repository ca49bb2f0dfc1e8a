// The swipe hand `touch_tuto`: it fades in while the fox jumps, follows it up and down twice
// as far, plays its swipe once per flight, and fades out when the blocks come.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::tutorial {

class TouchTuto final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "touch_tuto";
    TouchTuto() : Entity(kKind) {}

    static constexpr int kFadeOutTimer = 0;  // one step of the fade-out
    static constexpr int kFadeInTimer = 1;   // one step of the fade-in
    static constexpr int kFirstFadeIn = 85;  // from the scene's start
    static constexpr int kFadeStep = 2;      // frames between two steps
    static constexpr double kAlphaStep = 0.05;

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_timer(Ctx& c, int n) override;
    void on_animation_end(Ctx& c) override;
};

}  // namespace orb::tutorial
