// The Spanish flag `bandera1` of the language scene. It also answers the back key there:
// leaving without a choice leads to the main menu with no language stored.
#pragma once

#include "menus/flag.hpp"
#include "menus/texts.hpp"

namespace orb::menus {

class Bandera1 final : public Flag {
public:
    static constexpr std::string_view kKind = "bandera1";
    Bandera1() : Flag(kKind, 1, texts::kLanguage.spanish) {}

    void on_key(Ctx& c, engine::Key k) override;
};

}  // namespace orb::menus
