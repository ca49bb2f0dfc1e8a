// The pieces `salirpart` that the exit and sign-in buttons burst into when the main menu is
// taken away: single pixels thrown out in a ring, falling a little and fading away.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::menus {

class Salirpart final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "salirpart";
    Salirpart() : Entity(kKind) {}

    double fade = 0.03;  // alpha lost per frame

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
};

// The colours of a burst: the exit's reds and whites, the sign-in's blues and whites.
enum class BurstColours { Exit, Login };

inline constexpr int kBurstPieces = 8;

// Throws the pieces of a burst from the middle of a button.
void burst(Ctx& c, const engine::Entity& from, BurstColours colours);

}  // namespace orb::menus
