// The spawner `destruir` at the planet's centre. In the run it decides, on an irregular beat,
// what enters the scene next; everywhere it is the solid core that incoming blocks bounce off.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Destruir final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "destruir";
    Destruir() : Entity(kKind) {}

    static constexpr int kBeatTimer = 1;  // timer 1: the next tick of the beat

    int x_v = 0;            // the current beat choice: the next tick comes 10 * (x_v + 1) frames later
    int anterior = 0;       // the previous beat choice; the next one must differ
    int k = 1;              // ordinal of the next omniblock the score will earn
    double frecuencia = 1000;  // points per unit of multiplier between two earned omniblocks
    int nglitch = 0;
    int norbitamayor = 0;
    int norbitagrande = 0;
    int cohete = 0;         // the rocket draw (not the rocket kind)
    int nmargarita = 0;
    long long num = 0;      // ordinary or big block
    int N = 0;              // vertical drop

    void on_create(Ctx& c) override;
    void on_timer(Ctx& c, int n) override;

private:
    void tick(Ctx& c);
    void main_spawn(Ctx& c);
    void extras(Ctx& c, engine::Entity& animal);
};

}  // namespace orb::run
