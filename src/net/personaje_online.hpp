// The mirror animal `personaje_online` of the scene `Servidor`: it shows the art the client's
// messages ask for and otherwise only falls by its gravity and vertical speed, which two of
// the messages set. Until a client names an animal it shows nothing.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::net {

class PersonajeOnline final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "personaje_online";
    PersonajeOnline() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;

    // Takes the walk art of a catalogue animal (1 to 39).
    void show(int animal);
    // The animal whose art it shows; 0 before any.
    int animal() const { return animal_; }

private:
    int animal_ = 0;
};

}  // namespace orb::net
