// The player's animal `personaje`: it stands on the planet in the run (and walks on the main
// menu's scrolling ground), jumps at a tap, jumps again in the air, drops fast on a swipe
// down, gives the planet a new colour at every landing, keeps the view on itself and applies
// the collection rules when it touches blocks, glitch blocks and flowers.
#pragma once

#include <array>

#include "platform/engine/entity.hpp"

namespace orb::run {

class Personaje final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "personaje";
    Personaje() : Entity(kKind) {}

    // Timers: what each of the animal's slots is for.
    static constexpr int kSwipeCheckTimer = 1;  // one frame after a press: is the finger lower?
    static constexpr int kShakeTimer = 2;       // the end of the shake after a fast drop's landing
    static constexpr int kRecolourTimer = 3;    // the planet's new colour after a landing
    static constexpr int kBlinkTimer = 5;       // the next step of the blink
    static constexpr int kShakeFrames = 6;      // the view shakes this long after a fast drop lands
    static constexpr int kRecolourDelay = 2;    // frames from a landing to the new colour
    static constexpr int kBlinkStepFrames = 8;  // frames between two steps of the blink

    int doblesalto = 1;        // jumps since the last landing: 0 on the ground, 1, 2
    double py = 0;             // vertical position of the touch at the last press, in the view
    int tpy = 0;               // the fast drop of this touch already started one frame in
    bool caidar = false;       // a fast drop is under way
    bool mover = false;        // the view is shaking
    bool damaged = false;      // blinking: new blocks of some kinds vanish while true
    int cont = 0;              // blink steps left
    bool p1 = false;           // power 1 has absorbed a hit in this animal's life
    int audio_golpe = 0;       // the hit sound has played for the current blink
    bool guard = false;        // the game started from the main menu has been counted

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
    void on_timer(Ctx& c, int n) override;
    std::span<const std::string_view> collides_with() const override;
    void on_collision(Ctx& c, engine::Entity& other) override;
    void on_outside_view(Ctx& c) override;
    void on_destroy(Ctx& c) override;
    void on_global_press(Ctx& c, double x, double y) override;
    void on_global_release(Ctx& c, double x, double y) override;
    void on_key(Ctx& c, engine::Key k) override;
    void on_scene_end(Ctx& c) override;

    // The art of the animal now selected for a state, with its frame speed rule.
    void show_walk(Ctx& c);

private:
    void land(Ctx& c);
    bool press_on_any(Ctx& c, double x, double y, std::span<const std::string_view> kinds) const;
    void start_fast_drop();
    // A swipe down: the finger, in view units, is lower than at the press by more than the
    // tap slop, so the drift of a lifting finger is still a tap and never a fast drop.
    bool lower_than_press(double y_in_view) const;
};

}  // namespace orb::run
