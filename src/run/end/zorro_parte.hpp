// The 40 small fragments `zorro_parte` the animal bursts into at its death.
#pragma once

#include "run/end/remains.hpp"

namespace orb::run {

class ZorroParte final : public Remains {
public:
    static constexpr std::string_view kKind = "zorro_parte";
    ZorroParte() : Remains(kKind) {}
    void on_create(Ctx& c) override;
};

}  // namespace orb::run
