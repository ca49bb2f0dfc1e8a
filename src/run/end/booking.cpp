#include "run/end/booking.hpp"

#include <string>

#include "animals/catalogue.hpp"

namespace orb::run {

namespace {

// The unlocks earned by games played, this run's score and the level, straight from the
// catalogue's thresholds. Each row that holds is written and its achievement unlocked again,
// every time.
void apply_unlocks(Ctx& c, state::SaveFile::Access& f, std::vector<int>& newly) {
    const state::GameState& s = c.st;
    for (int n = 1; n <= animals::kAnimalCount; ++n) {
        const animals::Animal& a = animals::animal(n);
        double value = 0;
        switch (a.unlock) {
            case animals::Unlock::GamesPlayed: value = s.partidas; break;
            case animals::Unlock::Score: value = s.puntos; break;
            case animals::Unlock::Level: value = s.nivel; break;
            default: continue;
        }
        if (value < a.threshold) continue;
        if (!f.is_unlocked(n)) newly.push_back(n);
        f.unlock(n);
        c.games.unlock_achievement("logro_animal_" + std::to_string(n));
    }
}

}  // namespace

RunResult book_result(Ctx& c, RunEnd how) {
    state::GameState& s = c.st;
    RunResult result;
    c.games.submit_score("record_omni", s.pomni);
    s.totalpuntos += s.puntos;
    auto f = c.save.open();
    if (how == RunEnd::Death) f.raise(state::keys::kDeaths, 1);
    // A glitch block may have changed the animal during the run; the next run plays it.
    f.write(state::keys::kSelectedAnimal, s.personaje);
    apply_unlocks(c, f, result.unlocked);
    if (s.puntos > s.maxpuntos) {
        result.new_best = true;
        s.maxpuntos = s.puntos;
        f.write(state::keys::kBestScore, s.maxpuntos);
    }
    f.write(state::keys::kTotalScore, s.totalpuntos);
    f.write(state::keys::kOmniblocks, s.pomni);
    return result;
}

void book_stock(Ctx& c) {
    const state::GameState& s = c.st;
    {
        auto f = c.save.open();
        f.write(state::keys::kTotalScore, s.totalpuntos);
        f.write(state::keys::kOmniblocks, s.pomni);
        f.write(state::keys::kBluePixels, s.pazul);
        f.write(state::keys::kYellowPixels, s.pamarillo);
        f.write(state::keys::kRedPixels, s.projo);
        f.write(state::keys::kBlackPixels, s.pnegro);
    }
    c.games.submit_score("record_puntos", s.puntos);
}

}  // namespace orb::run
