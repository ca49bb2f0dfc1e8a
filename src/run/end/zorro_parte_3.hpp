// The animal's second remains `zorro_parte_3`: the smaller half of the broken animal.
#pragma once

#include "run/end/remains.hpp"

namespace orb::run {

class ZorroParte3 final : public Remains {
public:
    static constexpr std::string_view kKind = "zorro_parte_3";
    ZorroParte3() : Remains(kKind) {}
    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
};

}  // namespace orb::run
