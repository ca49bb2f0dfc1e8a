#include "animals/browse_button.hpp"

#include "animals/draw_animals.hpp"
#include "context/ctx.hpp"

namespace orb::animals {

void BrowseButton::on_release_over(Ctx& c, double px, double py) {
    // A swipe that starts on an arrow browses by the swipe's own direction, once.
    if (const DrawAnimals* viewer = c.eng().first<DrawAnimals>(); viewer && viewer->is_swipe(px, py)) return;
    PushButton::on_release_over(c, px, py);
}

void BrowseButton::act(Ctx& c) {
    if (DrawAnimals* viewer = c.eng().first<DrawAnimals>()) viewer->browse(c, step_);
}

}  // namespace orb::animals
