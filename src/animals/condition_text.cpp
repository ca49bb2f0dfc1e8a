#include "animals/condition_text.hpp"

#include <string_view>

#include "animals/texts.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::animals {

namespace {

std::string replaced(std::string text, std::string_view mark, std::string_view by) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

}  // namespace

std::string condition_text(const state::GameState& s, const Animal& a, bool unlocked) {
    const auto fill = [&](const state::Text& t, double count) {
        std::string out = replaced(std::string(state::pick(s, t)), "{n}", run::whole_number(a.threshold));
        return replaced(std::move(out), "{count}", run::whole_number(count));
    };
    switch (a.unlock) {
        case Unlock::Always: return fill(texts::kAlways, 0);
        // Games are counted when a run starts and the unlock is tested at game over, so a
        // locked animal may show a count at or above its target until the next game over.
        case Unlock::GamesPlayed: return fill(texts::kGamesPlayed, unlocked ? a.threshold : s.partidas);
        case Unlock::Score: return fill(texts::kScore, 0);
        case Unlock::Level: return fill(texts::kLevel, 0);
        case Unlock::Bought: return fill(texts::kBought, 0);
        case Unlock::Alien: return fill(texts::kAlien, 0);
        case Unlock::LanguageSwitches: return fill(texts::kSecret, 0);
    }
    return {};
}

}  // namespace orb::animals
