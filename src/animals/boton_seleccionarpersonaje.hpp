// The choose/buy button `boton_seleccionarpersonaje` of the animals screen. Its frame is its
// state: 0 choose, 1 choose pressed, 2 buy, 3 locked (nothing to do), 4 buy pressed. Every
// frame it follows the animal the viewer shows; its label is drawn by the viewer.
#pragma once

#include "menus/push_button.hpp"

namespace orb::animals {

class BotonSeleccionarpersonaje final : public menus::PushButton {
public:
    static constexpr std::string_view kKind = "boton_seleccionarpersonaje";
    BotonSeleccionarpersonaje() : PushButton(kKind, menus::PushVariant::Plain) {}

    static constexpr int kChoose = 0;
    static constexpr int kChoosePressed = 1;
    static constexpr int kBuy = 2;
    static constexpr int kLocked = 3;
    static constexpr int kBuyPressed = 4;

    double precio = 0;  // the price of the animal shown; kept while an animal not for sale is

    void on_step(Ctx& c) override;
    void on_press(Ctx& c, double x, double y) override;
    void on_release_over(Ctx& c, double x, double y) override;

protected:
    // Chooses the animal shown.
    void act(Ctx& c) override;

private:
    void buy(Ctx& c);

};

}  // namespace orb::animals
