/*
 * Runs one block from creation to removal: it spins along a looping path until the fox takes it or
 * it leaves the scene. The fox's step, read once at creation, decides the block's kind, which
 * later selects both how it is drawn and which collect method is called.
 */
#include "tutorial/a_esquivar_tuto.hpp"

#include <algorithm>
#include <array>

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/blocks/block_motion.hpp"
#include "run/outline.hpp"
#include "run/world.hpp"
#include "tutorial/personaje_tutorial.hpp"

namespace orb::tutorial {

namespace {

constexpr std::array<std::string_view, 2> kTouches{"destruir", PersonajeTutorial::kKind};
constexpr double kShimmer = 0.3;  // as the omniblock icon

}  // namespace

void AEsquivarTuto::on_create(Ctx& c) {
    const PersonajeTutorial* a = c.eng().first<PersonajeTutorial>();
    // Step 2 alone gives a regular block; with no fox present it is an omniblock.
    omniblock = !(a && a->tutorial_step == 2);
    set_sprite(omniblock ? "a_esquivar_3" : "a_esquivar");
    frame_speed = omniblock ? kShimmer : 0;
    // A block always comes in the planet's colour at the moment it is sent.
    frame = std::max(0, run::planet_colour(c));
    depth = layer::kTutorialBlocks;
    follow_path(kPath, kPathSpeed, true, engine::PathEnd::Restart);
}

void AEsquivarTuto::on_step(Ctx& c) {
    // Latched for good, because the block starts above the scene and on_outside_scene must not
    // destroy it before it arrives.
    if (!entered_) entered_ = run::within_scene(c, *this);
    angle += kSpin;
}

std::span<const std::string_view> AEsquivarTuto::collides_with() const { return kTouches; }

void AEsquivarTuto::on_collision(Ctx& c, engine::Entity& other) {
    if (other.is("destruir")) {
        run::bounce(*this, kPathSpeed);  // away to the lower right at 10 a frame on both axes
        return;
    }
    // kTouches names two kinds, so what is not `destruir` is the fox.
    auto& a = static_cast<PersonajeTutorial&>(other);
    if (omniblock)
        a.collect_omniblock(c);
    else
        a.collect_block(c, frame_index());
    c.eng().destroy(*this);
}

void AEsquivarTuto::on_outside_scene(Ctx& c) {
    if (entered_) c.eng().destroy(*this);
}

void AEsquivarTuto::on_draw(const Ctx&, engine::Painter& p) const {
    if (omniblock)
        p.self(*this);
    else
        run::draw_outlined(p, *this, run::kWhite, true);
}

}  // namespace orb::tutorial
