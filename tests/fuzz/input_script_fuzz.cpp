// The headless input script on any text: a bad line is refused with its line number, and an
// accepted script prints in its plain form and reads back as the same script.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/headless/runner.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ostringstream err;
    const auto script = orb::headless::parse_script(text, "in", err);
    if (!script) {
        if (err.str().rfind("in:", 0) != 0) std::abort();  // the message names the line
        return 0;
    }
    if (!err.str().empty()) std::abort();
    const std::string printed = orb::headless::format_script(*script);
    std::ostringstream err2;
    const auto again = orb::headless::parse_script(printed, "printed", err2);
    if (!again || orb::headless::format_script(*again) != printed) std::abort();
    std::size_t events = 0;
    for (const auto& [frame, list] : *script) {
        if (frame == 0) std::abort();
        events += list.size();
    }
    std::size_t lines = 0;
    for (char c : printed) lines += c == '\n';
    if (lines != events) std::abort();
    return 0;
}
