// The options' tutorial button `tutostart`: flips the stored tutorial flag from what it
// read when the options opened, and plays the tutorial (whose back key returns here).
#pragma once

#include "menus/push_button.hpp"

namespace orb::menus {

class Tutostart final : public PushButton {
public:
    static constexpr std::string_view kKind = "tutostart";
    Tutostart() : PushButton(kKind, PushVariant::Plain) {}

    double leido = 0;  // "Juego"/"Tutorial" as read at creation

    void on_create(Ctx& c) override;

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::menus
