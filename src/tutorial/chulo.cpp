#include "tutorial/chulo.hpp"

#include "context/ctx.hpp"
#include "tutorial/texts.hpp"

namespace orb::tutorial {

namespace {

// The caption stands this far under the button. Our button's origin is its middle, so the
// distance is taken from the bottom of its box, which keeps the caption off the button.
constexpr double kUnderButton = 15;

}  // namespace

std::optional<Chulo::Label> Chulo::label(const Ctx& c) {
    const engine::Entity* tick = c.eng().first(kKind);
    if (!tick) return std::nullopt;
    const auto box = tick->bbox();
    return Label{state::pick(c.st, texts::kReady), engine::Engine::kViewWidth / 2,
                 (box ? box->bottom : tick->y) + kUnderButton};
}

void Chulo::act(Ctx& c) { c.eng().goto_scene("Men_"); }

}  // namespace orb::tutorial
