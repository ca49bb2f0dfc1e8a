// The save file's text in the browser's local storage, under one key. A local-storage write
// replaces the whole value in one step, which is the atomic replacement the game asks for;
// there is nothing to flush.
//
// Storage that fails never costs the player progress:
// - a read that fails (some private modes throw on reading yet accept writes) means the
//   stored progress is unknown, not absent: it is never written over. The session plays on
//   from memory and nothing is written at all;
// - a write that fails (storage full) keeps the text in memory: every later read of the
//   session answers from it, so nothing the player earned reverts; later writes are still
//   tried, and the stored copy catches up as soon as one succeeds.
// Either way the page is told once, so it can say that progress is not being kept.
#pragma once

#include <optional>
#include <string>

#include "platform/store/storage.hpp"

namespace orb::web {

class LocalStorage final : public store::Storage {
public:
    enum class Trouble { None, Unreadable, Unwritable };

    explicit LocalStorage(std::string key) : key_(std::move(key)) {}
    std::optional<std::string> read() override;
    bool replace(std::string_view text) override;

    Trouble trouble() const { return trouble_; }

private:
    void note(Trouble t);

    std::string key_;
    Trouble trouble_ = Trouble::None;
    // The session's copy, the authority once storage has failed.
    std::optional<std::optional<std::string>> memory_;
};

}  // namespace orb::web
