#include "app/web/local_storage.hpp"

#include <emscripten/emscripten.h>

// Storage can be missing or refuse access (private browsing, blocked site data, quota):
// each call then answers instead of throwing. A fetch answers the stored text's length in
// bytes and keeps those bytes for orb_js_storage_take, so the text is read once, whole, even
// while another page writes; -1 is "nothing stored", -2 "it could not be read".
EM_JS(int, orb_js_storage_fetch, (const char* key), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        if (v === null) return -1;
        Module['orbFetched'] = new TextEncoder().encode(v);
        return Module['orbFetched'].length;
    } catch (e) {
        return -2;
    }
});

EM_JS(void, orb_js_storage_take, (char* out), {
    HEAPU8.set(Module['orbFetched'], out);
    Module['orbFetched'] = null;
});

// By its length: decoding up to a terminator would end the text at its first NUL.
EM_JS(int, orb_js_storage_write, (const char* key, const char* text, int length), {
    try {
        window.localStorage.setItem(UTF8ToString(key), new TextDecoder().decode(HEAPU8.subarray(text, text + length)));
        return 1;
    } catch (e) {
        return 0;
    }
});

// 1: the save cannot be read, 2: it cannot be written, 3: the games service's records can
// be neither (the save, and so the session, may be fine).
EM_JS(void, orb_js_storage_trouble, (int kind), {
    if (typeof OrbGlue !== 'undefined') OrbGlue.storageTrouble(kind);
});

namespace orb::web {

LocalStorage::Fetched LocalStorage::fetch() const {
    const int length = orb_js_storage_fetch(key_.c_str());
    if (length == -1) return {};
    if (length < 0) return {Fetched::Status::Failed, {}};
    Fetched f{Fetched::Status::Ok, std::string(static_cast<std::size_t>(length), '\0')};
    orb_js_storage_take(f.text.data());
    return f;
}

void LocalStorage::note(Trouble t) {
    if (trouble_ != Trouble::None) return;  // said once
    trouble_ = t;
    orb_js_storage_trouble(holds_ == Holds::Services ? 3 : t == Trouble::Unreadable ? 1 : 2);
}

std::optional<std::string> LocalStorage::read() {
    if (memory_) return *memory_;
    // A read that fails is tried once more at once: a passing fault must not cost the whole
    // session its saving.
    Fetched f = fetch();
    if (f.status == Fetched::Status::Failed) f = fetch();
    if (f.status == Fetched::Status::Failed) {
        // What is stored is unknown: play from a fresh text in memory, and never write.
        memory_.emplace(std::nullopt);
        note(Trouble::Unreadable);
        return std::nullopt;
    }
    if (f.status == Fetched::Status::Missing) {
        known_.emplace(std::nullopt);
        return std::nullopt;
    }
    known_.emplace(f.text);
    return std::move(f.text);
}

bool LocalStorage::replace(std::string_view text) {
    if (trouble_ == Trouble::Unreadable || !writing_) {
        memory_.emplace(std::string(text));
        return false;  // kept for the session only
    }
    if (orb_js_storage_write(key_.c_str(), text.data(), static_cast<int>(text.size())) != 0) {
        known_.emplace(std::string(text));
        if (memory_) memory_.emplace(std::string(text));
        return true;
    }
    memory_.emplace(std::string(text));
    note(Trouble::Unwritable);
    return false;  // kept for the session only
}

std::optional<std::string> LocalStorage::session_text() {
    if (memory_) return *memory_;
    if (!writing_ && known_) return *known_;
    Fetched f = fetch();
    if (f.status != Fetched::Status::Ok) return std::nullopt;
    return std::move(f.text);
}

bool LocalStorage::current() {
    if (trouble_ == Trouble::Unreadable) return false;  // what is stored was never seen
    if (!known_) return true;
    const Fetched f = fetch();
    if (f.status == Fetched::Status::Failed) return false;
    const std::optional<std::string> now =
        f.status == Fetched::Status::Ok ? std::optional<std::string>(f.text) : std::nullopt;
    return now == *known_;
}

void LocalStorage::start_writing() {
    if (writing_) return;
    writing_ = true;
    if (!memory_ || trouble_ != Trouble::None) return;
    const std::optional<std::string> kept = *memory_;
    memory_.reset();
    if (kept && !(known_ && *known_ == kept)) replace(*kept);
}

}  // namespace orb::web
