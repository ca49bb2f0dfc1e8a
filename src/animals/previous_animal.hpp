// The arrow `previous_animal`: the viewer shows the previous animal, wrapping to the last.
// Opening the screen with it clears the last run's score.
#pragma once

#include "animals/browse_button.hpp"

namespace orb::animals {

class PreviousAnimal final : public BrowseButton {
public:
    static constexpr std::string_view kKind = "previous_animal";
    PreviousAnimal() : BrowseButton(kKind, -1) {}

    void on_create(Ctx& c) override;
};

}  // namespace orb::animals
