// The tutorial's tick button `chulo`: a guarded push button that leaves the demonstration for
// the main menu. Its caption "Ready!" is drawn by the pages while they show and by the
// tutorial's animal after them, so the button is labelled wherever the player meets it.
#pragma once

#include <optional>
#include <string_view>

#include "menus/push_button.hpp"

namespace orb::tutorial {

class Chulo final : public menus::PushButton {
public:
    static constexpr std::string_view kKind = "chulo";
    Chulo() : menus::PushButton(kKind, menus::PushVariant::Guarded) {}

    // The caption under the button, centred across the view: its text in the current
    // language and the top of its line (none without a button in the scene).
    struct Label {
        std::string_view text;
        double x, y;
    };
    static constexpr std::string_view kLabelFont = "fuente_3";
    static std::optional<Label> label(const Ctx& c);

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::tutorial
