// A run kept as crowded as the busy-frame benchmark keeps it (bench/bench_run.cpp): sixty-four
// blocks and visitors in flight, six floating scores, and power 1 on so the animal lives
// among them. The page builds it with ?crowd=1 (and a run scene and a high level in the
// save), so the browser tests can time the heaviest frame the game draws on a slow phone.
// Nothing of it runs without that option.
#pragma once

#include "game/game.hpp"

namespace orb::web {

class CrowdedRun {
public:
    // Tops the run up before a frame; a run that ended is started again (one frame stepped
    // here, untimed, as the benchmark does).
    void fill(Game& game);

private:
    long created_ = 0;
};

}  // namespace orb::web
