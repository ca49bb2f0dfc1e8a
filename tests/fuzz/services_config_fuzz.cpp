// The services configuration from any text: no crash, no sanitizer report, one line of report
// per fault up to the faults shown and one line counting the rest, every key keeps a value,
// and the values it ends with, written out again, read back as themselves without a fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "services/config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    orb::services::ServicesConfig cfg;
    std::ostringstream err;
    const int faults = cfg.read(text, "fuzz.cfg", err);
    int lines = 0;
    for (const char c : err.str()) lines += c == '\n';
    const int shown = std::min(faults, orb::services::kShownFaults);
    if (lines != shown + (faults > shown ? 1 : 0)) std::abort();
    std::istringstream reports(err.str());
    for (std::string line; std::getline(reports, line);)
        if (line.rfind("orbelune: fuzz.cfg", 0) != 0) std::abort();

    std::string again;
    for (const std::string& key : orb::services::config_keys()) {
        const auto it = cfg.values().find(key);
        if (it == cfg.values().end() || it->second.empty()) std::abort();
        again += key + " = " + it->second + "\n";
    }
    orb::services::ServicesConfig back;
    std::ostringstream err2;
    if (back.read(again, "again.cfg", err2) != 0) std::abort();
    if (back.values() != cfg.values()) std::abort();
    return 0;
}
