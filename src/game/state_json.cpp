/*
 * Builds the JSON text front to back in one string stream. state_json writes the braces, keys and
 * most commas by hand and passes text to json_string and fractional values to json_number, which
 * keep them valid JSON. The game-state fields come through FieldWriter, a visitor that chooses the
 * form by the value's type, and lan_json adds a member only when one of its entities is alive.
 * Separators are placed as the text grows, so a new member must bring its own comma.
 */
#include "game/state_json.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "game/game.hpp"
#include "platform/assets/misses.hpp"
#include "net/cliente.hpp"
#include "net/personaje_online.hpp"
#include "net/servidor.hpp"
#include "run/player/personaje.hpp"

namespace orb {

namespace {

constexpr std::size_t kReportedCalls = 32;  // the most recent games-service calls shown

// Writes s in quotes, escaping what JSON does not allow bare inside a string. Bytes from 0x80 up
// pass through unchanged, so UTF-8 text stays UTF-8.
void json_string(std::ostream& o, std::string_view s) {
    o << '"';
    for (const char ch : s) {
        // Where char is signed, a byte such as 0xC3 would be negative, pass the test for control
        // characters below and be escaped as one.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': o << "\\\""; break;
            case '\\': o << "\\\\"; break;
            case '\n': o << "\\n"; break;
            case '\r': o << "\\r"; break;
            case '\t': o << "\\t"; break;
            default:
                if (c < 0x20) {
                    // Eight bytes hold the six characters of an escape and its end mark: byte 0x1B
                    // is written with the digits 001b.
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    o << buf;
                } else {
                    o << ch;
                }
        }
    }
    o << '"';
}

// Whole numbers without a fraction; others with every digit, so a value reads back exactly.
void json_number(std::ostream& o, double v) {
    // JSON has no spelling for NaN or the infinities, so all three become null and cannot be told
    // apart by a reader.
    if (!std::isfinite(v)) {
        o << "null";
        return;
    }
    char buf[64];
    // 3.0 gives 3 and 0.1 gives 0.10000000000000001. The bound keeps the fixed form short enough
    // for buf: 1e300 written that way would need 301 digits, while the other form gives an
    // exponent.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.17g", v);
    o << buf;
}

// Writes one member per call, without the braces around them, which are the caller's. The same
// object must serve a whole visit, since first remembers between calls whether a comma is due.
struct FieldWriter {
    std::ostream& o;
    bool first = true;
    // Each overload calls this before writing its value; it puts the comma before every member but
    // the first.
    void key(std::string_view name) {
        o << (first ? "" : ",");
        first = false;
        json_string(o, name);
        o << ':';
    }
    void operator()(std::string_view name, double v) {
        key(name);
        json_number(o, v);
    }
    // A plain char pointer would land here and not in the std::string overload, because pointer to
    // bool is a standard conversion and is preferred.
    void operator()(std::string_view name, bool v) {
        key(name);
        o << (v ? "true" : "false");
    }
    void operator()(std::string_view name, const std::string& v) {
        key(name);
        json_string(o, v);
    }
    // Alpha is left out: red 255, green 128, blue 0 gives "#FF8000" at any opacity.
    void operator()(std::string_view name, const render::Color& c) {
        key(name);
        char buf[16];
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
        json_string(o, buf);
    }
    template <std::size_t N>
    void operator()(std::string_view name, const std::array<double, N>& t) {
        key(name);
        o << '[';
        for (std::size_t i = 0; i < N; ++i) {
            if (i) o << ',';
            json_number(o, t[i]);
        }
        o << ']';
    }
};

// The LAN test link, in its two scenes only: the client's link, the server's held client and
// open connections, the line each scene shows about its link, and what the mirror shows.
void lan_json(std::ostream& o, const Ctx& ctx, const engine::Engine& eng) {
    const auto* client = eng.first<net::Cliente>();
    const auto* server = eng.first<net::Servidor>();
    const auto* mirror = eng.first<net::PersonajeOnline>();
    // Returns before writing anything, the comma included, so outside these scenes the member is
    // absent rather than null.
    if (!client && !server && !mirror) return;
    o << ",\"lan\":{\"client\":";
    if (client) {
        using S = platform::net::State;
        const S link = client->link();
        // Any state other than open or connecting is reported as none.
        o << "{\"link\":\"" << (link == S::Open ? "open" : link == S::Connecting ? "connecting" : "none")
          << "\",\"sent\":" << client->sent() << ",\"refused\":" << client->refused() << ",\"shown\":";
        json_string(o, client->status(ctx));
        o << '}';
    } else {
        o << "null";
    }
    o << ",\"server\":";
    if (server) {
        o << "{\"listening\":" << (server->listening() ? "true" : "false") << ",\"port\":" << server->port()
          << ",\"failure\":";
        // The failure text is asked for only while the server is not listening; otherwise the
        // member is null.
        if (server->listening())
            o << "null";
        else
            json_string(o, server->listen_failure());
        o << ",\"held\":";
        // A held value of 0 is written as null, any other as the number itself; the mirror's
        // animal below follows the same rule.
        if (server->held())
            o << server->held();
        else
            o << "null";
        o << ",\"connections\":" << server->open_connections()
          << ",\"held_silent\":" << server->held_silent()
          << ",\"closed_for_garbage\":" << server->closed_for_garbage() << ",\"shown\":";
        json_string(o, server->status(ctx));
        o << '}';
    } else {
        o << "null";
    }
    o << ",\"mirror\":";
    if (mirror) {
        o << "{\"animal\":";
        if (mirror->animal())
            o << mirror->animal();
        else
            o << "null";
        o << ",\"sprite\":";
        if (mirror->sprite)
            json_string(o, mirror->sprite->name);
        else
            o << "null";
        o << ",\"y\":";
        json_number(o, mirror->y);
        o << ",\"vspeed\":";
        json_number(o, mirror->vspeed);
        o << ",\"gravity\":";
        json_number(o, mirror->gravity);
        o << '}';
    } else {
        o << "null";
    }
    o << '}';
}

}  // namespace

std::string state_json(Game& game) {
    std::ostringstream o;
    engine::Engine& eng = game.engine();
    o << "{\"frame\":" << game.frames() << ",\"scene\":";
    json_string(o, eng.scene());
    o << ",\"state\":{";
    FieldWriter fw{o};
    game.state().visit(fw);
    o << "},\"animal\":";
    // The run's animal with its jump state, which no other field shows.
    if (const auto* a = eng.first<run::Personaje>()) {
        o << "{\"x\":";
        json_number(o, a->x);
        o << ",\"y\":";
        json_number(o, a->y);
        o << ",\"vspeed\":";
        json_number(o, a->vspeed);
        o << ",\"doblesalto\":" << a->doblesalto << '}';
    } else {
        o << "null";
    }
    lan_json(o, game.ctx(), eng);
    o << ",\"counts\":{";
    // The map sorts by kind, so the order of the counts does not depend on the order of creation:
    // two "play" and one "conf" give "conf":1,"play":2.
    std::map<std::string, int> counts;
    // The run's visual effects are drawing only: left out, so the state of a replay is the
    // same with the effects on or off.
    auto live = eng.everything();
    // This shortens only the local list of pointers; the engine's entities are untouched. Counts
    // and entities both read the shortened list, so their totals agree.
    std::erase_if(live, [](const engine::Entity* e) { return e->is("efecto"); });
    for (const engine::Entity* e : live) ++counts[std::string(e->kind())];
    bool first = true;
    for (const auto& [kind, n] : counts) {
        o << (first ? "" : ",");
        first = false;
        json_string(o, kind);
        o << ':' << n;
    }
    o << "},\"entities\":[";
    // The loop over the counts has left this false; without the reset the first entity would
    // follow a stray comma. The misses need the same below.
    first = true;
    for (const engine::Entity* e : live) {
        o << (first ? "" : ",") << "{\"kind\":";
        first = false;
        json_string(o, e->kind());
        o << ",\"x\":";
        json_number(o, e->x);
        o << ",\"y\":";
        json_number(o, e->y);
        o << ",\"frame\":" << e->frame_index() << ",\"depth\":" << e->depth
          << ",\"visible\":" << (e->visible ? "true" : "false") << ",\"bbox\":";
        // The box may be absent, so it is tested before its edges are read.
        if (const auto b = e->bbox()) {
            o << '[';
            json_number(o, b->left);
            o << ',';
            json_number(o, b->top);
            o << ',';
            json_number(o, b->right);
            o << ',';
            json_number(o, b->bottom);
            o << ']';
        } else {
            o << "null";
        }
        o << '}';
    }
    // The names asked for and not found (assets/misses.hpp): empty in a sound game.
    o << "],\"misses\":[";
    first = true;
    for (const assets::Miss& m : assets::misses()) {
        o << (first ? "" : ",") << "{\"what\":";
        first = false;
        json_string(o, m.what);
        o << ",\"name\":";
        json_string(o, m.name);
        o << ",\"count\":" << m.count << '}';
    }
    o << "]";
    // What the game told the games service, by key, and the service's answers as they stand
    // (asked here without counting as the game's questions).
    services::Games& games = game.ctx().games;
    o << ",\"games\":{\"available\":" << (games.service().available() ? "true" : "false") << ",\"sign_in_state\":";
    json_string(o, games.service().sign_in_state());
    o << ",\"calls\":[";
    const auto& calls = games.calls();
    // With 40 calls this starts at 8 and the loop writes 8 to 39; with 32 or fewer it starts at 0.
    // The size is compared first because the subtraction is unsigned: 5 - 32 would wrap to a huge
    // index and no call would be written.
    const std::size_t from = calls.size() > kReportedCalls ? calls.size() - kReportedCalls : 0;
    for (std::size_t i = from; i < calls.size(); ++i) {
        // The comma test compares with from, not 0, since the first call written may be a later
        // one.
        o << (i == from ? "" : ",") << "{\"op\":";
        json_string(o, calls[i].op);
        o << ",\"key\":";
        json_string(o, calls[i].key);
        o << ",\"value\":";
        json_number(o, calls[i].value);
        o << '}';
    }
    // The last web address the game opened (a share), where the device keeps it; null before.
    o << "]},\"last_url\":";
    // An address that is present but empty would give a quoted empty string, which stays distinct
    // from null.
    if (const auto url = game.ctx().device.last_opened())
        json_string(o, *url);
    else
        o << "null";
    // The only raw line break in the text, as json_string escapes those inside values, so a whole
    // report is a single line.
    o << "}\n";
    return o.str();
}

}  // namespace orb
