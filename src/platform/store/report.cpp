/*
 * Passes each message to the installed reporter, or to stderr when none is set.
 */
#include <iostream>
#include <mutex>

#include "platform/store/storage.hpp"

namespace orb::store {

namespace {
std::mutex g_mutex;
Reporter& reporter() {
    static Reporter r;
    return r;
}
}  // namespace

void set_reporter(Reporter r) {
    const std::lock_guard lock(g_mutex);
    reporter() = std::move(r);
}

void report(const std::string& line) {
    // Held during the call, so a reporter must not call report() itself.
    const std::lock_guard lock(g_mutex);
    if (reporter())
        reporter()(line);
    else
        std::cerr << line << '\n' << std::flush;
}

}  // namespace orb::store
