/*
 * Drives an approach block from creation, through spinning and reacting on each step, to a bounce
 * or its removal. The speed stored at creation serves both the path and the bounce.
 */
#include "run/blocks/approach_block.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/blocks/block_motion.hpp"

namespace orb::run {

void ApproachBlock::on_create(Ctx& c) {
    depth = layer::kBlocks;
    set_up(c);
    vcamino = approach_speed(c);
    follow_path(approach_.path, vcamino, true, engine::PathEnd::Restart);
    if (approach_.vanishes_while_blinking) vanish_if_animal_damaged(c, *this);
}

void ApproachBlock::on_step(Ctx& c) {
    // Once set it stays set, so a block that has left still counts as having entered.
    if (!entered_) entered_ = within_scene(c, *this);
    angle += approach_.spin;
    react(c);
}

std::span<const std::string_view> ApproachBlock::collides_with() const { return bounce_targets(); }

void ApproachBlock::on_collision(Ctx&, engine::Entity&) { bounce(*this, vcamino); }

void ApproachBlock::on_outside_scene(Ctx& c) {
    // Only a block that came in can leave: blocks start beyond the scene's edge.
    if (entered_) c.eng().destroy(*this);
}

}  // namespace orb::run
