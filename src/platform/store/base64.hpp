// Standard Base64 (RFC 4648 alphabet, '=' padding), as the save file stores its numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orb::store {

std::string base64_encode(std::string_view bytes);
// nullopt when the text is not valid padded Base64 (wrong length, stray characters, bad
// padding). Surrounding whitespace is ignored.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace orb::store
