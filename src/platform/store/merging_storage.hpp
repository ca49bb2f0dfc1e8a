// A save that several copies of the game write at once, with no way to take turns (tabs of a
// browser without Web Locks). A copy's text is whole but stale as soon as another copy has
// written: storing it would put back every key the other copy had moved on. So each replace
// stores only the keys this copy changed since its last read or write, each set over what is
// stored at that moment; every other key keeps what the other copies stored. Where two copies
// change the same key, the later write wins that key alone.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/storage.hpp"

namespace orb::store {

// The text `stored` with every key whose value in `after` differs from `before` (or is missing
// there) set to its value in `after`. Keys are never removed: the game does not remove keys.
std::string merge_changes(std::string_view before, std::string_view after, std::string_view stored);

class MergingStorage final : public Storage {
public:
    explicit MergingStorage(std::unique_ptr<Storage> inner) : inner_(std::move(inner)) {}

    std::optional<std::string> read() override;
    Loaded load() override;
    // Reads what is stored now and writes it back with this copy's changes. A stored text
    // that cannot be read is left as it is.
    bool replace(std::string_view text) override;
    void flush() override { inner_->flush(); }

    Storage& inner() { return *inner_; }

private:
    std::unique_ptr<Storage> inner_;
    std::string mine_;  // this copy's text at its last read or write
};

}  // namespace orb::store
