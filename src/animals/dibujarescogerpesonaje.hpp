// The drawer `dibujarescogerpesonaje` of a grid cell: the card's face. It shows the animal the
// cell gives (the walk art of the catalogue number the cell chooses) and its name; unlocked,
// the animal stands big in its colours, walking only while it is the current one; locked,
// it is a small black silhouette over how to unlock it, in the animals screen's own words,
// and, for the cells sold here, the price in pixels with the block of its colour.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/entity.hpp"

namespace orb::animals {

class Dibujarescogerpesonaje final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "dibujarescogerpesonaje";

    // Where the card's parts stand, from the drawer (which stands 10 units below its cell's
    // origin, 106 below the card's top edge).
    static constexpr double kNameAbove = 98;        // the name's top
    static constexpr double kArtBelow = 2;          // an unlocked animal's middle, twice its size
    static constexpr double kArtScale = 2;
    static constexpr double kSilhouetteAbove = 49;  // a locked animal's middle, at its own size
    static constexpr double kConditionAbove = 18;   // the first line of the condition
    static constexpr double kLineStep = 24;         // from line to line
    static constexpr double kPriceBelow = 68;       // the middle of the price row
    static constexpr double kPriceScale = 2.0 / 3;  // its block: two units an art pixel
    // The widest text a card holds, clear of its frame; and how many condition lines fit
    // above the price row.
    static constexpr double kTextWidth = 124;
    static constexpr int kMaxLines = 3;

    Dibujarescogerpesonaje() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;

    int numero = 0;
    bool desbloqueado = false;  // read once, at creation
    // How the animal is unlocked, as the animals screen words it, and the same words laid
    // out in lines across the card (the omniblock after a price set at the last one's end).
    std::string condicion;
    std::vector<std::string> lineas;
};

}  // namespace orb::animals
