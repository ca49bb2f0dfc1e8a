// What touching things does during a run: collecting blocks of the planet's colour and
// omniblocks, a hit absorbed by power 1, death, glitch blocks and flowers.
//
// Each kind the animal can touch states its own rule, as a member `void touch(Ctx&,
// Personaje&)` built from the verbs below, and its folder lists it in the touch table beside
// the kind's registration (`add_block_touch_rules`, `add_visitor_touch_rules`).
#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/entity.hpp"

namespace orb::run {

class Personaje;

// Applies the touch rule of `other`'s kind to the animal; called in every frame of contact.
// A kind without a rule does nothing.
void touch(Ctx& c, Personaje& animal, engine::Entity& other);

// True when `kind` has a touch rule.
bool has_touch_rule(std::string_view kind);

// The animal's death: the sensor goes, the remains fly, the animal is destroyed.
void kill(Ctx& c, Personaje& animal);

// Raises "kova"/"muertes" by one, from the stored value.
void count_death(Ctx& c);

// --- The verbs the kinds' rules are made of ---

// What collecting a colour block is worth, before the run's multiplier.
struct Gain {
    double expe, pixels, points;
};

// The pixels of a block of one colour (none for a colour out of range).
std::array<int, 4> only(int colour);

// Collects a colour block worth `g`, its pixels going to `pixels_to` (per colour counts for
// the two-colour block). A block already counted by the sensor gives nothing.
void collect(Ctx& c, Personaje& a, engine::Entity& block, bool& tomado, const Gain& g,
             const std::array<int, 4>& pixels_to);

// A block of one colour: collected in the planet's colour or under power 3, otherwise a hit.
void collect_colour_block(Ctx& c, Personaje& a, engine::Entity& block, bool& tomado, int colour,
                          const Gain& g);

// An omniblock: one more (times the multiplier), saved at once.
void collect_omniblock(Ctx& c, Personaje& a, engine::Entity& block);

// A block of another colour: absorbed under power 1, otherwise the end of the run.
void hit_wrong_colour(Ctx& c, Personaje& a);

// A glitch block: a penalty, or from level 9 perhaps a swap to another unlocked animal.
void hit_glitch(Ctx& c, Personaje& a, engine::Entity& block);

// A flower: the multiplier doubles.
void pick_flower(Ctx& c, Personaje& a, engine::Entity& flower);

// --- The touch table: kind -> its rule ---

class TouchTable {
public:
    using Rule = void (*)(Ctx&, Personaje&, engine::Entity&);

    // The rule of kind K is its member `touch`.
    template <class K>
    void add() {
        add(K::kKind, [](Ctx& c, Personaje& a, engine::Entity& e) { static_cast<K&>(e).touch(c, a); });
    }
    void add(std::string_view kind, Rule rule) { rules_.emplace_back(kind, rule); }
    Rule find(std::string_view kind) const;

private:
    std::vector<std::pair<std::string_view, Rule>> rules_;
};

void add_block_touch_rules(TouchTable& t);    // blocks/kinds.cpp
void add_visitor_touch_rules(TouchTable& t);  // visitors/kinds.cpp

}  // namespace orb::run
