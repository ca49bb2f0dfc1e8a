// The animals screen for tests: a save that holds the selection, the games played, the
// balance and the unlocked animals; the screen's own entities at hand.
#pragma once

#include <string>
#include <vector>

#include "animals/boton_seleccionarpersonaje.hpp"
#include "animals/draw_animals.hpp"
#include "menus/menu_fixture.hpp"
#include "platform/store/base64.hpp"

namespace orb::testing {

struct AnimalsSave {
    int idiomas = 2;
    std::string personaje = "1";  // the selection's decimal text (anything, for damaged saves)
    double partidas = 0;
    double omni = 0;
    std::vector<int> unlocked;
    // Lines put before all the others, for damaged values: of a key given twice the first
    // one counts.
    std::string more;

    std::string text() const {
        const auto encoded = [](const std::string& t) { return store::base64_encode(t); };
        const auto number = [](double v) { return std::to_string(static_cast<long long>(v)); };
        std::string s = more + "[Juego]\nIdioma=\"" + std::to_string(idiomas) + "\"\nTutorial=\"1\"\n";
        s += "[kova]\npersonaje=\"" + encoded(personaje) + "\"\ntp=\"" + encoded(number(partidas)) + "\"\n";
        s += "[pixeles]\nomni=\"" + encoded(number(omni)) + "\"\n";
        s += "[desbloqueado]\n";
        for (int n : unlocked) s += std::to_string(n) + "=\"1\"\n";
        return s;
    }
};

class AnimalsRun : public MenuRun {
public:
    explicit AnimalsRun(const AnimalsSave& save, std::string scene = "select_personaje", std::uint64_t seed = 1)
        : MenuRun(std::move(scene), seed, save.text()) {
        step();
    }

    animals::DrawAnimals& viewer() {
        auto* v = eng().first<animals::DrawAnimals>();
        EXPECT_NE(v, nullptr);
        if (!v) throw std::runtime_error("no viewer");
        return *v;
    }
    animals::BotonSeleccionarpersonaje& button() {
        auto* b = eng().first<animals::BotonSeleccionarpersonaje>();
        EXPECT_NE(b, nullptr);
        if (!b) throw std::runtime_error("no button");
        return *b;
    }
    int shown() { return viewer().index; }

    // A touch that goes down at one point, moves to another and comes up there.
    void drag(double x0, double y0, double x1, double y1) {
        press(x0, y0);
        step();
        move((x0 + x1) / 2, (y0 + y1) / 2);
        step();
        move(x1, y1);
        step();
        release(x1, y1);
        step();
    }
};

}  // namespace orb::testing
