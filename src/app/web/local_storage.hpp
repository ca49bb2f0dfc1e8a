// A text of the game (the save, or the games service's records) in the browser's local
// storage, under one key. A local-storage write replaces the whole value in one step, which is
// the atomic replacement the game asks for; there is nothing to flush. The text goes both ways
// with its length, never as a C string, so a NUL in it keeps everything after it.
//
// Storage that fails never costs the player progress:
// - a read that fails twice in a row (some private modes throw on reading yet accept writes)
//   means the stored text is unknown, not absent: it is never written over. The session plays
//   on from memory and nothing is written at all;
// - a write that fails (storage full) keeps the text in memory: every later read of the
//   session answers from it, so nothing the player earned reverts; later writes are still
//   tried, and the stored copy catches up as soon as one succeeds.
// Either way the page is told once, naming whose text failed: the save's trouble is the
// session's, the games service's only that of its records.
//
// Several pages of the game share the storage (tabs, the installed app). One of them is the
// writer (the page's lock); the others read the key as they start and keep everything after
// in memory, as a second copy of the desktop game plays without saving. Such a page becomes
// the writer only while its copy is still what is stored (current()): it then stores what it
// kept in memory; with an older copy the page starts again instead.
#pragma once

#include <optional>
#include <string>

#include "platform/store/storage.hpp"

namespace orb::web {

class LocalStorage final : public store::Storage {
public:
    enum class Trouble { None, Unreadable, Unwritable };
    enum class Holds { Save, Services };

    LocalStorage(std::string key, Holds holds, bool writing)
        : key_(std::move(key)), holds_(holds), writing_(writing) {}
    std::optional<std::string> read() override;
    bool replace(std::string_view text) override;

    Trouble trouble() const { return trouble_; }
    bool writing() const { return writing_; }

    // The text as this session reads it back, without reading it for the game.
    std::optional<std::string> session_text();
    // Whether the stored text is still what this page last read or wrote (a page that has
    // done neither holds no copy that could be stale).
    bool current();
    // Makes this page the writer, storing at once what it kept in memory.
    void start_writing();

private:
    struct Fetched {
        enum class Status { Missing, Ok, Failed } status = Status::Missing;
        std::string text;
    };
    Fetched fetch() const;
    void note(Trouble t);

    std::string key_;
    Holds holds_;
    bool writing_;
    Trouble trouble_ = Trouble::None;
    // The session's copy, the authority once storage has failed or while another page writes.
    std::optional<std::optional<std::string>> memory_;
    // What the key held when this page last read or wrote it (nothing stored: nullopt).
    std::optional<std::optional<std::string>> known_;
};

}  // namespace orb::web
