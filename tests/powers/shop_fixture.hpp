// The powers screen and the exchange, for tests: a save made of the keys the screens read,
// the buttons by their numbers, and the games service's posts.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "menus/menu_fixture.hpp"
#include "platform/store/base64.hpp"
#include "powers/comprar_nivel.hpp"
#include "powers/compraromni.hpp"
#include "powers/dibujar_omni.hpp"

namespace orb::testing {

// The encoded form the file keeps a number in.
inline std::string enc(const std::string& decimal) { return store::base64_encode(decimal); }
inline std::string enc(long long v) { return enc(std::to_string(v)); }

// A save of language `idiomas` and the given sections: {section, {{key, stored text}}}.
using SaveKeys = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;
inline std::string shop_save(const SaveKeys& sections, int idiomas = 2) {
    std::string s = save_with_language(idiomas);
    for (const auto& [section, keys] : sections) {
        s += "[" + section + "]\n";
        for (const auto& [k, v] : keys) s += k + "=\"" + v + "\"\n";
    }
    return s;
}

class ShopRun : public MenuRun {
public:
    using MenuRun::MenuRun;

    powers::ComprarNivel& level(int n) { return numbered<powers::ComprarNivel>(n); }
    powers::Compraromni& exchange(int n) { return numbered<powers::Compraromni>(n); }
    powers::DibujarOmni& label(int n) { return numbered<powers::DibujarOmni>(n); }
    std::string label_text(int n) { return label(n).linea(ctx()); }

    // A tap on a button: the press in one frame, the release over it in the next.
    void tap_entity(const engine::Entity& e) {
        const auto [x, y] = middle(e);
        tap(x, y);
    }
    void press_entity(const engine::Entity& e) {
        const auto [x, y] = middle(e);
        press(x, y);
        step();
    }

    // The achievements posted (at 100 percent), in order.
    std::vector<std::string> posts() {
        std::vector<std::string> out;
        for (const auto& c : calls())
            if (c.op == "post") {
                EXPECT_EQ(c.value, 100) << c.key;
                out.push_back(c.key);
            }
        return out;
    }

    // The whole save text as it stands.
    std::string file() { return storage.text().value_or(""); }

private:
    template <class T>
    T& numbered(int n) {
        for (T* e : eng().all<T>())
            if (e->numero == n) return *e;
        ADD_FAILURE() << "no " << T::kKind << " number " << n << " in " << scene();
        throw std::runtime_error("missing button");
    }
};

}  // namespace orb::testing
