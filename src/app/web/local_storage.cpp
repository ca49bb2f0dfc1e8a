#include "app/web/local_storage.hpp"

#include <emscripten/emscripten.h>

// Storage can be missing or refuse access (private browsing, blocked site data, quota):
// each call then answers "nothing stored" or "not written" instead of throwing.
EM_JS(int, orb_js_storage_length, (const char* key), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        return v === null ? -1 : lengthBytesUTF8(v);
    } catch (e) {
        return -1;
    }
});

EM_JS(int, orb_js_storage_copy, (const char* key, char* out, int capacity), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        if (v === null) return -1;
        return stringToUTF8(v, out, capacity);
    } catch (e) {
        return -1;
    }
});

EM_JS(int, orb_js_storage_write, (const char* key, const char* text, int length), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text, length));
        return 1;
    } catch (e) {
        return 0;
    }
});

namespace orb::web {

std::optional<std::string> LocalStorage::read() {
    const int length = orb_js_storage_length(key_.c_str());
    if (length < 0) return std::nullopt;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');  // room for the terminator
    const int written = orb_js_storage_copy(key_.c_str(), text.data(), length + 1);
    if (written < 0) return std::nullopt;
    text.resize(static_cast<std::size_t>(written));
    return text;
}

bool LocalStorage::replace(std::string_view text) {
    return orb_js_storage_write(key_.c_str(), text.data(), static_cast<int>(text.size())) != 0;
}

}  // namespace orb::web
