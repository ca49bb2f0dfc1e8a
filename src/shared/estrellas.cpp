/*
 * Creates the background stars, on distinct grid points or at free positions; each star then rolls
 * its own twinkle speed, starting frame and sprite in on_create.
 */
#include "shared/estrellas.hpp"

#include <array>

#include "context/ctx.hpp"
#include "context/layers.hpp"

namespace orb::shared {

void Estrellas::on_create(Ctx& c) {
    frame_speed = c.rng.real(0, 0.2);
    frame = static_cast<double>(c.rng.whole(0, 10));
    // The third sprite is the common one: two chances in three.
    const long long pick = c.rng.whole(1, 6);
    set_sprite(pick == 1 ? "estrella_1" : pick == 2 ? "estrella_2" : "estrella_3");
    depth = layer::kStars;
}

void place_grid_stars(Ctx& c) {
    constexpr int kCols = 19, kRows = 33, kStars = 40;
    std::array<bool, kCols * kRows> taken{};
    for (int n = 0; n < kStars; ++n) {
        long long i, j;
        // Rolls again until the point is free. This ends because 40 stars fit easily in 627
        // points; a kStars above that would loop forever.
        do {
            i = c.rng.whole(0, kCols - 1);
            j = c.rng.whole(0, kRows - 1);
        } while (taken[static_cast<std::size_t>(j * kCols + i)]);
        // Points are numbered row by row, so the last one, i = 18 and j = 32, is 32 * 19 + 18 =
        // 626.
        taken[static_cast<std::size_t>(j * kCols + i)] = true;
        c.eng().create<Estrellas>(25.0 * static_cast<double>(i), 25.0 * static_cast<double>(j));
    }
}

void place_random_stars(Ctx& c, int count) {
    for (int n = 0; n < count; ++n) {
        const double x = static_cast<double>(c.rng.whole(0, 480));
        const double y = static_cast<double>(c.rng.whole(0, 800));
        c.eng().create<Estrellas>(x, y);
    }
}

}  // namespace orb::shared
