// What the two flags of the language scene share: choosing their language on a release,
// and their label standing 160 units above them.
#pragma once

#include <string_view>

#include "menus/push_button.hpp"

namespace orb::menus {

class Flag : public PushButton {
public:
    Flag(std::string_view kind, int language, std::string_view label)
        : PushButton(kind, PushVariant::Plain), language_(language), label_(label) {}

    void on_draw(const Ctx& c, engine::Painter& p) const override;

protected:
    // A first start leads into the tutorial while its flag is 0; then the language is
    // chosen and stored.
    void act(Ctx& c) override;

private:
    int language_;  // 1 Spanish, 2 English
    std::string_view label_;
};

}  // namespace orb::menus
