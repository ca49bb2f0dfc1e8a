#include "app/web/local_storage.hpp"

#include <emscripten/emscripten.h>

// Storage can be missing or refuse access (private browsing, blocked site data, quota):
// each call then answers instead of throwing. A length of -1 is "nothing stored", -2 "it
// could not be read".
EM_JS(int, orb_js_storage_length, (const char* key), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        return v === null ? -1 : lengthBytesUTF8(v);
    } catch (e) {
        return -2;
    }
});

EM_JS(int, orb_js_storage_copy, (const char* key, char* out, int capacity), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        if (v === null) return -1;
        return stringToUTF8(v, out, capacity);
    } catch (e) {
        return -2;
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

EM_JS(void, orb_js_storage_trouble, (int kind), {
    if (typeof OrbGlue !== 'undefined') OrbGlue.storageTrouble(kind);
});

namespace orb::web {

void LocalStorage::note(Trouble t) {
    if (trouble_ != Trouble::None) return;  // said once
    trouble_ = t;
    orb_js_storage_trouble(t == Trouble::Unreadable ? 1 : 2);
}

std::optional<std::string> LocalStorage::read() {
    if (memory_) return *memory_;
    const int length = orb_js_storage_length(key_.c_str());
    if (length == -1) return std::nullopt;
    std::string text;
    int written = -2;
    if (length >= 0) {
        text.assign(static_cast<std::size_t>(length) + 1, '\0');  // room for the terminator
        written = orb_js_storage_copy(key_.c_str(), text.data(), length + 1);
    }
    if (written == -1) return std::nullopt;
    if (written < 0) {
        // What is stored is unknown: play from a fresh save in memory, and never write.
        memory_.emplace(std::nullopt);
        note(Trouble::Unreadable);
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(written));
    return text;
}

bool LocalStorage::replace(std::string_view text) {
    if (trouble_ == Trouble::Unreadable) {
        memory_.emplace(std::string(text));
        return false;  // kept for the session only
    }
    if (orb_js_storage_write(key_.c_str(), text.data(), static_cast<int>(text.size())) != 0) {
        if (memory_) memory_.emplace(std::string(text));
        return true;
    }
    memory_.emplace(std::string(text));
    note(Trouble::Unwritable);
    return false;  // kept for the session only
}

}  // namespace orb::web
