// The English flag `bandera2` of the language scene.
#pragma once

#include "menus/flag.hpp"
#include "menus/texts.hpp"

namespace orb::menus {

class Bandera2 final : public Flag {
public:
    static constexpr std::string_view kKind = "bandera2";
    Bandera2() : Flag(kKind, 2, texts::kLanguage.english) {}
};

}  // namespace orb::menus
