#pragma once

#include "menus/push_button.hpp"

namespace orb::menus {

// The play button `play`: two looks and no action. A press on it turns its second look
// (frame 1) into its first (frame 0); a release anywhere turns the first into the second.
// It keeps the look it was placed with until then.
class Play final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "play";
    Play() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_press(Ctx& c, double x, double y) override;
    void on_global_release(Ctx& c, double x, double y) override;
};

}  // namespace orb::menus
