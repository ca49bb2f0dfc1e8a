// The push button that nearly every control of the game is built on, and the play button.
//
// A push button shows one of its frames and never animates: frame 0 idle, frame 1 pressed.
// Three touch events reach it: a press on it, a release over it and the release anywhere
// that every entity gets. The engine hands the release over a button to it before the
// release anywhere, so the button still shows frame 1 when it decides to act.
//
//   variant   press on it           release over it   any release
//   plain     frame 1               acts if frame 1   frame 0
//   guarded   frame 1 only from 0   acts if frame 1   frame 0 only from 1
//   browse    frame 1 only from 0   acts if frame 1   frame 0
//
// A guarded button left in a third frame (the disabled look) ignores presses. Pressing,
// sliding off and letting go elsewhere does nothing: the release is not over the button,
// and the release anywhere puts it back to idle.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::menus {

enum class PushVariant { Plain, Guarded, Browse };

class PushButton : public engine::Entity {
public:
    PushButton(std::string_view kind, PushVariant variant) : Entity(kind), variant_(variant) {}

    PushVariant variant() const { return variant_; }

    // Takes the sprite named like the kind, idle, still. Kinds that add to their creation
    // call this first.
    void on_create(Ctx& c) override;
    void on_press(Ctx& c, double x, double y) override;
    void on_release_over(Ctx& c, double x, double y) override;
    void on_global_release(Ctx& c, double x, double y) override;

protected:
    // What the button does when a touch that went down on it comes up over it.
    virtual void act(Ctx& c) = 0;

private:
    PushVariant variant_;
};

}  // namespace orb::menus
