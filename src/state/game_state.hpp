// The game state: one record of named values shared by every scene for the life of the
// process. It is never saved as a whole; each scene or entity reads the save keys it needs
// when it is created and writes a value at the moment it changes.
//
// Numbers are doubles holding whole numbers, as the game's rules count in them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/render/canvas.hpp"

namespace orb::state {

struct GameState {
    double expe = 0;                   // total experience; mirror of "exp"/"tot"
    std::array<double, 52> puntosnivel{};  // experience threshold of each level
    double nivel = 0;                  // player level 0..50, from expe
    double puntos = 0;                 // score of the current run (may go below zero)
    double maxpuntos = 0;              // best score; mirror of "puntos"/"max"
    double totalpuntos = 0;            // sum of all run scores; mirror of "kova"/"totalpuntos"
    double partidas = 0;               // games played; mirror of "kova"/"tp"
    double pazul = 0, pamarillo = 0, projo = 0, pnegro = 0;  // pixel counters
    double pomni = 0;                  // omniblocks; mirror of "pixeles"/"omni"
    double lvlexp = 0;                 // multiplier of every gain in the run
    double po = 0;                     // amount shown by the next gain or loss text
    std::string pb;                    // text of the next boxed floating text
    double pc = 0;                     // icon of the next boxed floating text
    double personaje = 0;              // selected animal 1..39
    double poder = 0;                  // active power 0..4
    double poderact1 = 0, poderact2 = 0, poderact3 = 0, poderact4 = 0;  // levels in use
    double poderdes1 = 0, poderdes2 = 0, poderdes3 = 0, poderdes4 = 0;  // highest bought
    double idiomas = 0;                // 0 not chosen, 1 Spanish, 2 English
    bool sonido = false;               // sound on
    render::Color color{0, 0, 0, 255};  // background colour of the scenes
    double cont = 0;                   // language switches since start-up
    double last_room_main = 0;         // 1 main menu, 2 options, 0 a new run
    double posicion = 0;               // remembered scroll of the animal grid
    double orbitagrande = 0;           // counter of the chained big-orbit blocks
    std::string textointer;            // the end-of-run line asking to tap again

    // Visits every field by its name, for the headless state dump.
    template <class Visitor>
    void visit(Visitor&& v) const {
        v("expe", expe);
        v("puntosnivel", puntosnivel);
        v("nivel", nivel);
        v("puntos", puntos);
        v("maxpuntos", maxpuntos);
        v("totalpuntos", totalpuntos);
        v("partidas", partidas);
        v("pazul", pazul);
        v("pamarillo", pamarillo);
        v("projo", projo);
        v("pnegro", pnegro);
        v("pomni", pomni);
        v("lvlexp", lvlexp);
        v("po", po);
        v("pb", pb);
        v("pc", pc);
        v("personaje", personaje);
        v("poder", poder);
        v("poderact1", poderact1);
        v("poderact2", poderact2);
        v("poderact3", poderact3);
        v("poderact4", poderact4);
        v("poderdes1", poderdes1);
        v("poderdes2", poderdes2);
        v("poderdes3", poderdes3);
        v("poderdes4", poderdes4);
        v("idiomas", idiomas);
        v("sonido", sonido);
        v("color", color);
        v("cont", cont);
        v("last_room_main", last_room_main);
        v("posicion", posicion);
        v("orbitagrande", orbitagrande);
        v("textointer", textointer);
    }
};

// Spanish when the language is 1, English otherwise: the rule of most texts.
inline bool spanish_first(const GameState& s) { return s.idiomas == 1; }
// English when the language is 2, Spanish otherwise: the animals screen and two end texts.
inline bool english_first(const GameState& s) { return s.idiomas == 2; }

}  // namespace orb::state
