// The drawing depths of every kind, in one place and in the order they are drawn: a lower
// depth is drawn over a higher one, so the list runs from the back of the picture to the
// front. A kind that sets no depth stays at `kDefault` (the animal, its ground, the buttons
// of the network scenes, ...).
#pragma once

namespace orb::layer {

inline constexpr int kStars = 30;          // the starry sky, behind everything
inline constexpr int kDecorBack = 29;      // the far hole, kept behind the other two
inline constexpr int kDecorMiddle = 28;    // the middle hole
inline constexpr int kDecorFront = 27;     // the near hole
inline constexpr int kBlocks = 25;         // blocks and flowers: just behind the planet, so they
                                           // sink into it on their way to the core
inline constexpr int kPlanet = 20;         // the planet
inline constexpr int kPanels = 10;         // the shop screens' heading and row panels
inline constexpr int kTutorialBlocks = 10;  // the tutorial's blocks: over the planet, so the
                                            // demonstration shows each one reach the animal
inline constexpr int kDefault = 0;         // the engine's depth for a kind that sets none
inline constexpr int kButtons = -10;       // push buttons, over the stars and the ground
inline constexpr int kLabels = -20;        // the buttons' labels and the menus' texts
inline constexpr int kBurst = -30;         // the pieces a button bursts into, over its label
inline constexpr int kHud = -40;           // the run's HUD and the shared icons and hints
inline constexpr int kFloatingText = -45;  // the rising texts, over the HUD
inline constexpr int kLevelBar = -50;      // the level progress bar, over the run's blocks
                                           // and planet
inline constexpr int kGameOverText = -60;  // the game-over texts, over the buttons and all

}  // namespace orb::layer
