// The arrow `next_animal`: the viewer shows the next animal, wrapping to the first.
#pragma once

#include "animals/browse_button.hpp"

namespace orb::animals {

class NextAnimal final : public BrowseButton {
public:
    static constexpr std::string_view kKind = "next_animal";
    NextAnimal() : BrowseButton(kKind, +1) {}
};

}  // namespace orb::animals
