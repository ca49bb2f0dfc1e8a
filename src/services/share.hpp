// The share link: the score of the run on the social network's web share page, mentioning
// the game's account, with the game's hashtag and the picture of the animal played.
//
// The address is the network's "/intent/tweet" with three parameters, each percent-encoded:
//
//   https://twitter.com/intent/tweet?text=%20%40OrbeluneGame%20I%27ve%20just%20got%205%20
//       points%20on%20&hashtags=Orbelune&url=https%3A%2F%2Ft.co%2F...
//
// The message is put in as it is worded, blanks and all, but encoded: written into the
// address raw, its blanks end the address for many openers, an "&" or "#" in it (or in an
// account name) would start a parameter or a fragment, and a letter with an accent is not
// an address character at all. The hashtag is a parameter of its own, and the picture link,
// which would otherwise run on into the hashtag's value after a blank, goes in `url`, which
// the network shows at the end of the message.
#pragma once

#include <string>
#include <string_view>

#include "services/config.hpp"

namespace orb::services {

// Percent-encoding of a parameter's value: letters, digits and "-._~" stay, every other
// byte (UTF-8 included) becomes %XX.
std::string percent_encode(std::string_view text);

// The message of the share, before encoding: " @account I've just got N points on " (or
// its Spanish), `language` being the game's `idiomas`.
std::string share_message(const ServicesConfig& config, int language, double puntos);

// The whole address for a score, the language and the animal played.
std::string share_address(const ServicesConfig& config, int language, double puntos, int animal);

}  // namespace orb::services
