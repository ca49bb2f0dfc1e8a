// The game's texts come in pairs, Spanish and English, and each pair shows one of them by
// one of two rules on `idiomas` (0 not chosen, 1 Spanish, 2 English). The rules agree once
// a language is chosen and part before: the menus and the run speak English to a player who
// left the language scene without choosing, the animals screen and two game-over lines
// Spanish.
#pragma once

#include <string_view>

#include "state/game_state.hpp"

namespace orb::state {

enum class Rule {
    SpanishWhenChosen,  // Spanish only when 1; English when 2 and before a choice
    EnglishWhenChosen,  // English only when 2; Spanish when 1 and before a choice
};

// One player-visible text in both languages, with the rule that picks between them.
struct Text {
    std::string_view spanish;
    std::string_view english;
    Rule rule;
};

// Whether a text of this rule shows its Spanish side now.
inline bool shows_spanish(const GameState& s, Rule r) {
    return r == Rule::SpanishWhenChosen ? spanish_first(s) : !english_first(s);
}

// The side of the pair that its rule shows now.
inline std::string_view pick(const GameState& s, const Text& t) {
    return shows_spanish(s, t.rule) ? t.spanish : t.english;
}

}  // namespace orb::state
