/*
 * Builds the share link in layers: share_message words the score, percent_encode makes text fit
 * for a query value, and share_address joins the encoded values to the configured site. Nothing
 * here keeps state or opens the link.
 */
#include "services/share.hpp"

#include "state/save_file.hpp"

namespace orb::services {

namespace {

constexpr std::string_view kTitleTag = "Orbelune";

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

std::string percent_encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // A plain char may be signed, so a UTF-8 byte such as 0xC3 could be negative and index
        // kHex out of range; unsigned, it splits into 12 and 3 and gives %C3.
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string share_message(const ServicesConfig& config, int language, double puntos) {
    // The score as the game writes it everywhere: whole, in decimal ("0" for nothing).
    const std::string score = state::number_text(puntos);
    std::string text = " @" + std::string(config.account());
    if (language == 1)
        text += " Acabo de obtener " + score + " puntos en ";
    else
        text += " I've just got " + score + " points on ";
    return text;
}

std::string share_address(const ServicesConfig& config, int language, double puntos, int animal) {
    // Only the values are encoded: encoding the joined address would turn its own separators into
    // text, "&" becoming %26.
    return std::string(config.site()) + "/intent/tweet?text=" + percent_encode(share_message(config, language, puntos)) +
           "&hashtags=" + percent_encode(kTitleTag) + "&url=" + percent_encode(config.picture(animal));
}

}  // namespace orb::services
