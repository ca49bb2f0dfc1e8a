// The Spanish flag `bandera1` of the language scene.
#pragma once

#include "menus/flag.hpp"
#include "menus/texts.hpp"

namespace orb::menus {

class Bandera1 final : public Flag {
public:
    static constexpr std::string_view kKind = "bandera1";
    Bandera1() : Flag(kKind, 1, texts::kLanguage.spanish) {}
};

}  // namespace orb::menus
