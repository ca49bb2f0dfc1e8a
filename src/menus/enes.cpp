#include "menus/enes.hpp"

#include "animals/catalogue.hpp"
#include "context/ctx.hpp"

namespace orb::menus {

void Enes::on_create(Ctx& c) {
    PushButton::on_create(c);
    c.save.open().unlock(animals::kFox);
    c.st.last_room_main = 2;
}

void Enes::act(Ctx& c) {
    state::GameState& s = c.st;
    s.idiomas = s.idiomas == 1 ? 2 : 1;
    ++s.cont;
    {
        auto f = c.save.open();
        f.write(state::keys::kLanguage, s.idiomas);
        const bool locked = f.read(state::keys::kUnlocked, animals::kSecretAnimal) == 0;
        if (s.cont >= animals::kLanguageSwitchesToUnlock && locked) f.unlock(animals::kSecretAnimal);
    }
    // Built again, every text of the scene comes up in the new language.
    c.eng().restart_scene();
}

}  // namespace orb::menus
