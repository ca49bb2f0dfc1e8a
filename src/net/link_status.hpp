// The line each LAN test scene shows about its link, small at the foot of the view, so a
// player setting up two phones sees at once whether the client got through and whether the
// server could listen at all. It speaks as most of the game does: Spanish when Spanish was
// chosen, English otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/entity.hpp"
#include "platform/net/network.hpp"
#include "state/game_state.hpp"

namespace orb::net {

// "Connecting to 192.168.1.20:8000", "Connected to ...", "No connection to ...".
std::string client_status(const state::GameState& st, platform::net::State link, platform::net::Address server);
// "Listening on port 8000" over the count of open connections ("No client yet", "1 client",
// "3 clients"), or "Not listening on port 8000".
std::string server_status(const state::GameState& st, bool listening, std::uint16_t port, int connections);

// Where the line stands: centred at the foot of the view, clear of the planet and the
// animal's jumps, where the menu has its footer.
inline constexpr double kStatusX = 240;
inline constexpr double kStatusBottom = 784;
inline constexpr std::string_view kStatusFont = "fuente_4";
// A muted blue-grey rather than the white of the game's own texts: it is there to be read
// when wanted, not to draw the eye from the planet.
inline constexpr render::Color kStatusInk = render::Color::hex(0x9DB0CC);

// Draws the text (one or more lines) with its last line ending at kStatusBottom.
void draw_status(engine::Painter& p, std::string_view text);

}  // namespace orb::net
