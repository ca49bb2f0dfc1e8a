// The power buttons `poder_1` .. `poder_4`. In the run each one works out whether its power can
// be used (3 frames after it is made, and again after every omniblock pickup), turns pressed
// at a press and uses the power at a release over itself: the omniblocks are paid, the icon
// shows, the countdown starts. On the powers screen the same kinds are only the powers' icons.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::powers {

class PowerButton : public engine::Entity {
public:
    // Looks: available, pressed, unavailable.
    static constexpr int kAvailable = 0;
    static constexpr int kPressed = 1;
    static constexpr int kUnavailable = 2;

    // The slot of the availability check (omniblock pickups set it too), and its first delay.
    static constexpr int kRecheckTimer = 1;
    static constexpr int kFirstCheckFrames = 3;

    bool tomado = false;  // used in this run
    double xD = 0;        // the cost of one use at the level in use, from the last check

    int power() const { return n_; }

    void on_create(Ctx& c) override;
    void on_timer(Ctx& c, int n) override;
    void on_press(Ctx& c, double x, double y) override;
    void on_release_over(Ctx& c, double x, double y) override;
    void on_global_release(Ctx& c, double x, double y) override;

    // Uses the power: what a release over the pressed button does.
    void activate(Ctx& c);

protected:
    PowerButton(std::string_view kind, int n) : Entity(kind), n_(n) {}

private:
    void check(Ctx& c);
    void show_icon();
    int n_;
};

class Poder1 final : public PowerButton {
public:
    static constexpr std::string_view kKind = "poder_1";
    Poder1() : PowerButton(kKind, 1) {}
};

class Poder2 final : public PowerButton {
public:
    static constexpr std::string_view kKind = "poder_2";
    Poder2() : PowerButton(kKind, 2) {}
};

class Poder3 final : public PowerButton {
public:
    static constexpr std::string_view kKind = "poder_3";
    Poder3() : PowerButton(kKind, 3) {}
};

class Poder4 final : public PowerButton {
public:
    static constexpr std::string_view kKind = "poder_4";
    Poder4() : PowerButton(kKind, 4) {}
};

// The button of power `n` (1..4) in the scene, if there is one.
PowerButton* button(Ctx& c, int n);

// After an omniblock pickup every power button works out its availability again: the first
// three 3 frames later, the recolour power's 4 frames later.
void recheck_after_pickup(Ctx& c);

}  // namespace orb::powers
