// The animal's main remains `zorro_parte_2`, which runs the end of a run: it books the result
// the moment it appears (deaths, best and total score, unlocks, leaderboards), cashes the
// pixel stock in for omniblocks in beats, brings up the game-over controls and restarts the
// run at a tap away from them. Left before the controls, it books at once what they would.
#pragma once

#include <vector>

#include "run/end/zorro_parte.hpp"

namespace orb::run {

class ZorroParte2 final : public Remains {
public:
    static constexpr std::string_view kKind = "zorro_parte_2";
    ZorroParte2() : Remains(kKind) {}

    // Frames from the latest arrival (or the first frame) to the game-over controls.
    static constexpr int kControlsDelay = 50;
    // Frames from the death to the first cash-in beat.
    static constexpr int kFirstBeat = 5;
    // Timers: 1 the game-over controls, 2 the cash-in beat.
    static constexpr int kControlsTimer = 1;
    static constexpr int kBeatTimer = 2;

    bool endgame = false;   // the wait for the controls has been started
    bool controles = false; // the game-over controls are up
    // What the game-over screen tells: the run beat the best score; the animals it unlocked
    // (not held before), in the catalogue's order.
    bool nuevo_record = false;
    std::vector<int> desbloqueados;
    int shown_for = 0;  // frames the controls have been up: the unlocked animals take turns


    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_timer(Ctx& c, int n) override;
    void on_global_release(Ctx& c, double x, double y) override;
    void on_scene_end(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;

    // The length of a cash-in beat at a score: 5 - n frames with n = puntos * 0.002 below
    // 2000 points and 4 from there on, rounded to the nearest whole frame, at least 1.
    static int beat_length(double puntos);

private:
    void cash_in_beat(Ctx& c);
    void show_controls(Ctx& c);
};

}  // namespace orb::run
