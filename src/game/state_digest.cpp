/*
 * Folds the game into one running hash: state_digest feeds a local Digest, whose other members all
 * end in byte, and returns its h. The game-state fields arrive through visit, which picks the
 * operator() for each value's type. Each byte is mixed into the hash left by those before it, so
 * the order of the calls is part of the result: moving one changes the digest of an unchanged
 * game.
 */
#include "game/state_digest.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "game/game.hpp"

namespace orb {

namespace {

struct Digest {
    std::uint64_t h = 0xcbf29ce484222325ULL;

    void byte(unsigned char b) {
        h ^= b;
        h *= 0x100000001b3ULL;
    }
    // Shifting takes the low byte first whatever the machine's byte order: 0x0102 goes in as 02,
    // 01 and six zeros.
    void word(std::uint64_t w) {
        for (int i = 0; i < 8; ++i) byte(static_cast<unsigned char>(w >> (8 * i)));
    }
    // Works on bits, so 0.0 and -0.0 count as different although they compare equal.
    void number(double v) {
        std::uint64_t w = 0x7ff8000000000000ULL;
        if (!std::isnan(v)) std::memcpy(&w, &v, sizeof w);  // the browser's libc++ has no bit_cast
        word(w);
    }
    // The length goes in first to keep neighbouring texts apart: "ab", "c" must not hash like "a",
    // "bc".
    void text(std::string_view s) {
        word(s.size());
        for (const char c : s) byte(static_cast<unsigned char>(c));
    }

    // The game state's visitor: each field by its value (the names are the same everywhere).
    void operator()(std::string_view, double v) { number(v); }
    void operator()(std::string_view, bool v) { byte(v ? 1 : 0); }
    void operator()(std::string_view, const std::string& v) { text(v); }
    void operator()(std::string_view, const render::Color& c) {
        byte(c.r);
        byte(c.g);
        byte(c.b);
        byte(c.a);
    }
    template <std::size_t N>
    void operator()(std::string_view, const std::array<double, N>& t) {
        for (const double v : t) number(v);
    }
};

}  // namespace

std::uint64_t state_digest(Game& game) {
    Digest d;
    engine::Engine& eng = game.engine();
    d.word(game.frames());
    d.text(eng.scene());
    game.state().visit(d);
    for (const std::uint64_t w : game.ctx().rng.position()) d.word(w);
    d.number(eng.view_x);
    d.number(eng.view_y);
    for (const engine::Entity* e : eng.everything()) {
        if (e->is("efecto")) continue;  // drawing only, as in the state JSON
        d.text(e->kind());
        for (const double v : {e->x, e->y, e->xprevious, e->yprevious, e->hspeed, e->vspeed, e->gravity, e->angle,
                               e->alpha, e->xscale, e->yscale, e->frame, e->frame_speed})
            d.number(v);
        d.text(e->sprite ? e->sprite->name : "");
        d.text(e->mask ? e->mask->name : "");
        d.word(static_cast<std::uint64_t>(static_cast<std::int64_t>(e->depth)));
        // Three flags in one byte: visible and on a path but not solid gives 1 + 4 = 5.
        d.byte(static_cast<unsigned char>((e->visible ? 1 : 0) | (e->solid ? 2 : 0) | (e->on_path() ? 4 : 0)));
        for (const int t : e->timer) d.word(static_cast<std::uint64_t>(static_cast<std::int64_t>(t)));
        if (e->on_path()) {
            d.number(e->path_position());
            d.number(e->path_speed());
        }
    }
    return d.h;
}

}  // namespace orb
