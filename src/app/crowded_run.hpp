// A run kept crowded: sixty-four blocks and visitors in flight, six floating scores, and a
// power on (the shield by default) so the animal lives among them. The busy-frame benchmark
// times it, and the page builds it with ?crowd=1 (with a run scene and a high level in the
// save) so the browser tests can time the heaviest frame the game draws on a slow phone.
// Nothing of it runs in a game that does not ask for it.
#pragma once

#include "game/game.hpp"

namespace orb::app {

class CrowdedRun {
public:
    explicit CrowdedRun(double power = 1) : power_(power) {}
    // Tops the run up before a frame; a run that ended is started again (one frame stepped
    // here, untimed, as the benchmark does).
    void fill(Game& game);
    // Blocks and visitors in flight.
    static int in_flight(const engine::Engine& eng);

private:
    double power_;
    long created_ = 0;
};

}  // namespace orb::app
