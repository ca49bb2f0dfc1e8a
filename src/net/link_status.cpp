/*
 * Puts the state of a link into words in the player's language and draws them at the foot of the
 * view. The two status functions only build strings from what they are given, and draw_status
 * places whatever text it gets, so a caller asks for the line first and then draws it.
 */
#include "net/link_status.hpp"

#include "platform/engine/engine.hpp"
#include "platform/net/address.hpp"
#include "state/language.hpp"

namespace orb::net {

namespace {

using state::Rule;
using state::Text;

std::string said(const state::GameState& st, const Text& t, const std::string& rest) {
    return std::string(state::pick(st, t)) + rest;
}

}  // namespace

std::string client_status(const state::GameState& st, platform::net::State link, platform::net::Address server) {
    using S = platform::net::State;
    static constexpr Text kConnecting{"Conectando con ", "Connecting to ", Rule::SpanishWhenChosen};
    static constexpr Text kOpen{"Conectado a ", "Connected to ", Rule::SpanishWhenChosen};
    static constexpr Text kNone{"Sin conexión con ", "No connection to ", Rule::SpanishWhenChosen};
    const std::string where = platform::net::format_ipv4(server.ipv4) + ":" + std::to_string(server.port);
    // Every state but Open and Connecting, None included, reads as no connection.
    return said(st, link == S::Open ? kOpen : link == S::Connecting ? kConnecting : kNone, where);
}

std::string server_status(const state::GameState& st, bool listening, std::uint16_t port, int connections) {
    static constexpr Text kListening{"Escuchando en el puerto ", "Listening on port ", Rule::SpanishWhenChosen};
    static constexpr Text kDeaf{"Sin escuchar en el puerto ", "Not listening on port ", Rule::SpanishWhenChosen};
    static constexpr Text kNoClient{"Ningún cliente aún", "No client yet", Rule::SpanishWhenChosen};
    static constexpr Text kOneClient{"1 cliente", "1 client", Rule::SpanishWhenChosen};
    static constexpr Text kClients{" clientes", " clients", Rule::SpanishWhenChosen};
    const std::string number = std::to_string(port);
    // Without a listener the count is left out, whatever its value.
    if (!listening) return said(st, kDeaf, number);
    const std::string first = said(st, kListening, number) + "\n";
    if (connections <= 0) return first + std::string(state::pick(st, kNoClient));
    if (connections == 1) return first + std::string(state::pick(st, kOneClient));
    // The plural text begins with a blank because the number is put straight before it.
    return first + std::to_string(connections) + std::string(state::pick(st, kClients));
}

void draw_status(engine::Painter& p, std::string_view text) {
    const render::TextSize size = render::Canvas::measure_text(kStatusFont, text);
    // Measured first, so that extra lines grow upwards: a text 30 units high starts at 754 in the
    // view. Adding the view's position keeps it in place on screen when the view moves.
    p.text(kStatusFont, kStatusX + p.view_x(), kStatusBottom - size.height + p.view_y(), text, render::Align::Center,
           kStatusInk);
}

}  // namespace orb::net
