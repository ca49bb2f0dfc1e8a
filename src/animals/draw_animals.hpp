// The viewer `draw_animals` of the animals screen: one animal of the catalogue at a time, big,
// in its colours when unlocked and as a black silhouette when not, with its name at the top,
// the label on the choose/buy button, how the animal is unlocked under the button and, for
// the animals on sale, the balance at the top right.
//
// It also browses: the arrows move it one animal on, and so does a horizontal swipe across
// the screen, as a phone's carousel does.
#pragma once

#include <string>

#include "platform/engine/entity.hpp"

namespace orb::animals {

class DrawAnimals final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "draw_animals";
    DrawAnimals() : Entity(kKind) {}

    // A swipe: the finger travels more than this many view units sideways between the press
    // and the release, and at least twice as far sideways as up or down. Far enough that a
    // tap with a shaky finger is never one, short enough for a thumb flick.
    static constexpr double kSwipeDistance = 60;
    static constexpr double kSwipeSlant = 2;

    int index = 1;              // the catalogue number shown
    bool desbloqueado = false;  // whether it is unlocked, as the file said this frame
    std::string condicion;      // how it is unlocked, in the screen's language
    std::string etiqueta;       // the button's label
    bool etiqueta_baja = false; // the label is the long Spanish "Bloqueado", set smaller and lower
    double fotograma = 0;       // the viewer's own animation frame, not wrapped at the art's
    // How far the portrait is drawn off its place: it follows a finger dragging sideways,
    // and a new animal slides in from the side it is browsed from. Only the looks.
    double desplazamiento = 0;

    // Moves to the next (+1) or previous (-1) animal; the secret animal is in the round only
    // once it is unlocked.
    void browse(Ctx& c, int step);
    // Whether a touch that went down where this frame's touch started and comes up at (x, y)
    // is a swipe: the buttons then leave it to the swipe and do not act.
    bool is_swipe(double x, double y) const;

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
    void on_global_press(Ctx& c, double x, double y) override;
    void on_global_release(Ctx& c, double x, double y) override;

private:
    void update(Ctx& c);

    bool touching_ = false;
    double press_x_ = 0, press_y_ = 0;
};

// The number shown after a browse step from `index`, by the wrap rule.
int browsed(int index, int step, bool secret_unlocked);

}  // namespace orb::animals
