// What the achievements and leaderboards buttons share. Both are guarded push buttons that
// start disabled (frame 2) and out of sight, and wake up the first frame the games service
// says it is there. The sign-in button puts `activado` back to false after a sign-in
// attempt, so the check runs again; a failed attempt leaves them in the disabled look.
#pragma once

#include "menus/push_button.hpp"
#include "platform/engine/engine.hpp"

namespace orb::services {

class ServiceButton : public menus::PushButton {
public:
    explicit ServiceButton(std::string_view kind) : menus::PushButton(kind, menus::PushVariant::Guarded) {}

    bool activado = false;

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
};

// Every achievements and leaderboards button of the scene (an entity that only borrows
// one of their names is left alone).
template <class Fn>
void each_service_button(engine::Engine& eng, Fn&& fn) {
    for (const char* kind : {"achievements", "leaderboards"})
        for (engine::Entity* e : eng.all(kind))
            if (auto* b = dynamic_cast<ServiceButton*>(e)) fn(*b);
}

}  // namespace orb::services
