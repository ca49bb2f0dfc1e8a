// A cell `escogerpersonaje` of the animal grid: one animal, chosen with a tap while it is
// unlocked, bought with pixels of one colour while it is locked and has a price, or, sold
// for omniblocks, shown on the animals screen by its buy button.
//
// Cells number themselves by creation order: each creates its drawer first and takes the
// count of drawers as its number, so the layout's order decides which cell is which. The
// number is a catalogue number: the flag read, the animal chosen or bought, and the animal
// the drawer shows.
//
//   frame 0  resting, unlocked       frame 2  pressed, unlocked
//   frame 1  resting, the current    frame 3  resting, locked (over frame 1)
//                                    frame 4  pressed, locked
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::animals {

class Escogerpersonaje final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "escogerpersonaje";
    static constexpr int kRestUnlocked = 0, kRestCurrent = 1, kPressedUnlocked = 2, kRestLocked = 3,
                         kPressedLocked = 4;
    // The drawer stands this far below its cell.
    static constexpr double kDrawerBelow = 10;

    Escogerpersonaje() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_press(Ctx& c, double x, double y) override;
    void on_release_over(Ctx& c, double x, double y) override;
    void on_global_release(Ctx& c, double x, double y) override;

    int numero = 0;
    bool desbloqueado = false;  // read once, at creation
    int inicial = 0;            // the resting frame

private:
    void choose(Ctx& c);
    void buy(Ctx& c);
    void show_for_sale(Ctx& c);
};

}  // namespace orb::animals
