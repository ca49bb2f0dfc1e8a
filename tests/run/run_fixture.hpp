// A run in progress for tests: the run scene with its animal standing on the planet, the
// spawner out of the way unless a test wants it, and helpers to put things on the animal.
#pragma once

#include <stdexcept>
#include <string>

#include "run/player/personaje.hpp"
#include "run/world.hpp"
#include "support/game_fixture.hpp"

namespace orb::testing {

class RunScene : public GameRun {
public:
    explicit RunScene(std::uint64_t seed = 1, std::optional<std::string> save = std::nullopt,
                 bool keep_spawner = false)
        : GameRun("r_inicio", seed, std::move(save)) {
        if (!keep_spawner) eng().destroy_all("destruir");
        step_until_standing();
    }

    run::Personaje* animal() { return eng().first<run::Personaje>(); }
    run::World* planet() { return eng().first<run::World>(); }
    int colour() { return planet()->colour(); }

    // Steps until the animal stands on the planet (or 120 frames pass).
    void step_until_standing() {
        for (int i = 0; i < 120; ++i) {
            step();
            run::Personaje* a = animal();
            if (!a || (a->doblesalto == 0 && a->vspeed == 0 && a->timer[3] < 0)) return;
        }
    }

    // Puts an entity of a kind right on the animal, off any path and still. Without an
    // animal, or for a kind the table cannot make, there is nothing to go on with: these
    // throw, which fails the test with the reason.
    template <class T>
    T& on_animal() {
        const run::Personaje& a = standing_animal();
        T& e = eng().create<T>(a.x, a.y);
        hold_on(e, a);
        return e;
    }

    engine::Entity& on_animal(std::string_view kind) {
        const run::Personaje& a = standing_animal();
        engine::Entity* e = eng().create(kind, a.x, a.y);
        if (!e) throw std::logic_error("no entity kind \"" + std::string(kind) + "\" to put on the animal");
        hold_on(*e, a);
        return *e;
    }

    using GameRun::calls;
    int calls(std::string_view op, std::string_view key) {
        int n = 0;
        for (const auto& c : calls()) n += c.op == op && c.key == key;
        return n;
    }

private:
    const run::Personaje& standing_animal() {
        const run::Personaje* a = animal();
        if (!a) throw std::logic_error("the run has no animal to put things on");
        return *a;
    }

    static void hold_on(engine::Entity& e, const run::Personaje& a) {
        e.end_path();
        e.x = a.x;
        e.y = a.y;
        e.hspeed = e.vspeed = e.gravity = 0;
    }
};

}  // namespace orb::testing
